"""What the Linux-side test peers share: a listener on a loopback address of its own, the JSON-line
control server a test program scripts them through, and the wrapper that runs the test program with
the control address in its environment."""
import argparse
import json
import os
import random
import socket
import subprocess
import threading


def loopback_listener(port, backlog, address=None):
    """A listening socket on `address`, or on a free random 127.x.y.z so test runs side by side never
    meet."""
    candidates = [address] if address else (
        "127.%d.%d.%d" % (random.randint(64, 250), random.randint(0, 255), random.randint(1, 254))
        for _ in range(200))
    for candidate in candidates:
        listener = socket.socket(socket.AF_INET, socket.SOCK_STREAM)
        try:
            listener.bind((candidate, port))
        except OSError:
            listener.close()
            continue
        listener.listen(backlog)
        return listener
    raise OSError("no free loopback address")


class ControlServer:
    """Takes JSON-line requests on 127.0.0.1 and answers each with the lines `_handle` returns (a text
    or a list of texts)."""

    def __init__(self):
        self.listener = socket.socket(socket.AF_INET, socket.SOCK_STREAM)
        self.listener.bind(("127.0.0.1", 0))
        self.listener.listen(8)
        self.address = "%s:%d" % self.listener.getsockname()
        threading.Thread(target=self._accept, daemon=True).start()

    def _accept(self):
        while True:
            try:
                control, _ = self.listener.accept()
            except OSError:
                return
            threading.Thread(target=self._talk, args=(control,), daemon=True).start()

    def _talk(self, control):
        with control, control.makefile("rwb") as stream:
            for line in stream:
                try:
                    answer = self._handle(json.loads(line))
                except Exception as error:  # the test reads the failure instead of hanging
                    answer = "error %s" % error
                lines = [answer] if isinstance(answer, str) else answer
                stream.write(("\n".join(lines) + "\n").encode("ascii"))
                stream.flush()

    def _handle(self, request):
        raise NotImplementedError

    def close(self):
        self.listener.close()


def run_with_control(server_class, description):
    """Runs the command after "--" with a `server_class` at its disposal; returns its exit code."""
    parser = argparse.ArgumentParser(description=description)
    parser.add_argument("--env", required=True, help="variable that receives the control address")
    parser.add_argument("command", nargs=argparse.REMAINDER)
    arguments = parser.parse_args()
    command = arguments.command[1:] if arguments.command[:1] == ["--"] else arguments.command
    if not command:
        parser.error("no command to run")
    server = server_class()
    environment = dict(os.environ, **{arguments.env: server.address})
    try:
        return subprocess.call(command, env=environment)
    finally:
        server.close()
