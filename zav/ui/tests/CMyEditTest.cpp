/*
 * Exercises an edit field that filters typed characters by an input kind and reports to an owner
 * window. A character arrives as WM_CHAR, is judged against the kind and the present text, and is
 * either inserted or dropped with a beep counted by the host. Focus changes and special keys
 * become messages to m_pOwner, which the test parent records; text changes also go to an optional
 * sink. The fixture holds two fields because leaving one needs another to take the focus.
 */
#include "CMyEdit.h"

#include "CDialog.h"
#include "ZavMessages.h"
#include "UiTestSupport.h"

namespace {

// `text` is what the field already holds when `ch` is typed, since several kinds decide by what is
// there.
struct FilterCase {
    int kind;
    const char* text;
    UINT ch;
    bool accepted;
};

class RecordingSink : public CEditChangeSink {
public:
    void OnEditCommitted(CMyEdit* edit) override { changed.push_back(edit); }
    std::vector<CMyEdit*> changed;
};

class EditWindow : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(parent.CreateTopLevel());
        ASSERT_TRUE(first.Create(WS_CHILD | WS_VISIBLE, CRect(20, 20, 120, 40), &parent, 101));
        ASSERT_TRUE(second.Create(WS_CHILD | WS_VISIBLE, CRect(20, 60, 120, 80), &parent, 102));
        // The owner is set separately from the parent window passed to Create; the notifications
        // go to the owner.
        first.m_pOwner = &parent;
        second.m_pOwner = &parent;
        parent.SetForegroundWindow();
    }
    void Type(CMyEdit& edit, const char* text)
    {
        // The cast to UCHAR keeps characters above 127 from being sign-extended into a huge
        // WPARAM.
        for (const char* c = text; *c; ++c)
            edit.SendMessage(WM_CHAR, static_cast<UCHAR>(*c), 1);
    }
    // The condition is never true, so messages are handled until the time is up.
    void Pump(DWORD ms = 50) { PumpUntil([] { return false; }, ms); }
    static bool RefocusPending(CMyEdit& edit)
    {
        MSG msg;
        // PM_NOREMOVE leaves the message in the queue, so looking does not change what a later
        // Pump delivers. The equal lower and upper bounds filter for this one message.
        return PeekMessageA(&msg, edit, WM_ZAV_EDIT_REFOCUS, WM_ZAV_EDIT_REFOCUS, PM_NOREMOVE) != FALSE;
    }

    RecordingHost host;
    TestParent parent;
    CMyEdit first;
    CMyEdit second;
};

}  // namespace

TEST(CMyEditFilter, EachKindTakesWhatItStandsFor)
{
    // The pairs of rows show the dependence on the text. Kind 8 takes a point after "12" but not
    // after "12.5"; kind 9 takes a second colon after "12:30" but no third after "12:30:15"; kind
    // 10 takes a minus after "12" but not after "-12:3". Kinds -1 and 17 accept even '<' and '*',
    // which kinds 6 and 5 refuse.
    const FilterCase cases[] = {
        {0, "", '%', true},          {1, "1/2", '/', false},      {1, "1/2", '.', true},      {2, "12", 'a', false},
        {2, "12", '7', true},        {3, "name", ':', false},     {3, "name", '\\', false},   {3, "name", '_', true},
        {4, "1920X1080", 'x', false}, {4, "1920", 'X', true},     {4, "19.2", '.', true},     {5, "C:", '\\', true},
        {5, "C:", '*', false},       {5, "C", ':', true},         {6, "a", '<', false},       {6, "a", '/', true},
        {7, "-1.5", '-', true},      {7, "-1.5", '.', false},     {8, "12.5", '.', false},    {8, "12", '.', true},
        {9, "12:30", ':', true},     {9, "12:30:15", ':', false}, {10, "-12:3", '-', false},  {10, "12", '-', true},
        {11, "1.2", '.', true},      {12, "1 2", ' ', true},      {12, "+1", '+', false},     {12, "+1", '-', true},
        {13, "", 'S', true},         {13, "", 'e', false},        {14, "", 'W', true},        {14, "", 'n', false},
        {15, "1.2.3", '.', true},    {15, "-1", '-', false},      {16, "3x", 'X', false},     {16, "3", '.', false},
        {-1, "", '<', true},         {17, "", '*', true},
    };
    for (const FilterCase& c : cases)
        EXPECT_EQ(c.accepted, CMyEdit::Accepts(c.kind, c.text, c.ch))
            << "kind " << c.kind << " text '" << c.text << "' char '" << static_cast<char>(c.ch) << "'";
}

