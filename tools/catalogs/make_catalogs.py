#!/usr/bin/python3
"""Builds the object browser's data files from the sky data of Debian's kstars-data package:

  Objects.xml  the Messier objects and the brighter NGC and IC objects (OpenNGC catalogue)
  Stars.xml    the named bright stars (Hipparcos-derived star list) with a hint and the chart number
  North.png, South.png  the two whole-sky charts the star page's map numbers refer to

The output is committed under zav/res; run this again only to change the catalogues:
  apt-get install kstars-data python3-pil && /usr/bin/python3 tools/catalogs/make_catalogs.py zav/res
"""
import math
import os
import sqlite3
import sys
from xml.sax.saxutils import escape

from PIL import Image, ImageDraw, ImageFont

SKY = "/usr/share/kstars"
DEEP_SKY_MAG_LIMIT = 10.0
STAR_MAG_LIMIT = 3.5
CHART_SIZE = 496

TYPES = {3: "Open Cluster", 4: "Globular Cluster", 5: "Nebula", 6: "Planetary Nebula",
         7: "Supernova Remnant", 8: "Galaxy", 13: "Asterism", 14: "Galaxy Cluster", 15: "Dark Nebula",
         17: "Double Star"}
GREEK = {"alp": "Alpha", "bet": "Beta", "gam": "Gamma", "del": "Delta", "eps": "Epsilon", "zet": "Zeta",
         "eta": "Eta", "the": "Theta", "iot": "Iota", "kap": "Kappa", "lam": "Lambda", "mu": "Mu",
         "nu": "Nu", "xi": "Xi", "omi": "Omicron", "pi": "Pi", "rho": "Rho", "sig": "Sigma", "tau": "Tau",
         "ups": "Upsilon", "phi": "Phi", "chi": "Chi", "psi": "Psi", "ome": "Omega"}


def constellation_names():
    names = {}
    for line in open(os.path.join(SKY, "cnames.dat"), encoding="latin-1"):
        if len(line) > 17 and line[0].isdigit():
            names[line[13:16]] = line[17:].strip().title()
    return names


def constellation_bounds():
    bounds, name, points = [], None, []
    for line in open(os.path.join(SKY, "cbounds.dat"), encoding="latin-1"):
        if line.startswith(":"):
            if name:
                bounds.append((name, points))
            name, points = line[1:].strip(), []
        elif line.strip():
            ra, dec = line.split()[:2]
            points.append((float(ra), float(dec)))
    if name:
        bounds.append((name, points))
    return bounds


def inside(ra, dec, points):
    hit = False
    for (x1, y1), (x2, y2) in zip(points, points[1:] + points[:1]):
        if (y1 > dec) != (y2 > dec) and ra < x1 + (dec - y1) * (x2 - x1) / (y2 - y1):
            hit = not hit
    return hit


def constellation_of(ra_hours, dec, bounds):
    for name, points in bounds:
        if any(inside(ra, dec, points) for ra in (ra_hours, ra_hours - 24, ra_hours + 24)):
            return name
    # The two polar figures enclose a pole, which the plane test cannot see.
    return "Ursa Minor" if dec > 0 else "Octans"


def sexagesimal(value, sign):
    negative = value < 0
    value = abs(value)
    whole = int(value)
    minutes = int((value - whole) * 60)
    seconds = round(((value - whole) * 60 - minutes) * 60, 1)
    if seconds >= 60:
        seconds, minutes = 0.0, minutes + 1
    if minutes >= 60:
        minutes, whole = 0, whole + 1
    prefix = ("-" if negative else "+") if sign else ""
    return "%s%d:%02d:%04.1f" % (prefix, whole, minutes, seconds)


def number(value):
    return ("%.1f" % value).rstrip("0").rstrip(".")


