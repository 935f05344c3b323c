/*
 * Runs the aid's window around its measuring stack. A picture's device context enters through
 * AddFocusFrame, which copies the square under the graph, lets the stack measure it, then puts the
 * figures into the caption frames and draws them. Painting, moving and resetting the aid feed the
 * same path from the picture window's own device context. CreateControls needs the window to
 * exist, because it reads the client area and creates child buttons.
 */
#include "CFocusAid.h"

#include "CSkinHandlers.h"
#include "CUiFont.h"
#include "CUiHost.h"
#include "ZavMessages.h"

#include <cstdio>

namespace {
// The graph square's frame and its inner area (client coordinates); the work image is drawn at the
// inner area's top-left corner.
constexpr RECT kGraphFrame = {5, 15, 80, 90};
// 80 - 6 and 90 - 16 both give 74, the side of the grabbed square, so the work image fills this
// area exactly; change it together with kGrabSide.
constexpr RECT kGraphInner = {6, 16, 80, 90};
// A point inside the graph square, from the aid's top-left corner: the aid is over the picture when
// this point is.
constexpr int kTestPoint = 37;
constexpr int kCloseFont = 19;

// Tooltip slots of the aid's keys.
constexpr int kTipStar = 75, kTipFScr = 76, kTipPeak = 77, kTipSat = 78, kTipFwhm = 79, kTipPlus = 80,
              kTipMinus = 81, kTipReset = 82, kTipBest = 92, kTipStack = 199;

COLORREF Word(int word)
{
    return CUiHost::Current().Palette()[word];
}

// A COLORREF keeps red in its low byte, the bitmap's pixels keep it in the third: RGB(255, 128, 0)
// is 0x000080FF and becomes 0x00FF8000.
uint32_t PixelOf(COLORREF colour)
{
    return static_cast<uint32_t>(GetRValue(colour)) << 16 | static_cast<uint32_t>(GetGValue(colour)) << 8 |
           GetBValue(colour);
}

void CreateFace(CFont& font, int height, int weight, const char* face)
{
    font.CreateFont(height, 0, 0, 0, weight, 0, 0, 0, ANSI_CHARSET, 0, 0, CLEARTYPE_QUALITY, 0, face);
}
}  // namespace

// The brush is built from m_BackColour, so that member must stay declared before m_BackBrush:
// members are initialised in the order of their declaration.
CFocusAid::CFocusAid(CFocusAidHost& host, int stackSize, CWnd* parent)
    : CToolTipDialog(kTemplateId, parent),
      m_Host(host),
      m_Stack(stackSize),
      m_BackColour(Word(2)),
      m_BackBrush(m_BackColour),
      m_TextColour(Word(3)),
      m_MarkerColour(PixelOf(Word(48)))
{
    // The program has no resource for template 109: an empty borderless tool popup of the same shape.
    CDialogTemplate shape;
    shape.style = WS_POPUP | DS_SETFONT;
    shape.exStyle = WS_EX_TOOLWINDOW;
    // Template sizes are dialog units, whose size in pixels depends on the dialog font; 300 x 155
    // becomes 150 x 77 by integer division.
    shape.cx = kWidth / 2;
    shape.cy = kHeight / 2;
    SetTemplate(shape);
    SetBackgroundColor(m_BackColour);
}

// The window goes while the buttons, fonts and frames still exist; by the time the base destructor
// runs, these members are already destroyed.
CFocusAid::~CFocusAid()
{
    if (m_hWnd)
        DestroyWindow();
}

BOOL CFocusAid::OnInitDialog()
{
    CToolTipDialog::OnInitDialog();
    SetWindowText("Focusing Aid");
    return TRUE;
}

BOOL CFocusAid::OnSetCursor(CWnd*, UINT, UINT)
{
    return CSkinHandlers::OnSetCursorDialog();
}

