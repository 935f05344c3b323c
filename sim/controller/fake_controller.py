#!/usr/bin/env python3
"""A fake network hand controller for the firmware updater's tests.

It serves the controller's side of an update on TCP port 80 of a loopback address: the first
connection gets the update page, every later connection is an upload that gets the next scripted
answer. It reads each request whole before answering (the page request up to its zero byte, an
upload up to the end of its headers plus Content-Length), so a large upload never meets a reset,
and it records the bytes of every connection.

Tests under Wine script it over a control connection. Run as

    fake_controller.py --env NAME -- command [arguments...]

it listens for control connections on 127.0.0.1, puts that address into the environment variable
NAME, runs the command and exits with its exit code. Control requests are JSON lines:

    {"serve": {"page": ["hex piece", ...] | null, "uploads": [[...], ...], "keep_open": false,
               "stall_uploads_after": N}}
                            -> "address A.B.C.D"
    {"report": "A.B.C.D"}   -> "connections N", then "received HEX" for each, then "end"
    {"stop": "A.B.C.D"}     -> "ok"

An answer is a list of pieces sent with a pause between them (a reply split across segments);
null closes the connection without an answer. With "keep_open" every connection stays open after its
answer (as a keep-alive web server's does) until the controller is stopped. With "stall_uploads_after"
every upload connection has its first N bytes read and is then neither read nor answered (a controller
that hangs mid-transfer) until the controller is stopped; its receive buffer is kept small, so that the
sender soon finds no room. Each controller gets a loopback address of its own, so test runs side by
side never meet.
"""
import os
import socket
import sys
import threading
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "common"))
from control_server import ControlServer, loopback_listener, run_with_control  # noqa: E402

PORT = 80
READ_TIMEOUT = 10.0
PIECE_PAUSE = 0.05
STALLED_BUFFER = 4096


def read_request(peer: socket.socket) -> bytes:
    """Reads one request whole: the page request to its zero byte, an upload to its declared end."""
    data = b""
    while True:
        expected = request_length(data)
        if expected is not None and len(data) >= expected:
            return data
        chunk = peer.recv(65536)
        if not chunk:
            return data
        data += chunk


def request_length(data: bytes):
    if data.startswith(b"GET"):
        end = data.find(b"\0")
        return None if end < 0 else end + 1
    headers_end = data.find(b"\r\n\r\n")
    if headers_end < 0:
        return None
    for line in data[:headers_end].split(b"\r\n"):
        name, _, value = line.partition(b":")
        if name.strip().lower() == b"content-length":
            return headers_end + 4 + int(value.strip())
    return headers_end + 4


class FakeController:
    def __init__(self, page, uploads, address=None, keep_open=False, stall_uploads_after=None):
        self.page = page
        self.uploads = uploads
        self.keep_open = keep_open
        self.stall_uploads_after = stall_uploads_after
        self.held = []
        self.received = []
        self.lock = threading.Lock()
        self.listener = loopback_listener(PORT, 4, address)
        if stall_uploads_after is not None:
            # Accepted connections take the listener's buffer size.
            self.listener.setsockopt(socket.SOL_SOCKET, socket.SO_RCVBUF, STALLED_BUFFER)
        self.address = self.listener.getsockname()[0]
        self.thread = threading.Thread(target=self._serve, daemon=True)
        self.thread.start()

    def _serve(self):
        while True:
            try:
                peer, _ = self.listener.accept()
            except OSError:
                return
            peer.settimeout(READ_TIMEOUT)
            with self.lock:
                index = len(self.received)
                self.received.append(b"")
            if index > 0 and self.stall_uploads_after is not None:
                self._stall(peer, index)
                continue
            try:
                request = read_request(peer)
            except OSError:
                request = b""
            with self.lock:
                self.received[index] = request
            script = self._script_for(index)
            self._answer(peer, script)
            if self.keep_open and script is not None:
                with self.lock:
                    self.held.append(peer)
            else:
                peer.close()

    def _stall(self, peer, index):
        data = b""
        try:
            while len(data) < self.stall_uploads_after:
                chunk = peer.recv(self.stall_uploads_after - len(data))
                if not chunk:
                    break
                data += chunk
        except OSError:
            pass
        with self.lock:
            self.received[index] = data
            self.held.append(peer)

    def _script_for(self, index):
        if index == 0:
            return self.page
        return self.uploads[index - 1] if index - 1 < len(self.uploads) else None

    @staticmethod
    def _answer(peer, pieces):
        try:
            for number, piece in enumerate(pieces or []):
                if number:
                    time.sleep(PIECE_PAUSE)
                peer.sendall(piece)
        except OSError:
            pass

    def report(self):
        with self.lock:
            return list(self.received)

    def stop(self):
        self.listener.close()
        with self.lock:
            held, self.held = self.held, []
        for peer in held:
            peer.close()


def decode_answer(pieces):
    return None if pieces is None else [bytes.fromhex(piece) for piece in pieces]


class ControllerControl(ControlServer):
    """Scripts fake controllers for a test program over JSON lines on a loopback port."""

    def __init__(self):
        super().__init__()
        self.controllers = {}

    def _handle(self, request):
        if "serve" in request:
            script = request["serve"]
            controller = FakeController(decode_answer(script.get("page")),
                                        [decode_answer(answer) for answer in script.get("uploads", [])],
                                        keep_open=bool(script.get("keep_open", False)),
                                        stall_uploads_after=script.get("stall_uploads_after"))
            self.controllers[controller.address] = controller
            return ["address " + controller.address]
        if "report" in request:
            received = self.controllers[request["report"]].report()
            return ["connections %d" % len(received)] + ["received " + data.hex() for data in received] + ["end"]
        if "stop" in request:
            self.controllers.pop(request["stop"]).stop()
            return ["ok"]
        return ["error unknown request"]

    def close(self):
        super().close()
        for controller in self.controllers.values():
            controller.stop()


if __name__ == "__main__":
    sys.exit(run_with_control(ControllerControl, "Runs a command with fake controllers at its disposal."))