def deep_sky_objects(bounds):
    db = sqlite3.connect(os.path.join(SKY, "OpenNGC.kscat"))
    rows = db.execute("select type, ra, dec, magnitude, name, long_name, catalog_identifier, major_axis, "
                      "minor_axis from cat").fetchall()
    messier_ids, chosen = set(), []
    for row in rows:
        if row[4].startswith("M "):
            messier_ids.add(row[6])
            chosen.append(row)
    for row in rows:
        kind, magnitude, name, ident = row[0], row[3], row[4], row[6]
        if name.startswith(("NGC ", "IC ")) and kind in TYPES and magnitude is not None \
                and magnitude <= DEEP_SKY_MAG_LIMIT and ident not in messier_ids:
            chosen.append(row)

    objects = []
    for kind, ra, dec, magnitude, name, long_name, ident, major, minor in chosen:
        m = name.replace(" ", "") if name.startswith("M ") else ""
        if ident.startswith("NGC"):
            ngc = str(int(ident[3:].rstrip("ABCDEFGHIJKLMNOPQRSTUVWXYZ_") or 0))
        elif ident.startswith("IC"):
            ngc = "IC " + str(int(ident[2:].rstrip("ABCDEFGHIJKLMNOPQRSTUVWXYZ_") or 0))
        else:
            ngc = ""
        common = [part.strip() for part in (long_name or "").split(",")
                  if part.strip() and not part.strip().startswith(("NGC", "IC", "PGC", "UGC", "MCG", "ESO"))]
        const = constellation_of(ra / 15.0, dec, bounds)
        kind_name = TYPES.get(kind, "Object")
        size = number(major) if major else ""
        desc = "%s in %s" % (kind_name, const)
        if magnitude is not None:
            desc += ", magnitude %s" % number(magnitude)
        if major:
            desc += ", %s' across" % (number(major) if not minor else "%s x %s" % (number(major), number(minor)))
        if common:
            desc += ". Also known as %s" % " and ".join(common[:2])
        objects.append({"M": m, "NGC": ngc, "CommonName": common[0] if common else "", "Type": kind_name,
                        "Dist": "", "Const": const, "AppMag": number(magnitude) if magnitude is not None else "",
                        "Size": size, "RA": sexagesimal(ra / 15.0, False), "DEC": sexagesimal(dec, True),
                        "Desc": desc + "."})

    def order(entry):
        if entry["M"]:
            return (0, int(entry["M"][1:]))
        if entry["NGC"].startswith("IC"):
            return (2, int(entry["NGC"][3:]))
        return (1, int(entry["NGC"]))
    return sorted(objects, key=order)


def named_stars(names):
    stars = []
    for line in open(os.path.join(SKY, "stars.dat"), encoding="latin-1"):
        if line.startswith("#") or "," not in line:
            continue
        fields = line.split(",")
        if len(fields) < 3 or not fields[2].strip():
            continue
        ra_text, dec_text, magnitude = line[0:9], line[10:19], float(line[45:51])
        spectral = line[56:58].strip()
        if magnitude > STAR_MAG_LIMIT:
            continue
        ra = int(ra_text[0:2]) + int(ra_text[2:4]) / 60 + float(ra_text[4:]) / 3600
        dec = int(dec_text[1:3]) + int(dec_text[3:5]) / 60 + float(dec_text[5:]) / 3600
        if dec_text[0] == "-":
            dec = -dec
        bayer = fields[1].strip()
        abbreviation = bayer[-3:]
        const = names.get(abbreviation, abbreviation)
        letter = bayer[:3]
        hint = "%s %s" % (GREEK[letter], abbreviation) if letter in GREEK else bayer
        hint += ", the %s star of spectral class %s" % ("brightest" if letter == "alp" else "bright",
                                                        spectral) if spectral else ""
        stars.append({"Name": fields[2].strip(), "RA": sexagesimal(ra, False), "DEC": sexagesimal(dec, True),
                      "Mag": "%.2f" % magnitude, "Const": const, "Hint": hint, "Map": "1" if dec >= 0 else "2",
                      "ra": ra, "dec": dec, "mag": magnitude})
    stars.sort(key=lambda star: star["Name"])
    return stars


