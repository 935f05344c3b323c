#!/usr/bin/env python3
"""Writes a small upload request shaped like the ones the updater carries for a controller.

The real requests come with the controller firmware and are given to the build; this one stands in for
them in development builds and tests: the same request line, headers and multipart body around a short
made-up image that starts with the 20-byte, space-padded product tag and holds every byte value.
"""
import argparse
import random

BOUNDARY = b"---------------------------7d8a1c2b3d4e5f"


def image(product_tag: str, size: int) -> bytes:
    tag = product_tag.encode("ascii").ljust(20, b" ")[:20]
    generator = random.Random(product_tag)
    body = bytes(range(256)) + bytes(generator.randrange(256) for _ in range(size - 256 - len(tag)))
    return tag + body


def request(address: str, product_tag: str, file_name: str, size: int) -> bytes:
    body = (b"--" + BOUNDARY + b"\r\n"
            + b'Content-Disposition: form-data; name="file"; filename="' + file_name.encode("ascii") + b'"\r\n'
            + b"Content-Type: application/octet-stream\r\n\r\n"
            + image(product_tag, size)
            + b"\r\n--" + BOUNDARY + b"--\r\n")
    headers = [
        b"POST /send.html HTTP/1.1",
        b"Accept: */*",
        b"Referer: http://" + address.encode("ascii") + b"/updateprogram.html",
        b"Content-Type: multipart/form-data; boundary=" + BOUNDARY,
        b"Host: " + address.encode("ascii"),
        b"Content-Length: " + str(len(body)).encode("ascii"),
        b"Connection: Keep-Alive",
        b"Cache-Control: no-cache",
    ]
    return b"\r\n".join(headers) + b"\r\n\r\n" + body


def main() -> None:
    parser = argparse.ArgumentParser(description=__doc__)
    parser.add_argument("--address", required=True, help="the controller's default address")
    parser.add_argument("--product", required=True, help="product tag at the start of the image")
    parser.add_argument("--file-name", required=True, help="file name in the form part")
    parser.add_argument("--size", type=int, default=65536, help="image size in bytes")
    parser.add_argument("output")
    arguments = parser.parse_args()
    with open(arguments.output, "wb") as output:
        output.write(request(arguments.address, arguments.product, arguments.file_name, arguments.size))


if __name__ == "__main__":
    main()
