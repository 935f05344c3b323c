/*
 * A small window laid over the picture that measures focus from whatever lies under its square. A
 * frame is copied from the picture, pushed into a ring, averaged with the others there and saved
 * to a file; m_Analysis works on that file, and its panes, error text and verdict are then drawn
 * here. Frames come from OnFrame's caller or, on a paint or move, from the window itself. m_InUse
 * keeps frame handling from being re-entered, and m_Busy keeps paints from grabbing while a
 * requested analysis runs. CreateControls must have run before the edits can be validated.
 */
#include "CBahtinovAid.h"

#include "CAppSettings.h"
#include "CSkinHandlers.h"
#include "CUiHost.h"
#include "ZavMessages.h"

#include <cstdlib>

namespace {

COLORREF Word(int word)
{
    return CUiHost::Current().Palette()[word];
}

// Tooltip text slots.
enum TipSlot {
    kTipFrame1 = 187, kTipFrame2 = 188, kTipError = 189, kTipStatus = 190, kTipFocalLen = 191,
    kTipDiameter = 192, kTipPixel = 193, kTipReset = 194, kTipStackCount = 195, kTipStackMinus = 196,
    kTipStackPlus = 197, kTipFocus = 198, kTipCross = 200
};

// These rectangles are the frames in client coordinates; pane pictures are drawn one pixel inside
// the left and top edges.
constexpr RECT kPaneAFrame = {210, 25, 285, 100};
constexpr RECT kPaneBFrame = {210, 105, 285, 180};
// The cross of cross mode ends this far inside the square's edges.
constexpr int kCrossInset = 35;
// Analysis message payloads (lParam).
constexpr LPARAM kAnalyseAgain = 1;
// Posted by the window to itself once, to allow grabbing on later moves.
constexpr LPARAM kArmGrab = 3;

CRect Rect(const RECT& r)
{
    return CRect(r.left, r.top, r.right, r.bottom);
}

// Pads sizes below ten with a space, so that 5 gives "# 5" and 12 gives "#12", both three
// characters long.
CString StackLabel(int size)
{
    CString text;
    text.Format(size < 10 ? "# %d" : "#%d", size);
    return text;
}

void CreateUiFont(CFont& font, int height, int weight, const char* face)
{
    font.CreateFont(height, 0, 0, 0, weight, 0, 0, 0, ANSI_CHARSET, 0, 0, CLEARTYPE_QUALITY, 0, face);
}

}  // namespace

// Sets up everything that needs no window; Open creates that later. m_Brush is built from
// m_BackgroundColour, so the colour has to be declared before the brush in the class, because
// members are initialised in declaration order.
CBahtinovAid::CBahtinovAid(CBahtinovAidHost& host, const CLSID& server)
    : CToolTipDialog(kTemplateId),
      m_Host(host),
      m_Analysis(host),
      m_Ring(CBahtinovFrameRing::ClampSize(host.Settings().m_BahtinovAidStackSize)),
      m_BackgroundColour(Word(2)),
      m_TextColour(Word(3)),
      m_Brush(m_BackgroundColour)
{
    // A stored size outside 1..40 would leave the ring without a slot.
    host.Settings().m_BahtinovAidStackSize = m_Ring.Size();
    m_Analysis.Connect(server);
    // A bare popup without caption or border: its client area starts at the window's own corner,
    // which LocateSquare relies on.
    CDialogTemplate shape;
    shape.style = WS_POPUP | WS_CLIPCHILDREN | DS_SETFONT;
    shape.exStyle = WS_EX_TOOLWINDOW;
    SetTemplate(shape);
    SetBackgroundColor(m_BackgroundColour);
}

// Destroys the window while this class's members and overrides still exist, since messages sent
// during destruction may need them.
CBahtinovAid::~CBahtinovAid()
{
    if (GetSafeHwnd())
        DestroyWindow();
}

bool CBahtinovAid::Open(CWnd* view)
{
    if (!Create(m_templateId, view))
        return false;
    SetWindowText("Bahtinov Aid");
    return true;
}

// Needs m_FrameFont to exist already, because the button's font is copied from it. A negative tip
// means no tooltip, as for the close button.
void CBahtinovAid::CreateButton(CRoundButton2& button, const char* caption, UINT id, const CRect& rect, int tip)
{
    button.Create(caption, WS_CHILD | WS_VISIBLE | BS_PUSHBUTTON, rect, this, id);
    button.SetLook(&m_Look);
    LOGFONTA font{};
    m_FrameFont.GetLogFont(&font);
    button.SetButtonFont(&font);
    if (tip >= 0)
        m_ToolTip.AddTool(&button, m_Host.ToolTipText(tip));
}

