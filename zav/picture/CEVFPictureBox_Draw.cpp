// The picture box's visible side: the live frame's chain (decode, scale, effects, rotation), the
// placement of still images by preview mode, painting, and the overlays over both.
#include "CEVFPictureBox.h"

#include "CDC.h"
#include "CPictureDecoder.h"

#include <objidl.h>
#include <gdiplus.h>

#include <cmath>

namespace {

const char kCornerText[] = "We will appreciate your support!\nIt helps to make ZAV better :)";
constexpr COLORREF kRed = RGB(255, 0, 0);

// Quarter turns change the picture's aspect: the rotated picture is brought back to the target height.
bool IsQuarterTurn(double angle) { return std::fabs(angle - 90.0) < 0.01 || std::fabs(angle - 270.0) < 0.01; }

// Rotates p clockwise by the whole degrees of `angle` on black, and for a quarter turn scales it to
// the target height keeping the rotated aspect.
void RotateForDisplay(CBitmapEx& p, double angle, int targetHeight)
{
    // Both sizes are read before Rotate, because a quarter turn swaps them. A 640 x 480 frame
    // turned by 90 degrees for a target height of 480 becomes 480 * 480 / 640 = 360 pixels wide;
    // other angles keep the size Rotate gives.
    const int w0 = p.GetWidth(), h0 = p.GetHeight();
    p.Rotate(static_cast<int>(angle), 0);
    if (IsQuarterTurn(angle) && w0 > 0)
        p.Scale(static_cast<int>(static_cast<double>(targetHeight) * h0 / w0), targetHeight);
}

int Round(double value) { return static_cast<int>(std::floor(value + 0.5)); }

}  // namespace

void CEVFPictureBox::DrawBackground(CDC& dc, const CRect& rect)
{
    dc.FillRect(&rect, m_BackgroundBrush);
}

void CEVFPictureBox::DrawCornerText(CDC& dc)
{
    HFONT font = m_Host.TextFont();
    HGDIOBJ old = font ? dc.SelectObject(font) : nullptr;
    dc.SetBkMode(TRANSPARENT);
    dc.SetTextColor(kRed);
    CRect rect(20, 20, 350, 200);
    dc.DrawText(kCornerText, -1, &rect, DT_WORDBREAK);
    if (old)
        dc.SelectObject(old);
}

// Clears the area and puts the corner text back, so anything else has to be drawn afterwards.
// Without a window the client area comes from m_PictureRect, whose right and bottom are stored one
// short: 639 and 479 become 640 and 480 again.
void CEVFPictureBox::EraseBackground(CDC& dc)
{
    CRect client;
    if (m_hWnd)
        GetClientRect(&client);
    else
        client = CRect(m_PictureRect.left, m_PictureRect.top, m_PictureRect.right + 1, m_PictureRect.bottom + 1);
    DrawBackground(dc, client);
    DrawCornerText(dc);
}

BOOL CEVFPictureBox::OnEraseBkgnd(CDC* dc)
{
    EraseBackground(*dc);
    return TRUE;
}

void CEVFPictureBox::OnPaint()
{
    // Nothing is drawn on this DC, yet it must exist: its constructor calls BeginPaint, which
    // validates the update region. Without it Windows would keep sending WM_PAINT. The drawing
    // uses the client DC opened in DrawThroughOffScreen.
    CPaintDC dc(this);
    PaintPictureBox();
}

void CEVFPictureBox::PaintPictureBox()
{
    DrawThroughOffScreen(true);
}

void CEVFPictureBox::RedrawStill()
{
    DrawThroughOffScreen(false);
}

// Composes the picture in memory and copies it to the window in one blit, so background, image and
// overlays don't appear one after the other. RenderStillImage picks the overlay order by `repaint`
// and, at 1:1, whether histograms are handed over.
void CEVFPictureBox::DrawThroughOffScreen(bool repaint)
{
    if (!m_hWnd)
        return;
    CRect client;
    GetClientRect(&client);
    if (client.IsRectEmpty())
        return;
    CClientDC windowDc(this);
    CDC memory;
    memory.CreateCompatibleDC(&windowDc);
    CBitmap offScreen;
    // Matched to the window DC, not the memory DC: a fresh memory DC holds a one-pixel monochrome
    // bitmap, and a bitmap made compatible with that would be monochrome too.
    offScreen.CreateCompatibleBitmap(windowDc, client.Width(), client.Height());
    CDC::Selection selected(memory, offScreen);
    if (m_StillShown && m_Shown.HasPixels())
        RenderStillImage(memory, repaint);
    else
        PaintEmptyPicture(memory, client);
    windowDc.BitBlt(0, 0, client.Width(), client.Height(), &memory, 0, 0, SRCCOPY);
}

