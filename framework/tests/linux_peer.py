#!/usr/bin/env python3
"""Linux-side checks of the framework: runs parts of framework_tests under Wine and checks, as an
independent peer, the bytes they leave on disk and what they exchange over loopback sockets."""
import argparse
import os
import socket
import subprocess
import sys
import tempfile
import time

failures = []


def check(condition, message):
    if not condition:
        failures.append(message)
        print("FAIL: " + message)


def windows_path(path):
    return "Z:" + path.replace("/", "\\")


def run_windows(args, test_filter, env_extra, timeout=120):
    env = dict(os.environ)
    env.update(env_extra)
    return subprocess.Popen([args.runner, args.exe, "--gtest_color=no", "--gtest_filter=" + test_filter],
                            env=env, stdout=subprocess.PIPE, stderr=subprocess.STDOUT)


def finish(process, timeout=120):
    try:
        output, _ = process.communicate(timeout=timeout)
    except subprocess.TimeoutExpired:
        process.kill()
        output, _ = process.communicate()
    return process.returncode, output.decode("latin-1")


def check_profile(args):
    with tempfile.TemporaryDirectory() as folder:
        process = run_windows(args, "LinuxPeer.WritesProfileThroughExplicitPath",
                              {"ZAV_PEER_DIR": windows_path(folder)})
        code, output = finish(process)
        check(code == 0, "profile writer failed:\n" + output)
        check("[  PASSED  ] 1 test" in output, "profile writer did not run:\n" + output)
        path = os.path.join(folder, "peer.INI")
        check(os.path.exists(path), "no profile at " + path)
        if not os.path.exists(path):
            return
        data = open(path, "rb").read()
        expected = (b"[Zavora]\r\n"
                    b"ImagesPath=C:\\ZAV_Images\\\r\n"
                    b"TempCal=11500\r\n"
                    b"Offset=-5\r\n"
                    b"MainPrefix=M 31 \xb0\r\n"
                    b"[Other]\r\n"
                    b"WindowW=950\r\n")
        check(data == expected, "profile bytes differ:\n%r\nexpected\n%r" % (data, expected))


def check_async_socket(args):
    """The Windows side listens on loopback and reports the port; this side connects, sends and closes."""
    with tempfile.TemporaryDirectory() as folder:
        process = run_windows(args, "CAsyncSocket.ReportsAcceptReadAndCloseToItsWindow",
                              {"ZAV_PEER_DIR": windows_path(folder)})
        port_file = os.path.join(folder, "socket.port")
        deadline = time.time() + 60
        while not os.path.exists(port_file) and time.time() < deadline and process.poll() is None:
            time.sleep(0.05)
        if os.path.exists(port_file):
            port = int(open(port_file).read())
            with socket.create_connection(("127.0.0.1", port), timeout=10) as peer:
                peer.sendall(b"S\r\nhello")
                time.sleep(0.1)
        else:
            check(False, "the Windows side never reported its port")
        code, output = finish(process)
        check(code == 0 and "[  PASSED  ] 1 test" in output, "async socket test failed:\n" + output)


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--runner", required=True)
    parser.add_argument("--exe", required=True)
    args = parser.parse_args()
    check_profile(args)
    check_async_socket(args)
    if failures:
        print("%d check(s) failed" % len(failures))
        return 1
    print("all Linux-side framework checks passed")
    return 0


if __name__ == "__main__":
    sys.exit(main())
