#!/usr/bin/env python3
"""Runs the stub's web tests against a local HTTP server.

Starts Python's http.server on 127.0.0.1 (a free port) serving a fresh temporary folder, tells the
test executable where it is (STUB_TEST_HTTP_URL, and STUB_TEST_HTTP_ROOT as the Windows path the
tests write their files to), and runs the given command under a direct connection (no proxy).
"""
import functools
import http.server
import os
import shutil
import subprocess
import sys
import tempfile
import threading


class QuietHandler(http.server.SimpleHTTPRequestHandler):
    # Error pages as common web servers send them: the status in the page's title.
    error_message_format = ("<html><head><title>%(code)d %(message)s</title></head>"
                            "<body><h1>%(message)s</h1><p>%(explain)s</p></body></html>")

    def log_message(self, *args):
        pass


def main(command):
    root = tempfile.mkdtemp(prefix="stub-http-")
    try:
        handler = functools.partial(QuietHandler, directory=root)
        server = http.server.ThreadingHTTPServer(("127.0.0.1", 0), handler)
        threading.Thread(target=server.serve_forever, daemon=True).start()
        env = dict(os.environ)
        for name in ("http_proxy", "HTTP_PROXY", "https_proxy", "HTTPS_PROXY"):
            env.pop(name, None)
        env["no_proxy"] = "127.0.0.1,localhost"
        env["STUB_TEST_HTTP_URL"] = f"http://127.0.0.1:{server.server_address[1]}"
        env["STUB_TEST_HTTP_ROOT"] = "Z:" + root.replace("/", "\\")
        result = subprocess.run(command, env=env)
        server.shutdown()
        return result.returncode
    finally:
        shutil.rmtree(root, ignore_errors=True)


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
