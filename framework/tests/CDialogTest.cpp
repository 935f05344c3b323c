/*
 * Drives real dialogs through keyboard input, modal loops, painting and number entry, and checks
 * what a user would see. Most dialogs get their shape from PopupShape and add their controls in
 * OnInitDialog, when the window exists to be their parent. Input is posted or sent as window
 * messages, and PumpUntil runs the message loop where a result arrives later. Message boxes are
 * answered by a responder installed through CSeams, which is reset before the variables it refers
 * to go away.
 */
#include "CButton.h"
#include "CDC.h"
#include "CDialogSK.h"
#include "CEdit.h"
#include "CFile.h"
#include "CListCtrl.h"
#include "CSeams.h"
#include "CStatic.h"
#include "ChildProcess.h"
#include "WindowTestSupport.h"

#include <gtest/gtest.h>

namespace {
// Unmanaged popups (see RecordingWindow): no caption, so closing them costs no window-manager wait.
CDialogTemplate PopupShape(short cx = 160, short cy = 90)
{
    // The sizes are in dialog units, not pixels; the controls created later use pixel rectangles.
    CDialogTemplate shape;
    shape.style = WS_POPUP | WS_BORDER | DS_SETFONT;
    shape.cx = cx;
    shape.cy = cy;
    return shape;
}

// A form with two edits and a default OK button that records what happens to it. It serves both
// modeless and modal tests.
class FormDialog : public CDialog {
public:
    explicit FormDialog(CWnd* parent = nullptr) : CDialog(PopupShape(), parent) {}
    BOOL OnInitDialog() override
    {
        CDialog::OnInitDialog();
        // The order of creation is also the tab order: first, second, then OK.
        first.Create(WS_VISIBLE | WS_BORDER | WS_TABSTOP, CRect(10, 10, 150, 32), this, 1001);
        second.Create(WS_VISIBLE | WS_BORDER | WS_TABSTOP, CRect(10, 40, 150, 62), this, 1002);
        ok.Create("OK", WS_VISIBLE | WS_TABSTOP | BS_DEFPUSHBUTTON, CRect(10, 70, 90, 100), this, IDOK);
        // Sampled here because the owner must already be disabled when a modal dialog initialises;
        // without an owner it is false.
        ownerEnabledDuringInit = GetOwner() && GetOwner()->IsWindowEnabled();
        // Covers a dialog that ends before its modal loop has begun; zero means that it stays
        // open.
        if (endAtInit)
            EndDialog(endAtInit);
        first.SetFocus();
        return FALSE;  // the focus is set here
    }
    // The base runs only for a modal dialog, so a modeless one counts the press and remains open.
    void OnOK() override
    {
        ++oks;
        if (IsModal())
            CDialog::OnOK();
    }
    CEdit first, second;
    CButton ok;
    int oks = 0;
    int endAtInit = 0;
    // Starts as true so that the check for false fails if OnInitDialog never runs.
    bool ownerEnabledDuringInit = true;
};

// The keys are posted, not sent, because only messages taken from the queue pass through
// PreTranslateMessage and so reach IsDialogMessage.
void PostKey(HWND window, UINT key)
{
    PostMessageA(window, WM_KEYDOWN, key, 1);
    // Bits 30 and 31 mark a key that was down and is now released; the low word is a repeat count
    // of 1.
    PostMessageA(window, WM_KEYUP, key, 0xC0000001);
}
}  // namespace

TEST(CDialog, ModelessDialogGetsTabAndEnterThroughIsDialogMessage)
{
    FormDialog dialog;
    ASSERT_TRUE(dialog.Create());
    dialog.ShowWindow(SW_SHOW);
    dialog.SetForegroundWindow();
    dialog.first.SetFocus();
    // GetFocus returns the bound object of the focused window, so comparing pointers is enough.
    ASSERT_EQ(CWnd::GetFocus(), &dialog.first);

    PostKey(dialog.first, VK_TAB);
    EXPECT_TRUE(PumpUntil([&] { return CWnd::GetFocus() == &dialog.second; }));
    // Enter goes to an edit, not to the button, so OnOK runs only if the default button is found.
    PostKey(dialog.second, VK_RETURN);
    EXPECT_TRUE(PumpUntil([&] { return dialog.oks == 1; }));
    EXPECT_TRUE(dialog.IsWindow());  // modeless: OnOK here does not end it
}

