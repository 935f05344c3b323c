#!/usr/bin/env python3
"""Checks that our Windows binaries need no MinGW runtime DLL: each one must run on a bare Windows."""
import argparse
import re
import subprocess
import sys

RUNTIME_DLLS = re.compile(r"^(libstdc\+\+.*|libgcc_s_.*|libwinpthread.*|libgomp.*|zlib1)\.dll$", re.I)


def imported_dlls(objdump, path):
    out = subprocess.run([objdump, "-p", path], check=True, capture_output=True, text=True).stdout
    return re.findall(r"DLL Name:\s*(\S+)", out)


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--objdump", required=True)
    parser.add_argument("binaries", nargs="+")
    args = parser.parse_args()
    bad = []
    for path in args.binaries:
        for dll in imported_dlls(args.objdump, path):
            if RUNTIME_DLLS.match(dll):
                bad.append(f"{path}: imports {dll}")
    for line in bad:
        print(line)
    print(f"checked {len(args.binaries)} binaries")
    return 1 if bad else 0


if __name__ == "__main__":
    sys.exit(main())
