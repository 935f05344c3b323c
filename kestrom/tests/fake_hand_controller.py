#!/usr/bin/env python3
"""Runs kestrom's COM-port tests against a serial device: a pseudo-terminal mapped as a Wine COM port.

For each scenario a pty pair is made, its slave linked as $WINEPREFIX/dosdevices/com<N>, and the test
executable is run with KESTROM_TEST_COM and KESTROM_TEST_SCENARIO set; a fake device answers on the
master side:
- "hand-controller": a hand controller in pass-through: "V" with version 1.6, "T" with "#", and each
  8-byte pass-through command "P" with the reply bytes a motor controller gives to a version request;
- "silent": nothing answers;
- "varn": an older mount family's Varn link: its messages (one byte, or four for the commands that
  carry data) answered raw;
- "varn-hand-controller": a Varn hand controller: "V" with version 4.03, "m" with model 10, "T" with
  "#", and each 6-byte "p" command with the Varn mount's answer and "#";
- "direct-bus": the motor bus itself: every bus packet echoed, and the motor controllers' and the
  bus's own answers to the probe's requests.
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


# Varn commands without data; the others carry three data bytes.
VARN_SINGLE = {0x01, 0x03, 0x05, 0x08, 0x09, 0x0D, 0x15, 0x17, 0x19}


class VarnMount:
    """The Varn mount's answers: 0x15 a status, 0x02 stores a position that 0x01 reads back, 0x0D one
    byte; other messages get no answer."""

    def __init__(self):
        self.position = b"\x00\x00\x00"

    def answer(self, command, data):
        if command == 0x15:
            return b"\x15\x00\x01"
        if command == 0x02:
            self.position = data
            return b""
        if command == 0x01:
            return self.position
        if command == 0x0D:
            return b"\x01"
        return b""


def serve(master, stop, take):
    """Reads what the program sends and lets `take` answer it: `take` gets the bytes waiting and returns
    how many it used (0 when it needs more)."""
    pending = b""
    while not stop.is_set():
        try:
            pending += os.read(master, 64)
        except OSError:
            return
        while pending:
            used = take(pending)
            if used == 0:
                break
            pending = pending[used:]


def fake_varn_link(master, stop):
    mount = VarnMount()

    def take(pending):
        command = pending[0]
        length = 1 if command in VARN_SINGLE else 4
        if len(pending) < length:
            return 0
        os.write(master, mount.answer(command, pending[1:length]))
        return length

    serve(master, stop, take)


def fake_varn_hand_controller(master, stop):
    mount = VarnMount()

    def take(pending):
        first = pending[0:1]
        if first == b"V":
            os.write(master, b"\x04\x03#")
        elif first == b"m":
            os.write(master, b"\x0a#")
        elif first == b"T":
            if len(pending) < 2:
                return 0
            os.write(master, b"#")
            return 2
        elif first == b"p":
            if len(pending) < 6:
                return 0
            command, data, reply_length = pending[1], pending[2:5], pending[5]
            reply = mount.answer(command, data)[:reply_length]
            os.write(master, reply + bytes(reply_length - len(reply)) + b"#")
            return 6
        return 1

    serve(master, stop, take)


def bus_packet(source, destination, command, data=b""):
    body = bytes([len(data) + 3, source, destination, command]) + data
    return b"\x3b" + body + bytes([-sum(body) & 0xFF])


def fake_motor_bus(master, stop):
    answers = {(0x10, 0xFE): b"\x04\x03", (0x11, 0xFE): b"\x04\x03", (0x01, 0xFE): b"\x01\x00",
               (0x10, 0x06): b"", (0x11, 0x06): b""}

    def take(pending):
        if pending[0] != 0x3B:
            return 1
        if len(pending) < 2 or len(pending) < pending[1] + 3:
            return 0
        packet = pending[:pending[1] + 3]
        os.write(master, packet)
        source, destination, command = packet[2], packet[3], packet[4]
        if sum(packet[1:]) & 0xFF == 0 and (destination, command) in answers:
            os.write(master, bus_packet(destination, source, command, answers[(destination, command)]))
        return len(packet)

    serve(master, stop, take)


def run_scenario(runner, test_exe, scenario, device):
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
    threading.Thread(target=device, args=(master, stop), daemon=True).start()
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


# Reads what the probes send so that the pty never fills.
def drain(master, stop):
    while not stop.is_set():
        try:
            os.read(master, 64)
        except OSError:
            return


def main():
    runner, test_exe = sys.argv[1], sys.argv[2]
    failed = 0
    scenarios = (("hand-controller", fake_hand_controller), ("silent", drain), ("varn", fake_varn_link),
                 ("varn-hand-controller", fake_varn_hand_controller), ("direct-bus", fake_motor_bus))
    for scenario, device in scenarios:
        code = run_scenario(runner, test_exe, scenario, device)
        print(f"scenario {scenario}: exit code {code}")
        failed |= code != 0
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
