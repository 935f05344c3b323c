// The main screen: the view's layout slots, built once by the initial update and resized by Relayout.
// Slot numbers and anchors are the layout table's contract with the panels (which fill their own
// ranges) and with the status painters, so they stay as they are.
#include "CFullScreenView.h"

#include "CCameraLog.h"
#include "CFullScreenApp.h"

namespace {
// Marks an absent neighbour in SetAnchors. Zero cannot serve, because slot 0 is a real slot that
// the subtitle hangs under. After the slot number come the containing slot and two placement
// codes, then the neighbours to the left, to the right and above.
constexpr int kNone = -1;
constexpr DWORD kButtonStyle = WS_VISIBLE | BS_OWNERDRAW;
constexpr DWORD kLogListStyle = WS_CHILD | WS_VISIBLE | WS_TABSTOP | LVS_REPORT | LVS_SINGLESEL | LVS_SHOWSELALWAYS |
                                LVS_NOCOLUMNHEADER | LVS_NOSORTHEADER;
constexpr int kLogListFont = 10;

// Frame styles of CPanelFrame.
constexpr int kPlain = 0;
constexpr int kDottedFrame = 1;
constexpr int kDashedFrame = 2;
constexpr int kCentredText = 5;

// The frames whose visibility follows the camera kind: the CCD cooler and temperature, and the
// DSLR's battery and card.
constexpr int kCcdFrames[] = {33, 34, 35, 36};
// Slots 27 and 30 are in neither list, so they stay for both kinds. Slots 28 and 33 both stand
// right of 27, and 31 and 35 both right of 30, so the two sets lie over each other and just one
// may be visible at a time.
constexpr int kDslrFrames[] = {28, 29, 31, 32};
}  // namespace

// One slot number indexes both the layout and m_Buttons. The look counts from 1, so look 1 is
// m_Looks[0] and a look of 0 would read before the array. The calls here set the slot's anchors
// first, as the button is placed from them.
void CFullScreenView::AddButton(int slot, const char* caption, UINT id, int look, int width, int height, bool enabled)
{
    m_Layout.AddRoundButton(slot, &m_Buttons[slot], caption, id, kButtonStyle, this, &m_Looks[look - 1], 3, width,
                            height);
    if (!enabled)
        m_Buttons[slot].EnableWindow(FALSE);
}

// The character code and the font number belong together: the code picks a picture in that font,
// so changing one without the other shows a different sign.
void CFullScreenView::AddGlyphFrame(int slot, CDC& dc, char glyph, int font)
{
    const char caption[2] = {glyph, 0};
    m_Layout.AddFittedFrame(slot, &m_Frames[slot], caption, kPlain, font, &dc, 0, 1);
}

// The right-hand group grows from the edge inwards: "X" has no right neighbour, and each later
// slot names the one before it, so the order of these calls is the order on the screen. The bottom
// of slot 1 later tells the picture area where to start.
void CFullScreenView::BuildTitleRow(CDC& dc)
{
    CString title = "Zavora - ";
    title += "ZAV v";
    title += CCameraLog::kVersion;
    m_Layout.SetAnchors(0, kNone, 0, 0, kNone, kNone, kNone, kNone);
    m_Layout.AddFittedFrame(0, &m_Frames[0], title, kPlain, 0, &dc, 0, 1);
    m_Layout.SetAnchors(1, kNone, 0, 0, kNone, kNone, 0, kNone);
    m_Layout.AddFittedFrame(1, &m_Frames[1], "Capture and control for astrophotography", kPlain, 1, &dc, 0, 1);
    m_Layout.SetAnchors(2, kNone, -2, 0, kNone, kNone, 0, kNone);
    m_Layout.AddFittedFrame(2, &m_Frames[2], "", kPlain, 1, &dc, 0, 1);

    m_Layout.SetAnchors(3, kNone, 2, 0, kNone, kNone, kNone, kNone);
    AddButton(3, "X", kCmdExit, 1, 30, 30, true);
    m_Layout.SetAnchors(4, kNone, 2, 0, kNone, 3, kNone, kNone);
    AddButton(4, "=", kCmdWindowMode, 1, 30, 30, true);
    m_Layout.SetAnchors(5, kNone, 2, 0, kNone, 4, kNone, kNone);
    AddButton(5, "_", kCmdMinimize, 1, 30, 30, true);
    m_Layout.SetAnchors(6, kNone, 2, 0, kNone, 5, kNone, kNone);
    AddButton(6, "?", kCmdUserGuide, 3, 25, 25, true);
    m_Layout.SetAnchors(7, kNone, 2, 0, kNone, 6, kNone, kNone);
    // A sample text: the frame is fitted to its caption, so the sample has to be as wide as the
    // clock text that replaces it.
    m_Layout.AddFittedFrame(7, &m_Frames[7], "99/99/9999 - 99:99:99", kPlain, 2, &dc, 0, 1);
}