void CEVFPictureBox::PaintEmptyPicture(CDC& dc, const CRect& client)
{
    EraseBackground(dc);
    Feed(ToolFeed::BahtinovAid, dc, client);
    Feed(ToolFeed::FocusAid, dc, client);
    // The framing overlay clears the area again while no still is shown and no live frames are
    // accepted, so the arrows, circles and label have to follow it.
    if (m_OverlayMode != kOverlayNone)
        DrawFramingOverlay(dc);
    if (m_PreviewMode == CPictureGeometry::kPreviewScroll)
        DrawArrows(dc);
    Feed(ToolFeed::StatusBackdrop, dc, client);
    if (m_CollimationOn)
        DrawCollimationCircles(dc);
    DrawDarvLabel(dc);
    Feed(ToolFeed::Magnifier, dc, client);
}

// Lays out what depends on the size of the area, for the painting and for the mouse. A null rect
// means the client area; without a window the layout is still done, but nothing is drawn.
void CEVFPictureBox::ResetPicture(const RECT* rect, bool keepBackground)
{
    CRect r;
    if (rect)
        r = *rect;
    else if (m_hWnd)
        GetClientRect(&r);
    // An explicit rectangle lays the cross out anew, centred and at angle 0; without one, a cross
    // that already exists is kept.
    if (rect || m_FramingRect.IsRectEmpty())
        BuildFramingCross(r, nullptr);
    m_CollimationCentre = CPoint(r.Width() / 2, r.Height() / 2);
    m_Arrows = CPictureGeometry::BuildArrows(r);
    // Right and bottom name the last pixel: a 640 x 480 client area is stored as 0, 0, 639, 479.
    // Code that needs the full area adds the 1 back.
    m_PictureRect = CRect(r.left, r.top, r.right - 1, r.bottom - 1);
    // Drag moves count only inside this inset. For 640 x 480 it is 4, 4, 636, 475, and since
    // PtInRect excludes the right and bottom edges, x runs from 4 to 635 and y from 4 to 474.
    m_AreaRect = CRect(r.left + 4, r.top + 4, r.right - 4, r.bottom - 5);
    if (!m_hWnd)
        return;
    CClientDC dc(this);
    if (!keepBackground)
        DrawBackground(dc, r);
    // With no overlay it still erases an empty picture, which brings the corner text back.
    DrawFramingOverlay(dc);
}

void CEVFPictureBox::RenderLiveFrame(CDC& dc, const void* jpeg, size_t length, int zoom, const CRect& client)
{
    DrawBackground(dc, client);
    CBitmapEx frame;
    if (!CPictureDecoder::Decode(jpeg, length, frame))
        return;
    // The target is computed from the uncropped size. The crop then takes the middle half, for 640
    // x 480 a block of 320 x 240 from 160, 120, and Scale stretches that block over the same
    // target.
    const CRect t = CPictureGeometry::LiveTarget(client, frame.GetWidth(), frame.GetHeight(), zoom);
    if (zoom > 5)
        frame.Crop(frame.GetWidth() / 4, frame.GetHeight() / 4, frame.GetWidth() / 2, frame.GetHeight() / 2);
    frame.Scale(t.Width(), t.Height());
    m_DarvScaleX = m_DarvScaleY = 1.0;
    m_LastTarget = t;
    if (m_Host.DarvState() != -1) {
        // A drift-alignment run analyses the plain frame: no effects.
        m_Host.DarvFrame(frame);
        frame.Draw(dc, t.left, 0);
    } else {
        m_Effects.Apply(frame, true, m_Host.LvStackCount(), t.Width(), t.Height());
        const CEffectChain::Switches& s = m_Effects.m_Switches;
        if (s.rotationOn)
            RotateForDisplay(frame, s.rotation, t.Height());
        const CBitmapEx& shown = m_Effects.Shown(frame);
        if (s.rotationOn)
            shown.Draw(dc, t.Width() / 2 - shown.GetWidth() / 2, 0);
        else
            shown.Draw(dc, t.left, 0);
    }
    DrawCornerText(dc);
    Feed(ToolFeed::BahtinovAid, dc, t);
    if (m_OverlayMode != kOverlayNone)
        DrawFramingOverlay(dc);
    if (m_CollimationOn)
        DrawCollimationCircles(dc);
    if (m_Host.DarvState() == 19)
        DrawDarvResult(dc);
    // The strip, the focusing aid and the magnifier show the frame as the user sees it, overlays and all.
    Feed(ToolFeed::StatusBackdrop, dc, t);
    Feed(ToolFeed::FocusAid, dc, t);
    Feed(ToolFeed::Magnifier, dc, t);
}