TEST(CMyEditFilter, DoubleClickSwapsThePair)
{
    // The separator may be of either case and comes out as a small x. Text without one is merely
    // turned to lower case, and an empty half is swapped like any other: "x5" becomes "5x".
    EXPECT_STREQ("1080x1920", CMyEdit::SwapPair("1920X1080"));
    EXPECT_STREQ("2000x3000", CMyEdit::SwapPair("3000x2000"));
    EXPECT_STREQ("abc", CMyEdit::SwapPair("ABC"));
    EXPECT_STREQ("5x", CMyEdit::SwapPair("x5"));
}

TEST_F(EditWindow, RefusedCharactersBeepAndAreDropped)
{
    first.m_InputKind = 8;
    first.SetWindowText("12.5");
    // The whole text is selected, so the point would replace "12.5". It is refused all the same,
    // because the filter looks at the full text and not at what would remain after the
    // replacement.
    first.SendMessage(EM_SETSEL, 0, -1);
    Type(first, ".");
    EXPECT_STREQ("12.5", first.GetWindowText());
    EXPECT_EQ(1, host.beeps);
    // Backspace always passes.
    first.SendMessage(EM_SETSEL, 4, 4);
    first.SendMessage(WM_CHAR, 8, 1);
    EXPECT_STREQ("12.", first.GetWindowText());
    // The point is still there after the backspace, so 7 makes "12.7"; the letter is dropped and
    // gives the second beep.
    Type(first, "7a");
    EXPECT_STREQ("12.7", first.GetWindowText());
    EXPECT_EQ(2, host.beeps);
    // Create was called without WS_TABSTOP, so the field adds it by itself.
    EXPECT_EQ(static_cast<DWORD>(WS_TABSTOP), first.GetStyle() & WS_TABSTOP);
}

TEST_F(EditWindow, LeavingAModifiedFieldCommitsEveryTime)
{
    first.SetFocus();
    Type(first, "42");
    second.SetFocus();
    ASSERT_EQ(1, parent.Count(WM_ZAV_EDIT_COMMITTED));
    EXPECT_EQ(reinterpret_cast<WPARAM>(&first), parent.messages[0].wParam);
    EXPECT_EQ(0, parent.messages[0].lParam);
    // Nothing is typed on this visit, yet leaving commits again: the modified mark survives the
    // first commit.
    first.SetFocus();
    second.SetFocus();
    EXPECT_EQ(2, parent.Count(WM_ZAV_EDIT_COMMITTED));
    // A text set by the program is not a change.
    first.SetWindowText("7");
    first.SetFocus();
    second.SetFocus();
    EXPECT_EQ(2, parent.Count(WM_ZAV_EDIT_COMMITTED));
}

TEST_F(EditWindow, AnEmptyMandatoryFieldTakesTheFocusBackOnce)
{
    first.m_InputKind = 0;
    // Blanks count as empty.
    first.SetWindowText("  ");
    first.SetFocus();
    second.SetFocus();
    // This has to be checked before Pump, which would deliver the pending message and take it out
    // of the queue.
    EXPECT_TRUE(RefocusPending(first));
    EXPECT_EQ(1, host.beeps);
    Pump();
    // Other test programs on the same display may take the activation away meanwhile.
    if (GetActiveWindow() == parent.m_hWnd) {
        EXPECT_EQ(first.m_hWnd, GetFocus());
    }

    // A field that may stay empty lets the focus go.
    first.m_InputKind = -1;
    first.SetFocus();
    second.SetFocus();
    EXPECT_FALSE(RefocusPending(first));
    EXPECT_EQ(1, host.beeps);
}

// When the field that receives the focus is empty and mandatory too, the one being left gives way.
// Otherwise each would pull the focus back from the other without end.
TEST_F(EditWindow, TwoEmptyMandatoryFieldsDoNotFightForTheFocus)
{
    first.m_InputKind = 0;
    second.m_InputKind = 0;
    first.SetWindowText("");
    second.SetWindowText("");
    first.SetFocus();
    second.SetFocus();
    EXPECT_FALSE(RefocusPending(first));
    EXPECT_FALSE(RefocusPending(second));
    EXPECT_EQ(0, host.beeps);
}

TEST_F(EditWindow, ChangesReachTheLinkedEditor)
{
    RecordingSink sink;
    first.m_pChangeSink = &sink;
    first.SetFocus();
    Type(first, "5");
    // The sink hears of the change while the field still has the focus, unlike the commit message,
    // which waits until it is left.
    ASSERT_FALSE(sink.changed.empty());
    EXPECT_EQ(&first, sink.changed.back());
    EXPECT_TRUE(second.m_pChangeSink == nullptr);
}

