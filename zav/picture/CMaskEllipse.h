#pragma once
// The object-size outline over the picture box: an ellipse of the object size entered in the tools
// tab, drawn to the scale of the current field of view, turned when its two sizes differ, and filled
// with a pattern brush made from the picture itself, so that only its 1-pixel outline changes what
// the picture box shows.
//
// The view writes the field of view, the scale and the size, then calls SetGeometry with the picture
// rectangle; the picture box calls Draw on its device context while it shows the object outline.
#include "CGdiObject.h"

#include <windows.h>

class CMaskEllipse {
public:
    CMaskEllipse() = default;

    // The transforms and the bounding box for the picture rectangle (x1, y1, x2, y2) and a centre
    // relative to its top-left corner; a centre x of -1 means the middle of the rectangle.
    void SetGeometry(int x1, int y1, int x2, int y2, int centreX, int centreY);
    // The outline on `dc`, once a geometry was set.
    void Draw(HDC dc);

    // The angle (radians) the ellipse turns by for a reference rectangle of width x height: half the
    // angle between the rectangle's diagonal and its width, as the rotation's cosine gives it. 0 for an
    // empty rectangle, whose diagonal would divide by zero.
    static double RotationAngle(int width, int height);

    // Written by the view: field of view (arc minutes), scale (picture pixels per arc minute) and size.
    float m_FovX = 0.0f;
    float m_FovY = 0.0f;
    float m_ScaleX = 0.0f;
    float m_ScaleY = 0.0f;
    float m_SizeA = 0.0f;
    float m_SizeB = 0.0f;

    bool IsRotated() const { return m_Rotate != 0; }
    bool IsValid() const { return m_Valid != 0; }
    const XFORM& Rotation() const { return m_Rotation; }
    const RECT& BoundingBox() const { return m_Box; }

private:
    void CreatePen();

    BYTE m_Rotate = 0;
    BYTE m_Valid = 0;
    XFORM m_Rotation = {1, 0, 0, 1, 0, 0};
    XFORM m_Identity = {1, 0, 0, 1, 0, 0};
    RECT m_Box = {};
    RECT m_Reference = {};
    CPen m_OutlinePen;
    LOGBRUSH m_PenBrush = {};
};
