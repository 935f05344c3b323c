// The drift-alignment panels against a recording host: what their buttons ask of the run, the drift
// field, and the button states and lines the run sets on them.
#include "CDarvPanel.h"
#include "CDarvPanelHost.h"
#include "UiTestSupport.h"
#include "ZavMessages.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

// Notes each request as text in call order. The drift is real state, because the panel reads it
// back after storing it; reading it is not recorded.
class FakeDarvPanelHost : public CDarvPanelHost {
public:
    void StartDarv(bool manual) override { calls.push_back(manual ? "start manual" : "start"); }
    void StopDarv() override { calls.push_back("stop"); }
    void NextDarvStep() override { calls.push_back("next"); }
    int DarvDriftSeconds() override { return drift; }
    void SetDarvDriftSeconds(int seconds) override
    {
        drift = seconds;
        calls.push_back("drift " + std::to_string(seconds));
    }
    void CloseDarvPanel(bool manual) override { calls.push_back(manual ? "close manual" : "close"); }
    CString ToolTipText(int) override { return CString("tip"); }
    CUiFont* LayoutFont(int) override { return nullptr; }

    int drift = 120;
    std::vector<std::string> calls;
};

using Calls = std::vector<std::string>;

class CDarvPanelWindow : public ::testing::Test {
protected:
    // The parent window must exist before Open, which creates the panel inside it.
    void SetUp() override { ASSERT_TRUE(m_Parent.CreateTopLevel()); }
    // Must run before Click, Enabled or States, which use m_Panel unchecked. The host's canned
    // state, such as the drift, should be set before this call if the panel is to show it from the
    // start.
    CDarvPanel& Open(CDarvPanel::Kind kind)
    {
        m_Panel = std::make_unique<CDarvPanel>(m_Host, kind);
        EXPECT_TRUE(m_Panel->CreateIn(&m_Parent));
        return *m_Panel;
    }
    // The command goes straight to the panel and not through the button, so it arrives even if the
    // button is disabled. SendMessage returns after the handler has run, so the host's calls can
    // be checked at once.
    void Click(UINT id) { m_Panel->SendMessage(WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), 0); }
    // A missing control has a null handle and reads as disabled, so tests check presence
    // separately with GetDlgItem.
    bool Enabled(UINT id) { return IsWindowEnabled(GetDlgItem(m_Panel->m_hWnd, id)) != FALSE; }
    // The set-up controls, Stop and Next, enabled or not, in that order.
    std::vector<bool> States(bool manual)
    {
        std::vector<bool> states;
        for (UINT id : {CDarvPanel::IdAzimuth, CDarvPanel::IdAltitude, CDarvPanel::IdStart})
            states.push_back(Enabled(id));
        // The fourth entry depends on the panel kind: Next on the manual one, the drift field on
        // the automatic one. Stop comes fifth.
        states.push_back(manual ? Enabled(CDarvPanel::IdNext) : Enabled(CDarvPanel::IdDrift));
        states.push_back(Enabled(CDarvPanel::IdStop));
        return states;
    }

    TestParent m_Parent;
    FakeDarvPanelHost m_Host;
    // Declared last so that it is destroyed first, while the host and the parent window still
    // exist.
    std::unique_ptr<CDarvPanel> m_Panel;
};

TEST_F(CDarvPanelWindow, AutomaticPanelStartsAndStopsTheRunAndFollowsItsState)
{
    CDarvPanel& panel = Open(CDarvPanel::kAutomatic);
    EXPECT_EQ(States(false), (std::vector<bool>{true, true, true, true, false})) << "idle";
    EXPECT_STREQ(panel.PromptText(), "Next: Az or Alt");
    EXPECT_STREQ(panel.DriftText(), "120");
    EXPECT_EQ(GetDlgItem(panel.m_hWnd, CDarvPanel::IdNext), nullptr) << "the manual panel's";

    Click(CDarvPanel::IdStart);
    // The fake host only records "start", so the test itself plays the run's part and reports the
    // new button state.
    panel.EnableButtons(true);
    EXPECT_EQ(States(false), (std::vector<bool>{false, false, false, false, true})) << "running";
    Click(CDarvPanel::IdStop);
    panel.EnableButtons(false);
    EXPECT_EQ(States(false), (std::vector<bool>{true, true, true, true, false}));
    Click(CDarvPanel::IdClose);
    SendMessage(panel.m_hWnd, WM_COMMAND, IDCANCEL, 0);   // Escape
    EXPECT_EQ(m_Host.calls, (Calls{"start", "stop", "close", "close"}));
}

