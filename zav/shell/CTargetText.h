#pragma once
// The object browser writes coordinates for people ("05h 35m 17.3s", "-05° 23' 28\""); the mount's
// GoTo fields take them colon-separated. These conversions are what the target hand-off applies.
#include "CString.h"

class CTargetText {
public:
    // "h " and "m " become ":", "s" goes: "05h 35m 17.3s" -> "05:35:17.3".
    static CString RaForGoTo(const CString& ra);
    // "+" goes, "° " (the byte 0xB0 and a space) and "' " become ":", '"' goes: "+05° 23' 28\"" ->
    // "05:23:28".
    static CString DecForGoTo(const CString& dec);
};
