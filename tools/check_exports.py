#!/usr/bin/env python3
"""Checks that kestrom.dll exports exactly the 34 decorated names a host program looks up."""
import argparse
import re
import subprocess
import sys

EXPECTED = """
_fnEmu_enable@16 _fnEmu_serialMode@4 _fnEmu_setPriority@4 _fnEmu_setLocationInfo@32
_fnEmu_setMagneticDeclination@4 _fnEmu_debugFilter@8 _fnEmu_sendDebug@4 _fnEmu_getVersion@4
_fnEmu_getFwVer@0 _fnEmu_getDispString@0 _fnEmu_getLcdDisplay@8 _fnEmu_getCursorState@12
_fnEmu_getLightControl@8 _fnEmu_key@4 _fnEmu_keyDown@4 _fnEmu_keyRelease@0 _fnEmu_getRate@0
_fnEmu_setRate@4 _fnEmu_getTrackingRate@0 _fnEmu_getTrackingMode@0 _fnEmu_isGotoInProgress@0
_fnEmu_getSlewInfo@12 _fnEmu_getRatio@0 _fnEmu_getBitmapRow@8 _fnEmu_getCharUnicode@4
_fnEmu_getHcSerialChar@0 _fnEmu_getHcSerialCount@0 _fnEmu_getHcSerialTxCount@0
_fnEmu_getHcSerialRxCount@0 _fnEmu_sendHcSerialChar@4 _fnEmu_sendHcSerialData@8 _fnEmu_readSeep@4
_fnEmu_writeSeep@8 _fnEmu_setTourFile@4
""".split()


def exported_names(objdump, path):
    out = subprocess.run([objdump, "-p", path], check=True, capture_output=True, text=True).stdout
    table = out.split("[Ordinal/Name Pointer] Table", 1)
    if len(table) < 2:
        return []
    names = []
    for line in table[1].splitlines()[1:]:
        match = re.match(r"^\s*\[\s*\d+\]\s+(\S+)\s*$", line)
        if not match:
            break
        names.append(match.group(1))
    return names


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--objdump", required=True)
    parser.add_argument("dlls", nargs="+")
    args = parser.parse_args()
    failed = False
    for path in args.dlls:
        names = exported_names(args.objdump, path)
        missing = sorted(set(EXPECTED) - set(names))
        extra = sorted(set(names) - set(EXPECTED))
        if missing or extra or len(names) != len(EXPECTED):
            failed = True
            print(f"{path}: missing {missing}, unexpected {extra}, {len(names)} names")
        else:
            print(f"{path}: the {len(EXPECTED)} exports")
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