void CEVFPictureBox::RenderStillImage(CDC& dc, bool paintPath)
{
    const int w = m_Shown.GetWidth(), h = m_Shown.GetHeight();
    const CRect& r = m_PictureRect;
    // A scroll centre of -1, -1 marks a picture without a position: all three centres then start
    // at the middle of the image. Any other value is kept, so the view stays where it was.
    if (m_ScrollCentre.x == -1 && m_ScrollCentre.y == -1) {
        m_ScrollCentre = CPoint(w / 2, h / 2);
        m_FramingCentre = m_ScrollCentre;
        m_CollimationCentre = m_ScrollCentre;
    }
    dc.SetStretchBltMode(COLORONCOLOR);
    CRect client;
    if (m_hWnd)
        GetClientRect(&client);
    else
        client = CRect(r.left, r.top, r.right + 1, r.bottom + 1);
    DrawBackground(dc, client);
    const CPictureGeometry::Placement placement =
        CPictureGeometry::PlaceStill(r, w, h, m_PreviewMode, paintPath || r.right != 0);
    const CRect& t = placement.target;
    m_LastTarget = t;
    // BuildFramingCross also stores t as the overlay's clip rectangle, so the lines stay on an
    // image that doesn't fill the area. The centre and angle already set are kept.
    if (t != r && m_OverlayMode != kOverlayNone)
        BuildFramingCross(t, &m_FramingCentre);
    const int mode = m_PreviewMode;
    if (mode == CPictureGeometry::kPreviewOneToOne || mode == CPictureGeometry::kPreviewScroll) {
        // 1:1: a block of the image, no effects. A new picture is clamped too: the centre left by a
        // larger picture would otherwise show a block beside the new one until the next repaint.
        m_ScrollCentre = CPictureGeometry::ClampScroll(m_ScrollCentre, r.Size(), CSize(w, h));
        // The clip to t must end with this draw, or the overlays painted later would be cut off at
        // t as well.
        const int saved = dc.SaveDC();
        dc.IntersectClipRect(&t);
        // A centred image is placed at t's corner. Otherwise the origin is chosen so that the
        // scroll centre lands in the middle of the target: centre 2000, 1500 and target 640 x 480
        // put the image at -1680, -1260.
        if (placement.centred)
            m_Shown.Draw(dc, t.left, t.top);
        else
            m_Shown.Draw(dc, -(m_ScrollCentre.x - t.Width() / 2), -(m_ScrollCentre.y - t.Height() / 2));
        dc.RestoreDC(saved);
        // Panning repaints on each accepted mouse move without changing the picture's histograms,
        // so here they go out for a new still only.
        if (!paintPath)
            HandOverHistograms(m_Shown);
    } else if (paintPath && (m_MovingCross || m_TurningCross) && m_LastDrawn.HasPixels()) {
        // During a drag of the cross the last finished picture is drawn again, which spares the
        // scaling and the effects on each move. Until DrawProcessedStill has filled it, the full
        // path runs.
        m_LastDrawn.Draw(dc, m_LastDrawnAt.left, m_LastDrawnAt.top);
    } else {
        DrawProcessedStill(dc, t);
    }
    if (paintPath)
        DrawRepaintOverlays(dc, t);
    else
        DrawNewPictureOverlays(dc, t);
}

// Both aids are fed before the framing lines and circles, so the DC they get doesn't carry them
// yet; the status backdrop and the magnifier come last and get it with the overlays.
void CEVFPictureBox::DrawNewPictureOverlays(CDC& dc, const CRect& t)
{
    DrawCornerText(dc);
    Feed(ToolFeed::BahtinovAid, dc, t);
    Feed(ToolFeed::FocusAid, dc, t);
    if (m_OverlayMode != kOverlayNone)
        DrawFramingOverlay(dc);
    if (m_CollimationOn)
        DrawCollimationCircles(dc);
    if (m_PreviewMode == CPictureGeometry::kPreviewScroll)
        DrawArrows(dc);
    Feed(ToolFeed::StatusBackdrop, dc, t);
    Feed(ToolFeed::Magnifier, dc, t);
}

