#!/usr/bin/env python3
"""Linux-side checks of ZAV's FITS files against the real FITS tools.

Our files (written by zav_devices_tests under Wine) must pass fitsverify without errors or warnings,
read in astropy with every keyword, comment and pixel as written, and equal byte for byte the file
cfitsio writes from the same image and keywords; long texts with quotes where the card cuts them must
read back in cfitsio and astropy as the whole characters that fit. The other way round, files written
by astropy (every pixel type, cubes, odd and broken files) must read in our reader as the tools read
them."""
import argparse
import os
import subprocess
import sys
import tempfile

import numpy as np
from astropy.io import fits

failures = []


def check(condition, message):
    if not condition:
        failures.append(message)
        print("FAIL: " + message)


def windows_path(path):
    return "Z:" + path.replace("/", "\\")


def run_windows(args, folder, test_filter):
    env = dict(os.environ)
    env["ZAV_PEER_DIR"] = windows_path(folder)
    process = subprocess.run([args.runner, args.exe, "--gtest_color=no", "--gtest_filter=" + test_filter],
                             env=env, stdout=subprocess.PIPE, stderr=subprocess.STDOUT, timeout=240)
    output = process.stdout.decode("latin-1")
    check(process.returncode == 0 and "[  PASSED  ] 1 test" in output, test_filter + " failed:\n" + output)


def build_reference(source, folder):
    program = os.path.join(folder, "fits_reference")
    subprocess.run(["gcc", "-O1", "-o", program, source, "-lcfitsio"], check=True)
    return program


def pattern(shape):
    count = int(np.prod(shape))
    return ((np.arange(count, dtype=np.int64) * 37) % 65536).astype(np.uint16).reshape(shape)


BASIC_KEYS = [
    ("OBJECT", "M 42 O'Neil", "The name of Object Imaged"),
    ("TELESCOP", "ZAVSim Telescope", "The Telescope used"),
    ("INSTRUME", "ZAVSim Camera", "The model Camera used"),
    ("DATE-OBS", "2024-11-14T22:13:20", "The UTC date and time at the start of the expo"),
    ("EXPTIME", 240.0, "The total exposure time in seconds"),
    ("CCD-TEMP", -39.8, "Temperature of CCD when exposure taken"),
    ("XPIXSZ", 16.2, "Pixel width in microns (after binning)"),
    ("YPIXSZ", 16.2, "Pixel height in microns (after binning)"),
    ("XBINNING", 3, "Binning factor in width"),
    ("YBINNING", 3, "Binning factor in height"),
    ("XORGSUBF", 10, "Sub frame X position"),
    ("YORGSUBF", 20, "Sub frame Y position"),
    ("EGAIN", 0.37, "Electronic gain in e-/ADU"),
    ("SWCREATE", "Zavora - ZAV v.2.20", ""),
    ("SBSTDVER", "SBFITSEXT Version 1.0", "Standard version"),
    ("FILTER", "Ha 7nm", "Filter used to take image"),
    ("SNAPSHOT", 1, "Number of images combined"),
    ("SET-TEMP", -40.0, "The setpoint of the cooling in C"),
    ("IMAGETYP", "Light Frame", "The type of image"),
    ("OBJCTRA", "05 34 32", "The Right Ascension of the center of the image"),
    ("OBJCTDEC", "+22 00 52", "The Declination of the center of the image"),
    ("SITELAT", "+51 28 40.125", "The site Latitude"),
    ("SITELONG", "-00 00 05.310", "The site Longitude"),
    ("HUMIDITY", 61.5, "The Humidity"),
]
MANDATORY = ["SIMPLE", "BITPIX", "NAXIS"]
TAIL = ["EXTEND", "COMMENT", "COMMENT", "BZERO", "BSCALE"]


