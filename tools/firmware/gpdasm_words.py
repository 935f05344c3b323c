#!/usr/bin/env python3
"""Decodes every 16-bit word with gputils' disassembler and writes one mnemonic a line, in word order.

The interpreter's decode table is compared with this list: an independent reading of the instruction set.
"""
import re
import subprocess
import sys
import tempfile
import os


def record(address, kind, data):
    raw = [len(data), (address >> 8) & 0xFF, address & 0xFF, kind] + list(data)
    return ":" + "".join(f"{b:02X}" for b in raw) + f"{(-sum(raw)) & 0xFF:02X}"


def main():
    gpdasm, output = sys.argv[1], sys.argv[2]
    data = b"".join(w.to_bytes(2, "little") for w in range(0x10000))
    lines = []
    upper = -1
    for offset in range(0, len(data), 16):
        if offset >> 16 != upper:
            upper = offset >> 16
            lines.append(record(0, 4, [upper >> 8, upper & 0xFF]))
        lines.append(record(offset & 0xFFFF, 0, data[offset:offset + 16]))
    lines.append(":00000001FF")
    with tempfile.TemporaryDirectory() as folder:
        hex_path = os.path.join(folder, "all.hex")
        with open(hex_path, "w") as f:
            f.write("\n".join(lines) + "\n")
        listing = subprocess.run([gpdasm, "-p", "p17c756a", hex_path], check=True,
                                 capture_output=True, text=True).stdout
    mnemonics = {}
    for line in listing.splitlines():
        match = re.match(r"^([0-9a-f]+):\s+([0-9a-f]{4})\s+(\S+)", line)
        if match:
            mnemonics[int(match.group(2), 16)] = match.group(3)
    if len(mnemonics) != 0x10000:
        print(f"gpdasm decoded {len(mnemonics)} words, expected 65536", file=sys.stderr)
        return 1
    with open(output, "w", newline="\n") as f:
        f.write("".join(f"{mnemonics[w]}\n" for w in range(0x10000)))
    return 0


if __name__ == "__main__":
    sys.exit(main())
