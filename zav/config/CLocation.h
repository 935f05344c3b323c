#pragma once
// One observing site. The time zone carries the sign of the longitude once read from the file.
#include "CString.h"

class CLocation {
public:
    CString m_SiteName;
    double m_Latitude = 0.0;   // degrees, north positive
    double m_Longitude = 0.0;  // degrees, east positive
    double m_TimeZone = 0.0;   // hours east of Greenwich
};