void CBahtinovAid::CreateEdit(CMyEdit& edit, UINT id, const CRect& rect, const CString& text, int tip)
{
    edit.m_InputKind = 8;
    edit.m_pOwner = this;
    edit.Create(WS_CHILD | WS_VISIBLE | WS_TABSTOP | ES_AUTOHSCROLL, rect, this, id);
    edit.SetFont(m_FrameFont);
    edit.SetWindowText(text);
    m_ToolTip.AddTool(&edit, m_Host.ToolTipText(tip));
}

void CBahtinovAid::AddTip(const CRect& rect, int tip)
{
    m_ToolTip.AddTool(this, m_Host.ToolTipText(tip), &rect);
}

// Builds the contents in a fixed order: the fonts come first because frames, edits and buttons
// refer to them, and the cross and pixel updates come last because they write to controls made
// here.
void CBahtinovAid::CreateControls()
{
    CRect client;
    GetClientRect(&client);
    CreateUiFont(m_FrameFont, 15, 1, "Verdana");
    CreateUiFont(m_LabelFont, 20, 1, "Verdana");
    CreateUiFont(m_ValueFont, 30, FW_BOLD, "Lucida Console");
    CreateUiFont(m_VerdictFont, 22, FW_BOLD, "Verdana");

    m_Outer.Place(4, "Bahtinov Aid", &m_FrameFont, CRect(1, 1, client.right - 2, client.bottom - 2));
    m_SquareFrame.Place(2, "", &m_FrameFont, Rect(kSquare));
    m_PaneAFrame.Place(2, "", &m_FrameFont, Rect(kPaneAFrame));
    m_PaneBFrame.Place(2, "", &m_FrameFont, Rect(kPaneBFrame));
    m_DistanceLabel.Place(0, "Distance:", &m_LabelFont, CRect(5, 225, 84, 245));
    m_Value.Place(9, "N/A", &m_ValueFont, CRect(89, 220, 205, 250));
    m_VerdictLine.Place(0, "", &m_VerdictFont, CRect(5, 252, 205, 277));
    m_FocalLabel.Place(0, "Focal Len (mm):", &m_FrameFont, CRect(5, 285, 103, 305));
    m_DiameterLabel.Place(0, "Diameter (mm):", &m_FrameFont, CRect(148, 285, 245, 305));
    m_PixelLabel.Place(0, "Pixel (microns):", &m_FrameFont, CRect(5, 310, 103, 328));
    m_StackLabel = StackLabel(m_Ring.Size());
    m_StackCount.Place(5, m_StackLabel, &m_FrameFont, CRect(205, 303, 245, 328));

    const CAppSettings& settings = m_Host.Settings();
    CreateEdit(m_FocalEdit, FocalEditId, CRect(108, 283, 143, 299), settings.m_FocalL, kTipFocalLen);
    CreateEdit(m_DiameterEdit, DiameterEditId, CRect(250, 283, 285, 299), settings.m_Diameter, kTipDiameter);
    // Left empty here; UpdatePixelSize at the end fills in the camera's or the stored value.
    CreateEdit(m_PixelEdit, PixelEditId, CRect(108, 308, 143, 324), "", kTipPixel);
    CreateButton(m_StackLess, "-", StackLessId, CRect(170, 303, 200, 328), kTipStackMinus);
    CreateButton(m_StackMore, "+", StackMoreId, CRect(247, 303, 277, 328), kTipStackPlus);
    CreateButton(m_Recalc, "Recalc", RecalcId, CRect(208, 182, 288, 219), kTipReset);
    CreateButton(m_Cross, "Cross", CrossId, CRect(208, 221, 288, 254), kTipCross);
    CreateButton(m_Close, "X", CloseId, CRect(client.right - 21, -1, client.right + 1, 21), -1);

    // The frames and labels are painted, not child windows, so their tips are tied to rectangles
    // of the dialog itself.
    AddTip(Rect(kSquare), kTipFocus);
    AddTip(Rect(kPaneAFrame), kTipFrame1);
    AddTip(Rect(kPaneBFrame), kTipFrame2);
    AddTip(CRect(5, 225, 84, 245), kTipError);
    AddTip(CRect(89, 220, 205, 250), kTipError);
    AddTip(CRect(5, 252, 205, 277), kTipStatus);
    AddTip(CRect(5, 285, 103, 305), kTipFocalLen);
    AddTip(CRect(148, 285, 245, 305), kTipDiameter);
    AddTip(CRect(5, 310, 103, 328), kTipPixel);
    AddTip(CRect(205, 303, 245, 328), kTipStackCount);

    // At either limit the matching button is disabled from the start, the same rule ApplyStackSize
    // applies after a change.
    m_StackLess.EnableWindow(m_Ring.Size() > CBahtinovFrameRing::kMinSize);
    m_StackMore.EnableWindow(m_Ring.Size() < CBahtinovFrameRing::kMaxSize);
    ShowCrossMode(true);
    UpdatePixelSize();
}