// Clicking the chosen option again must leave it chosen: the two behave as radio buttons, not as
// toggles.
TEST_F(CDarvPanelWindow, AzimuthOrAltitudeIsOneChoiceAzimuthFirst)
{
    CDarvPanel& panel = Open(CDarvPanel::kAutomatic);
    EXPECT_FALSE(panel.AltitudeChosen());
    Click(CDarvPanel::IdAltitude);
    EXPECT_TRUE(panel.AltitudeChosen());
    Click(CDarvPanel::IdAltitude);
    EXPECT_TRUE(panel.AltitudeChosen());
    Click(CDarvPanel::IdAzimuth);
    EXPECT_FALSE(panel.AltitudeChosen());
    EXPECT_TRUE(m_Host.calls.empty()) << "choosing starts nothing";
}

// The cases share one panel, so each starts from the value the previous one left. "0" and the
// empty text are refused and the field returns to 90; "0240" is stored as 240 and shown without
// its leading zero.
TEST_F(CDarvPanelWindow, TypedDriftIsStoredWholeSecondsAboveZeroOnly)
{
    CDarvPanel& panel = Open(CDarvPanel::kAutomatic);
    HWND field = GetDlgItem(panel.m_hWnd, CDarvPanel::IdDrift);
    ASSERT_NE(field, nullptr);
    struct Case {
        const char* typed;
        int stored;
        const char* shown;
    } cases[] = {{"90", 90, "90"}, {"0", 90, "90"}, {"", 90, "90"}, {"0240", 240, "240"}, {"240", 240, "240"}};
    for (const Case& c : cases) {
        SetWindowTextA(field, c.typed);
        // Setting the text alone stores nothing; this message, with the field's handle in WPARAM,
        // is what commits it.
        panel.SendMessage(WM_ZAV_EDIT_COMMITTED, reinterpret_cast<WPARAM>(field), 0);
        EXPECT_EQ(m_Host.drift, c.stored) << '"' << c.typed << '"';
        EXPECT_STREQ(panel.DriftText(), c.shown) << '"' << c.typed << '"';
    }
    EXPECT_EQ(m_Host.calls, (Calls{"drift 90", "drift 240"})) << "an unchanged value is not saved again";

    // A drift typed and not yet committed counts for the run that Start begins.
    SetWindowTextA(field, "60");
    Click(CDarvPanel::IdStart);
    // The order matters: "drift 60" has to precede "start", or the run would begin with the old
    // 240.
    EXPECT_EQ(m_Host.calls, (Calls{"drift 90", "drift 240", "drift 60", "start"}));
}

TEST_F(CDarvPanelWindow, ManualPanelHasNextOnlyWhenTheRunAsksForIt)
{
    CDarvPanel& panel = Open(CDarvPanel::kManual);
    EXPECT_EQ(GetDlgItem(panel.m_hWnd, CDarvPanel::IdDrift), nullptr) << "the automatic panel's";
    EXPECT_EQ(States(true), (std::vector<bool>{true, true, true, false, false})) << "idle";
    Click(CDarvPanel::IdStart);
    panel.EnableButtons(true);
    EXPECT_EQ(States(true), (std::vector<bool>{false, false, false, false, true})) << "running";
    panel.EnableNext(true);
    EXPECT_TRUE(Enabled(CDarvPanel::IdNext));
    Click(CDarvPanel::IdNext);
    // The run is still marked as running; the repeated call matters only for its side effect on
    // Next.
    panel.EnableButtons(true);
    EXPECT_FALSE(Enabled(CDarvPanel::IdNext)) << "the buttons' reset takes next away";

    panel.ShowPrompt("Next: Move West");
    panel.ShowCountdown("060\" W");
    EXPECT_STREQ(panel.PromptText(), "Next: Move West");
    EXPECT_STREQ(panel.CountdownText(), "060\" W");
    // An empty string is how the countdown line is cleared.
    panel.ShowCountdown("");
    EXPECT_STREQ(panel.CountdownText(), "");
    Click(CDarvPanel::IdStop);
    Click(CDarvPanel::IdClose);
    EXPECT_EQ(m_Host.calls, (Calls{"start manual", "next", "stop", "close manual"}));
}

}  // namespace