def check_ours(folder, reference):
    expected_shapes = {"ours_basic.fit": (48, 64), "ours_rgb.fit": (3, 12, 16), "ours_portrait.fit": (64, 48),
                       "ours_large.fit": (2000, 3000), "ours_bzero.fit": (8, 32)}
    for name, shape in expected_shapes.items():
        path = os.path.join(folder, name)
        if not os.path.exists(path):
            check(False, name + " was not written")
            continue
        verify = subprocess.run(["fitsverify", path], stdout=subprocess.PIPE, stderr=subprocess.STDOUT)
        report = verify.stdout.decode("latin-1")
        check(verify.returncode == 0 and "0 warning(s) and 0 error(s)" in report, "fitsverify " + name + ":\n" + report)

        with fits.open(path) as hdul:
            try:
                hdul.verify("exception")
            except Exception as error:
                check(False, "astropy verify %s: %s" % (name, error))
            check(len(hdul) == 1, name + ": more than the primary unit")
            header = hdul[0].header
            data = hdul[0].data
            check(data is not None and data.dtype == np.uint16, name + ": data is not unsigned 16-bit")
            check(data is not None and data.shape == shape, "%s: shape %s, expected %s"
                  % (name, None if data is None else data.shape, shape))
            check(header["NAXIS1"] == shape[-1], name + ": NAXIS1 is not the width")
            expected = pattern(shape)
            if name == "ours_bzero.fit":
                expected = ((expected.astype(np.int64) - 32768) % 65536).astype(np.uint16)
            check(data is not None and np.array_equal(data, expected), name + ": pixels differ from the pattern")
            axes = ["NAXIS%d" % (i + 1) for i in range(len(shape))]
            keys = list(header.keys())
            check(keys[:len(MANDATORY) + len(axes) + len(TAIL)] == MANDATORY + axes + TAIL,
                  name + ": mandatory keywords " + repr(keys))
            if name == "ours_basic.fit":
                observed = keys[len(MANDATORY) + len(axes) + len(TAIL):]
                check(observed == [k for k, _, _ in BASIC_KEYS], name + ": keyword order " + repr(observed))
                for key, value, comment in BASIC_KEYS:
                    if key not in header:
                        continue
                    check(header[key] == value, "%s: %s = %r, expected %r" % (name, key, header[key], value))
                    check(header.comments[key] == comment,
                          "%s: comment of %s %r, expected %r" % (name, key, header.comments[key], comment))

        rewritten = os.path.join(folder, "cfitsio_" + name)
        made = subprocess.run([reference, "rewrite", path, rewritten], stdout=subprocess.PIPE, stderr=subprocess.STDOUT)
        check(made.returncode == 0, "cfitsio could not read or rewrite %s:\n%s" % (name, made.stdout.decode("latin-1")))
        if made.returncode == 0:
            ours = open(path, "rb").read()
            theirs = open(rewritten, "rb").read()
            if ours != theirs:
                cards = [(i, ours[i:i + 80], theirs[i:i + 80]) for i in range(0, min(len(ours), len(theirs), 2880 * 4), 80)
                         if ours[i:i + 80] != theirs[i:i + 80]]
                check(False, "%s differs from cfitsio's file (%d vs %d bytes); first differing cards: %r"
                      % (name, len(ours), len(theirs), cards[:3]))