// Here the status backdrop is fed before the arrows, circles and label are drawn, so it gets the
// DC without them; the magnifier gets it with them.
void CEVFPictureBox::DrawRepaintOverlays(CDC& dc, const CRect& t)
{
    // The corner text goes last: it stays readable over the overlays.
    Feed(ToolFeed::BahtinovAid, dc, t);
    Feed(ToolFeed::FocusAid, dc, t);
    if (m_OverlayMode != kOverlayNone)
        DrawFramingOverlay(dc);
    Feed(ToolFeed::StatusBackdrop, dc, t);
    if (m_PreviewMode == CPictureGeometry::kPreviewScroll)
        DrawArrows(dc);
    if (m_CollimationOn)
        DrawCollimationCircles(dc);
    DrawDarvLabel(dc);
    Feed(ToolFeed::Magnifier, dc, t);
    DrawCornerText(dc);
}

void CEVFPictureBox::Feed(ToolFeed feed, CDC& dc, const CRect& target)
{
    m_Host.FeedToolWindow(feed, dc, target);
}

void CEVFPictureBox::DrawProcessedStill(CDC& dc, const CRect& t)
{
    // The effects run on a copy because m_Shown has to stay as it arrived: later repaints scale
    // and process it afresh, perhaps with other switches.
    CBitmapEx p;
    p.Copy(m_Shown);
    p.Scale(t.Width(), t.Height());
    // The histograms are those of the picture itself, before the display effects change it.
    HandOverHistograms(p);
    m_Effects.Apply(p, false, m_Host.LvStackCount(), t.Width(), t.Height());
    const CEffectChain::Switches& s = m_Effects.m_Switches;
    CPoint at = t.TopLeft();
    if (s.rotationOn) {
        RotateForDisplay(p, s.rotation, t.Height());
        at = CPoint(t.Width() / 2 - p.GetWidth() / 2, t.Height() / 2 - p.GetHeight() / 2);
    }
    p.Draw(dc, at.x, at.y);
    m_LastDrawn.Copy(p);
    m_LastDrawnAt = CRect(at, CSize(p.GetWidth(), p.GetHeight()));
}

void CEVFPictureBox::HandOverHistograms(CBitmapEx& picture)
{
    if (!m_HistogramOn || !m_HistogramsDrawn || !picture.HasPixels())
        return;
    picture.ComputeHistograms();
    m_HistogramsDrawn(*picture.GetHistograms());
}

void CEVFPictureBox::HandOverShownHistograms()
{
    // The whole picture as it was shown, not the copy scaled to the area; live view hands over none.
    if (m_StillShown)
        HandOverHistograms(m_Shown);
}

void CEVFPictureBox::BuildFramingCross(const CRect& frame, const CPoint* centre)
{
    m_FramingRect = frame;
    CPoint c = centre ? *centre : CPictureGeometry::RectMiddle(frame);
    // The -1, -1 mark of an unset centre falls back to the middle of the frame but keeps
    // m_FramingAngle; a null centre gives angle 0.
    if (centre && c.x == -1 && c.y != 0)
        c = CPictureGeometry::RectMiddle(frame);
    m_FramingLines = CPictureGeometry::FramingCross(frame, c, centre ? m_FramingAngle : 0.0);
}

void CEVFPictureBox::DrawFramingOverlay(CDC& dc)
{
    // An empty picture is cleared under the lines; a picture or a live frame stays.
    if (!m_StillShown && !m_FramesAccepted)
        EraseBackground(dc);
    const int saved = dc.SaveDC();
    dc.SelectObject(m_FramingPen);
    dc.SetBkMode(TRANSPARENT);
    dc.IntersectClipRect(&m_FramingRect);
    if (m_OverlayMode == kOverlayFramingCross) {
        for (const CPictureGeometry::Line& line : m_FramingLines)
            dc.Polyline(line.data(), 2);
    } else if (m_OverlayMode == kOverlayObjectOutline && m_DrawObjectOutline) {
        m_DrawObjectOutline(dc);
    }
    dc.RestoreDC(saved);
}

