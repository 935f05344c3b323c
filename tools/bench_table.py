#!/usr/bin/python3
"""Reads the output of each benchmark (<folder>/<name>.txt, written by tools/bench.sh) and prints one
table: figure, value, goal. A benchmark's figures are found by the lines it prints; a figure that a
benchmark measures more than once (the FITS runs) is shown as the median of its runs.

Usage: bench_table.py <folder> <benchmark>...
"""
import os
import re
import statistics
import sys


def kestrom(text):
    rows = []
    section = ""
    for line in text.splitlines():
        if line and not line.startswith(" "):
            section = line.split(" (")[0]
        found = re.search(r"ratio to real time: ([\d.]+) \(goal: (.*)\)", line)
        if found:
            rows.append((f"kestrom: ratio to real time, {section}", found.group(1), found.group(2)))
    return rows


def stub(text):
    rows = []
    found = re.search(r"1 GiB entry: extracted (\w+) in ([\d.]+) s, peak memory ([\d.]+) MB \(goal: (.*)\)", text)
    if found:
        rows.append(("stub: peak memory extracting a 1 GiB entry", found.group(3) + " MB", found.group(4)))
        if found.group(1) != "whole":
            rows.append(("stub: the 1 GiB entry came out", found.group(1), "whole"))
    found = re.search(r"ratio to zlib: ([\d.]+) \(goal: (.*)\)", text)
    if found:
        rows.append(("stub: extraction speed / zlib in memory", found.group(1), found.group(2)))
    return rows


def camera(text):
    found = re.search(r"scale and all effects\s+([\d.]+).*?live-view goal: (under [\d.]+ ms)", text, re.S)
    if not found:
        return []
    return [("camera: live-view frame, scale and all effects", found.group(1) + " ms", found.group(2))]


def download(text):
    rows = []
    found = re.search(r"private bytes growth over (\d+) frames: ([-\d.]+) MB \(goal: (.*?)\)", text)
    if found:
        rows.append((f"camera: private bytes growth over {found.group(1)} stored frames", found.group(2) + " MB",
                     found.group(3)))
    found = re.search(r"frames leaving SDK objects behind: (\d+) \(goal: (.*?)\)", text)
    if found:
        rows.append(("camera: frames leaving SDK objects behind", found.group(1), found.group(2)))
    return rows


def median_of(pattern, text):
    values = [float(v) for v in re.findall(pattern, text)]
    return f"{statistics.median(values):.2f}" if values else None


def devices(text):
    rows = []
    # The monochrome rendering's goal is the figure the per-pixel rendering had on this machine (median
    # of three runs at a load of about 8 on its eight cores).
    for figure, pattern, unit, goal in (
            ("FITS: 24 MP write / plain write", r"FITS write [\d.]+ ms \(plain [\d.]+ ms, ratio ([\d.]+)\)", "",
             "none set"),
            ("FITS: 24 MP read / plain read", r"FITS read [\d.]+ ms \(plain [\d.]+ ms, ratio ([\d.]+)\)", "",
             "none set"),
            ("FITS: 24 MP de-Bayer and stretch", r"de-Bayer RGGB and stretch to \d+x\d+: ([\d.]+) ms", " ms",
             "under 40 ms"),
            ("FITS: 24 MP mono stretch", r"mono stretch to \d+x\d+: ([\d.]+) ms", " ms",
             "no slower than before (680 ms)")):
        value = median_of(pattern, text)
        if value is not None:
            rows.append((figure, value + unit, goal))
    return rows


def tools(text):
    found = re.search(r"([\d.]+) ms a night \(goal (.*?)\)", text)
    return [("night events: one night", found.group(1) + " ms", found.group(2))] if found else []


def picture(text):
    rows = []
    for figure, pattern in (("live view: decode a 1056x704 frame", r"decode\s+([\d.]+) ms"),
                            ("live view: scale a frame", r"scale\s+([\d.]+) ms"),
                            ("live view: every effect on a frame", r"effects\s+([\d.]+) ms")):
        found = re.search(pattern, text)
        if found:
            rows.append((figure, found.group(1) + " ms", "none set"))
    found = re.search(r"frames per second displayed: ([\d.]+) \(goal: (.*?)\)", text)
    if found:
        rows.append(("live view: frames per second displayed, every effect on", found.group(1), found.group(2)))
    return rows


READERS = {
    "kestrom_bench": kestrom,
    "stub_bench": stub,
    "zav_camera_bench": camera,
    "zav_download_bench": download,
    "zav_devices_bench": devices,
    "zav_tools_bench": tools,
    "zav_picture_bench": picture,
}


def main():
    folder, benches = sys.argv[1], sys.argv[2:]
    rows = []
    for bench in benches:
        path = os.path.join(folder, bench + ".txt")
        text = open(path, encoding="latin-1").read() if os.path.exists(path) else ""
        found = READERS[bench](text) if bench in READERS else []
        rows += found or [(bench, "no figures", f"see {path}")]
    header = ("figure", "value", "goal")
    widths = [max(len(str(row[i])) for row in rows + [header]) for i in range(3)]
    for row in [header, tuple("-" * w for w in widths)] + rows:
        print("  ".join(str(cell).ljust(width) for cell, width in zip(row, widths)).rstrip())


if __name__ == "__main__":
    main()
