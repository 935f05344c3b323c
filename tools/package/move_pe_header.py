#!/usr/bin/env python3
"""Moves the PE headers of a linked stub.exe from 0x80 to 0x100.

The stub package format keeps the package end at offsets 248..255 of the stub and recognises a stub by
"PE" at offset 256. MinGW's linker puts the PE signature at 0x80, so the signature, COFF header,
optional header and section table move up by 0x80 (they are position-independent: sections are found
by their own file offsets), e_lfanew becomes 0x100 and 0x80..0xFF is zero-filled. The step refuses
(and fails the build) unless the headers end early enough inside SizeOfHeaders and the room they move
into is unused, so it can never damage an image. Run again on a moved image it does nothing.
"""
import struct
import sys

TARGET = 0x100


def main(path):
    with open(path, "rb") as f:
        image = bytearray(f.read())
    if image[:2] != b"MZ":
        sys.exit(f"{path}: not an executable")
    lfanew = struct.unpack_from("<I", image, 0x3C)[0]
    if lfanew == TARGET and image[TARGET:TARGET + 4] == b"PE\0\0":
        return 0
    if image[lfanew:lfanew + 4] != b"PE\0\0" or lfanew > TARGET:
        sys.exit(f"{path}: unexpected PE header at {lfanew:#x}")
    sections = struct.unpack_from("<H", image, lfanew + 4 + 2)[0]
    optional_size = struct.unpack_from("<H", image, lfanew + 4 + 16)[0]
    headers_end = lfanew + 4 + 20 + optional_size + 40 * sections
    magic = struct.unpack_from("<H", image, lfanew + 24)[0]
    size_of_headers = struct.unpack_from("<I", image, lfanew + 24 + 60)[0]
    if magic not in (0x10B, 0x20B):
        sys.exit(f"{path}: unknown optional header {magic:#x}")
    shift = TARGET - lfanew
    if headers_end + shift > size_of_headers or any(image[headers_end:headers_end + shift]):
        sys.exit(f"{path}: no room to move the PE headers (end {headers_end:#x}, size {size_of_headers:#x})")
    block = bytes(image[lfanew:headers_end])
    image[lfanew:headers_end + shift] = bytes(headers_end + shift - lfanew)
    image[TARGET:TARGET + len(block)] = block
    struct.pack_into("<I", image, 0x3C, TARGET)
    with open(path, "wb") as f:
        f.write(image)
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1]))