TEST(CDialog, DoModalDisablesTheOwnerAndReturnsTheEndCode)
{
    RecordingWindow owner;
    ASSERT_TRUE(owner.CreateTopLevel());
    FormDialog dialog(&owner);
    // A timer of another window presses OK; its WM_TIMER arrives through the dialog's modal loop.
    class Presser : public RecordingWindow {
    public:
        FormDialog* target = nullptr;
        void OnTimer(UINT_PTR id) override
        {
            // Stopped first, so the timer cannot fire again while the click is being handled.
            KillTimer(id);
            if (target->IsWindow())
                target->ok.SendMessage(BM_CLICK);
        }
    } presser;
    ASSERT_TRUE(presser.CreateTopLevel());
    presser.target = &dialog;
    // DoModal does not return until the dialog ends, so the timer has to be started before it.
    presser.SetTimer(1, 50);
    EXPECT_EQ(dialog.DoModal(), IDOK);
    EXPECT_FALSE(dialog.ownerEnabledDuringInit);
    EXPECT_TRUE(owner.IsWindowEnabled());
    // The window is gone once DoModal returns, while the C++ object lives on and its recorded
    // values can be read.
    EXPECT_FALSE(dialog.IsWindow());

    FormDialog endsEarly(&owner);
    endsEarly.endAtInit = 42;
    EXPECT_EQ(endsEarly.DoModal(), 42);
    // The owner must be enabled again on the early exit as well.
    EXPECT_TRUE(owner.IsWindowEnabled());
}

TEST(CDialog, ModalQuestionsCanBeAnsweredByTheResponder)
{
    std::vector<std::string> asked;
    // The responder stands in for the message box, and what it returns becomes the result of
    // AfxMessageBox.
    CSeams::SetResponder([&](const char*, const char* text, UINT) {
        asked.push_back(text);
        return IDYES;
    });
    EXPECT_EQ(AfxMessageBox("Exit?", MB_YESNO), IDYES);
    CSeams::Reset();
    EXPECT_EQ(asked, std::vector<std::string>{"Exit?"});
}

TEST(CDialogSK, PaintsItsBackgroundAndBorder)
{
    CDialogSK dialog(PopupShape());
    dialog.SetBackgroundColor(RGB(50, 0, 0));
    dialog.SetBorderColor(RGB(128, 0, 0));
    ASSERT_TRUE(dialog.Create());
    // A null window gives the screen's device context, used here only as the model for the memory
    // one.
    CClientDC screen(static_cast<HWND>(nullptr));
    CDC memory;
    memory.CreateCompatibleDC(&screen);
    CBitmap bitmap;
    // A new memory context holds a one-pixel monochrome bitmap, so a 32-bit one is needed to read
    // back exact colours.
    ASSERT_TRUE(bitmap.CreateDIBSection32(400, 400, nullptr));
    auto selected = memory.Select(bitmap);
    // The message carries the memory context, so the background is painted into the bitmap and the
    // dialog need not be shown.
    dialog.SendMessage(WM_ERASEBKGND, reinterpret_cast<WPARAM>(memory.m_hDC));
    EXPECT_EQ(memory.GetPixel(0, 0), RGB(128, 0, 0));
    EXPECT_EQ(memory.GetPixel(20, 20), RGB(50, 0, 0));
    // The brush returned for the dialog must have the same colour as the painted background.
    HBRUSH brush = reinterpret_cast<HBRUSH>(dialog.SendMessage(WM_CTLCOLORDLG, reinterpret_cast<WPARAM>(memory.m_hDC),
                                                               reinterpret_cast<LPARAM>(dialog.m_hWnd)));
    LOGBRUSH info{};
    ASSERT_TRUE(GetObjectA(brush, sizeof(info), &info));
    EXPECT_EQ(info.lbColor, RGB(50, 0, 0));

    dialog.SetBorderLine(false);
    // Erasing again into the same bitmap has to paint over the old border, so the corner now shows
    // the background colour.
    dialog.SendMessage(WM_ERASEBKGND, reinterpret_cast<WPARAM>(memory.m_hDC));
    EXPECT_EQ(memory.GetPixel(0, 0), RGB(50, 0, 0));
}