void CFocusAid::CreateControls()
{
    CRect client;
    GetClientRect(&client);
    CreateFace(m_SmallFont, 15, 1, "Verdana");
    CreateFace(m_TextFont, 20, 1, "Verdana");
    CreateFace(m_FwhmFont, 30, FW_BOLD, "Lucida Console");
    CreateFace(m_BestFont, 27, FW_BOLD, "Lucida Console");
    char stack[8];
    CFocusAidStack::FormatStackLabel(m_Stack.StackSize(), stack, sizeof stack);

    struct Layout {
        Frame frame;
        RECT rect;
        int style;
        const char* text;
        CFont* font;
        int tip;
    };
    const Layout layout[] = {
        {FrameTitle, {1, 1, client.right - 2, client.bottom - 2}, 4, "Focusing Aid", &m_SmallFont, 0},
        {FrameGraph, kGraphFrame, 2, "", &m_SmallFont, kTipStar},
        {FrameFScrLabel, {85, 15, 130, 35}, 0, "FScr:", &m_TextFont, kTipFScr},
        {FramePeakLabel, {85, 40, 130, 60}, 0, "Peak:", &m_TextFont, kTipPeak},
        {FrameSatLabel, {85, 65, 130, 85}, 0, "Sat:", &m_TextFont, kTipSat},
        {FrameFScr, {135, 15, 180, 35}, 0, "0", &m_TextFont, kTipFScr},
        {FramePeak, {135, 40, 180, 60}, 0, "0", &m_TextFont, kTipPeak},
        {FrameSat, {135, 65, 180, 85}, 0, "0", &m_TextFont, kTipSat},
        {FrameFwhmLabel, {5, 95, 64, 115}, 0, "FWHM:", &m_TextFont, kTipFwhm},
        {FrameFwhm, {81, 91, 192, 121}, 9, "0.00", &m_FwhmFont, kTipFwhm},
        {FrameBestLabel, {5, 125, 64, 150}, 0, "Best:", &m_TextFont, kTipBest},
        {FrameBest, {84, 126, 185, 150}, 9, "0.00", &m_BestFont, kTipBest},
        {FrameStack, {228, 93, 268, 123}, 0, stack, &m_TextFont, kTipStack},
    };
    for (const Layout& item : layout) {
        m_Frames[item.frame].Place(item.style, item.text, item.font, item.rect);
        // The frames are not windows, so their tooltips are tied to a rectangle of this dialog;
        // the buttons below register as windows. Slot 0 means no tooltip.
        if (item.tip)
            m_ToolTip.AddTool(this, m_Host.ToolTipText(item.tip), &item.rect);
    }

    m_Look.SetBackground(m_BackColour);
    struct ButtonLayout {
        ControlId id;
        const char* caption;
        RECT rect;
        int tip;
    };
    const ButtonLayout buttons[] = {
        {IdMinus, "-", {197, 91, 227, 116}, kTipMinus},
        {IdPlus, "+", {267, 91, 297, 116}, kTipPlus},
        {IdReset, "Reset Best", {197, 125, 297, 150}, kTipReset},
        {IdClose, "X", {client.right - 21, -1, client.right + 1, 21}, 0},
    };
    for (const ButtonLayout& item : buttons) {
        CRoundButton2& button = Button(item.id);
        button.Create(item.caption, WS_CHILD | WS_VISIBLE | BS_PUSHBUTTON, CRect(item.rect), this, item.id);
        button.SetLook(&m_Look);
        if (item.id == IdClose) {
            if (CUiFont* font = m_Host.LayoutFont(kCloseFont))
                button.SetButtonFont(&font->m_LogFont);
        } else {
            button.SetFont(m_TextFont);
        }
        if (item.tip)
            m_ToolTip.AddTool(&button, m_Host.ToolTipText(item.tip));
    }
    Button(IdMinus).EnableWindow(m_Stack.StackSize() > 1);
    Button(IdPlus).EnableWindow(m_Stack.StackSize() < CFocusAidStack::kMaxStack);
}

