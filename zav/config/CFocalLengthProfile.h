#pragma once
// A named focal length, kept as the user typed it.
#include "CString.h"

class CFocalLengthProfile {
public:
    CString m_Name;
    CString m_Length;
};