void CFullScreenView::BuildSensorSlots(CDC& dc)
{
    // Without a climate sensor only the temperature pair is laid out, invisible. With one, its thread
    // starts and the temperature shows; a sensor that measures humidity too gets the dew-point and
    // humidity pairs between the clock and the temperature.
    const BYTE shown = m_Temper.m_Present ? 1 : 0;
    if (shown) {
        theApp.m_Splash.SetProgressText(11, L"Initializing TemPer or TemPerHUM sensor...");
        // The back pointer is set before the thread starts, since the new thread may run at once.
        m_Temper.m_pView = this;
        m_Temper.StartThread();
    }
    // Each field is anchored to the right on the one laid out before it.
    struct SensorField {
        int slot;
        const char* sample;
    };
    // The row grows leftwards, so each value comes before its label. With humidity it reads from
    // the left: T, Hum, DewP, clock. The degree literal is split in two because C is a hex digit,
    // and "\xB0C" would be taken as one oversized escape.
    const SensorField climate[] = {{8, "-25.5 \xB0" "C"}, {9, "DewP:"}, {10, "55.5%"}, {11, "Hum:"}};
    int rightOf = 7;
    if (shown && m_Temper.m_HasHumidity) {
        for (const SensorField& field : climate) {
            m_Layout.SetAnchors(field.slot, kNone, 2, 0, kNone, rightOf, kNone, kNone);
            m_Layout.AddFittedFrame(field.slot, &m_Frames[field.slot], field.sample, kPlain, 2, &dc, 0, shown);
            rightOf = field.slot;
        }
    }
    // The neighbour is slot 11 when the humidity pairs were laid out, otherwise the clock in slot
    // 7, so no gap is left for missing fields.
    m_Layout.SetAnchors(12, kNone, 2, 0, kNone, rightOf, kNone, kNone);
    m_Layout.AddFittedFrame(12, &m_Frames[12], "-25.5 \xB0" "C", kPlain, 2, &dc, 0, shown);
    m_Layout.SetAnchors(13, kNone, 2, 0, kNone, 12, kNone, kNone);
    m_Layout.AddFittedFrame(13, &m_Frames[13], "T:", kPlain, 2, &dc, 0, shown);
}

void CFullScreenView::BuildDarknessClock()
{
    const bool narrow = m_NarrowScreen;
    m_DarknessClock.m_pView = this;
    // A static without notifications: its clicks reach the view (OnLButtonUp).
    if (!m_DarknessClock.Create("", WS_CHILD | WS_VISIBLE, CRect(0, 0, 111, 30), this, kDarknessClockId))
        return;
    // The clock leans on slot 32 on a narrow screen and on slot 37 on a wide one, so the status
    // lines must be laid out before it. If the window could not be created, slot 42 is left out
    // altogether.
    m_Layout.SetAnchors(42, 21, narrow ? 0 : 6, 0, narrow ? 32 : kNone, kNone, narrow ? kNone : 37, kNone);
    m_Layout.AddExistingWindow(42, &m_DarknessClock, 111, 30, 1);
    m_DarknessClock.UpdateTonight();
}