void CEVFPictureBox::DrawCollimationCircles(CDC& dc)
{
    int size = 0, count = 0, step = 0;
    m_Host.Collimation(size, count, step);
    Gdiplus::Graphics graphics(dc.GetSafeHdc());
    const Gdiplus::Color colour(255, GetRValue(m_OverlayColour), GetGValue(m_OverlayColour), GetBValue(m_OverlayColour));
    Gdiplus::Pen pen(colour, 1.5f);
    const float cx = static_cast<float>(m_CollimationCentre.x), cy = static_cast<float>(m_CollimationCentre.y);
    // A size of 100 gives arms that reach 60 pixels from the centre and stop 3 pixels short of it,
    // which leaves the centre itself uncovered.
    const float reach = size / 2.0f + 10.0f;
    graphics.DrawLine(&pen, cx - reach, cy, cx - 3, cy);
    graphics.DrawLine(&pen, cx + 3, cy, cx + reach, cy);
    graphics.DrawLine(&pen, cx, cy - reach, cx, cy - 3);
    graphics.DrawLine(&pen, cx, cy + 3, cx, cy + reach);
    // Switched on after the straight lines, so that they are drawn without smoothing and just the
    // circles get it.
    graphics.SetSmoothingMode(Gdiplus::SmoothingModeHighQuality);
    for (double d : CPictureGeometry::CollimationDiameters(size, count, step)) {
        const float diameter = static_cast<float>(d);
        graphics.DrawEllipse(&pen, cx - diameter / 2, cy - diameter / 2, diameter, diameter);
    }
}

void CEVFPictureBox::DrawDarvResult(CDC& dc)
{
    DarvResultLines lines;
    if (!m_Host.DarvResult(lines))
        return;
    auto x = [this](double v) { return Round(v * m_DarvScaleX); };
    auto y = [this](double v) { return Round(v * m_DarvScaleY); };
    Gdiplus::Graphics graphics(dc.GetSafeHdc());
    graphics.SetSmoothingMode(Gdiplus::SmoothingModeAntiAlias);
    Gdiplus::Pen first(Gdiplus::Color(0xFFC80000), 1.0f);
    Gdiplus::Pen second(Gdiplus::Color(0xFFCC92FF), 1.0f);
    graphics.DrawLine(&first, x(lines.turnX), y(lines.turnY), x(lines.firstEndX), y(lines.firstEndY));
    graphics.DrawEllipse(&first, x(lines.markX) - 4, y(lines.markY) - 4, 7, 7);
    graphics.DrawLine(&second, x(lines.startX), y(lines.startY), x(lines.turnX), y(lines.turnY));
    graphics.DrawLine(&second, x(lines.turnX), y(lines.turnY), x(lines.secondEndX), y(lines.secondEndY));
}

// Stays silent during live view, for states of 0 or less, and in state 19, the one for which
// RenderLiveFrame draws the result lines.
void CEVFPictureBox::DrawDarvLabel(CDC& dc)
{
    const int state = m_Host.DarvState();
    if (m_Host.LiveViewOn() || state <= 0 || state == 19)
        return;
    const int w = m_PictureRect.Width(), h = m_PictureRect.Height();
    CRect rect(w / 2 - 80, h / 2 - 10, w / 2 + 80, h / 2 + 10);
    dc.SetBkMode(TRANSPARENT);
    dc.SetTextColor(kRed);
    dc.DrawText("DARV in progress...", -1, &rect, DT_WORDBREAK);
}

void CEVFPictureBox::DrawArrows(CDC& dc)
{
    // The arrows are filled with a brush made of the picture under them, so only their outlines show.
    const CRect& r = m_PictureRect;
    if (r.IsRectEmpty())
        return;
    CDC copyDc;
    copyDc.CreateCompatibleDC(&dc);
    CBitmap copy;
    copy.CreateCompatibleBitmap(dc, r.right, r.bottom);
    {
        CDC::Selection selected(copyDc, copy);
        copyDc.BitBlt(0, 0, r.right, r.bottom, &dc, 0, 0, SRCCOPY);
    }
    CBrush pattern;
    pattern.CreatePatternBrush(copy);
    const int saved = dc.SaveDC();
    // The copy was taken from 0, 0 of the DC, so the brush has to start there too; with another
    // origin the fill would be shifted against the picture and become visible.
    SetBrushOrgEx(dc, 0, 0, nullptr);
    dc.SelectObject(pattern);
    dc.SelectObject(m_ArrowPen);
    dc.SetBkMode(TRANSPARENT);
    for (int i = 0; i < 8; ++i)
        if (m_ArrowVisible[i])
            dc.Polygon(m_Arrows.arrow[i].data(), 3);
    if (!m_Host.BahtinovOpen())
        dc.Polygon(m_Arrows.square.data(), 4);
    // Takes the pattern brush and the pen out of the DC before the brush is destroyed at the end
    // of the method.
    dc.RestoreDC(saved);
}