def write_inputs(folder):
    """Files written by astropy for our reader, with what each must give: (result, bzero, exptime,
    axes, pixel values as 32-bit integers in file order or None)."""
    expectations = {}

    def physical(values):
        flat = np.asarray(values, dtype=np.float64).ravel()
        flat = np.where(np.isnan(flat), 0.0, flat)
        flat = np.clip(np.trunc(flat), -2147483648, 2147483647)
        return flat.astype(np.int64)

    def save(name, hdus, bzero, exptime, axes, values):
        fits.HDUList(hdus).writeto(os.path.join(folder, name), overwrite=True)
        expectations[name] = (0, bzero, exptime, axes, None if values is None else physical(values))

    unsigned = pattern((20, 30))
    hdu = fits.PrimaryHDU(unsigned)
    hdu.header["EXPTIME"] = 12.5
    save("in_uint16.fit", [hdu], 32768, 12.5, [30, 20], unsigned)

    signed = (np.arange(30 * 20, dtype=np.int64) * 13 % 4000 - 2000).astype(np.int16).reshape(20, 30)
    hdu = fits.PrimaryHDU(signed)
    hdu.header["EXPTIME"] = 300
    save("in_int16.fit", [hdu], 0, 300.0, [30, 20], signed)

    wide = (np.arange(40 * 10, dtype=np.int64) * 99991 - 100000).astype(np.int32).reshape(10, 40)
    save("in_int32.fit", [fits.PrimaryHDU(wide)], 0, 0.0, [40, 10], wide)

    floats = (np.arange(16 * 8, dtype=np.float32) * 517.25).reshape(8, 16)
    floats[0, 3] = np.nan
    floats[7, 15] = 1e12
    save("in_float32.fit", [fits.PrimaryHDU(floats)], 0, 0.0, [16, 8], floats)

    doubles = (np.arange(12 * 6, dtype=np.float64) * -3.75 + 100.5).reshape(6, 12)
    save("in_float64.fit", [fits.PrimaryHDU(doubles)], 0, 0.0, [12, 6], doubles)

    cube = pattern((3, 10, 14))
    save("in_cube3.fit", [fits.PrimaryHDU(cube)], 32768, 0.0, [14, 10, 3], cube)
    cube2 = pattern((2, 10, 14))
    save("in_cube2.fit", [fits.PrimaryHDU(cube2)], 32768, 0.0, [14, 10, 2], cube2)

    line = pattern((50,))
    save("in_oneaxis.fit", [fits.PrimaryHDU(line)], 32768, 0.0, [50], line)

    portrait = pattern((64, 48))
    save("in_portrait.fit", [fits.PrimaryHDU(portrait)], 32768, 0.0, [48, 64], portrait)

    fits.HDUList([fits.PrimaryHDU(), fits.ImageHDU(pattern((4, 4)))]).writeto(
        os.path.join(folder, "in_extension.fit"), overwrite=True)
    expectations["in_extension.fit"] = (-1, 32768, 0.0, None, None)

    good = open(os.path.join(folder, "in_uint16.fit"), "rb").read()
    open(os.path.join(folder, "in_truncated.fit"), "wb").write(good[:2880 + 500])
    expectations["in_truncated.fit"] = (-1, 32768, 0.0, None, None)
    open(os.path.join(folder, "in_text.fit"), "w").write("SIMPLE? no, just text\n" * 200)
    expectations["in_text.fit"] = (-1, 32768, 0.0, None, None)
    return expectations


def check_reads(folder, expectations):
    path = os.path.join(folder, "read_results.txt")
    if not os.path.exists(path):
        check(False, "the reader wrote no results")
        return
    seen = set()
    for line in open(path, encoding="latin-1").read().splitlines():
        fields = line.split()
        name = fields[0]
        seen.add(name)
        if name not in expectations:
            continue
        result, bzero, exptime, axes, values = expectations[name]
        check(int(fields[1]) == result, "%s: result %s, expected %d" % (name, fields[1], result))
        check(int(fields[2]) == bzero, "%s: BZERO %s, expected %d" % (name, fields[2], bzero))
        check(abs(float(fields[3]) - exptime) < 1e-9, "%s: EXPTIME %s, expected %s" % (name, fields[3], exptime))
        if result != 0:
            continue
        at = fields.index("axes")
        got_axes = [int(v) for v in fields[at + 1:fields.index("pixels")]]
        check(got_axes == axes, "%s: axes %s, expected %s" % (name, got_axes, axes))
        at = fields.index("pixels")
        first, last, low, high = (int(v) for v in fields[at + 1:at + 5])
        wanted = (values[0], values[-1], values.min(), values.max())
        check((first, last, low, high) == wanted, "%s: pixels %s, expected %s" % (name, (first, last, low, high), wanted))
        at = fields.index("range")
        clamped = np.clip(values, 0, 65535)
        got_range = (int(fields[at + 1]), int(fields[at + 2]))
        check(got_range == (clamped.min(), clamped.max()), "%s: range %s, expected %s"
              % (name, got_range, (clamped.min(), clamped.max())))
        render = int(fields[fields.index("render") + 1])
        check(render == (0 if len(axes) in (2, 3) else -2), "%s: render gave %d" % (name, render))
    for name in expectations:
        check(name in seen, name + " was not read")