TEST(CDialogSK, OpacityLayersTopLevelDialogsOnly)
{
    CDialogSK popup(PopupShape());
    ASSERT_TRUE(popup.SetTransparent(230));  // before creation: applied when it is created
    ASSERT_TRUE(popup.Create());
    EXPECT_TRUE(popup.GetExStyle() & WS_EX_LAYERED);
    BYTE alpha = 0;
    DWORD flags = 0;
    ASSERT_TRUE(GetLayeredWindowAttributes(popup, nullptr, &alpha, &flags));
    EXPECT_EQ(alpha, 230);
    EXPECT_TRUE(flags & LWA_ALPHA);
    // 255 is fully opaque, so the layered style is removed instead of being kept with a full
    // alpha.
    EXPECT_TRUE(popup.SetTransparent(255));
    EXPECT_FALSE(popup.GetExStyle() & WS_EX_LAYERED);

    CDialogTemplate childShape = PopupShape();
    childShape.style = WS_CHILD | DS_SETFONT | DS_CONTROL;
    CDialogSK child(childShape, &popup);
    ASSERT_TRUE(child.Create());
    // A child is refused at either value, and its style stays as it was.
    EXPECT_FALSE(child.SetTransparent(255));
    EXPECT_FALSE(child.SetTransparent(200));
    EXPECT_FALSE(child.GetExStyle() & WS_EX_LAYERED);
}

TEST(CDialogSK, DragAnywhereCanBeSwitchedOff)
{
    class DragProbe : public CDialogSK {
    public:
        DragProbe() : CDialogSK(PopupShape()) {}
        // Counts the request instead of starting a real drag.
        void StartDrag(CPoint) override { ++drags; }
        int drags = 0;
    } dialog;
    ASSERT_TRUE(dialog.Create());
    dialog.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(30, 30));
    EXPECT_EQ(dialog.drags, 1);
    dialog.EnableEasyMove(false);
    dialog.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(30, 30));
    EXPECT_EQ(dialog.drags, 1);
}

TEST(CDialog, ScreenshotShowsTheControls)
{
    class Shown : public CDialogSK {
    public:
        Shown() : CDialogSK(PopupShape(200, 120)) {}
        BOOL OnInitDialog() override
        {
            CDialogSK::OnInitDialog();
            label.Create("Exposure", WS_VISIBLE, CRect(10, 10, 120, 30), this);
            edit.Create(WS_VISIBLE | WS_BORDER, CRect(10, 40, 200, 64), this, 10);
            edit.SetWindowText("120");
            button.Create("Start", WS_VISIBLE, CRect(10, 80, 110, 110), this, 11);
            list.Create(WS_VISIBLE | WS_BORDER | LVS_REPORT, CRect(10, 120, 290, 190), this, 12);
            list.InsertColumn(0, "Plan", LVCFMT_LEFT, 120);
            list.InsertItem(0, "M31");
            return TRUE;
        }
        CStatic label;
        CEdit edit;
        CButton button;
        CListCtrl list;
    } dialog;
    dialog.SetBackgroundColor(RGB(50, 0, 0));
    ASSERT_TRUE(dialog.Create());
    // Topmost keeps other windows from covering the dialog, which the capture requires. The zero
    // sizes are ignored because of SWP_NOSIZE.
    dialog.SetWindowPos(HWND_TOPMOST, 20, 20, 0, 0, SWP_NOSIZE | SWP_SHOWWINDOW);
    dialog.UpdateWindow();
    PumpPending();
    const CString path = ChildProcess::BesideMe("framework_dialog.bmp").c_str();
    std::vector<char> bytes;
    const BITMAPINFOHEADER* header = nullptr;
    const DWORD* pixels = nullptr;
    CRect window;
    dialog.GetWindowRect(&window);
    CPoint origin(0, 0);
    dialog.ClientToScreen(&origin);
    // Takes client coordinates, while the bitmap starts at the window's outer corner. With a
    // border one pixel wide, client (5, 100) is column 6, row 101. Rows count from the top, and
    // the mask drops the unused high byte. The lambda holds header and pixels by reference, so it
    // follows each new capture.
    auto pixelAt = [&](int x, int y) {
        const int column = origin.x - window.left + x, row = origin.y - window.top + y;
        return pixels[row * header->biWidth + column] & 0xFFFFFF;
    };
    // 50 is 0x32, and a pixel read as a DWORD has red in bits 16 to 23, whereas a COLORREF has it
    // in the lowest byte.
    const DWORD background = 0x320000;  // BGR of RGB(50, 0, 0)
    // The capture copies from the shared virtual screen, which a loaded X server may not have drawn
    // yet: capture again until the dialog's own background shows, within a few seconds.
    const ULONGLONG deadline = GetTickCount64() + 5000;
    do {
        PumpPending();
        ASSERT_TRUE(dialog.PrintToBitmapFile(path));
        ASSERT_TRUE(CFile::ReadAll(path, bytes));
        // 54 bytes are the two headers, 14 and 40, so a longer file has pixel data.
        ASSERT_GT(bytes.size(), 54u);
        // Both pointers lead into bytes, which each read fills anew, so they are set again on
        // every pass.
        header = reinterpret_cast<const BITMAPINFOHEADER*>(bytes.data() + sizeof(BITMAPFILEHEADER));
        pixels = reinterpret_cast<const DWORD*>(bytes.data() + 54);
        // The controls begin at x = 10, so x = 5 is bare dialog background.
        if (pixelAt(5, 100) == background)
            break;
        Sleep(50);
    } while (GetTickCount64() < deadline);
    // Pixels inside the button and the edit are not the dialog's background: the controls show.
    EXPECT_EQ(pixelAt(5, 100), background);
    EXPECT_NE(pixelAt(60, 95), background);   // the button's face
    // Near the right end of the edit, well clear of the short text at its left.
    EXPECT_NE(pixelAt(190, 52), background);  // the edit's inside
    EXPECT_NE(pixelAt(280, 180), background); // the list
}

