#!/usr/bin/env python3
"""Reference events of the night computed with PyEphem, an independent ephemeris.

Writes four tables the C++ tests read:
  events:   for each site and local date, the day fractions of the last upward and downward crossing of
            the reference altitude by the Sun (-0.83333 deg), nautical (-12) and astronomical (-18)
            twilight and the Moon (+0.125 deg, geocentric), -1 when there is none, each with a flag for
            a grazing crossing whose time and presence are not pinned;
  darkness: for each site and night, the longest stretch of the astronomical night with the Moon
            below +0.125 deg, counted independently of our decision rules;
  slow:     the same events at sites and dates where the Sun only just reaches an altitude, so that it
            crosses slowly; these times are pinned, unlike those of the grazing flag;
  planets:  heliocentric positions of the planets and Pluto at a few dates.
The altitudes are geometric: no refraction (the reference altitudes stand in for it) and geocentric
(the Moon's parallax is in its reference altitude).

  ephem_ref.py --write DIR    write the tables into DIR
  ephem_ref.py --check DIR    recompute and compare with the tables in DIR (exit 1 on a difference)
"""
import argparse
import csv
import datetime
import io
import math
import os
import sys

import ephem

SITES = [
    # name, latitude, east longitude (degrees), time zone (hours), daylight saving
    ('Greenwich', 51.4778, -0.0015, 0, 0),
    ('Sydney', -33.8688, 151.2093, 10, 0),
    ('Los Angeles', 34.0522, -118.2437, -8, 0),
    ('Los Angeles DST', 34.0522, -118.2437, -8, 1),
    ('Nairobi', -1.2921, 36.8219, 3, 0),
    ('Helsinki', 60.1699, 24.9384, 2, 0),
    ('Tromso', 69.6492, 18.9553, 1, 0),
    ('Auckland', -36.8485, 174.7633, 12, 0),
    ('Apia', -13.8333, -171.7667, 13, 0),
    ('Ushuaia', -54.8019, -68.3030, -3, 0),
]

DATES = ['2000-01-01', '2024-01-10', '2024-01-25', '2024-02-29', '2024-03-20', '2024-06-21',
         '2024-09-22', '2024-10-02', '2024-12-21']

KINDS = [(0, -0.83333), (1, 0.125), (3, -12.0), (4, -18.0)]

# Site, date and kind where the Sun's altitude changes slowly at the crossing, yet not so close to its
# extremum that the presence of the event is in doubt: at 48.9 N on 2027-06-03 the Sun gets down to
# -18.69 degrees, and it crosses -18 at about 0.03 degrees a minute.
SLOW_CROSSINGS = [
    (('Lake Superior', 48.9, -87.6, -6, 0), '2027-06-03', 4),
    (('Lake Superior', 48.9, -87.6, -6, 0), '2027-06-04', 4),
    (('Helsinki', 60.1699, 24.9384, 2, 0), '2024-04-17', 4),
]
SUN_KINDS = (0, 3, 4)

SCAN_STEP_DAYS = 5.0 / 1440.0
GRAZING_RATE_DEG_PER_MIN = 0.05
GRAZING_EXTREMUM_DEG = 0.3
# An event this close to either end of the day may fall on the other side in our search.
EDGE_DAYS = 3.0 / 1440.0
DUBLIN_JD = 2415020.0


def julian_day_number(date):
    return date.toordinal() + 1721425


def observer(lat, lon):
    obs = ephem.Observer()
    obs.lat = str(lat)
    obs.lon = str(lon)
    obs.elevation = 0
    obs.pressure = 0
    return obs


class Altitudes:
    """Geocentric apparent altitudes of the Sun and the Moon, cached by Julian date."""

    def __init__(self, lat, lon):
        self.obs = observer(lat, lon)
        self.phi = math.radians(lat)
        self.cache = {}

    def __call__(self, body_name, jd):
        key = (body_name, round(jd * 86400.0 * 10))
        if key not in self.cache:
            self.obs.date = ephem.Date(jd - DUBLIN_JD)
            body = ephem.Sun() if body_name == 'sun' else ephem.Moon()
            body.compute(self.obs)
            hour_angle = float(self.obs.sidereal_time()) - float(body.g_ra)
            dec = float(body.g_dec)
            s = math.sin(self.phi) * math.sin(dec) + math.cos(self.phi) * math.cos(dec) * math.cos(hour_angle)
            self.cache[key] = math.degrees(math.asin(max(-1.0, min(1.0, s))))
        return self.cache[key]


