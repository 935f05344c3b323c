#pragma once
// Where the configuration reports what went wrong: one message and a level, the way the camera log
// takes them (-1 screen only, 1 operation error, 2 operation, 7 log file only). The camera log
// implements it; tests collect the lines.
#include "CString.h"

class CLogSink {
public:
    virtual ~CLogSink() = default;
    virtual void Write(CString message, int level) = 0;
};