TEST(CDialog, ReadsRangedNumbersAndComplainsInTheFrameworksWords)
{
    FormDialog dialog;
    ASSERT_TRUE(dialog.Create());
    std::vector<std::string> messages;
    // Each complaint is recorded and answered at once, so no message box blocks the loop.
    CSeams::SetResponder([&](const char*, const char* text, UINT) {
        messages.push_back(text);
        return IDOK;
    });
    struct {
        const char* text;
        bool valid;
        UINT value;
    } cases[] = {{"192", true, 192}, {" 0 ", true, 0}, {"255", true, 255}, {"256", false, 0},
                 {"-1", false, 0},   {"", false, 0},     {"1a", false, 0},   {"99999999999", false, 0}};
    for (const auto& c : cases) {
        dialog.first.SetWindowText(c.text);
        // The value is compared only for valid input; 12345 is outside the range and would show a
        // result that was never written.
        UINT value = 12345;
        EXPECT_EQ(dialog.GetDlgItemUInt(1001, value, 0, 255), c.valid) << c.text;
        if (c.valid) {
            EXPECT_EQ(value, c.value) << c.text;
        }
    }
    CSeams::Reset();
    // The five rejected texts are 256, -1, the empty one, 1a and 99999999999, with one message for
    // each. The last does not fit 32 bits and must be refused, not wrapped into range.
    ASSERT_EQ(messages.size(), 5u);
    EXPECT_EQ(messages[0], "Please enter an integer between 0 and 255.");
    // The last case was invalid, so the focus must be in the field that has to be corrected.
    EXPECT_EQ(CWnd::GetFocus(), &dialog.first);
}

TEST(CDialog, UsesTheProgramsDialogShellWhenOneHasTheTemplateId)
{
    CDialog shell(115);
    ASSERT_TRUE(shell.Create());
    CRect client;
    shell.GetClientRect(&client);
    CRect units(0, 0, 505, 78);
    // Dialog units depend on the dialog's font, so the expected 505 by 78 units are converted with
    // this dialog itself.
    MapDialogRect(shell, &units);
    EXPECT_EQ(client.Width(), units.Width());
    EXPECT_EQ(client.Height(), units.Height());
    EXPECT_FALSE(shell.GetStyle() & WS_CAPTION);
    CString text;
    EXPECT_TRUE(text.LoadString(129));
    EXPECT_EQ(text, "Température");
    // A missing string returns false and also clears the text loaded just before.
    EXPECT_FALSE(text.LoadString(999));
    EXPECT_TRUE(text.IsEmpty());
}