TEST_F(EditWindow, DoubleClickInAPairFieldSwapsIt)
{
    first.m_InputKind = 4;
    first.SetWindowText("1920X1080");
    // The swap belongs to kind 4; the second field keeps its default kind and the same double
    // click leaves its text alone.
    first.SendMessage(WM_LBUTTONDBLCLK, MK_LBUTTON, MAKELPARAM(5, 5));
    EXPECT_STREQ("1080x1920", first.GetWindowText());
    second.SetWindowText("1920X1080");
    second.SendMessage(WM_LBUTTONDBLCLK, MK_LBUTTON, MAKELPARAM(5, 5));
    EXPECT_STREQ("1920X1080", second.GetWindowText());
}

TEST_F(EditWindow, BorderFollowsTheEnabledState)
{
    // Pending paint messages are handled first, so they cannot paint over the border drawn below.
    Pump();
    first.OnNcPaint();
    HDC dc = GetDC(parent);
    // The edit's client area starts at (20, 20) of the parent: the border runs one pixel outside it.
    EXPECT_EQ(RGB(190, 0, 0), GetPixel(dc, 19, 30));
    // The right and bottom edges of a window rectangle are exclusive, so 120 and 40 are already
    // the first pixels outside the field, on the parent's surface.
    EXPECT_EQ(RGB(190, 0, 0), GetPixel(dc, 60, 40));
    first.EnableWindow(FALSE);
    first.OnNcPaint();
    EXPECT_EQ(RGB(88, 0, 0), GetPixel(dc, 19, 30));
    EXPECT_EQ(RGB(88, 0, 0), GetPixel(dc, 120, 30));
    ReleaseDC(parent, dc);
}

namespace {

// A modeless dialog as the tools tab is: its message loop runs IsDialogMessage.
class FieldDialog : public CDialog {
public:
    FieldDialog()
    {
        CDialogTemplate shape;
        shape.style = WS_POPUP | WS_VISIBLE | DS_SETFONT;
        shape.cx = 150;
        shape.cy = 60;
        SetTemplate(shape);
    }
    // Counting in place of the usual OK handling keeps the dialog open when Enter gets this far.
    void OnOK() override { ++oks; }
    void OnCancel() override {}
    int oks = 0;
};

}  // namespace

TEST(CMyEditDialog, KeysReachTheOwnerThroughTheDialogManager)
{
    RecordingHost host;
    TestParent owner;
    ASSERT_TRUE(owner.CreateTopLevel(50, 50));
    FieldDialog dialog;
    ASSERT_TRUE(dialog.Create(0u, nullptr));
    CMyEdit field;
    ASSERT_TRUE(field.Create(WS_CHILD | WS_VISIBLE, CRect(10, 10, 110, 30), &dialog, 201));
    // The owner is a different window from the dialog, so a message found there was sent to
    // m_pOwner and not merely to the parent.
    field.m_pOwner = &owner;
    dialog.SetForegroundWindow();
    field.SetFocus();
    // The keys are posted, not sent: a sent message would go straight to the field and bypass the
    // message loop with its dialog handling.
    auto press = [&](UINT message, WPARAM key) {
        PostMessageA(field, message, key, 1);
        PumpUntil([] { return false; }, 30);
    };

    press(WM_KEYDOWN, VK_UP);
    press(WM_KEYDOWN, VK_DOWN);
    ASSERT_EQ(2, owner.Count(WM_ZAV_EDIT_UPDOWN));
    EXPECT_EQ(38, owner.messages[0].lParam);
    EXPECT_EQ(40, owner.messages[1].lParam);
    EXPECT_EQ(reinterpret_cast<WPARAM>(&field), owner.messages[0].wParam);

    // Typed "&" and "(" share the codes of Up and Down as characters: they are text, not keys.
    press(WM_CHAR, '(');
    press(WM_CHAR, '&');
    EXPECT_EQ(2, owner.Count(WM_ZAV_EDIT_UPDOWN));
    EXPECT_STREQ("(&", field.GetWindowText());

    // One press of Enter yields a key-down and a character, but the owner must hear of it once.
    press(WM_KEYDOWN, VK_RETURN);
    press(WM_CHAR, VK_RETURN);
    EXPECT_EQ(1, owner.Count(WM_ZAV_EDIT_ENTER));
    EXPECT_EQ(13, owner.messages.back().lParam);

    // Alt+Enter arrives as a system character.
    field.SendMessage(WM_SYSCHAR, VK_RETURN, 1 << 29);
    EXPECT_EQ(2, owner.Count(WM_ZAV_EDIT_ENTER));
    // Destroying the dialog also destroys the field's window while the field object and the owner
    // still exist.
    dialog.DestroyWindow();
}
