/*
 * Sends colour and cursor messages to a real skinned dialog and checks the answers of the shared
 * handlers behind it. The fixture creates the dialog first and then a static and an edit as its
 * children, whose handles go into the messages. A colour message answers in two places, the
 * attributes set on the device context and the returned brush, so the tests read both. The cursor
 * tests read the thread's current cursor after each message.
 */
#include "CSkinHandlers.h"

#include "CDialogSK.h"
#include "UiTestSupport.h"

namespace {

COLORREF Word(int word)
{
    return CUiHost::Current().Palette()[word];
}

// A skinned dialog as the panels build it: a static and an edit, with the shared handlers.
class SkinnedDialog : public CDialogSK {
public:
    SkinnedDialog()
    {
        CDialogTemplate shape;
        shape.style = WS_POPUP | WS_VISIBLE | DS_SETFONT;
        shape.cx = 150;
        shape.cy = 80;
        SetTemplate(shape);
    }
    HBRUSH OnCtlColor(CDC* dc, CWnd* control, UINT ctlColor) override
    {
        // A null brush means the shared handlers gave no answer for this control type, and the
        // base class then decides.
        if (HBRUSH brush = CSkinHandlers::OnCtlColor(dc, ctlColor))
            return brush;
        return CDialogSK::OnCtlColor(dc, control, ctlColor);
    }
    BOOL OnSetCursor(CWnd*, UINT, UINT) override { return CSkinHandlers::OnSetCursorDialog(); }
};

class SkinHandlersWindow : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dialog.Create(0u, nullptr));
        label = CreateWindowExA(0, "STATIC", "Label", WS_CHILD | WS_VISIBLE, 10, 10, 80, 20, dialog, nullptr, nullptr,
                                nullptr);
        edit = CreateWindowExA(0, "EDIT", "12", WS_CHILD | WS_VISIBLE | WS_BORDER, 10, 40, 80, 20, dialog, nullptr,
                               nullptr, nullptr);
        ASSERT_NE(nullptr, label);
        ASSERT_NE(nullptr, edit);
    }
    // Destroying the dialog also destroys label and edit, since they are its child windows.
    void TearDown() override { dialog.DestroyWindow(); }

    SkinnedDialog dialog;
    HWND label = nullptr;
    HWND edit = nullptr;
};

}  // namespace

TEST_F(SkinHandlersWindow, StaticsAndEditsTakeThePaletteColours)
{
    // The canvas can be tiny because only the attributes of its device context are read, not its
    // pixels.
    MemoryCanvas canvas(4, 4);
    HDC dc = canvas.Dc();
    auto brush = reinterpret_cast<HBRUSH>(dialog.SendMessage(WM_CTLCOLORSTATIC, reinterpret_cast<WPARAM>(dc),
                                                             reinterpret_cast<LPARAM>(label)));
    EXPECT_EQ(RGB(128, 0, 0), GetTextColor(dc));
    EXPECT_EQ(RGB(40, 0, 0), GetBkColor(dc));
    LOGBRUSH info{};
    ASSERT_TRUE(GetObjectA(brush, sizeof(info), &info));
    // The brush fills the control while the background colour fills the cells behind the text.
    // Both must be the same shade, here RGB(40, 0, 0), or the text would stand in a visible box.
    EXPECT_EQ(Word(12), info.lbColor);

    brush = reinterpret_cast<HBRUSH>(dialog.SendMessage(WM_CTLCOLOREDIT, reinterpret_cast<WPARAM>(dc),
                                                        reinterpret_cast<LPARAM>(edit)));
    EXPECT_EQ(RGB(220, 0, 0), GetTextColor(dc));
    EXPECT_EQ(RGB(100, 0, 0), GetBkColor(dc));
    ASSERT_TRUE(GetObjectA(brush, sizeof(info), &info));
    EXPECT_EQ(Word(11), info.lbColor);
}

TEST_F(SkinHandlersWindow, ThousandsOfColourMessagesShareOneBrushPerColour)
{
    MemoryCanvas canvas(4, 4);
    const WPARAM dc = reinterpret_cast<WPARAM>(canvas.Dc().GetSafeHdc());
    const LRESULT staticBrush = dialog.SendMessage(WM_CTLCOLORSTATIC, dc, reinterpret_cast<LPARAM>(label));
    const LRESULT editBrush = dialog.SendMessage(WM_CTLCOLOREDIT, dc, reinterpret_cast<LPARAM>(edit));
    EXPECT_NE(staticBrush, editBrush);
    // The loop sends 20000 messages. A handler that made a new brush for each would return
    // changing handles and run past the default limit of 10000 GDI objects per process.
    int differing = 0;
    for (int i = 0; i < 10000; ++i) {
        differing += dialog.SendMessage(WM_CTLCOLORSTATIC, dc, reinterpret_cast<LPARAM>(label)) != staticBrush;
        differing += dialog.SendMessage(WM_CTLCOLOREDIT, dc, reinterpret_cast<LPARAM>(edit)) != editBrush;
    }
    EXPECT_EQ(0, differing);
}

TEST_F(SkinHandlersWindow, EveryHitTestShowsTheDialogCursor)
{
    const HCURSOR dialogCursor = LoadCursorA(GetModuleHandleA(nullptr), MAKEINTRESOURCEA(104));
    const HCURSOR listEditCursor = LoadCursorA(GetModuleHandleA(nullptr), MAKEINTRESOURCEA(134));
    ASSERT_NE(nullptr, dialogCursor);
    ASSERT_NE(dialogCursor, listEditCursor);
    for (int hitTest : {HTCAPTION, HTCLIENT, HTBORDER, HTNOWHERE, HTLEFT, HTBOTTOMRIGHT}) {
        // Clearing the cursor keeps a result left by the previous hit test from passing for this
        // one.
        SetCursor(nullptr);
        const LRESULT handled = dialog.SendMessage(WM_SETCURSOR, reinterpret_cast<WPARAM>(dialog.m_hWnd),
                                                   MAKELPARAM(hitTest, WM_MOUSEMOVE));
        EXPECT_EQ(TRUE, handled) << hitTest;
        EXPECT_EQ(dialogCursor, GetCursor()) << hitTest;
    }
    // A child without its own cursor asks its parent first: the dialog's answer holds there too.
    SetCursor(nullptr);
    SendMessageA(label, WM_SETCURSOR, reinterpret_cast<WPARAM>(label), MAKELPARAM(HTCLIENT, WM_MOUSEMOVE));
    EXPECT_EQ(dialogCursor, GetCursor());

    EXPECT_EQ(TRUE, CSkinHandlers::OnSetCursorListEdit());
    EXPECT_EQ(listEditCursor, GetCursor());
}
