// The picture box's mouse: dragging the collimation centre, panning a 1:1 image, moving (Shift) and
// turning (Ctrl) the framing cross, the navigation arrows of the scroll mode and the double clicks that
// restore the overlays or jump to an image edge.
#include "CEVFPictureBox.h"

// During live view on a DSLR nothing is painted here: the next RenderLiveFrame draws the overlays
// with the changed centres and angle.
void CEVFPictureBox::RepaintAfterMouse()
{
    if (m_Host.LiveViewOn() && m_Host.DslrCamera())
        return;
    PaintPictureBox();
}

// Decides which drag begins; OnMouseMove carries it out and OnLButtonUp ends it. A collimation
// drag comes first unless Shift is held, and its centre jumps to the click at once. The capture
// keeps moves and the release coming when the mouse leaves the window.
void CEVFPictureBox::HandleMouseDown(UINT flags, int x, int y)
{
    if (m_CollimationOn && !(flags & MK_SHIFT)) {
        if (m_hWnd)
            SetCapture();
        m_CollimationCentre = CPoint(x, y);
        m_MovingCollimation = true;
        return;
    }
    const bool oneToOne = m_PreviewMode == CPictureGeometry::kPreviewOneToOne ||
                          m_PreviewMode == CPictureGeometry::kPreviewScroll;
    if (m_OverlayMode == kOverlayNone && !oneToOne)
        return;
    // Shift and Ctrl together start both drags; a move then moves the cross (the first matching case).
    if (flags & MK_SHIFT) {
        if (m_hWnd)
            SetCapture();
        // This flag stands for panning too: OnMouseMove decides by the preview mode and live view
        // whether the image or the cross follows the mouse.
        m_MovingCross = true;
        m_PanLast = CPoint(x, y);
    }
    if ((flags & MK_CONTROL) && m_OverlayMode == kOverlayFramingCross) {
        if (m_hWnd)
            SetCapture();
        m_TurningCross = true;
        m_RotateLast = CPoint(x, y);
    }
}

// The first matching case wins, so at 1:1 panning goes before moving the cross. Points outside
// m_AreaRect are ignored without ending the drag; once the mouse is back inside, the image makes
// up the whole distance from the last accepted point.
void CEVFPictureBox::OnMouseMove(UINT, CPoint point)
{
    const bool inArea = m_AreaRect.PtInRect(point);
    const bool oneToOne = m_PreviewMode == CPictureGeometry::kPreviewOneToOne ||
                          m_PreviewMode == CPictureGeometry::kPreviewScroll;
    if (m_CollimationOn && m_MovingCollimation) {
        if (inArea) {
            m_CollimationCentre = point;
            RepaintAfterMouse();
        }
    } else if (oneToOne && !m_Host.LiveViewOn() && !m_TurningCross && m_MovingCross) {
        // The image follows the mouse.
        if (inArea) {
            // Moving the mouse from x 300 to 310 lowers the centre from 2000 to 1990, which shifts
            // the image 10 pixels to the right. RenderStillImage clamps the centre when it
            // repaints.
            m_ScrollCentre.x -= point.x - m_PanLast.x;
            m_ScrollCentre.y -= point.y - m_PanLast.y;
            m_PanLast = point;
            RepaintAfterMouse();
        }
    } else if (m_OverlayMode != kOverlayNone && m_MovingCross) {
        if (inArea) {
            BuildFramingCross(m_PictureRect, &point);
            // Has to be set before the repaint, because RenderStillImage may rebuild the cross
            // around it in the image's own rectangle.
            m_FramingCentre = point;
            RepaintAfterMouse();
        }
    } else if (m_OverlayMode == kOverlayFramingCross && m_TurningCross) {
        if (inArea) {
            // The turn depends on the horizontal travel since the last accepted move; vertical
            // movement has no effect.
            m_FramingAngle = CPictureGeometry::TurnAngle(m_FramingAngle, m_RotateLast.x, point.x);
            m_RotateLast = point;
            BuildFramingCross(m_PictureRect, &m_FramingCentre);
            RepaintAfterMouse();
        }
    }
}

void CEVFPictureBox::OnLButtonUp(UINT, CPoint)
{
    if (m_MovingCollimation) {
        m_MovingCollimation = false;
        ReleaseCapture();
    }
    const bool oneToOne = m_PreviewMode == CPictureGeometry::kPreviewOneToOne ||
                          m_PreviewMode == CPictureGeometry::kPreviewScroll;
    if (m_OverlayMode != kOverlayNone || oneToOne) {
        if (m_MovingCross || m_TurningCross)
            ReleaseCapture();
        m_MovingCross = false;
        m_TurningCross = false;
    }
}

void CEVFPictureBox::HandleClick(UINT, int x, int y)
{
    if (!m_StillShown || m_PreviewMode != CPictureGeometry::kPreviewScroll)
        return;
    const int arrow = CPictureGeometry::HitArrow(m_Arrows, x, y);
    if (arrow < 0)
        return;
    // A single click passes false for a step; HandleDoubleClick passes true for the jump to an
    // edge.
    CPictureGeometry::Navigate(arrow, false, m_PictureRect.Size(), CSize(m_Shown.GetWidth(), m_Shown.GetHeight()),
                               m_ScrollCentre, m_ArrowVisible);
    RepaintAfterMouse();
}

void CEVFPictureBox::HandleDoubleClick(UINT flags, int x, int y)
{
    if (m_OverlayMode != kOverlayNone && (flags & (MK_SHIFT | MK_CONTROL))) {
        m_FramingCentre = CPoint(m_PictureRect.Width() / 2, m_PictureRect.Height() / 2);
        m_FramingAngle = 0.0;
        m_RotateLast = CPoint(x, y);
        const bool oneToOne = m_PreviewMode == CPictureGeometry::kPreviewOneToOne ||
                              m_PreviewMode == CPictureGeometry::kPreviewScroll;
        // At 1:1 the scroll centre counts image pixels, so a 4000 x 3000 still gives 2000, 1500,
        // while the framing centre comes from the picture rectangle: 319, 239 for 639 x 479.
        m_ScrollCentre = oneToOne && m_StillShown ? CPoint(m_Shown.GetWidth() / 2, m_Shown.GetHeight() / 2)
                                                  : m_FramingCentre;
        BuildFramingCross(m_PictureRect, &m_FramingCentre);
        RepaintAfterMouse();
    } else if (m_CollimationOn) {
        CentreCollimation();
        RepaintAfterMouse();
    } else if (m_StillShown && m_PreviewMode == CPictureGeometry::kPreviewScroll) {
        const int arrow = CPictureGeometry::HitArrow(m_Arrows, x, y);
        if (arrow < 0)
            return;
        CPictureGeometry::Navigate(arrow, true, m_PictureRect.Size(), CSize(m_Shown.GetWidth(), m_Shown.GetHeight()),
                                   m_ScrollCentre, m_ArrowVisible);
        RepaintAfterMouse();
    }
}

void CEVFPictureBox::MoveOverlayCentre(int dx, int dy)
{
    // Moves the collimation centre alone, each axis clamped against the far edge of the mouse
    // area; the framing cross stays.
    m_CollimationCentre.x = CPictureGeometry::MoveClamped(m_CollimationCentre.x, dx, m_AreaRect.right);
    m_CollimationCentre.y = CPictureGeometry::MoveClamped(m_CollimationCentre.y, dy, m_AreaRect.bottom);
    RepaintAfterMouse();
}
