/*
 * Copies the patch of the picture box under the marker square and draws it twice, plain and
 * enlarged, into a small tool window. Painting and moving the window both lead to
 * GrabFromPictureBox, which lends the picture box's DC to GrabRegion, and that asks MarkerOrigin
 * where the patch lies. SetZoom stores the factor and forces a repaint, so a new zoom reaches the
 * screen by the same path. Closing is left to the host.
 */
#include "CMagnifier.h"

#include "CDC.h"
#include "CMagnifierHost.h"
#include "CSkinHandlers.h"
#include "CUiFont.h"

namespace {

// FillRect leaves out the right and bottom edges, so 80 - 6 and 97 - 23 clear exactly the 74 x 74
// pixels of a grab.
const RECT kPreviewRect = {6, 23, 80, 97};
const int kZoomFactors[4] = {3, 5, 10, 15};
const char* const kZoomCaptions[4] = {"x 3", "x 5", "x 10", "x 15"};
// The marker frame's top-left corner, and the point inside the square tested against the picture box.
constexpr POINT kMarkerCorner = {5, 22};
constexpr int kMarkerProbe = 37;

}  // namespace

CMagnifier::CMagnifier(CMagnifierHost& host)
    : CToolWindow(kTemplateId, kWidth, kHeight), m_Host(host)
{
    // Has to agree with the initial m_Zoom of 3, the first entry of kZoomFactors.
    m_ZoomButtons[0].m_Checked = true;
}

CMagnifier::~CMagnifier()
{
    // The members outlive this body, so the buttons and fonts still exist while the window is
    // being destroyed.
    if (m_hWnd)
        DestroyWindow();
}

bool CMagnifier::CreateIn(CWnd* parent)
{
    if (!CreateSized(parent, "Magnifier"))
        return false;
    CreateControls();
    return true;
}

void CMagnifier::CreateControls()
{
    CRect client;
    GetClientRect(&client);
    const int w = client.Width();
    const int h = client.Height();
    m_FrameFont.CreateFont(15, 0, 0, 0, 1, 0, 0, 0, ANSI_CHARSET, 0, 0, CLEARTYPE_QUALITY, 0, "Verdana");
    m_Title.Place(4, "Magnifier", &m_FrameFont, CRect(1, 1, w - 2, h - 2));
    m_MarkerFrame.Place(2, "", &m_FrameFont, CRect(5, 22, 80, 97));
    m_DisplayFrame.Place(2, "", &m_FrameFont, CRect(85, 22, 310, 247));
    m_Look.SetBackground(m_BackColour);
    for (int i = 0; i < 4; ++i) {
        // The tops are 102, 140, 178 and 216. The ids count up from IdZoom3 in the order of
        // kZoomFactors, and OnCommandId relies on that to turn an id back into a factor.
        const int top = 102 + 38 * i;
        m_ZoomButtons[i].Create(kZoomCaptions[i], WS_CHILD | WS_VISIBLE | BS_PUSHBUTTON, CRect(5, top, 75, top + 33),
                                this, IdZoom3 + i);
        m_ZoomButtons[i].SetLook(&m_Look);
    }
    m_CloseButton.Create("X", WS_CHILD | WS_VISIBLE | BS_PUSHBUTTON, CRect(w - 21, -1, w + 1, 21), this, IdClose);
    m_CloseButton.SetLook(&m_Look);
    if (CUiFont* font = m_Host.LayoutFont(19))
        m_CloseButton.SetButtonFont(&font->m_LogFont);
}

// Both rectangles are in screen co-ordinates, so their difference moves the marker corner into the
// picture box. With the window at (300, 200) and the box at (100, 100) the probe is (337, 237) and
// the result (205, 122).
POINT CMagnifier::MarkerOrigin(const RECT& window, const RECT& pictureBox)
{
    const POINT probe = {window.left + kMarkerProbe, window.top + kMarkerProbe};
    if (!PtInRect(&pictureBox, probe))
        return {-1, -1};
    return {kMarkerCorner.x + window.left - pictureBox.left, kMarkerCorner.y + window.top - pictureBox.top};
}

