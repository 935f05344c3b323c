/*
 * Draws an ellipse outline over a picture without changing the pixels inside it. SetGeometry turns
 * the sizes, scales and centre into a bounding box and, for unequal sizes, a rotation; Draw then
 * uses these stored values on each call and does nothing before the first. The drawing happens in
 * a memory copy of the picture that is copied back in one step.
 */
#include "CMaskEllipse.h"

#include "CDC.h"
#include "CUiHost.h"

#include <cmath>
#include <utility>

double CMaskEllipse::RotationAngle(int width, int height)
{
    const double d2 = static_cast<double>(width) * width + static_cast<double>(height) * height;
    if (d2 <= 0.0)
        return 0.0;
    // Law of cosines for a triangle with two sides as long as the diagonal and the height as its
    // base; the angle between the two sides is halved. For 400 x 300 the cosine is 410000 / 500000
    // = 0.82, giving about 0.305 radians. The cosine stays between 0.5 and 1, so acos is defined.
    return 0.5 * std::acos((2.0 * d2 - static_cast<double>(height) * height) / (2.0 * d2));
}

void CMaskEllipse::SetGeometry(int x1, int y1, int x2, int y2, int centreX, int centreY)
{
    double cx = centreX;
    double cy = centreY;
    // Only the x value is tested; with -1 there, centreY is ignored too.
    if (centreX == -1) {
        cx = (x2 - x1) / 2;
        cy = (y2 - y1) / 2;
    }
    m_Rotate = m_SizeA != m_SizeB ? 1 : 0;
    if (m_Rotate) {
        double angle = RotationAngle(x2 - x1, y2 - y1);
        if (m_SizeA < m_SizeB)
            angle = -angle;
        const double c = std::cos(angle);
        const double s = std::sin(angle);
        // The last two terms are the shift that leaves the point (cx, cy) where it is while
        // everything else turns around it.
        m_Rotation = {static_cast<float>(c), static_cast<float>(s), static_cast<float>(-s), static_cast<float>(c),
                      static_cast<float>(cx - cx * c + cy * s), static_cast<float>(cy - cy * c - cx * s)};
    }
    m_Identity = {1, 0, 0, 1, 0, 0};
    // From here on a is the larger size; the rotation's sign already says which way it lay.
    if (m_SizeA < m_SizeB)
        std::swap(m_SizeA, m_SizeB);
    // A scale of 2 and a size of 60 give a half-width of 60 pixels; around a centre at 200 the box
    // runs from 140 to 260.
    const double halfA = static_cast<double>(m_ScaleX) * m_SizeA * 0.5;
    const double halfB = static_cast<double>(m_ScaleY) * m_SizeB * 0.5;
    m_Box.left = static_cast<int>((cx + x1) - halfA);
    m_Box.right = static_cast<int>((cx + x1) + halfA);
    m_Box.top = static_cast<int>((cy + y1) - halfB);
    m_Box.bottom = static_cast<int>((cy + y1) + halfB);
    m_Reference = {x1, y1, x2, y2};
    m_Valid = 1;
}

void CMaskEllipse::CreatePen()
{
    m_PenBrush = {BS_SOLID, CUiHost::Current().Palette()[48], 0};
    m_OutlinePen.CreatePen(PS_GEOMETRIC | PS_SOLID, 1, &m_PenBrush);
}

void CMaskEllipse::Draw(HDC dc)
{
    if (!m_Valid)
        return;
    const int width = m_Reference.right - m_Reference.left;
    const int height = m_Reference.bottom - m_Reference.top;
    if (width <= 0 || height <= 0)
        return;
    // Made at the first drawing and kept, so the palette colour is read once.
    if (!m_OutlinePen.m_hObject)
        CreatePen();
    CDC target(dc);
    CDC memory;
    memory.CreateCompatibleDC(&target);
    CBitmap picture;
    picture.CreateCompatibleBitmap(dc, width, height);
    {
        CDC::Selection bitmap(memory, picture.m_hObject);
        memory.BitBlt(0, 0, width, height, &target, 0, 0, SRCCOPY);
        // The brush is the picture itself (copied, as a bitmap selected in a DC cannot make a brush
        // everywhere), so the ellipse's inside repaints what was there.
        CBitmap pattern;
        pattern.CreateCompatibleBitmap(dc, width, height);
        {
            CDC copy;
            copy.CreateCompatibleDC(&target);
            CDC::Selection copied(copy, pattern.m_hObject);
            copy.BitBlt(0, 0, width, height, &memory, 0, 0, SRCCOPY);
        }
        CBrush brush;
        brush.CreatePatternBrush(static_cast<HBITMAP>(pattern.m_hObject));
        {
            CDC::Selection brushSelected(memory, brush.m_hObject);
            CDC::Selection pen(memory, m_OutlinePen.m_hObject);
            memory.SetBkMode(TRANSPARENT);
            // With the origin at (0, 0) the pattern lines up with the pixels it was copied from.
            SetBrushOrgEx(memory, 0, 0, nullptr);
            int oldMode = 0;
            if (m_Rotate) {
                // A world transform is accepted only in the advanced graphics mode.
                oldMode = memory.SetGraphicsMode(GM_ADVANCED);
                memory.SetWorldTransform(&m_Rotation);
            }
            memory.Ellipse(&m_Box);
            if (m_Rotate) {
                // The identity has to come first: GDI refuses to leave the advanced mode while
                // another transform is set, and the copy back must be unrotated.
                memory.SetWorldTransform(&m_Identity);
                memory.SetGraphicsMode(oldMode);
            }
        }
        target.BitBlt(0, 0, width, height, &memory, 0, 0, SRCCOPY);
    }
    // The DC belongs to the caller and must survive the wrapper.
    target.Detach();
}
