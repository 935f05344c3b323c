#!/usr/bin/env python3
"""Runs kestrom's COM-port tests against a serial device: a pseudo-terminal mapped as a Wine COM port.

For each scenario a pty pair is made, its slave linked as $WINEPREFIX/dosdevices/com<N>, and the test
executable is run with KESTROM_TEST_COM and KESTROM_TEST_SCENARIO set. In the "hand-controller" scenario
a fake hand controller answers on the master side: "V" with version 1.6, "T" with "#", and each 8-byte
pass-through command "P" with the reply bytes a motor controller gives to a version request.
"""
import os
import pty
import subprocess
import sys
import threading
import tty

PORT = 7


def fake_hand_controller(master, stop):
    pending = b""
    while not stop.is_set():
        try:
            data = os.read(master, 64)
        except OSError:
            return
        pending += data
        while pending:
            if pending[0:1] == b"V":
                os.write(master, b"\x01\x06#")
                pending = pending[1:]
            elif pending[0:1] == b"T":
                if len(pending) < 2:
                    break
                os.write(master, b"#")
                pending = pending[2:]
            elif pending[0:1] == b"P":
                if len(pending) < 8:
                    break
                command = pending[:8]
                pending = pending[8:]
                device, request, reply_length = command[2], command[3], command[7]
                reply = bytes([0x04, 0x03]) if (device, request) == (0x10, 0xFE) else bytes(reply_length)
                os.write(master, reply[:reply_length] + b"#")
            else:
                pending = pending[1:]


def run_scenario(runner, test_exe, scenario, answer):
    master, slave = pty.openpty()
    # Raw at once: a control byte before the program's first SetCommState would otherwise reach the
    # line discipline and end the Wine session.
    tty.setraw(slave)
    tty.setraw(master)
    link = os.path.join(os.environ["WINEPREFIX"], "dosdevices", f"com{PORT}")
    if os.path.islink(link) or os.path.exists(link):
        os.remove(link)
    os.symlink(os.ttyname(slave), link)
    stop = threading.Event()
    responder = None
    if answer:
        responder = threading.Thread(target=fake_hand_controller, args=(master, stop), daemon=True)
        responder.start()
    else:
        # Drain what the probes send so that the pty never fills.
        responder = threading.Thread(target=lambda: drain(master, stop), daemon=True)
        responder.start()
    env = dict(os.environ, KESTROM_TEST_COM=str(PORT), KESTROM_TEST_SCENARIO=scenario)
    try:
        result = subprocess.run([runner, test_exe, "--gtest_filter=ComPort.*", "--gtest_color=no"],
                                env=env, timeout=240)
    finally:
        stop.set()
        os.remove(link)
        os.close(slave)
        os.close(master)
    return result.returncode


def drain(master, stop):
    while not stop.is_set():
        try:
            os.read(master, 64)
        except OSError:
            return


def main():
    runner, test_exe = sys.argv[1], sys.argv[2]
    failed = 0
    for scenario, answer in (("hand-controller", True), ("silent", False)):
        code = run_scenario(runner, test_exe, scenario, answer)
        print(f"scenario {scenario}: exit code {code}")
        failed |= code != 0
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