def bisect(f, a, b):
    fa = f(a)
    for _ in range(40):
        m = (a + b) / 2
        fm = f(m)
        if (fa <= 0) == (fm <= 0):
            a, fa = m, fm
        else:
            b = m
        if b - a < 0.5 / 86400.0:
            break
    return (a + b) / 2


def day_events(alt, start, kind, h0):
    """Last rise and set of the local day beginning at start (JD), with grazing flags."""
    body = 'moon' if kind == 1 else 'sun'
    f = lambda jd: alt(body, jd) - h0
    n = int(round(1.0 / SCAN_STEP_DAYS))
    times = [start + i * SCAN_STEP_DAYS for i in range(n + 1)]
    values = [f(t) for t in times]
    rise = set_ = None
    crossings = []
    for i in range(n):
        if values[i] <= 0 < values[i + 1]:
            rise = bisect(f, times[i], times[i + 1])
            crossings.append(rise)
        elif values[i] > 0 >= values[i + 1]:
            set_ = bisect(f, times[i], times[i + 1])
            crossings.append(set_)
    near_extremum = any(
        abs(values[i]) < GRAZING_EXTREMUM_DEG
        for i in range(1, n)
        if (values[i] - values[i - 1]) * (values[i + 1] - values[i]) <= 0)
    two_in_an_hour = any(abs(a - b) < 1.0 / 24 for a in crossings for b in crossings if a is not b)

    def grazing(event):
        if near_extremum or two_in_an_hour:
            return 1
        if event is None:
            return 0
        rate = abs(f(event + 1.0 / 1440) - f(event - 1.0 / 1440)) / 2.0
        if rate < GRAZING_RATE_DEG_PER_MIN:
            return 1
        return 1 if event - start < EDGE_DAYS or start + 1 - event < EDGE_DAYS else 0

    def fraction(event):
        return -1.0 if event is None else event - start

    return fraction(rise), fraction(set_), grazing(rise), grazing(set_)


def midnight_jd(date, tz, dts):
    return julian_day_number(date) - 0.5 - (tz + dts) / 24.0


def event_rows():
    rows = []
    for name, lat, lon, tz, dts in SITES:
        alt = Altitudes(lat, lon)
        for text in DATES:
            date = datetime.date.fromisoformat(text)
            start = midnight_jd(date, tz, dts)
            for kind, h0 in KINDS:
                rise, set_, grazing_rise, grazing_set = day_events(alt, start, kind, h0)
                rows.append([name, lat, lon, tz, dts, text, kind, '%.6f' % rise, '%.6f' % set_,
                             grazing_rise, grazing_set])
    return rows


def slow_rows():
    rows = []
    for (name, lat, lon, tz, dts), text, kind in SLOW_CROSSINGS:
        alt = Altitudes(lat, lon)
        date = datetime.date.fromisoformat(text)
        h0 = dict(KINDS)[kind]
        rise, set_, _, _ = day_events(alt, midnight_jd(date, tz, dts), kind, h0)
        rows.append([name, lat, lon, tz, dts, text, kind, '%.6f' % rise, '%.6f' % set_])
    return rows


def longest_dark_stretch(alt, dusk, dawn):
    """Longest stretch in [dusk, dawn] (JDs) with the Moon below its reference altitude."""
    f = lambda jd: alt('moon', jd) - 0.125
    step = 1.0 / 1440
    n = max(1, int(math.ceil((dawn - dusk) / step)))
    times = [dusk + (dawn - dusk) * i / n for i in range(n + 1)]
    values = [f(t) for t in times]
    best = None
    begin = dusk if values[0] <= 0 else None
    for i in range(n):
        if values[i] > 0 >= values[i + 1]:
            begin = bisect(f, times[i], times[i + 1])
        elif values[i] <= 0 < values[i + 1] and begin is not None:
            end = bisect(f, times[i], times[i + 1])
            if best is None or end - begin > best[1] - best[0]:
                best = (begin, end)
            begin = None
    if begin is not None and (best is None or dawn - begin > best[1] - best[0]):
        best = (begin, dawn)
    return best


