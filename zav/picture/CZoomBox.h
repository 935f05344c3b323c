#pragma once
// The live-view zoom frame over the picture box: a rectangle one fifth of the picture's size that the
// user places with a click; it shows where the camera's next live-view zoom step will look and names
// that step ("+5x" at the fitted view, "+10x" at 5x). At the camera's largest step it is hidden and
// inactive (the view reads the active flag before it zooms in).
//
// The picture box owns one and calls Place with its device context and no point when it paints; the
// view calls Place with the clicked point and no device context, then derives the camera's zoom
// position from Box(). Coordinates are picture-box client coordinates.
#include "CGdiObject.h"
#include "CString.h"

#include <windows.h>

class CZoomBox {
public:
    static constexpr int kLargestStep = 10;

    CZoomBox();

    // The box (left, top, right, bottom) and the picture area whose width and height limit it.
    void SetGeometry(int left, int top, int right, int bottom, int areaLeft, int areaTop, int areaRight,
                     int areaBottom);
    // One camera zoom step in (+5) or out (-5); nothing at the ends.
    void ZoomIn();
    void ZoomOut();
    // While visible: the box centred on `point` (or on the last centre when null) within the area, keeping
    // 2 pixels from the left and top edges; drawn on `dc` when given. A point becomes the last centre.
    void Place(HDC dc, const POINT* point);

    const RECT& Box() const { return m_Box; }
    const CString& Label() const { return m_Label; }
    bool IsVisible() const { return m_Visible != 0; }
    bool IsActive() const { return m_Active != 0; }
    int Step() const { return m_Step; }

    // The start of a box `size` long centred on `centre` along an axis `limit` long (see Place).
    static int PlaceAlong(int centre, int size, int limit);

private:
    void Draw(HDC dc);
    void CreateGdiObjects();

    RECT m_Box = {};
    RECT m_Area = {};
    POINT m_LastCentre = {};
    CFont m_LabelFont;
    CPen m_OutlinePen;
    CString m_Label;
    BYTE m_Visible = 1;
    int m_Step = 0;
    BYTE m_Active = 1;
    COLORREF m_LabelBack = 0;
    CBrush m_LabelBrush;
    COLORREF m_LabelText = 0;
};
