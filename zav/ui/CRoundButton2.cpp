/*
 * Paints an owner-drawn button from a bitmap that holds its faces, one per state, stacked from top
 * to bottom. DrawItem rebuilds that bitmap when the size, look, font or caption has changed, then
 * copies out the face for the current state. ComposeFaces stretches pieces of the look's disc to
 * the button's size and prints the caption on top. The mouse handlers only change the hover,
 * checked and glyph flags and ask for a repaint, so the choice of face stays in one place.
 */
#include "CRoundButton2.h"

#include "CUiHost.h"

#include <cmath>

namespace {

constexpr int kCaptionColourWord = 14;
constexpr double kRadiansPerDegree = 0.017453292522222223;

}  // namespace

CRoundButton2::CRoundButton2()
{
    const CUiHost& host = CUiHost::Current();
    for (int face = 0; face < kFaceCount; ++face)
        m_TextColours[face] = host.Palette()[kCaptionColourWord + face];
    // Scale modes 0, 1 and 2 give heights of 16, 22 and 28.
    m_LogFont.lfHeight = 6 * host.FontScaleMode() + 16;
    m_LogFont.lfWeight = FW_BOLD;
    m_LogFont.lfCharSet = DEFAULT_CHARSET;
    m_LogFont.lfQuality = CLEARTYPE_QUALITY;
    lstrcpynA(m_LogFont.lfFaceName, "Verdana", LF_FACESIZE);
    m_Font.CreateFontIndirect(&m_LogFont);
}

CRoundButton2::~CRoundButton2() = default;

void CRoundButton2::PreSubclassWindow()
{
    // The button type is a number within BS_TYPEMASK, not a set of flags, so the old type is
    // cleared before owner-draw is set.
    ModifyStyle(BS_TYPEMASK, BS_OWNERDRAW, SWP_FRAMECHANGED);
    CButton::PreSubclassWindow();
}

void CRoundButton2::SetLook(CRoundButtonLook* look)
{
    if (!look)
        return;
    // Only the pointer is kept and it is used again at later rebuilds, so the look must outlive
    // the button's painting.
    m_pLook = look;
    m_Rebuild = true;
}

bool CRoundButton2::SetButtonFont(const LOGFONTA* font)
{
    if (!font)
        return false;
    m_LogFont = *font;
    m_Font.CreateFontIndirect(&m_LogFont);
    // A new font changes neither the rectangle nor the caption, so without this flag DrawItem
    // would go on showing the old faces.
    m_Rebuild = true;
    return true;
}

void CRoundButton2::ShowGlyph(const char* glyph)
{
    // The glyph is the window text itself. DrawItem sees that the caption differs from the last
    // one and prints the faces anew.
    SetWindowText(m_GlyphOn ? glyph : "");
    Invalidate(TRUE);
}

void CRoundButton2::SetCheckGlyphV(bool on)
{
    m_GlyphOn = on;
    ShowGlyph("v");
}

void CRoundButton2::SetCheckGlyphStar(bool on)
{
    m_GlyphOn = on;
    ShowGlyph("*");
}

// The order of the tests is the priority: disabled, pressed, checked, then hover. A checked button
// under the pointer therefore gives face 2, not 4.
int CRoundButton2::FaceForState(UINT itemState, bool hoverLook, bool mouseOver, bool checked)
{
    if (itemState & ODS_DISABLED)
        return 0;
    if (itemState & ODS_SELECTED)
        return 3;
    if (checked)
        return 2;
    return hoverLook && mouseOver ? 4 : 1;
}

