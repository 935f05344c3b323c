#pragma once
// A named focuser step size, kept as the user typed it.
#include "CString.h"

class CFocuserProfile {
public:
    CString m_Name;
    CString m_Step;
};
