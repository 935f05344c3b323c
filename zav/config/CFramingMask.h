#pragma once
// A named framing mask: a polygon of points it owns and deletes.
#include "CArray.h"
#include "CMaskPoint.h"
#include "CString.h"

class CFramingMask {
public:
    CFramingMask() = default;
    ~CFramingMask();
    CFramingMask(const CFramingMask&) = delete;
    CFramingMask& operator=(const CFramingMask&) = delete;

    CString m_Name;
    CTypedPtrArray<CPtrArray, CMaskPoint*> m_Points;
};
