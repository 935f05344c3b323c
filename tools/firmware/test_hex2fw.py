#!/usr/bin/env python3
"""Checks the firmware builder: word placement, banks, texts, image id and the fwInfo.dat record."""
import os
import subprocess
import sys
import tempfile


def hex_record(address, kind, data):
    raw = [len(data), (address >> 8) & 0xFF, address & 0xFF, kind] + list(data)
    return ":" + "".join(f"{b:02X}" for b in raw) + f"{(-sum(raw)) & 0xFF:02X}"


def main():
    tool = sys.argv[1]
    with tempfile.TemporaryDirectory() as folder:
        hex_path = os.path.join(folder, "bank.hex")
        with open(hex_path, "w") as f:
            # word 0 = 0xB080 (movlw 0x80), word 1 = 0x1234
            f.write(hex_record(0, 4, [0, 0]) + "\n" + hex_record(0, 0, [0x80, 0xB0, 0x34, 0x12]) + "\n:00000001FF\n")
        image = os.path.join(folder, "fw.bin")
        info = os.path.join(folder, "fwInfo.dat")
        subprocess.run([sys.executable, tool, "--image", image, "--fwinfo", info, "--bank", "0", hex_path,
                        "--bank", "1", hex_path, "--text", "0x10100=AB", "--version", "V1.0",
                        "--address", "10=0x120", "--flags", "16", "--model", "3"], check=True,
                       stdout=subprocess.DEVNULL)
        data = open(image, "rb").read()
        words = [int.from_bytes(data[i:i + 2], "little") for i in range(0, len(data), 2)]
        assert len(words) == 0x20000, len(words)
        assert words[0x8000] == 0xB080 and words[0x8001] == 0x1234
        assert words[0x18000] == 0xB080, "bank 1 word 0 lands at file word 0x18000"
        assert words[0x10100 ^ 0x8000] == 0x4241 and words[(0x10101) ^ 0x8000] == 0
        lines = open(info).read().splitlines()
        assert len(lines) == 18 and lines[0] == "1"
        assert lines[2] == hex(0xB0 + 0x80 + 0x12 + 0x34), lines[2]
        assert lines[3] == "V1.0" and lines[13] == "0x120" and lines[4] == "0xffffffff"
        assert lines[16] == "16" and lines[17] == "3"
    print("hex2fw ok")
    return 0


if __name__ == "__main__":
    sys.exit(main())
