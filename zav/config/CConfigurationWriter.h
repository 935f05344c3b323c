#pragma once
// The text of "ZAV.xml" for a configuration model and the settings record: fixed lines, one element a
// line, tab indentation, CR LF line ends, ANSI bytes exactly as the strings hold them (no encoding
// declaration, no byte-order mark), with & < > written as entities in string values. The element
// order is the one the reader searches in, so the two must change together.
#include "CAppSettings.h"
#include "CConfiguration.h"

class CConfigurationWriter {
public:
    static CString Format(const CConfiguration& configuration, const CAppSettings& settings);
};