void CMagnifier::GrabRegion(HDC source, HDC target)
{
    if (!m_hWnd || !source)
        return;
    HWND pictureBox = m_Host.PictureBoxWindow();
    RECT window = {};
    RECT picture = {};
    ::GetWindowRect(m_hWnd, &window);
    if (pictureBox)
        ::GetWindowRect(pictureBox, &picture);
    const POINT origin = pictureBox ? MarkerOrigin(window, picture) : POINT{-1, -1};

    // Only a DC fetched here is released at the end; one passed as target stays the caller's.
    HDC own = target ? nullptr : ::GetDC(m_hWnd);
    HDC dc = target ? target : own;
    if (origin.x == -1 && origin.y == -1) {
        // Off the picture: the preview is cleared, the display keeps its last picture.
        FillRect(dc, &kPreviewRect, static_cast<HBRUSH>(m_BackBrush.m_hObject));
    } else {
        CBitmap grab;
        grab.CreateCompatibleBitmap(source, kGrabSize, kGrabSize);
        {
            CDC memory;
            CDC borrowed(source);
            memory.CreateCompatibleDC(&borrowed);
            // The source DC is only borrowed: detaching keeps the wrapper from disposing of it at
            // the end of the scope.
            borrowed.Detach();
            CDC::Selection selected(memory, grab.m_hObject);
            // One pixel right and down of the marker corner skips the marker's frame line, just as
            // the preview at (6, 23) sits inside the frame at (5, 22).
            BitBlt(memory, 0, 0, kGrabSize + 1, kGrabSize + 1, source, origin.x + 1, origin.y + 1, SRCCOPY);
        }
        // The bitmap is out of the memory DC again: its pixels can be read now.
        m_Work.LoadFromHBITMAP(static_cast<HBITMAP>(grab.m_hObject));
        m_Work.Draw(dc, kPreviewOrigin.x, kPreviewOrigin.y);
        m_Zoomed.Copy(m_Work);
        m_Zoomed.m_ResampleMode = CBitmapEx::RESAMPLE_BILINEAR;
        m_Zoomed.Scale(kGrabSize * m_Zoom, kGrabSize * m_Zoom);
        // At zoom 3 the enlargement is 222 pixels wide, smaller than the 224 display, so there is
        // nothing to cut. At 5 it is 370 wide and the crop starts at 73, at 10 it starts at 258,
        // at 15 at 443.
        if (m_Zoom != 3) {
            const int offset = CropOffset(m_Zoom);
            m_Zoomed.Crop(offset, offset, kDisplaySize, kDisplaySize);
        }
        m_Zoomed.Draw(dc, kDisplayOrigin.x, kDisplayOrigin.y);
    }
    if (own)
        ::ReleaseDC(m_hWnd, own);
}

void CMagnifier::GrabFromPictureBox()
{
    HWND pictureBox = m_Host.PictureBoxWindow();
    if (!pictureBox)
        return;
    HDC dc = ::GetDC(pictureBox);
    GrabRegion(dc);
    ::ReleaseDC(pictureBox, dc);
}

void CMagnifier::SetZoom(int zoom)
{
    m_Zoom = zoom;
    for (int i = 0; i < 4; ++i) {
        m_ZoomButtons[i].m_Checked = kZoomFactors[i] == zoom;
        // The zoom may be set before the window exists; then only the state changes.
        if (m_ZoomButtons[i].m_hWnd)
            m_ZoomButtons[i].Invalidate(FALSE);
    }
    // Painting grabs again at the new zoom.
    if (m_hWnd)
        RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW | RDW_ERASE);
}

void CMagnifier::PaintFrames(HDC dc)
{
    CDC canvas(dc);
    canvas.SetBkMode(TRANSPARENT);
    canvas.SetBkColor(m_BackColour);
    canvas.SetTextColor(m_TextColour);
    {
        // The inner scope puts the old brush back while the canvas still holds the DC; after
        // Detach that would be too late.
        auto brush = canvas.Select(m_BackBrush);
        for (CPanelFrame* frame : {&m_Title, &m_MarkerFrame, &m_DisplayFrame})
            frame->Paint(&canvas, nullptr);
    }
    canvas.Detach();
}

void CMagnifier::OnPaint()
{
    {
        // The paint DC ends before the grab, which draws over the finished frames through a DC of
        // its own.
        CPaintDC dc(this);
        PaintFrames(dc);
    }
    GrabFromPictureBox();
}

BOOL CMagnifier::OnSetCursor(CWnd*, UINT, UINT)
{
    return CSkinHandlers::OnSetCursorDialog();
}

bool CMagnifier::OnCommandId(UINT id)
{
    if (id >= IdZoom3 && id <= IdZoom15) {
        SetZoom(kZoomFactors[id - IdZoom3]);
        return true;
    }
    if (id == IdClose || id == IDCANCEL) {
        m_Host.CloseMagnifier();
        return true;
    }
    // Swallowed, so that the Enter key does not reach the base class.
    if (id == IDOK)
        return true;
    return CToolWindow::OnCommandId(id);
}

void CMagnifier::OnWindowPosChanged(WINDOWPOS* pos)
{
    CToolWindow::OnWindowPosChanged(pos);
    // Dragging the window updates the preview and the display as it goes.
    GrabFromPictureBox();
}