bool CFocusAid::MarkerOrigin(const RECT& aid, const RECT& picture, POINT& origin)
{
    const POINT test = {aid.left + kTestPoint, aid.top + kTestPoint};
    if (!PtInRect(&picture, test)) {
        origin = {-1, -1};
        return false;
    }
    // Both rectangles are in screen coordinates, so subtracting the picture's corner makes the
    // result relative to it: an aid at (400, 300) over a picture at (100, 50) gives (305, 265).
    // Grab adds 1 each way to step past the frame line.
    origin = {kGraphFrame.left + aid.left - picture.left, kGraphFrame.top + aid.top - picture.top};
    return true;
}

bool CFocusAid::Grab(HDC source, const POINT& origin, CBitmapEx& grab)
{
    CDC sourceDc(source);
    CDC memory;
    if (!memory.CreateCompatibleDC(&sourceDc))
        return false;
    CBitmap bitmap;
    // Made from the source context, because a new memory context holds a one-pixel monochrome
    // bitmap and a bitmap compatible with that would lose the colours.
    if (!bitmap.CreateCompatibleBitmap(source, kGrabSide, kGrabSide))
        return false;
    {
        auto selected = memory.Select(bitmap);
        // One pixel more each way than the bitmap holds, as the square has always been copied.
        memory.BitBlt(0, 0, kGrabSide + 1, kGrabSide + 1, &sourceDc, origin.x + 1, origin.y + 1, SRCCOPY);
    }
    return grab.LoadFromHBITMAP(static_cast<HBITMAP>(bitmap.m_hObject));
}

void CFocusAid::AddFocusFrame(HDC source)
{
    if (m_Busy || !m_hWnd || !source)
        return;
    // SendMessage below returns only after the receiver has handled the step. A picture drawn from
    // inside that handler would come back here, and the flag drops it. Each exit from here on must
    // clear the flag, or no later frame is accepted.
    m_Busy = true;
    RECT aid{}, picture{};
    GetWindowRect(&aid);
    const HWND pictureWindow = m_Host.PictureWindow();
    POINT origin{};
    if (!pictureWindow || !::GetWindowRect(pictureWindow, &picture) || !MarkerOrigin(aid, picture, origin)) {
        ClearGraph();
        m_Busy = false;
        return;
    }
    CBitmapEx grab;
    if (Grab(source, origin, grab)) {
        // The readouts are refreshed even without a star, so that its zeros replace the old
        // figures; the auto-focus step is sent only for a measured star.
        const bool star = m_Stack.Push(grab, m_MarkerColour);
        ShowReadouts();
        if (star && m_Host.AutoFocusRunning())
            ::SendMessageA(m_Host.AutoFocusWindow(), WM_ZAV_AUTOFOCUS_STEP, 0, 0);
    }
    m_Busy = false;
}

void CFocusAid::AddFromPicture()
{
    const HWND picture = m_Host.PictureWindow();
    if (!picture)
        return;
    CClientDC dc(picture);
    AddFocusFrame(dc.GetSafeHdc());
}

// Erases the grey square only; the figures beside it keep their last values.
void CFocusAid::ClearGraph()
{
    CClientDC dc(this);
    dc.FillRect(&kGraphInner, static_cast<HBRUSH>(m_BackBrush.m_hObject));
}

