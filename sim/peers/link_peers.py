#!/usr/bin/env python3
"""Linux-side peers of ZAV's links: a fake guiding program and clients of the local API server.

The fake guider speaks the guiding program's legacy byte protocol on TCP port 4300 of a loopback
address of its own (127.x.y.z, so test runs side by side never meet): one request byte in, one reply
byte out, in order, several clients allowed. Its replies follow a script per request byte (a list of
[reply, delay in ms], a reply of null swallows the request); when the script of a byte runs out the
defaults answer: 1 second of guide exposure to a dither (3, 4, 5, 12, 13), a distance of 0 to 10, 1
to pause and resume. It records every byte it receives.

An API client connects to a port of the Windows side, sends bytes and reads what comes back.

Tests under Wine script both over a control connection. Run as

    link_peers.py --env NAME -- command [arguments...]

it listens for control connections on 127.0.0.1, puts that address into the environment variable
NAME, runs the command and exits with its exit code. Control requests are JSON lines, each answered by
one line:

    {"guider": {"replies": {"10": [[20, 0], [30, 500]]}}}  -> "address A.B.C.D"
    {"guider": {"hung": true}}       -> "address A.B.C.D" (its backlog is full: connects never complete)
    {"received": "A.B.C.D"}          -> "received HEX connections N"
    {"drop": "A.B.C.D"}              -> "ok" (the guider closes its connections)
    {"stop": "A.B.C.D"}              -> "ok"
    {"connect": PORT, "host": "A.B.C.D"}  -> "client ID" or "error ..."
    {"send": ID, "data": "HEX"}      -> "ok"
    {"read": ID, "count": N, "ms": T}  -> "read HEX open|closed": waits until N bytes came, the peer
                                          closed, or T ms passed
    {"close": ID}                    -> "ok"
"""
import os
import socket
import sys
import threading
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "common"))
from control_server import ControlServer, loopback_listener, run_with_control  # noqa: E402

GUIDER_PORT = 4300
DEFAULT_REPLIES = {1: 1, 2: 1, 3: 1, 4: 1, 5: 1, 12: 1, 13: 1, 10: 0}


class FakeGuider:
    def __init__(self, replies, hung):
        self.scripts = {int(byte): list(script) for byte, script in (replies or {}).items()}
        self.received = bytearray()
        self.connections = []
        self.count = 0
        self.lock = threading.Lock()
        self.listener = loopback_listener(GUIDER_PORT, 0 if hung else 4)
        self.address = self.listener.getsockname()[0]
        self.fillers = []
        if hung:
            self._fill_backlog()
        else:
            threading.Thread(target=self._accept, daemon=True).start()

    def _fill_backlog(self):
        """Nobody accepts and the queue is full: further connection requests are dropped unanswered."""
        for _ in range(3):
            filler = socket.socket(socket.AF_INET, socket.SOCK_STREAM)
            filler.setblocking(False)
            filler.connect_ex((self.address, GUIDER_PORT))
            self.fillers.append(filler)
        time.sleep(0.2)

    def _accept(self):
        while True:
            try:
                peer, _ = self.listener.accept()
            except OSError:
                return
            with self.lock:
                self.connections.append(peer)
                self.count += 1
            threading.Thread(target=self._serve, args=(peer,), daemon=True).start()

    def _next_reply(self, byte):
        with self.lock:
            script = self.scripts.get(byte)
            if script:
                reply, delay = script.pop(0)
                return reply, delay
        return DEFAULT_REPLIES.get(byte), 0

    def _serve(self, peer):
        try:
            while True:
                data = peer.recv(1)
                if not data:
                    return
                with self.lock:
                    self.received += data
                reply, delay = self._next_reply(data[0])
                if delay:
                    time.sleep(delay / 1000.0)
                if reply is not None:
                    peer.sendall(bytes([reply]))
        except OSError:
            return

    def report(self):
        with self.lock:
            return "received %s connections %d" % (self.received.hex(), self.count)

    def drop(self):
        # The client may see its connect complete before this side's accept has returned.
        deadline = time.time() + 2
        while time.time() < deadline:
            with self.lock:
                if self.connections:
                    break
            time.sleep(0.01)
        with self.lock:
            connections, self.connections = self.connections, []
        for peer in connections:
            try:
                peer.shutdown(socket.SHUT_RDWR)
            except OSError:
                pass
            peer.close()

    def stop(self):
        # Shut down first: a close alone leaves the socket listening while the accept thread waits on it.
        try:
            self.listener.shutdown(socket.SHUT_RDWR)
        except OSError:
            pass
        self.listener.close()
        self.drop()
        for filler in self.fillers:
            filler.close()


class ApiClient:
    def __init__(self, host, port):
        self.socket = socket.create_connection((host, port), timeout=5)
        self.closed = False

    def read(self, count, milliseconds):
        data = b""
        deadline = time.time() + milliseconds / 1000.0
        while len(data) < count and not self.closed:
            left = deadline - time.time()
            if left <= 0:
                break
            self.socket.settimeout(left)
            try:
                chunk = self.socket.recv(count - len(data))
            except socket.timeout:
                break
            except OSError:
                chunk = b""
            if not chunk:
                self.closed = True
                break
            data += chunk
        return "read %s %s" % (data.hex(), "closed" if self.closed else "open")


class LinkPeersControl(ControlServer):
    def __init__(self):
        super().__init__()
        self.guiders = {}
        self.clients = {}
        self.next_client = 1

    def _handle(self, request):
        if "guider" in request:
            script = request["guider"]
            guider = FakeGuider(script.get("replies"), script.get("hung", False))
            self.guiders[guider.address] = guider
            return "address " + guider.address
        if "received" in request:
            return self.guiders[request["received"]].report()
        if "drop" in request:
            self.guiders[request["drop"]].drop()
            return "ok"
        if "stop" in request:
            self.guiders.pop(request["stop"]).stop()
            return "ok"
        if "connect" in request:
            client = ApiClient(request.get("host", "127.0.0.1"), int(request["connect"]))
            number = self.next_client
            self.next_client += 1
            self.clients[number] = client
            return "client %d" % number
        if "send" in request:
            self.clients[request["send"]].socket.sendall(bytes.fromhex(request["data"]))
            return "ok"
        if "read" in request:
            return self.clients[request["read"]].read(int(request["count"]), int(request["ms"]))
        if "close" in request:
            self.clients.pop(request["close"]).socket.close()
            return "ok"
        return "error unknown request"

    def close(self):
        super().close()
        for guider in self.guiders.values():
            guider.stop()
        for client in self.clients.values():
            client.socket.close()


if __name__ == "__main__":
    sys.exit(run_with_control(LinkPeersControl, "Runs a command with fake link peers at its disposal."))