// Cuts a face into four corners, four edges and a centre, so the corners keep their shape while
// one-pixel strips of the disc stretch between them. Source faces are 2R + 1 high, with the strip
// at offset R. For a 100 by 40 button with R 8, face 2 starts at row 80 and reads from source row
// 34; its centre goes to (8, 88), 84 by 24, from the single pixel (8, 42). `pieces` must have room
// for nine.
int CRoundButton2::ComposePieces(int width, int height, int half, int face, bool flatBottom, bool checked,
                                 bool extendBelow, Piece* pieces)
{
    const int W = width;
    const int H = height;
    const int R = half;
    // Corners are R, but at most half the smaller side (compared by integer halves).
    const int limit = (W / 2 < H / 2 ? W : H) / 2;
    const int c = R < limit ? R : limit;
    const int dy = face * H;
    const int sy = face * (2 * R + 1);
    const bool bottom = !flatBottom;
    const bool centre = !(flatBottom && !checked && !extendBelow);

    int count = 0;
    auto add = [&](bool drawn, Piece piece) {
        // Pieces without area are dropped, so the count can be below nine: at width 16 with
        // corners of 8 nothing is left between them.
        if (drawn && piece.dw > 0 && piece.dh > 0)
            pieces[count++] = piece;
    };
    add(true, {0, dy, c, c, 0, sy, R, R});
    add(bottom, {0, dy + H - c, c, c, 0, sy + R + 1, R, R});
    add(true, {W - c, dy, c, c, R + 1, sy, R, R});
    add(bottom, {W - c, dy + H - c, c, c, R + 1, sy + R + 1, R, R});
    add(true, {c, dy, W - 2 * c, c, R, sy, 1, R});
    add(bottom, {c, dy + H - c, W - 2 * c, c, R, sy + R + 1, 1, R});
    add(true, {0, dy + c, c, H - 2 * c, 0, sy + R, R, 1});
    add(true, {W - c, dy + c, c, H - 2 * c, R + 1, sy + R, R, 1});
    add(centre, {c, dy + c, W - 2 * c, H - 2 * c, R, sy + R, 1, 1});
    return count;
}

bool CRoundButton2::RecreateFaceBitmap(HDC itemDC, CRect rect)
{
    if (m_ExtendBelow && m_pLook) {
        m_pLook->GetBitmap(itemDC);
        rect.bottom += m_pLook->GetHalfSize();
    }
    m_FaceBitmap.DeleteObject();
    // The bitmap is made to match the item's context, because a new memory context holds a
    // monochrome bitmap and would give a monochrome copy.
    const bool created = rect.Width() > 0 && rect.Height() > 0 &&
                         m_FaceBitmap.CreateCompatibleBitmap(itemDC, rect.Width(), kFaceCount * rect.Height());
    // An empty m_FaceRect means there is no bitmap to draw from. It also differs from the
    // rectangle of a button with area, so the next paint tries again although m_Rebuild is
    // cleared.
    if (created)
        m_FaceRect = rect;
    else
        m_FaceRect.SetRectEmpty();
    m_Rebuild = false;
    return created;
}

void CRoundButton2::ComposeFaces(HDC itemDC)
{
    CDC item(itemDC);
    CDC faces;
    if (!faces.CreateCompatibleDC(&item))
        return;
    auto faceSelection = faces.Select(m_FaceBitmap);
    const int W = m_FaceRect.Width();
    const int H = m_FaceRect.Height();
    if (m_pLook) {
        HBITMAP disc = m_pLook->GetBitmap(itemDC);
        CDC source;
        if (disc && source.CreateCompatibleDC(&item)) {
            auto discSelection = source.Select(disc);
            Piece pieces[9];
            for (int face = 0; face < kFaceCount; ++face) {
                const int count = ComposePieces(W, H, m_pLook->GetHalfSize(), face, m_FlatBottom, m_Checked,
                                                m_ExtendBelow, pieces);
                for (int i = 0; i < count; ++i) {
                    const Piece& p = pieces[i];
                    faces.StretchBlt(p.dx, p.dy, p.dw, p.dh, &source, p.sx, p.sy, p.sw, p.sh, SRCCOPY);
                }
            }
        }
    } else {
        // Every owner attaches a look before showing a button; until then the faces are plain.
        faces.FillSolidRect(0, 0, W, kFaceCount * H, CUiHost::Current().Palette()[1]);
    }
    PrintCaptions(faces);
}