// Keeps the analysis flag and the button's checked look in step. It starts no analysis; OnRecalc
// and OnCross do that afterwards.
void CBahtinovAid::ShowCrossMode(bool on)
{
    m_Analysis.m_CrossMode = on;
    m_Cross.m_Checked = on;
    if (m_Cross.GetSafeHwnd())
        m_Cross.Invalidate(FALSE);
}

// A positive size reported by the camera wins over the stored one, except with camera type 1,
// which always uses the stored text. A camera value of 3.76 is shown as "3.8". The stored setting
// is not changed.
void CBahtinovAid::UpdatePixelSize()
{
    const CAppSettings& settings = m_Host.Settings();
    CString text = settings.m_Pixel;
    const double camera = settings.m_CameraType == 1 ? 0 : m_Host.CameraPixelSize();
    if (camera > 0)
        text.Format("%.1f", camera);
    if (m_PixelEdit.GetSafeHwnd())
        m_PixelEdit.SetWindowText(text);
    m_Analysis.MarkOpticsChanged();
}

void CBahtinovAid::SetFocalLength(const CString& length)
{
    if (m_FocalEdit.GetSafeHwnd())
        m_FocalEdit.SetWindowText(length);
    m_Analysis.MarkOpticsChanged();
}

// Checks the texts now in the edits, not the stored settings. Callers go on only when the result
// is 0; 4 is returned while the edits don't exist yet.
int CBahtinovAid::ValidateOptics()
{
    if (!m_FocalEdit.GetSafeHwnd())
        return 4;
    const int result = m_Analysis.CheckOptics(m_FocalEdit.GetWindowText(), m_DiameterEdit.GetWindowText(),
                                              m_PixelEdit.GetWindowText());
    Invalidate(FALSE);
    // Paints at once instead of waiting for the message loop. OnPaint grabs unless m_Busy is set,
    // so a fresh frame may be analysed before this call returns.
    UpdateWindow();
    return result;
}

// Where the capture square lies on screen and the picture box's screen rectangle; false when the
// square's test point (the window's corner moved by half the square) is off the picture.
bool CBahtinovAid::LocateSquare(CRect& square, CRect& picture) const
{
    HWND pictureWindow = m_Host.PictureBoxWindow();
    if (!pictureWindow || !GetSafeHwnd())
        return false;
    CRect window;
    GetWindowRect(&window);
    ::GetWindowRect(pictureWindow, &picture);
    const CRect local = Rect(kSquare);
    const POINT test = {window.left + local.Width() / 2, window.top + local.Height() / 2};
    if (!PtInRect(&picture, test))
        return false;
    // Client offsets can be added straight to the window's corner because the popup has no border.
    square = CRect(window.left + local.left, window.top + local.top, window.left + local.right,
                   window.top + local.bottom);
    return true;
}