// Places the large frames from the top down. Later sizes are computed from the edges of slots
// already placed, so the calls cannot be reordered freely. Relayout repeats the size formulas used
// here; a change to one belongs in the other too.
void CFullScreenView::BuildPictureArea()
{
    const int g = theApp.m_FontScaleMode;
    const bool narrow = m_NarrowScreen;
    const CMainScreenGeometry::Picture picture = CMainScreenGeometry::StartupPicture(
        g, narrow, m_ScreenRect.right, m_ScreenRect.bottom, m_Layout.Slot(1).m_Bottom);
    // The width is shared by the picture frame and the dashed frame inside it. The outer frame
    // takes frameHeight, the inner one picture.height.
    const int w = picture.width;
    const int a = picture.frameHeight;

    auto addPictureFrame = [&] {
        m_Layout.SetAnchors(14, kNone, 0, 0, narrow ? kNone : 21, kNone, 1, kNone);
        m_Layout.AddFrame(14, &m_Frames[14], "Live View / Image Preview", kDottedFrame, 3, false, nullptr, w, a, 1);
    };
    auto addStatusFrame = [&] {
        m_Layout.SetAnchors(21, kNone, 0, 0, kNone, kNone, narrow ? 14 : 1, kNone);
        m_Layout.AddFrame(21, &m_Frames[21], "Status", kDottedFrame, 3, false, nullptr, narrow ? w : 80 * g + 150,
                          narrow ? 60 : a, 1);
    };
    // Each of the two stands beside or below the other: the one it leans on is placed first.
    if (narrow) {
        addPictureFrame();
        addStatusFrame();
    } else {
        addStatusFrame();
        addPictureFrame();
    }
    // The log takes what is left below the lower of the frames, less 18 pixels: with a screen
    // bottom of 1080 and a frame bottom of 800 it is 262 high. On a wide screen it runs under both
    // status and picture, hence the width taken from the right edge of slot 14.
    const int logBottomAbove = narrow ? m_Layout.Slot(21).m_Bottom : m_Layout.Slot(14).m_Bottom;
    m_Layout.SetAnchors(43, kNone, 0, 0, kNone, kNone, narrow ? 21 : 14, kNone);
    m_Layout.AddFrame(43, &m_Frames[43], "Log", kDottedFrame, 3, false, nullptr,
                      narrow ? w : m_Layout.Slot(14).m_Right - 3, m_ScreenRect.bottom - logBottomAbove - 18, 1);

    // The right-hand column reaches from the top of the picture frame to the bottom of the log, so
    // both must have been placed by now.
    m_Layout.SetAnchors(45, kNone, 0, 0, 14, kNone, 1, kNone);
    m_Layout.AddFrame(45, &m_Frames[45], "", kPlain, 3, false, nullptr, 60 * g + 303,
                      m_Layout.Slot(43).m_Bottom - m_Layout.Slot(14).m_Top, 1);
    // Three tabs must fit in slot 45. With a scale mode of 1 each is 117 wide, 351 together, in a
    // column of 363; both formulas grow by 60 per mode, so the 12 spare pixels stay.
    const int tabWidth = 20 * g + 97;
    m_Layout.SetAnchors(47, 45, 0, 0, kNone, kNone, kNone, kNone);
    AddButton(47, "Camera ", kCmdCameraTab, 2, tabWidth, 28, true);
    m_Layout.SetAnchors(48, 45, 0, 0, 47, kNone, kNone, kNone);
    AddButton(48, "Telescope", kCmdTelescopeTab, 2, tabWidth, 28, true);
    m_Layout.SetAnchors(49, 45, 0, 0, 48, kNone, kNone, kNone);
    AddButton(49, "Tools", kCmdToolsTab, 2, tabWidth, 28, true);
    for (int slot = 47; slot <= 49; ++slot) {
        m_Buttons[slot].m_FlatBottom = true;
        m_Buttons[slot].m_ExtendBelow = true;
    }
    // The frame below the tabs hangs under slot 49. It is 9 pixels higher and 6 wider than the
    // panels that BuildPanels sizes for the same space.
    m_Layout.SetAnchors(46, 45, 0, 0, kNone, kNone, 49, kNone);
    m_Layout.AddFrame(46, &m_Frames[46], "", kDottedFrame, 3, false, nullptr, 60 * g + 304,
                      m_Layout.Slot(43).m_Bottom - m_Layout.Slot(49).m_Bottom + 9, 1);

    m_Layout.SetAnchors(15, 14, 1, 0, kNone, kNone, kNone, kNone);
    m_Layout.AddFrame(15, &m_Frames[15], "", kDashedFrame, 3, false, nullptr, w, picture.height, 1);
    m_Layout.SetAnchors(217, 15, 1, 0, kNone, kNone, kNone, kNone);
    // Two pixels smaller than slot 15 in each direction, which leaves room for the dashed line
    // around the picture.
    m_Layout.AddCreatedWindow(217, &m_PictureBox, 10016, this, w - 2, picture.height - 2);
    // The capture buttons stand over the picture: it stays below every sibling and clips them out.
    m_PictureBox.SetWindowPos(HWND_BOTTOM, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
}

void CFullScreenView::BuildCaptureButtons()
{
    struct CaptureButton {
        int slot;
        const char* caption;
        UINT id;
        int width;
        bool enabled;
    };
    // The cast is needed: where char is signed, 0xB1 (177) does not fit, and braces refuse a
    // narrowing conversion. The code is a sign in layout font 4, which the button receives after
    // the loop.
    const char target[2] = {static_cast<char>(0xB1), 0};
    const CaptureButton buttons[] = {{16, "Shoot", 10015, 70, false},  {17, target, 10022, 30, true},
                                     {18, "Zoom -", 10014, 70, false}, {19, "Zoom +", 10013, 70, false},
                                     {20, "Live View", 10012, 90, false}};
    for (const CaptureButton& b : buttons) {
        // Each button stands left of the slot one lower, so the slots must be consecutive and the
        // table in ascending order. On screen this gives Live View, Zoom +, Zoom -, the target
        // sign and Shoot from left to right.
        m_Layout.SetAnchors(b.slot, 14, 2, 0, kNone, b.slot == 16 ? kNone : b.slot - 1, kNone, kNone);
        AddButton(b.slot, b.caption, b.id, 1, b.width, 26, b.enabled);
    }
    m_Buttons[17].SetButtonFont(&m_Layout.Font(4).m_LogFont);
}

// Lays the status texts out with sample captions that set their widths. A wide screen stacks the
// lines under slots 40 and 41. The narrow status frame is just 60 pixels high, so there the lines
// begin at its top and slots 30 to 32 and 37 move into a second column right of slot 26.
void CFullScreenView::BuildStatusLines(CDC& dc)
{
    const bool narrow = m_NarrowScreen;
    auto text = [&](int slot, int left, int upper, const char* caption) {
        m_Layout.SetAnchors(slot, 21, 0, 0, left, kNone, upper, kNone);
        m_Layout.AddFittedFrame(slot, &m_Frames[slot], caption, kPlain, 12, &dc, 0, 1);
    };
    auto glyph = [&](int slot, int left, int upper, char character, int font) {
        m_Layout.SetAnchors(slot, 21, 0, 0, left, kNone, upper, kNone);
        AddGlyphFrame(slot, dc, character, font);
    };

    m_Layout.SetAnchors(40, 21, narrow ? 2 : 6, 0, kNone, kNone, kNone, kNone);
    m_Layout.AddFittedFrame(40, &m_Frames[40], "100/100 Dither.", kCentredText, 15, &dc, 0, 1);
    m_Layout.SetAnchors(41, 21, narrow ? 2 : 0, 0, kNone, kNone, 40, kNone);
    m_Layout.AddFittedFrame(41, &m_Frames[41], "999' ~ 12:30", kCentredText, 16, &dc, 0, 1);

    // On a narrow screen slots 40 and 41 stand at the side, so the first line has nothing above
    // it.
    const int firstLineAbove = narrow ? kNone : 41;
    glyph(22, kNone, firstLineAbove, 0x3A, 7);
    glyph(23, 22, firstLineAbove, static_cast<char>(0xC7), 8);
    glyph(24, 23, firstLineAbove, 0x7E, 9);
    text(26, 24, firstLineAbove, ": 99% (10h 50m)");
    glyph(27, kNone, 22, static_cast<char>(0xB5), 8);
    glyph(28, 27, 22, static_cast<char>(0xC7), 8);
    text(29, 28, 26, ": 100%");
    // Same neighbours as slot 28: the CCD cooler line takes the place of the DSLR battery line.
    glyph(33, 27, 22, 0x7E, 9);
    text(34, 33, 26, ": 999.99%");
    glyph(30, narrow ? 26 : kNone, narrow ? kNone : 27, static_cast<char>(0xB5), 8);
    glyph(31, 30, narrow ? kNone : 27, 0x3C, 7);
    text(32, 31, narrow ? kNone : 28, narrow ? ": 16.50 GB free" : ": 16.500 GB free");
    text(35, 30, narrow ? kNone : 27, "T : ");
    text(36, 35, narrow ? kNone : 28, "-99.9 C");
    text(37, narrow ? 26 : kNone, narrow ? 30 : 31, "PHD state: 0.000");
    // Both kinds' frames were added as visible, one over the other; this hides the set that does
    // not apply, with no repaint asked for.
    ShowCameraKindFrames(false);
}

// Camera type 1 shows the CCD set and any other value the DSLR set, so exactly one of them is on.
// With paint set, the whole status frame is erased and redrawn, because the hidden texts would
// otherwise remain under the new ones.
void CFullScreenView::ShowCameraKindFrames(bool paint)
{
    const bool ccd = theApp.m_CameraType == 1;
    // The flag is kept twice, in the frame and in its layout slot. Both are written together so
    // that they cannot disagree.
    auto show = [&](int slot, bool visible) {
        m_Frames[slot].m_Visible = visible ? 1 : 0;
        m_Layout.Slot(slot).m_Visible = visible ? 1 : 0;
    };
    for (int slot : kCcdFrames)
        show(slot, ccd);
    for (int slot : kDslrFrames)
        show(slot, !ccd);
    if (paint) {
        const CRect status = m_Layout.Slot(21).Rect();
        InvalidateRect(&status, TRUE);
    }
}

void CFullScreenView::BuildLogList()
{
    m_Layout.SetAnchors(44, 43, 6, 5, kNone, kNone, kNone, kNone);
    m_Layout.AddSkinList(44, &m_LogList, 10053, this, kLogListFont, true, kLogListStyle);
    m_LogList.m_Colours.m_Text = theApp.m_Palette.Colour(3);
    m_LogList.InsertColumn(0, "", LVCFMT_LEFT, 10);
    // Read after the list has been placed, since the width comes from its slot. A list 600 wide
    // gets columns of 10 and 570, which leaves 20 pixels free.
    m_LogList.InsertColumn(1, "", LVCFMT_LEFT, m_Layout.Slot(44).RectWidth() - 30);
    // The log may be absent. It gets the list after the columns exist, because a report-style list
    // shows no rows without a column.
    if (m_pCameraLog)
        m_pCameraLog->SetList(&m_LogList);
}

// Needs the log (43) and the tabs (49) in place, as the panels fill the height between their
// bottoms. Relayout gives the panel slots this same size again.
void CFullScreenView::BuildPanels()
{
    const int g = theApp.m_FontScaleMode;
    const int width = 60 * g + 298;
    const int height = m_Layout.Slot(43).m_Bottom - m_Layout.Slot(49).m_Bottom;
    BuildCameraPanel(width, height);
    BuildCcdPanel(width, height);
    BuildToolsTab(width, height, theApp.m_Palette.Colour(1));
    BuildTelescopePanel(width, height);
}

void CFullScreenView::ReportWindowNotBuilt(const char* name)
{
    CString message;
    message.Format("Can't create the %s window.", name);
    CCameraLog::WriteTo(m_pCameraLog, message, 1);
}

void CFullScreenView::BuildViewLastButton()
{
    const CRect frame = m_Layout.Slot(14).Rect();
    // A strip 100 wide and 15 high in the frame's top right corner: a frame with right edge 900
    // and top 50 gives 795 to 895 across and 70 to 85 down.
    const CRect rect(frame.right - 105, frame.top + 20, frame.right - 5, frame.top + 35);
    m_ViewLastButton.Create("ViewLast", WS_CHILD | WS_VISIBLE | WS_DISABLED | BS_OWNERDRAW, rect, this, 10019);
    m_ViewLastButton.SetLook(&m_Looks[0]);
    m_ViewLastButton.ShowWindow(SW_HIDE);
}

// Fits the built screen to a new container. Slots whose edges later formulas read are sized and
// settled one by one; the others just get a size, and the layout's own Relayout then places the
// whole set.
void CFullScreenView::Relayout(bool fullScreen, const CRect& area)
{
    // Before the screen is built the slots have no anchors or windows to work with.
    if (!m_ScreenBuilt)
        return;
    CRect view;
    GetWindowRect(&view);
    CRect desktop;
    ::GetWindowRect(::GetDesktopWindow(), &desktop);
    OSVERSIONINFOA version{};
    // GetVersionExA fails unless the structure's size is filled in first. The structure starts
    // zeroed, so after a failure the major version passed on would be 0.
    version.dwOSVersionInfoSize = sizeof(version);
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"
    GetVersionExA(&version);
#pragma GCC diagnostic pop
    const CRect r = CMainScreenGeometry::RelayoutContainer(fullScreen, &area, desktop, view,
                                                           GetSystemMetrics(SM_CXFRAME), GetSystemMetrics(SM_CYFRAME),
                                                           static_cast<int>(version.dwMajorVersion));
    // The view and the layout each hold the container rectangle, and both must change before any
    // slot is settled.
    m_ScreenRect = r;
    m_Layout.m_Container = r;

    const int g = theApp.m_FontScaleMode;
    const bool narrow = m_NarrowScreen;
    const CMainScreenGeometry::Picture picture =
        CMainScreenGeometry::RelayoutPicture(g, narrow, r.right, r.bottom, m_Layout.Slot(1).m_Bottom);
    const int w = picture.width;
    const int a = picture.frameHeight;
    // Changes the stored size alone. The slot's edges stay old until settle computes them, so a
    // formula that reads m_Right or m_Bottom must come after settle for that slot.
    auto size = [&](int slot, int width, int height) {
        m_Layout.Slot(slot).m_Width = width;
        m_Layout.Slot(slot).m_Height = height;
    };
    auto settle = [&](int slot) { m_Layout.Slot(slot).ComputeRect(r); };
    for (int slot = 0; slot <= 2; ++slot)
        settle(slot);
    // The same order as in the build: the picture first on a narrow screen, the status frame first
    // on a wide one. The reverse would place a frame against its neighbour's old edges.
    if (narrow) {
        size(14, w, a);
        settle(14);
        size(21, w, 60);
        settle(21);
        size(43, w, r.bottom - m_Layout.Slot(21).m_Bottom - 18);
    } else {
        size(21, 80 * g + 150, a);
        settle(21);
        size(14, w, a);
        settle(14);
        size(43, m_Layout.Slot(14).m_Right - 3, r.bottom - m_Layout.Slot(14).m_Bottom - 18);
    }
    settle(43);
    size(45, 60 * g + 303, m_Layout.Slot(43).m_Bottom - m_Layout.Slot(14).m_Top);
    settle(45);
    // The tabs keep their size but must be settled here, because the heights below start from the
    // bottom of slot 49.
    for (int slot = 47; slot <= 49; ++slot)
        settle(slot);
    size(46, 60 * g + 304, m_Layout.Slot(43).m_Bottom - m_Layout.Slot(49).m_Bottom + 9);
    size(15, w, picture.height);
    // With the log's bottom at 1000 and the tabs' at 150, the panels become 850 high and the frame
    // around them 859.
    for (int slot : CLayoutTable::kPanelSlots)
        size(slot, 60 * g + 298, m_Layout.Slot(43).m_Bottom - m_Layout.Slot(49).m_Bottom);
    size(217, w - 2, picture.height - 2);
    m_FullScreen = fullScreen;
    m_Layout.Relayout(fullScreen);
    Invalidate(TRUE);
    // The object-size outline follows the picture's new size; the Bahtinov aid draws its own frames.
    ShowDslrFov(false);
    if (!BahtinovOpen())
        RedrawPicture();
}
