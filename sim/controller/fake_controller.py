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

    {"serve": {"page": ["hex piece", ...] | null, "uploads": [[...], ...]}}   -> "address A.B.C.D"
    {"report": "A.B.C.D"}   -> "connections N", then "received HEX" for each, then "end"
    {"stop": "A.B.C.D"}     -> "ok"

An answer is a list of pieces sent with a pause between them (a reply split across segments);
null closes the connection without an answer. Each controller gets a loopback address of its own,
so test runs side by side never meet.
"""
import argparse
import json
import os
import random
import socket
import subprocess
import sys
import threading
import time

PORT = 80
READ_TIMEOUT = 10.0
PIECE_PAUSE = 0.05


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
    def __init__(self, page, uploads, address=None):
        self.page = page
        self.uploads = uploads
        self.received = []
        self.lock = threading.Lock()
        self.listener = self._listen(address)
        self.address = self.listener.getsockname()[0]
        self.thread = threading.Thread(target=self._serve, daemon=True)
        self.thread.start()

    @staticmethod
    def _listen(address):
        candidates = [address] if address else (
            "127.%d.%d.%d" % (random.randint(64, 250), random.randint(0, 255), random.randint(1, 254))
            for _ in range(200))
        for candidate in candidates:
            listener = socket.socket(socket.AF_INET, socket.SOCK_STREAM)
            try:
                listener.bind((candidate, PORT))
            except OSError:
                listener.close()
                continue
            listener.listen(4)
            return listener
        raise OSError("no free loopback address for a fake controller")

    def _serve(self):
        while True:
            try:
                peer, _ = self.listener.accept()
            except OSError:
                return
            with peer:
                peer.settimeout(READ_TIMEOUT)
                with self.lock:
                    index = len(self.received)
                    self.received.append(b"")
                try:
                    request = read_request(peer)
                except OSError:
                    request = b""
                with self.lock:
                    self.received[index] = request
                self._answer(peer, self._script_for(index))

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


def decode_answer(pieces):
    return None if pieces is None else [bytes.fromhex(piece) for piece in pieces]


class ControlServer:
    """Scripts fake controllers for a test program over JSON lines on a loopback port."""

    def __init__(self):
        self.controllers = {}
        self.listener = socket.socket(socket.AF_INET, socket.SOCK_STREAM)
        self.listener.bind(("127.0.0.1", 0))
        self.listener.listen(8)
        self.address = "%s:%d" % self.listener.getsockname()
        threading.Thread(target=self._accept, daemon=True).start()

    def _accept(self):
        while True:
            try:
                client, _ = self.listener.accept()
            except OSError:
                return
            threading.Thread(target=self._talk, args=(client,), daemon=True).start()

    def _talk(self, client):
        with client, client.makefile("rwb") as stream:
            for line in stream:
                try:
                    answer = self._handle(json.loads(line))
                except Exception as error:  # the test reads the failure instead of hanging
                    answer = ["error %s" % error]
                stream.write(("\n".join(answer) + "\n").encode("ascii"))
                stream.flush()

    def _handle(self, request):
        if "serve" in request:
            script = request["serve"]
            controller = FakeController(decode_answer(script.get("page")),
                                        [decode_answer(answer) for answer in script.get("uploads", [])])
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
        self.listener.close()
        for controller in self.controllers.values():
            controller.stop()


def main():
    parser = argparse.ArgumentParser(description="Runs a command with fake controllers at its disposal.")
    parser.add_argument("--env", required=True, help="variable that receives the control address")
    parser.add_argument("command", nargs=argparse.REMAINDER)
    arguments = parser.parse_args()
    command = arguments.command[1:] if arguments.command[:1] == ["--"] else arguments.command
    if not command:
        parser.error("no command to run")
    server = ControlServer()
    environment = dict(os.environ, **{arguments.env: server.address})
    try:
        return subprocess.call(command, env=environment)
    finally:
        server.close()


if __name__ == "__main__":
    sys.exit(main())
