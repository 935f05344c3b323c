/*
 * Both number and text pass through Fields: decimal degrees are split by arithmetic, typed text at
 * its first two spaces, and one formatter prints either result. Typed minutes of 75 therefore stay
 * 75.
 */
#include "Sexagesimal.h"

#include "Truncation.h"

#include <cmath>
#include <cstdlib>

namespace {
struct Fields {
    double degrees;
    double minutes;
    double seconds;
};

// Degrees and minutes floored, seconds as typed: the text's own fields, no carry.
Fields SplitAtSpaces(const CString& text)
{
    // Without a space Find gives -1, so first + 1 is 0 and the whole text becomes the minutes:
    // "30" is 0 degrees 30 minutes.
    const int first = text.Find(' ');
    const double degrees = first < 0 ? 0.0 : floor(atof(text.Left(first)));
    const int second = text.Find(' ', first + 1);
    const CString afterFirst = text.Mid(first + 1);
    if (second < 0)
        return {degrees, floor(atof(afterFirst)), 0.0};
    return {degrees, floor(atof(afterFirst)), atof(text.Mid(second + 1))};
}

Fields SplitDecimalDegrees(double value)
{
    // The remainder is never negative: -0.25 floors to -1, leaving 0.75 * 60 = 45 minutes.
    const double degrees = floor(value);
    const double minutes = (value - degrees) * 60.0;
    const double wholeMinutes = floor(minutes);
    return {degrees, wholeMinutes, (minutes - wholeMinutes) * 60.0};
}

CString FormatFields(const Fields& fields)
{
    CString text;
    text.Format("%02d %02d %06.3f", TruncateToInt(fields.degrees), TruncateToInt(fields.minutes),
                fields.seconds);
    return text;
}
}  // namespace

CString FormatSexagesimal(double degrees)
{
    return FormatFields(SplitDecimalDegrees(degrees));
}

double ParseSexagesimal(const CString& text)
{
    const Fields fields = SplitAtSpaces(text);
    return fields.degrees + fields.minutes / 60.0 + fields.seconds / 3600.0;
}

CString NormalizeSexagesimal(const CString& text, int* positive)
{
    CString magnitude = text;
    const bool negative = magnitude.Find('-') >= 0;
    // The sign must go before the split, or floor would turn "-0.5" into -1 30; without it the
    // text is "00 30 00.000".
    magnitude.Remove(negative ? '-' : '+');
    if (positive)
        *positive = negative ? 0 : 1;
    if (magnitude.Find(' ') < 0)
        return FormatFields(SplitDecimalDegrees(atof(magnitude)));
    return FormatFields(SplitAtSpaces(magnitude));
}
