#pragma once
// The picture box's window in the main screen (slot 217) until the picture box itself takes it: a
// plain child window in the picture background colour, created by the layout table.
#include "CWnd.h"

class CPictureBoxPlaceholder : public CWnd {
public:
    explicit CPictureBoxPlaceholder(COLORREF background) : m_Background(background) {}

    BOOL Create(const char* className, const char* windowName, DWORD style, const RECT& rect, CWnd* parent, UINT id,
                void* param = nullptr) override;
    BOOL OnEraseBkgnd(CDC* dc) override;

private:
    COLORREF m_Background;
};
