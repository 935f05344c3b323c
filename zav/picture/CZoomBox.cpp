/*
 * Keeps a zoom frame's position, step and label together and draws it with GDI. SetGeometry must
 * come before Place, which takes the box's size from the stored rectangle and moves it within the
 * area. ZoomIn and ZoomOut change the step, label and flags without drawing, so the change appears
 * at the next Place that has a device context.
 */
#include "CZoomBox.h"

#include "CDC.h"
#include "CUiHost.h"

CZoomBox::CZoomBox()
{
    m_Label.Format("+%dx", 5);
}

void CZoomBox::SetGeometry(int left, int top, int right, int bottom, int areaLeft, int areaTop, int areaRight,
                           int areaBottom)
{
    m_Box = {left, top, right, bottom};
    m_Area = {areaLeft, areaTop, areaRight, areaBottom};
}

void CZoomBox::ZoomIn()
{
    if (m_Step == kLargestStep)
        return;
    m_Step += 5;
    // The label names the step after the current one: going in from 0 to 5 shows +10x.
    m_Label.Format("+%dx", m_Step + 5);
    if (m_Step == kLargestStep) {
        m_Visible = 0;
        m_Active = 0;
    }
}

void CZoomBox::ZoomOut()
{
    if (m_Step == 0)
        return;
    // Formatted before the step drops, so it names the step just left: going out from 10 to 5
    // shows +10x again.
    m_Label.Format("+%dx", m_Step);
    m_Step -= 5;
    m_Visible = 1;
    m_Active = 1;
}

int CZoomBox::PlaceAlong(int centre, int size, int limit)
{
    const int half = size / 2;
    if (centre - half < 0)
        return 2;
    if (centre + half <= limit)
        return centre - half;
    // Sets the far side exactly on the limit: a box of 200 centred on 980 along 1000 starts at
    // 800.
    return limit - size;
}

void CZoomBox::Place(HDC dc, const POINT* point)
{
    if (!m_Visible)
        return;
    // The size is read before the sides are overwritten, so repeated placing never changes it.
    const int w = m_Box.right - m_Box.left;
    const int h = m_Box.bottom - m_Box.top;
    const POINT p = point ? *point : m_LastCentre;
    m_Box.left = PlaceAlong(p.x, w, m_Area.right - m_Area.left);
    m_Box.right = m_Box.left + w;
    m_Box.top = PlaceAlong(p.y, h, m_Area.bottom - m_Area.top);
    m_Box.bottom = m_Box.top + h;
    if (dc)
        Draw(dc);
    // Stores the middle of the clamped box, not the click, so a later call without a point gives
    // the same place. A click at 50 with a box of 200 starts it at 2 and stores 102.
    if (point)
        m_LastCentre = {(m_Box.left + m_Box.right) / 2, (m_Box.top + m_Box.bottom) / 2};
}

void CZoomBox::CreateGdiObjects()
{
    // Made at the first drawing, so that the box can be built and placed without a display.
    const CSkinPalette& palette = CUiHost::Current().Palette();
    m_LabelFont.CreateFont(12, 0, 0, 0, 1, 0, 0, 0, ANSI_CHARSET, 0, 0, CLEARTYPE_QUALITY, 0, "Verdana");
    LOGBRUSH outline = {BS_SOLID, palette[49], 0};
    m_OutlinePen.CreatePen(PS_GEOMETRIC | PS_SOLID | PS_ENDCAP_SQUARE, 2, &outline);
    m_LabelBack = palette[1];
    m_LabelBrush.CreateSolidBrush(m_LabelBack);
    m_LabelText = palette[3];
}

void CZoomBox::Draw(HDC dc)
{
    // Must run before the colours are used below, as they are filled in together with the pen.
    if (!m_OutlinePen.m_hObject)
        CreateGdiObjects();
    const RECT& b = m_Box;
    SetBkMode(dc, TRANSPARENT);
    SetBkColor(dc, m_LabelBack);
    SetTextColor(dc, m_LabelText);
    CDC::Selection brush(dc, m_LabelBrush.m_hObject);
    CDC::Selection pen(dc, m_OutlinePen.m_hObject);
    MoveToEx(dc, b.left, b.top, nullptr);
    LineTo(dc, b.left, b.bottom);
    LineTo(dc, b.right, b.bottom);
    LineTo(dc, b.right, b.top);
    CDC::Selection font(dc, m_LabelFont.m_hObject);
    if (m_Label.IsEmpty()) {
        LineTo(dc, b.left, b.top);
        return;
    }
    SIZE extent = {};
    GetTextExtentPoint32A(dc, m_Label, m_Label.GetLength(), &extent);
    // The top side leaves a gap for the label, near its right end.
    MoveToEx(dc, b.right, b.top, nullptr);
    LineTo(dc, b.right - 5, b.top);
    // For a label 30 wide the gap runs from 41 to 5 pixels left of the right side, and the text
    // rectangle from 39 to 7, leaving 2 pixels clear at each end.
    MoveToEx(dc, b.right - extent.cx - 11, b.top, nullptr);
    LineTo(dc, b.left, b.top);
    RECT label = {b.right - extent.cx - 9, b.top - 2, b.right - 7, b.top - 2 + extent.cy};
    DrawTextA(dc, m_Label, m_Label.GetLength(), &label, 0);
}
