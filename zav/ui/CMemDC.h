#pragma once
// Flicker-free painting: draw into this memory DC, and its destructor copies the picture to the
// target at the rectangle's top left. No origin is shifted: use it with client rectangles whose top
// left is (0, 0) and draw in client coordinates.
#include "CDC.h"

class CMemDC : public CDC {
public:
    CMemDC(CDC& target, const RECT& rect);
    ~CMemDC() override;
    CMemDC(const CMemDC&) = delete;
    CMemDC& operator=(const CMemDC&) = delete;

private:
    CDC& m_target;
    CRect m_rect;
    CBitmap m_bitmap;
    HGDIOBJ m_oldBitmap = nullptr;
};