void CRoundButton2::PrintCaptions(CDC& faces)
{
    auto font = faces.Select(m_Font);
    const int oldMode = faces.SetBkMode(TRANSPARENT);
    const COLORREF oldColour = faces.GetTextColor();
    const int H = m_FaceRect.Height();
    for (int face = 0; face < kFaceCount; ++face) {
        faces.SetTextColor(m_TextColours[face]);
        // Moves the rectangle to this face's place in the stack: with faces 40 high, face 2 lies
        // 80 rows down.
        CRect rect = m_FaceRect;
        rect.OffsetRect(0, face * H);
        if (m_StarToggle) {
            // The glyph sits 6 pixels below the face's middle.
            CRect star(rect.left + 1, rect.top, rect.right, rect.bottom + 12);
            faces.DrawText(m_LastCaption, &star, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
        } else if (m_CaptionAngle == 0) {
            rect.OffsetRect(m_CaptionDX, m_CaptionDY);
            faces.DrawText(m_LastCaption, &rect, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
        } else {
            PrintRotatedCaption(faces, rect);
        }
    }
    faces.SetTextColor(oldColour);
    faces.SetBkMode(oldMode);
}

void CRoundButton2::PrintRotatedCaption(CDC& faces, const CRect& face)
{
    const CSize extent = faces.GetTextExtent(m_LastCaption);
    const int hx = extent.cx / 2;
    const int hy = extent.cy / 2;
    // m_CaptionAngle counts tenths of a degree, so 900 is a quarter turn. The sums here only find
    // the starting point that centres the text; the slant has to come from the font. A text 40 by
    // 12 at 900 starts about 6 right of the middle and 20 below it.
    const double angle = m_CaptionAngle / 10.0 * kRadiansPerDegree;
    const int x1 = static_cast<int>(hx * std::cos(angle) - hy * std::sin(angle));
    const int y1 = static_cast<int>(hx * std::sin(angle) + hy * std::cos(angle));
    // The starting point was worked out for the left end of the baseline, so the alignment must
    // match it while the text is drawn.
    const UINT oldAlign = faces.SetTextAlign(TA_BASELINE | TA_LEFT);
    faces.ExtTextOut(face.left + face.Width() / 2 + m_CaptionDX - x1, face.top + face.Height() / 2 + m_CaptionDY + y1,
                     0, nullptr, m_LastCaption);
    faces.SetTextAlign(oldAlign);
}

void CRoundButton2::DrawItem(LPDRAWITEMSTRUCT item)
{
    CRect itemRect(item->rcItem);
    bool compose = false;
    if (m_FlatBottom || itemRect != m_FaceRect || m_Rebuild)
        compose = RecreateFaceBitmap(item->hDC, itemRect);
    const CString caption = GetWindowText();
    if (caption != m_LastCaption) {
        // Stored before composing, because PrintCaptions prints m_LastCaption and not the window
        // text.
        m_LastCaption = caption;
        compose = !m_FaceRect.IsRectEmpty();
    }
    if (compose)
        ComposeFaces(item->hDC);
    if (m_FaceRect.IsRectEmpty())
        return;

    const int face = FaceForState(item->itemState, m_HoverLook, m_MouseOver, m_Checked);
    CDC target(item->hDC);
    CDC faces;
    if (!faces.CreateCompatibleDC(&target))
        return;
    auto selection = faces.Select(m_FaceBitmap);
    const int W = m_FaceRect.Width();
    const int H = m_FaceRect.Height();
    // Face 3 of a button 40 high is copied from row 120.
    target.BitBlt(itemRect.left, itemRect.top, W, H, &faces, 0, face * H, SRCCOPY);
}

void CRoundButton2::OnLButtonDown(UINT flags, CPoint point)
{
    SetFocus();
    // The press sets m_Checked and the release flips it, so a full click ends with it false while
    // the glyph has changed over.
    if (m_StarToggle)
        m_Checked = true;
    CButton::OnLButtonDown(flags, point);
    Invalidate(FALSE);
}

void CRoundButton2::OnLButtonUp(UINT flags, CPoint point)
{
    // The toggles come before the base class call, which sends the click to the parent, so a click
    // handler already finds the new glyph state.
    if (m_StarToggle) {
        m_Checked = !m_Checked;
        m_GlyphOn = !m_GlyphOn;
        ShowGlyph("*");
    }
    if (m_VToggle) {
        m_GlyphOn = !m_GlyphOn;
        ShowGlyph("v");
    }
    CButton::OnLButtonUp(flags, point);
}

void CRoundButton2::OnMouseMove(UINT flags, CPoint point)
{
    CRect client;
    GetClientRect(&client);
    const bool inside = client.PtInRect(point);
    bool changed = false;
    if (inside && !m_MouseOver) {
        m_MouseOver = true;
        // Without the capture, moves outside the button would go to other windows and the end of
        // the hover would go unseen.
        SetCapture();
        changed = true;
    } else if (!inside && m_MouseOver) {
        m_MouseOver = false;
        ReleaseCapture();
        changed = true;
    }
    if (changed && m_HoverLook)
        Invalidate(FALSE);
    CButton::OnMouseMove(flags, point);
}

void CRoundButton2::OnCaptureChanged(CWnd* newCapture)
{
    // Losing the capture to another window, or to none, ends the hover. The next move inside then
    // counts as a fresh entry and takes the capture again.
    if (CWnd::SafeHwnd(newCapture) != m_hWnd) {
        m_MouseOver = false;
        if (m_HoverLook)
            Invalidate(FALSE);
    }
    CButton::OnCaptureChanged(newCapture);
}
