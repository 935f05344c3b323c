#pragma once
// Geographic angles as "dd mm ss.sss" text: degrees, minutes and seconds separated by single spaces.
// Degrees and minutes are floored, so a negative angle keeps positive minutes and seconds counted up
// from the floored degree (-0.5 is "-1 30 00.000"); callers showing a signed angle pass its absolute
// value and show the sign apart. Numbers are read the C library's way in the "C" locale (decimal
// point "."); a field that is no number reads as 0.
#include "CString.h"

// "%02d %02d %06.3f"; the seconds are printed rounded and never carried ("10 59 60.000").
CString FormatSexagesimal(double degrees);
// The space is the only separator; a text without a space is read as minutes. Degrees, minutes / 60
// and seconds / 3600 always add ("-00 30 00" is +0.5). Never fails.
double ParseSexagesimal(const CString& text);
// The canonical unsigned text of what the user typed; *positive gets 0 when the text holds a "-",
// else 1. A text without a space is decimal degrees.
CString NormalizeSexagesimal(const CString& text, int* positive);