// Copies the part of the picture under the square into a new frame and hands it to PushFrame. Both
// rectangles are in screen coordinates, while pictureDC counts from the picture's own corner.
// False when the bitmap or the frame can't be made.
bool CBahtinovAid::Grab(HDC pictureDC, const CRect& square, const CRect& picture)
{
    CDC source(pictureDC);
    CDC memory;
    CBitmap bitmap;
    if (!memory.CreateCompatibleDC(&source) ||
        !bitmap.CreateCompatibleBitmap(pictureDC, square.Width() - 1, square.Height() - 1)) {
        // The DC belongs to the caller, so the wrapper lets go of it on both paths instead of
        // disposing of it.
        source.Detach();
        return false;
    }
    source.Detach();
    CRect common;
    // The square may hang over the picture's edge, so only the shared part is copied. With the
    // square's left at 80 and the picture's at 100, the copy starts at x 20 in the bitmap and x 1
    // in the picture.
    if (IntersectRect(&common, &square, &picture)) {
        // The selection lasts only for this block, so the bitmap is out of the DC before
        // LoadFromHBITMAP reads it.
        auto selected = memory.Select(bitmap);
        BitBlt(memory, common.left - square.left, common.top - square.top, common.Width(), common.Height(),
               pictureDC, common.left - picture.left + 1, common.top - picture.top + 1, SRCCOPY);
    }
    auto frame = std::make_unique<CBitmapEx>();
    if (!frame->LoadFromHBITMAP(static_cast<HBITMAP>(bitmap.m_hObject)))
        return false;
    PushFrame(std::move(frame));
    return true;
}

// Takes ownership of the frame and passes it to the ring. Without an average nothing is saved or
// analysed, and after a failed save the analysis is skipped so that it doesn't measure an older
// file.
void CBahtinovAid::PushFrame(std::unique_ptr<CBitmapEx> frame)
{
    m_Ring.Push(std::move(frame), m_LiveView);
    if (!m_Ring.Average(m_Work))
        return;
    if (!m_Work.Save(kPictureName)) {
        m_Host.Log(std::string("Can't write ") + kPictureName, 8);
        return;
    }
    m_Analysis.RunAnalysis(kPictureName);
}

// Handles one frame from grab to display. A call that arrives while another is in progress, or
// while ApplyStackSize rebuilds the ring, is dropped, not queued.
void CBahtinovAid::OnFrame(HDC pictureDC)
{
    if (m_InUse || !GetSafeHwnd())
        return;
    m_InUse = true;
    CRect square, picture;
    const bool onPicture = LocateSquare(square, picture);
    if (onPicture) {
        Grab(pictureDC, square, picture);
    } else {
        // Off the picture, old results would be misleading, so the texts are reset and DrawResults
        // blanks the panes.
        m_Analysis.m_Verdict = "";
        m_Analysis.m_ErrorText = "N/A";
    }
    // Draws straight to the window; invalidating instead would lead to OnPaint, which grabs again,
    // and so to an endless loop of frames.
    CClientDC dc(this);
    DrawResults(dc, onPicture);
    m_InUse = false;
}

void CBahtinovAid::GrabFromPicture()
{
    HWND pictureWindow = m_Host.PictureBoxWindow();
    if (!pictureWindow)
        return;
    CClientDC pictureDC(pictureWindow);
    OnFrame(pictureDC);
}

// FillRect leaves out the right and bottom edges, so pane A is filled from x 211 to 284 and from y
// 26 to 99.
void CBahtinovAid::ClearPanes(HDC dc)
{
    const CRect paneC(kSquare.left + 1, kSquare.top + 1, kSquare.right, kSquare.bottom);
    const CRect paneA(kPaneAFrame.left + 1, kPaneAFrame.top + 1, kPaneAFrame.right, kPaneAFrame.bottom);
    const CRect paneB(kPaneBFrame.left + 1, kPaneBFrame.top + 1, kPaneBFrame.right, kPaneBFrame.bottom);
    for (const CRect& pane : {paneC, paneA, paneB})
        ::FillRect(dc, &pane, static_cast<HBRUSH>(m_Brush.m_hObject));
}

void CBahtinovAid::DrawCross(HDC dc)
{
    LOGBRUSH brush = {BS_SOLID, Word(48), 0};
    CPen pen;
    pen.CreatePen(PS_GEOMETRIC | PS_DOT | PS_ENDCAP_SQUARE, 1, &brush);
    // Declared after the pen and so destroyed before it: the pen is deselected before it is
    // deleted.
    CDC::Selection selected(dc, pen.m_hObject);
    const int cx = (kSquare.left + kSquare.right) / 2, cy = (kSquare.top + kSquare.bottom) / 2;
    MoveToEx(dc, kSquare.left + kCrossInset, cy, nullptr);
    LineTo(dc, kSquare.right - kCrossInset, cy);
    MoveToEx(dc, cx, kSquare.top + kCrossInset, nullptr);
    LineTo(dc, cx, kSquare.bottom - kCrossInset);
}

