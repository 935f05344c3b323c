#!/usr/bin/env python3
"""Builds a controller firmware image and its "fwInfo.dat" record from gpasm output.

gpasm assembles one 64K-word bank per source (its program counter wraps at 0x10000), so each hex file
comes with the bank it belongs to. Program word p is stored as file word p XOR 0x8000, little-endian;
words nobody wrote are 0 (nop). The image covers whole banks (at least the first), so that its id, the
byte sum over program words 0 to 0xFFFF, does not depend on what an earlier, larger image left behind.
"""
import argparse
import sys

BANK_WORDS = 0x10000
MAX_WORDS = 0x80000
ABSENT = 0xFFFFFFFF


def read_intel_hex(path):
    """Returns {byte address: byte} of an inhx32 file."""
    data = {}
    upper = 0
    with open(path) as f:
        for number, line in enumerate(f, 1):
            line = line.strip()
            if not line:
                continue
            if not line.startswith(":"):
                raise ValueError(f"{path}:{number}: not an Intel hex record")
            raw = bytes.fromhex(line[1:])
            count, address, kind = raw[0], (raw[1] << 8) | raw[2], raw[3]
            if len(raw) != count + 5 or sum(raw) & 0xFF:
                raise ValueError(f"{path}:{number}: bad length or checksum")
            payload = raw[4:4 + count]
            if kind == 0:
                for i, byte in enumerate(payload):
                    data[upper + address + i] = byte
            elif kind == 1:
                break
            elif kind == 4:
                upper = ((payload[0] << 8) | payload[1]) << 16
    return data


def words_of(hex_data):
    words = {}
    for byte_address, byte in hex_data.items():
        word = byte_address >> 1
        shift = 8 if byte_address & 1 else 0
        words[word] = (words.get(word, 0) & ~(0xFF << shift)) | (byte << shift)
    return words


def text_words(text):
    """A zero-terminated text, two characters a word, low byte first."""
    raw = text.encode("cp1252") + b"\0"
    if len(raw) % 2:
        raw += b"\0"
    return [raw[i] | (raw[i + 1] << 8) for i in range(0, len(raw), 2)]


def parse_number(text):
    return int(text, 0)


def main():
    parser = argparse.ArgumentParser(description=__doc__)
    parser.add_argument("--image", required=True, help="firmware image to write")
    parser.add_argument("--fwinfo", help="fwInfo.dat to write (one record)")
    parser.add_argument("--bank", nargs=2, action="append", default=[], metavar=("BANK", "HEX"))
    parser.add_argument("--word", action="append", default=[], metavar="ADDRESS=VALUE",
                        help="program word patch")
    parser.add_argument("--text", action="append", default=[], metavar="ADDRESS=TEXT",
                        help="zero-terminated text from program word ADDRESS on, low byte first")
    parser.add_argument("--version", default="test")
    parser.add_argument("--address", action="append", default=[], metavar="N=VALUE", help="a1 ... a12")
    parser.add_argument("--flags", type=int, default=0)
    parser.add_argument("--model", type=int, default=0)
    args = parser.parse_args()

    program = {}
    for bank_text, path in args.bank:
        bank = parse_number(bank_text)
        for word, value in words_of(read_intel_hex(path)).items():
            if word >= BANK_WORDS:
                raise ValueError(f"{path}: word 0x{word:x} outside one bank")
            program[bank * BANK_WORDS + word] = value
    for patch in args.word:
        address, value = patch.split("=", 1)
        program[parse_number(address)] = parse_number(value) & 0xFFFF
    for patch in args.text:
        address, text = patch.split("=", 1)
        for i, value in enumerate(text_words(text)):
            program[parse_number(address) + i] = value
    if any(p >= MAX_WORDS for p in program):
        raise ValueError("program word beyond 0x7FFFF")

    banks = max([p // BANK_WORDS for p in program] + [0]) + 1
    image = [0] * (banks * BANK_WORDS)
    for p, value in program.items():
        image[p ^ 0x8000] = value
    with open(args.image, "wb") as f:
        f.write(b"".join(v.to_bytes(2, "little") for v in image))

    image_id = sum((program.get(p, 0) >> 8) + (program.get(p, 0) & 0xFF) for p in range(BANK_WORDS)) & 0xFFFFFFFF
    if args.fwinfo:
        addresses = [ABSENT] * 12
        for item in args.address:
            number, value = item.split("=", 1)
            addresses[int(number) - 1] = parse_number(value)
        lines = ["1", "----------------", f"0x{image_id:x}", args.version]
        lines += [f"0x{a:x}" for a in addresses]
        lines += [str(args.flags), str(args.model)]
        with open(args.fwinfo, "w", newline="\n") as f:
            f.write("\n".join(lines) + "\n")
    print(f"{args.image}: {len(image)} words, id 0x{image_id:08x}")
    return 0


if __name__ == "__main__":
    sys.exit(main())