def quoted_names():
    """Texts of 60 to 80 characters with a quote at every place around column 80 of the card, where
    the text is cut, alone and after an earlier quote that moves the cut by one place."""
    names = []
    for length in range(60, 81):
        base = "".join(chr(ord("a") + i % 26) for i in range(length))
        names.append(base)
        for at in range(54, length):
            names.append(base[:at] + "'" + base[at + 1:])
            names.append("Pat O'" + base[6:at] + "'" + base[at + 1:])
            names.append(base[:at] + "''" + base[at + 2:])
    return names


def cut_text(name):
    """What a card keeps of a text: whole characters while they fit the 68 places between the quotes,
    a quote taking two."""
    kept, places = "", 0
    for c in name:
        places += 2 if c == "'" else 1
        if places > 68:
            break
        kept += c
    return kept


def check_quotes(args, folder, reference):
    names = quoted_names()
    with open(os.path.join(folder, "quote_names.txt"), "w") as listing:
        listing.write("".join(name + "\n" for name in names))
    run_windows(args, folder, "FitsPeer.WritesQuotedNames")
    path = os.path.join(folder, "ours_quotes.fit")
    if not os.path.exists(path):
        check(False, "ours_quotes.fit was not written")
        return
    verify = subprocess.run(["fitsverify", path], stdout=subprocess.PIPE, stderr=subprocess.STDOUT)
    report = verify.stdout.decode("latin-1")
    check(verify.returncode == 0 and "0 warning(s) and 0 error(s)" in report, "fitsverify ours_quotes.fit:\n" + report)
    read = subprocess.run([reference, "strings", path], stdout=subprocess.PIPE, stderr=subprocess.STDOUT)
    check(read.returncode == 0, "cfitsio could not read ours_quotes.fit:\n" + read.stdout.decode("latin-1"))
    by_cfitsio = dict(line.split("\t", 1) for line in read.stdout.decode("latin-1").splitlines() if "\t" in line)
    with fits.open(path) as hdul:
        header = hdul[0].header
        for number, name in enumerate(names, 1):
            keyword = "NAME%04d" % number
            expected = cut_text(name)
            got = by_cfitsio.get(keyword)
            check(got == expected, "cfitsio reads %s (%r) as %r, expected %r" % (keyword, name, got, expected))
            try:
                value = header[keyword]
            except Exception as error:
                value = error
            check(value == expected, "astropy reads %s (%r) as %r, expected %r" % (keyword, name, value, expected))


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--runner", required=True)
    parser.add_argument("--exe", required=True)
    parser.add_argument("--reference", required=True, help="fits_reference.c")
    args = parser.parse_args()
    with tempfile.TemporaryDirectory() as folder:
        reference = build_reference(args.reference, folder)
        run_windows(args, folder, "FitsPeer.WritesOurFiles")
        check_ours(folder, reference)
        expectations = write_inputs(folder)
        run_windows(args, folder, "FitsPeer.ReadsReferenceFiles")
        check_reads(folder, expectations)
        check_quotes(args, folder, reference)
    if failures:
        print("%d check(s) failed" % len(failures))
        return 1
    print("all Linux-side FITS checks passed")
    return 0


if __name__ == "__main__":
    sys.exit(main())