// Paints the pictures first, since they would cover the cross, and then the texts that change with
// a measurement.
void CBahtinovAid::DrawResults(HDC dc, bool onPicture)
{
    if (onPicture) {
        m_Analysis.m_PaneC.Draw(dc, kSquare.left + 1, kSquare.top + 1);
        m_Analysis.m_PaneA.Draw(dc, kPaneAFrame.left + 1, kPaneAFrame.top + 1);
        m_Analysis.m_PaneB.Draw(dc, kPaneBFrame.left + 1, kPaneBFrame.top + 1);
    } else {
        ClearPanes(dc);
    }
    if (m_Analysis.m_CrossMode)
        DrawCross(dc);
    CDC canvas(dc);
    canvas.SetBkMode(TRANSPARENT);
    canvas.SetBkColor(m_BackgroundColour);
    canvas.SetTextColor(m_TextColour);
    {
        // The inner block puts the old brush back before canvas gives up the borrowed DC.
        auto brush = canvas.Select(m_Brush);
        m_Value.m_Caption = m_Analysis.m_ErrorText;
        m_VerdictLine.m_Caption = m_Analysis.m_Verdict;
        for (CPanelFrame* frame : {&m_Value, &m_VerdictLine, &m_DistanceLabel, &m_StackCount})
            frame->Paint(&canvas, nullptr);
    }
    canvas.Detach();
}

// Draws all frames and labels with the latest texts but no pane pictures; those come from the grab
// that follows in OnPaint.
void CBahtinovAid::PaintFrames(CDC& dc)
{
    dc.SetBkMode(TRANSPARENT);
    dc.SetBkColor(m_BackgroundColour);
    dc.SetTextColor(m_TextColour);
    auto brush = dc.Select(m_Brush);
    m_Value.m_Caption = m_Analysis.m_ErrorText;
    m_VerdictLine.m_Caption = m_Analysis.m_Verdict;
    m_StackCount.m_Caption = m_StackLabel;
    for (CPanelFrame* frame : {&m_Outer, &m_SquareFrame, &m_PaneAFrame, &m_PaneBFrame, &m_DistanceLabel, &m_Value,
                               &m_VerdictLine, &m_FocalLabel, &m_DiameterLabel, &m_PixelLabel, &m_StackCount})
        frame->Paint(&dc, nullptr);
}

void CBahtinovAid::OnPaint()
{
    {
        // The paint DC is closed before grabbing, so the window is already validated when OnFrame
        // draws through its own DC.
        CPaintDC dc(this);
        PaintFrames(dc);
    }
    // OnAnalysisMessage forces a paint to show "Working..."; a grab at that point would start a
    // second analysis inside the first.
    if (!m_Busy)
        GrabFromPicture();
}

// Once armed, each position change measures the new spot. Changes before that only post the arming
// message, and just once, so grabbing starts after the message loop has reached it, not while the
// window is still being set up.
void CBahtinovAid::OnWindowPosChanged(WINDOWPOS* pos)
{
    CToolTipDialog::OnWindowPosChanged(pos);
    if (m_GrabArmed) {
        GrabFromPicture();
        return;
    }
    if (!m_ArmPosted) {
        m_ArmPosted = true;
        PostMessage(WM_ZAV_BAHTINOV_ANALYSIS, kArmGrab, kArmGrab);
    }
}

// Arms grabbing or repeats the analysis, depending on lParam; other values are ignored. A repeat
// uses the image path that m_Analysis supplies and takes no new frame from the picture.
void CBahtinovAid::OnAnalysisMessage(WPARAM, LPARAM lParam)
{
    if (lParam == kArmGrab) {
        m_GrabArmed = true;
        return;
    }
    if (lParam != kAnalyseAgain)
        return;
    const std::string path = m_Analysis.ServerImagePath();
    if (path.empty()) {
        // Without a server there is nothing to measure with.
        if (!m_Analysis.HasServer() && !m_Analysis.m_CrossMode) {
            m_Analysis.m_Verdict = "PROBLEM!";
            Invalidate(FALSE);
        }
        return;
    }
    // Must be set before the redraw below, whose paint would otherwise grab and replace the
    // "Working..." text.
    m_Busy = true;
    m_Analysis.m_Verdict = "Working...";
    RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
    m_Analysis.RunAnalysis(path.c_str());
    if (!m_LiveView)
        m_Host.RedrawPicture();
    // From here paints may grab again, so the one requested next also takes a fresh frame.
    m_Busy = false;
    Invalidate(FALSE);
}

