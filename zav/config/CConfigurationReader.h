#pragma once
// Reads the text of "ZAV.xml" into a freshly constructed configuration model and the settings record.
//
// The search is forward-only and exact: on each level an element is found only among the siblings
// after the one found last, with its letter case, so elements count only when they stand in the
// writer's order. A value that is absent takes the default the file format gives it (or keeps its
// field where the format says "unchanged"); an element that is present is converted the C library's
// way (atoi, atof).
//
// Faults are logged at level 1: "Bad configuration file (01)" for a UTF-16LE file, which is then
// read after conversion; (02) for text that is not well-formed, (03) without the root ZAV, (04)
// without GeneralConfig, (05) without Plans. From (02) on the read stops, and what was read before the
// fault stays.
#include <vector>

#include "CAppSettings.h"
#include "CConfiguration.h"
#include "CLogSink.h"

class CConfigurationReader {
public:
    // 0 when the whole file was read (a converted UTF-16 file included), else the number of the fault
    // that stopped the read (2 to 5).
    static int Read(const std::vector<char>& bytes, CConfiguration& configuration, CAppSettings& settings,
                    CLogSink& log);

    // Exposure text in seconds: "a/b" divides atof(a) by atof(b), anything else is atof of the text.
    static double ExposureSeconds(const CString& exposure);
};