def write_xml(path, entries, fields):
    with open(path, "w", encoding="cp1252", errors="replace", newline="\r\n") as out:
        out.write('<?xml version="1.0" encoding="windows-1252"?>\n<Objects>\n')
        for entry in entries:
            out.write("  <Obj>\n")
            for field in fields:
                out.write("    <%s>%s</%s>\n" % (field, escape(entry[field]), field))
            out.write("  </Obj>\n")
        out.write("</Objects>\n")


def chart(path, all_stars, labelled, north):
    """An azimuthal equidistant chart around the pole, out to the celestial equator and 30 degrees
    beyond, right ascension running counter-clockwise seen from inside the sphere."""
    size, centre = CHART_SIZE, CHART_SIZE / 2
    scale = (centre - 14) / 120.0
    image = Image.new("RGB", (size, size), (12, 16, 40))
    draw = ImageDraw.Draw(image)
    font = ImageFont.load_default()

    def place(ra, dec):
        distance = (90 - dec if north else 90 + dec) * scale
        angle = math.radians(ra * 15) * (1 if north else -1)
        return centre + distance * math.sin(angle), centre + distance * math.cos(angle)

    for ring in (30, 60, 90, 120):
        r = ring * scale
        draw.ellipse((centre - r, centre - r, centre + r, centre + r), outline=(48, 60, 110) if ring != 90 else (90, 110, 170))
    for hour in range(0, 24, 2):
        x, y = place(hour, -30 if north else 30)
        draw.line((centre, centre, x, y), fill=(48, 60, 110))
        lx, ly = place(hour, -33 if north else 33)
        draw.text((lx - 8, ly - 5), "%dh" % hour, fill=(140, 150, 200), font=font)
    for star in all_stars:
        if (star["dec"] >= -30) if north else (star["dec"] <= 30):
            x, y = place(star["ra"], star["dec"])
            r = max(0.6, 3.2 - 0.55 * star["mag"])
            draw.ellipse((x - r, y - r, x + r, y + r), fill=(235, 235, 255))
    for star in labelled:
        if (star["dec"] >= 0) == north:
            x, y = place(star["ra"], star["dec"])
            draw.text((x + 4, y - 4), star["Name"], fill=(250, 210, 120), font=font)
    draw.text((6, 4), "Northern sky" if north else "Southern sky", fill=(200, 200, 230), font=font)
    image.save(path, optimize=True)


def chart_stars():
    stars = []
    for line in open(os.path.join(SKY, "stars.dat"), encoding="latin-1"):
        if line.startswith("#") or len(line) < 60:
            continue
        magnitude = float(line[45:51])
        if magnitude > 5.0:
            break
        ra_text, dec_text = line[0:9], line[10:19]
        ra = int(ra_text[0:2]) + int(ra_text[2:4]) / 60 + float(ra_text[4:]) / 3600
        dec = int(dec_text[1:3]) + int(dec_text[3:5]) / 60 + float(dec_text[5:]) / 3600
        stars.append({"ra": ra, "dec": -dec if dec_text[0] == "-" else dec, "mag": magnitude})
    return stars


def main():
    out = sys.argv[1] if len(sys.argv) > 1 else "zav/res"
    names = constellation_names()
    objects = deep_sky_objects(constellation_bounds())
    write_xml(os.path.join(out, "Objects.xml"), objects,
              ["M", "NGC", "CommonName", "Type", "Dist", "Const", "AppMag", "Size", "RA", "DEC", "Desc"])
    stars = named_stars(names)
    write_xml(os.path.join(out, "Stars.xml"), stars, ["Name", "RA", "DEC", "Mag", "Const", "Hint", "Map"])
    background = chart_stars()
    labelled = [star for star in stars if star["mag"] <= 1.6]
    chart(os.path.join(out, "North.png"), background, labelled, True)
    chart(os.path.join(out, "South.png"), background, labelled, False)
    print("%d objects, %d stars" % (len(objects), len(stars)))


if __name__ == "__main__":
    main()