// Leaves cross mode and, if the optics are accepted, analyses again. SendMessage returns only when
// that analysis is finished.
void CBahtinovAid::OnRecalc()
{
    ShowCrossMode(false);
    if (ValidateOptics() == 0)
        SendMessage(WM_ZAV_BAHTINOV_ANALYSIS, 0, kAnalyseAgain);
}

void CBahtinovAid::OnCross()
{
    // Switched before validation, so that the paint it forces and the analysis after it both use
    // the new mode.
    ShowCrossMode(!m_Analysis.m_CrossMode);
    if (ValidateOptics() == 0)
        SendMessage(WM_ZAV_BAHTINOV_ANALYSIS, 0, kAnalyseAgain);
}

// Makes the ring, settings, label and buttons agree on one size. The size is read back from the
// ring, so what is stored and shown is what the ring really uses.
void CBahtinovAid::ApplyStackSize(int size)
{
    // Makes OnFrame return at once while the slots are being changed.
    m_InUse = true;
    m_Ring.Resize(size);
    m_InUse = false;
    m_Host.Settings().m_BahtinovAidStackSize = m_Ring.Size();
    m_StackLabel = StackLabel(m_Ring.Size());
    m_StackLess.EnableWindow(m_Ring.Size() > CBahtinovFrameRing::kMinSize);
    m_StackMore.EnableWindow(m_Ring.Size() < CBahtinovFrameRing::kMaxSize);
    m_Host.SaveProfileSettings();
    Invalidate(FALSE);
}

void CBahtinovAid::OnStackLess()
{
    if (m_Ring.Size() > CBahtinovFrameRing::kMinSize)
        ApplyStackSize(m_Ring.Size() - 1);
}

void CBahtinovAid::OnStackMore()
{
    if (m_Ring.Size() < CBahtinovFrameRing::kMaxSize)
        ApplyStackSize(m_Ring.Size() + 1);
}

// Stores a committed edit in the profile. Pixel size and diameter are rounded, so "3.76" becomes
// "3.8" and "203.2" becomes "203", and text without a leading number becomes zero; the focal
// length is kept as typed. No analysis starts here: Recalc and Cross read the edits themselves.
void CBahtinovAid::OnEditCommitted(CMyEdit* edit)
{
    CAppSettings& settings = m_Host.Settings();
    const CString text = edit->GetWindowText();
    if (edit == &m_PixelEdit)
        settings.m_Pixel.Format("%.1f", atof(text));
    else if (edit == &m_DiameterEdit)
        settings.m_Diameter.Format("%.0f", atof(text));
    else if (edit == &m_FocalEdit)
        settings.m_FocalL = text;
    else
        return;
    m_Host.SaveProfileSettings();
    edit->SetModify(FALSE);
}

bool CBahtinovAid::OnCommandId(UINT id)
{
    switch (id) {
    case StackLessId:
        OnStackLess();
        return true;
    case StackMoreId:
        OnStackMore();
        return true;
    case RecalcId:
        OnRecalc();
        return true;
    case CloseId:
        // Only asks the host to close: destroying the window here would pull it down while its own
        // handler is still running.
        m_Host.CloseBahtinovAidLater();
        return true;
    case CrossId:
        OnCross();
        return true;
    default:
        return CToolTipDialog::OnCommandId(id);
    }
}

bool CBahtinovAid::OnMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result)
{
    if (message == WM_ZAV_EDIT_COMMITTED) {
        // wParam must point to a live edit, because its text is read before it is matched against
        // the three known ones.
        OnEditCommitted(reinterpret_cast<CMyEdit*>(wParam));
        result = 0;
        return true;
    }
    if (message == WM_ZAV_BAHTINOV_ANALYSIS) {
        OnAnalysisMessage(wParam, lParam);
        result = 0;
        return true;
    }
    return CToolTipDialog::OnMessage(message, wParam, lParam, result);
}

HBRUSH CBahtinovAid::OnCtlColor(CDC* dc, CWnd* control, UINT ctlColor)
{
    // The skin's brush comes first; the base class decides only when the skin returns none.
    if (HBRUSH brush = CSkinHandlers::OnCtlColor(dc, ctlColor))
        return brush;
    return CToolTipDialog::OnCtlColor(dc, control, ctlColor);
}

BOOL CBahtinovAid::OnSetCursor(CWnd*, UINT, UINT)
{
    return CSkinHandlers::OnSetCursorDialog();
}
