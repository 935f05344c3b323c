// The framework's headers bring the socket declarations, which must come before <windows.h>.
#include "CSeams.h"

#include "ControllerTestFixture.h"

#include "CLensControl.h"
#include "LensSteps.h"

#include <string>
#include <vector>

namespace {

// The view's side of the strip: the lens steps fired at the camera as the view fires them, the toggle
// and the auto-focus start counted.
class LensHost : public CLensControlHost {
public:
    // Only a reference is kept, so the action source has to outlive this host.
    explicit LensHost(ActionSource& actions) : m_Actions(actions) {}
    void OnFocusNear3() override { FireLensStep(m_Actions, LensStep::Near3); }
    void OnFocusNear2() override { FireLensStep(m_Actions, LensStep::Near2); }
    void OnFocusNear1() override { FireLensStep(m_Actions, LensStep::Near1); }
    void OnFocusFar1() override { FireLensStep(m_Actions, LensStep::Far1); }
    void OnFocusFar2() override { FireLensStep(m_Actions, LensStep::Far2); }
    void OnFocusFar3() override { FireLensStep(m_Actions, LensStep::Far3); }
    void OnLensControl() override { ++toggles; }
    void StartAutoFocus() override { ++autoFocusStarts; }
    CUiFont* LayoutFont(int) override { return nullptr; }

    int toggles = 0;
    int autoFocusStarts = 0;

private:
    ActionSource& m_Actions;
};

class LensControlTest : public ControllerTest {
protected:
    // Connects the simulated camera and starts the processor before any button can fire, then
    // creates the strip without a parent, sizes it and builds its buttons. The assertions end only
    // this method.
    void Open()
    {
        ConnectNewer();
        ASSERT_TRUE(controller.m_processor.Start());
        ASSERT_TRUE(strip.CreateIn(nullptr));
        strip.SetWindowPos(HWND_TOP, 0, 0, CLensControl::kWidth, CLensControl::kHeight, SWP_NOACTIVATE);
        strip.BuildControls();
    }
    // The window goes first, while the controller its buttons fire at still exists.
    void TearDown() override
    {
        strip.DestroyWindow();
        ControllerTest::TearDown();
    }
    static CString Caption(CWnd& window)
    {
        CString text;
        window.GetWindowText(text);
        return text;
    }

    // Members are built in this order and destroyed in reverse, so the strip never refers to a
    // host that is not there.
    LensHost host{source};
    CLensControl strip{host};
};

}  // namespace

TEST_F(LensControlTest, EachStepButtonDrivesTheLensThroughTheView)
{
    Open();
    const struct {
        int button;
        const char* caption;
        UINT id;
        // Far steps carry the near step's number plus 0x8000: "<" sends 0x1 and ">" sends 0x8001.
        // Only the ">" row expects a property set to 1 before the command and back to 0 after it.
        std::vector<std::string> calls;
    } rows[] = {
        {1, "<<<", 10030, {"SendCommand cam=1 cmd=0x103 param=0x3"}},
        {2, "<<", 10031, {"SendCommand cam=1 cmd=0x103 param=0x2"}},
        {3, "<", 10032, {"SendCommand cam=1 cmd=0x103 param=0x1"}},
        {4, ">", 10033, {"SetPropertyData cam=1 id=0x404 param=0 size=4 value=0x1",
                         "SendCommand cam=1 cmd=0x103 param=0x8001",
                         "SetPropertyData cam=1 id=0x404 param=0 size=4 value=0x0"}},
        {5, ">>", 10034, {"SendCommand cam=1 cmd=0x103 param=0x8002"}},
        {6, ">>>", 10035, {"SendCommand cam=1 cmd=0x103 param=0x8003"}},
    };
    for (const auto& row : rows) {
        CRoundButton2& button = strip.Button(row.button);
        EXPECT_EQ(Caption(button), row.caption);
        EXPECT_EQ(static_cast<UINT>(button.GetDlgCtrlID()), row.id);
        // Each row starts with an empty log, so calls of the row before cannot satisfy it.
        sim.ClearLog();
        button.SendMessage(BM_CLICK);
        ASSERT_TRUE(Sync()) << row.caption;
        const auto calls = Calls();
        // The count is compared as well as the order, so one call too many fails the row.
        EXPECT_EQ(calls.size(), row.calls.size()) << row.caption;
        EXPECT_TRUE(InOrder(calls, row.calls)) << row.caption;
    }
    EXPECT_EQ(host.toggles, 0);
}

TEST_F(LensControlTest, CloseAndAutoFocusReachTheViewAndSendNothing)
{
    Open();
    EXPECT_EQ(Caption(strip.Button(0)), "Start Auto Focus");
    EXPECT_EQ(strip.Button(0).GetDlgCtrlID(), 10051);
    EXPECT_EQ(Caption(strip.Button(7)), "X");
    EXPECT_EQ(strip.Button(7).GetDlgCtrlID(), 10036);
    sim.ClearLog();
    strip.Button(0).SendMessage(BM_CLICK);
    strip.Button(7).SendMessage(BM_CLICK);
    // Escape does not close a tool window behind its toggle's back.
    strip.SendMessage(WM_COMMAND, IDCANCEL, 0);
    // Syncing before the log is read gives a call fired by either click the chance to show up.
    ASSERT_TRUE(Sync());
    EXPECT_EQ(host.autoFocusStarts, 1);
    EXPECT_EQ(host.toggles, 1);
    EXPECT_TRUE(strip.IsWindow());
    EXPECT_TRUE(Calls().empty());

    // The buttons stand in one row inside the strip, "X" at its right edge.
    CRect client, close;
    strip.GetClientRect(&client);
    strip.Button(7).GetWindowRect(&close);
    // GetWindowRect answers in screen co-ordinates, which must be converted before they compare
    // with the client area.
    strip.ScreenToClient(&close);
    // The button has to begin within the last 40 pixels and, by the next check, end no further
    // than the edge.
    EXPECT_GT(close.left, client.right - 40);
    EXPECT_LE(close.right, client.right);
}