def darkness_rows():
    rows = []
    for name, lat, lon, tz, dts in SITES:
        alt = Altitudes(lat, lon)
        for text in DATES:
            date = datetime.date.fromisoformat(text)
            first = midnight_jd(date, tz, dts)
            second = midnight_jd(date + datetime.timedelta(days=1), tz, dts)
            _, dusk, _, grazing_dusk = day_events(alt, first, 4, -18.0)
            dawn, _, grazing_dawn, _ = day_events(alt, second, 4, -18.0)
            if grazing_dusk or grazing_dawn:
                continue
            start = end = -1.0
            hours = 0.0
            if dusk != -1.0 and dawn != -1.0:
                stretch = longest_dark_stretch(alt, first + dusk, second + dawn)
                if stretch is not None:
                    start = (stretch[0] - first) % 1.0
                    end = (stretch[1] - first) % 1.0
                    hours = (stretch[1] - stretch[0]) * 24.0
            rows.append([name, lat, lon, tz, dts, text, '%.6f' % dusk, '%.6f' % dawn,
                         '%.6f' % start, '%.6f' % end, '%.4f' % hours])
    return rows


PLANET_DATES = ['1990-03-15 00:00', '2000-01-01 12:00', '2024-06-21 00:00', '2050-11-30 18:00']
PLANETS = [(1, ephem.Mercury), (2, ephem.Venus), (4, ephem.Mars), (5, ephem.Jupiter), (6, ephem.Saturn),
           (7, ephem.Uranus), (8, ephem.Neptune), (9, ephem.Pluto)]


def planet_rows():
    """Heliocentric ecliptic longitude and latitude (degrees, of date) and the radius (AU)."""
    rows = []
    for text in PLANET_DATES:
        date = ephem.Date(text.replace('-', '/'))
        for body_index, make in PLANETS:
            body = make()
            body.compute(date, epoch=date)
            rows.append([text, body_index, '%.6f' % math.degrees(float(body.hlon)),
                         '%.6f' % math.degrees(float(body.hlat)), '%.7f' % body.sun_distance])
    return rows


EVENT_HEADER = ['site', 'latitude', 'longitude', 'timezone', 'dts', 'date', 'kind', 'rise', 'set',
                'rise_grazing', 'set_grazing']
DARKNESS_HEADER = ['site', 'latitude', 'longitude', 'timezone', 'dts', 'date', 'astro_dusk', 'astro_dawn',
                   'start', 'end', 'hours']
SLOW_HEADER = ['site', 'latitude', 'longitude', 'timezone', 'dts', 'date', 'kind', 'rise', 'set']
PLANET_HEADER = ['date', 'body', 'longitude', 'latitude', 'radius']
TABLES = [('EphemReference.csv', EVENT_HEADER, event_rows),
          ('SlowCrossingReference.csv', SLOW_HEADER, slow_rows),
          ('PlanetReference.csv', PLANET_HEADER, planet_rows),
          ('DarknessReference.csv', DARKNESS_HEADER, darkness_rows)]


def render(header, rows):
    out = io.StringIO()
    writer = csv.writer(out, lineterminator='\n')
    writer.writerow(header)
    writer.writerows(rows)
    return out.getvalue()


def same_table(expected, actual):
    """Text equal, or equal numbers within a second (day fractions) in every cell."""
    a = list(csv.reader(io.StringIO(expected)))
    b = list(csv.reader(io.StringIO(actual)))
    if len(a) != len(b):
        return False
    for row_a, row_b in zip(a, b):
        if len(row_a) != len(row_b):
            return False
        for x, y in zip(row_a, row_b):
            if x == y:
                continue
            try:
                if abs(float(x) - float(y)) > 1.5e-5:
                    return False
            except ValueError:
                return False
    return True


def main():
    parser = argparse.ArgumentParser()
    group = parser.add_mutually_exclusive_group(required=True)
    group.add_argument('--write', metavar='DIR')
    group.add_argument('--check', metavar='DIR')
    args = parser.parse_args()
    failed = False
    for file_name, header, make_rows in TABLES:
        text = render(header, make_rows())
        if args.write:
            with open(os.path.join(args.write, file_name), 'w', encoding='ascii', newline='') as f:
                f.write(text)
            continue
        with open(os.path.join(args.check, file_name), encoding='ascii') as f:
            committed = f.read()
        if same_table(committed, text):
            print('%s: the same as PyEphem %s gives' % (file_name, ephem.__version__))
        else:
            print('%s: differs from what PyEphem %s gives; regenerate with --write' % (file_name, ephem.__version__))
            failed = True
    return 1 if failed else 0


if __name__ == '__main__':
    sys.exit(main())