// The captions are stored first, so that a later repaint shows the same figures. Drawing goes
// straight to the window instead of invalidating it: OnPaint ends in AddFromPicture, which leads
// back here, so an invalidation would start one repaint after another.
void CFocusAid::ShowReadouts()
{
    char text[32];
    std::snprintf(text, sizeof text, "%d", m_Stack.FScr());
    m_Frames[FrameFScr].m_Caption = text;
    std::snprintf(text, sizeof text, "%d", m_Stack.Peak());
    m_Frames[FramePeak].m_Caption = text;
    std::snprintf(text, sizeof text, "%d", m_Stack.Sat());
    m_Frames[FrameSat].m_Caption = text;
    std::snprintf(text, sizeof text, "%.2f", m_Stack.Fwhm());
    m_Frames[FrameFwhm].m_Caption = text;
    std::snprintf(text, sizeof text, "%.2f", m_Stack.Best());
    m_Frames[FrameBest].m_Caption = text;

    CClientDC dc(this);
    m_Stack.WorkImage().Draw(dc.GetSafeHdc(), kGraphInner.left, kGraphInner.top);
    dc.SetBkMode(TRANSPARENT);
    dc.SetBkColor(m_BackColour);
    dc.SetTextColor(m_TextColour);
    auto brush = dc.Select(m_BackBrush);
    for (Frame frame : {FrameFScr, FramePeak, FrameSat, FrameFwhm, FrameBest})
        m_Frames[frame].Paint(&dc, nullptr);
}

// Frames are painted in enum order, so FrameTitle, which spans nearly the whole client area, comes
// before those lying inside it.
void CFocusAid::PaintFrames(CDC& dc)
{
    dc.SetBkMode(TRANSPARENT);
    dc.SetBkColor(m_BackColour);
    dc.SetTextColor(m_TextColour);
    auto brush = dc.Select(m_BackBrush);
    for (CPanelFrame& frame : m_Frames)
        frame.Paint(&dc, nullptr);
}

void CFocusAid::OnPaint()
{
    {
        // The inner block ends the paint context before AddFromPicture draws on this window
        // through a client context of its own.
        CPaintDC dc(this);
        PaintFrames(dc);
    }
    AddFromPicture();
}

// A move puts another part of the picture under the square, so the old Best no longer compares.
// Windows also sends this message for size and z-order changes, which therefore reset it too.
void CFocusAid::OnWindowPosChanged(WINDOWPOS* pos)
{
    CToolTipDialog::OnWindowPosChanged(pos);
    ResetBest();
}

// The reset comes before the new grab, so that the width measured now can become the new Best.
void CFocusAid::ResetBest()
{
    m_Stack.Reset(m_Host.AutoFocusRunning());
    AddFromPicture();
}

void CFocusAid::OnStackMinus()
{
    const int size = m_Stack.StackSize();
    // `size` is still the value before the change: going from 3 to 2 leaves the button enabled,
    // going from 2 to 1 disables it.
    Button(IdMinus).EnableWindow(size > 2);
    Button(IdPlus).EnableWindow(TRUE);
    if (size > 1)
        ChangeStackSize(size - 1);
}

void CFocusAid::OnStackPlus()
{
    const int size = m_Stack.StackSize();
    Button(IdPlus).EnableWindow(size < CFocusAidStack::kMaxStack);
    Button(IdMinus).EnableWindow(TRUE);
    if (size < CFocusAidStack::kMaxStack)
        ChangeStackSize(size + 1);
}

// Changing the size also empties the ring, so averaging starts again with the next grab. The label
// and the saved setting use the clamped size that the stack returns, not the one asked for.
void CFocusAid::ChangeStackSize(int size)
{
    const int stored = m_Stack.SetStackSize(size);
    char text[8];
    CFocusAidStack::FormatStackLabel(stored, text, sizeof text);
    m_Frames[FrameStack].m_Caption = text;
    if (m_hWnd) {
        CClientDC dc(this);
        dc.SetBkMode(TRANSPARENT);
        dc.SetBkColor(m_BackColour);
        dc.SetTextColor(m_TextColour);
        auto brush = dc.Select(m_BackBrush);
        m_Frames[FrameStack].Paint(&dc, nullptr);
    }
    m_Host.StoreFocusAidStackSize(stored);
}

bool CFocusAid::OnCommandId(UINT id)
{
    switch (id) {
    case IdMinus: OnStackMinus(); return true;
    case IdPlus: OnStackPlus(); return true;
    case IdReset: ResetBest(); return true;
    case IdClose: m_Host.RequestFocusAidClose(); return true;
    default: return CToolTipDialog::OnCommandId(id);
    }
}
