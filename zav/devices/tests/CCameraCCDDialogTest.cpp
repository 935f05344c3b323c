// The CCD camera panel in a real window under the display, with its controller on an in-process
// simulated camera whose clock the test holds, and a fake view.
#include "CCameraCCD.h"
#include "CCameraCCDDialog.h"
#include "CLayoutTable.h"
#include "CSeams.h"
#include "CcdTestHost.h"
#include "SimCamera.h"
#include "SimFixture.h"

#include <gtest/gtest.h>

namespace {

// Checks where each action on the CCD panel ends up: in a driver call, a stored setting, a command
// to the view or a text on a control. FakePanelHost takes the view's part and records what the
// panel tells it, the journal holds what the driver was told, and a responder records the
// questions asked and gives back the fixture's answer. The window tests call Build first and
// ConnectCamera second, since connecting also enables controls that exist only once the panel is
// built. The two CcdPanelRules tests call static functions and need no window.
class FakePanelHost : public CCameraCCDDialogHost {
public:
    CAppSettings& Settings() override { return settings; }
    void SaveConfiguration() override { ++configurationSaves; }
    void SaveProfileSettings() override { ++profileSaves; }
    CLayoutTable& Layout() override { return layout; }
    CString ToolTipText(const char* key) override { return key; }
    CCameraCCD* CcdCamera() override { return camera; }
    bool CcdConnected() override { return connected; }
    void OnConnectCamera() override { commands.push_back("connect"); }
    void OnStartPlan() override { commands.push_back("start"); }
    void OnStop() override { commands.push_back("stop"); }
    void OnPlansEditor() override { commands.push_back("editor"); }
    LRESULT OnDropListSelect(UINT id, int index) override
    {
        commands.push_back("drop " + std::to_string(id) + " " + std::to_string(index));
        // Differs from the 1 the panel returns for its own binning list, so a test can tell that
        // the view's answer was passed back.
        return 7;
    }
    void OnDriverSettingsOpen(bool open) override { commands.push_back(open ? "settings open" : "settings closed"); }
    int PreviewModeSetting() override { return previewSetting; }
    void SetPreviewMode(int mode) override { previewMode = mode; }
    void SetDslrObjectName(const CString& text) override { dslrObject = text; }
    void SetDslrBulbSeconds(const CString& text) override { dslrBulb = text; }
    bool RunnerIdle() override { return idle; }
    bool RunningStepFrames(int& done, int& count) override
    {
        done = 1;
        count = 2;
        return true;
    }
    void SelectCurrentPlanRow() override { ++rowSelections; }

    CAppSettings settings;
    CLayoutTable layout;
    // Borrowed from the fixture, which owns the controller and sets this together with connected.
    CCameraCCD* camera = nullptr;
    bool connected = false;
    int previewSetting = 0;
    // Starts at -1, so the 2 a test expects can only come from a call to SetPreviewMode.
    int previewMode = -1;
    bool idle = true;
    int configurationSaves = 0;
    int profileSaves = 0;
    int rowSelections = 0;
    CString dslrObject, dslrBulb;
    std::vector<std::string> commands;
};

class ViewWindow : public CWnd {
public:
    ViewWindow() { CreateEx(0, nullptr, "view", WS_POPUP | WS_VISIBLE, 0, 0, 900, 900, nullptr, nullptr); }
};

class CcdPanelTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The answer is read when a question comes, not when the responder is set, so a test can
        // change it between two actions.
        CSeams::SetResponder([this](const char*, const char* text, UINT) {
            asked.push_back(text);
            return answer;
        });
    }
    void TearDown() override
    {
        // The panel goes first because it reaches the controller through the host's plain pointer,
        // which dangles once the camera is gone. The responder holds this fixture's address, so it
        // must be dropped before the fixture ends.
        panel.reset();
        camera.reset();
        CSeams::Reset();
    }

    void Build()
    {
        panel = std::make_unique<CCameraCCDDialog>(host);
        ASSERT_TRUE(panel->CreatePanel(&view));
        // Same 900 by 900 as the parent window, so the layout works with the panel's real
        // surroundings.
        host.layout.m_Container = CRect(0, 0, 900, 900);
        host.layout.SetAnchors(CCameraCCDDialog::kPanelSlot, -1, 0, 0, -1, -1, -1, -1);
        host.layout.AddExistingWindow(CCameraCCDDialog::kPanelSlot, panel.get(), 420, 600, 1);
        panel->CreateControls();
    }

    // A connected controller on the simulated camera, as the view leaves it after a connect.
    void ConnectCamera(SimKnobs knobs = SimKnobs())
    {
        // The simulator writes into the fixture's journal, which is how JournalHas sees the driver
        // calls.
        sim = std::make_unique<SimRef<SimCamera>>(new SimCamera(std::move(knobs), journal));
        (*sim)->SetClockForTest(clock.Function());
        camera = std::make_unique<CCameraCCD>(&cameraHost);
        // The wrapper is handed the simulator directly instead of creating a driver by ProgID.
        // Binding, connecting and reading follow in this order because each works on what the step
        // before has set up.
        camera->m_pCamera->AttachDispatchForTest(sim->get());
        COMAccessorBase::BindAll(*camera->m_pCamera);
        camera->m_pCamera->Connect();
        // Must be set before ReadProperties, because an interface-1 camera takes its name from the
        // ProgID.
        camera->m_ProgId = "ZAVSim.Camera";
        camera->ReadProperties();
        camera->m_Connected = true;
        host.camera = camera.get();
        host.connected = true;
        // Drops the calls made while connecting, so the tests find only those their own actions
        // cause.
        journal->Clear();
        // The view enables the driver's controls on connect.
        if (panel) {
            panel->m_Settings.EnableWindow(TRUE);
            panel->m_Cooler.EnableWindow(TRUE);
        }
    }

    void AddBinningRows()
    {
        CDropList* list = panel->m_Binning.GetList();
        // The heading takes row 0, so row 1 is 1x1 and row 2 is 2x2.
        list->AddDropItem("Binning", 0, 0, 0);
        for (int bin = 1; bin <= 2; ++bin) {
            CString text;
            text.Format("%dx%d", bin, bin);
            // The binning is packed into the two low bytes of the item data: 2x2 gives 2 | 512 =
            // 514.
            list->SetItemData(list->AddDropItem(text, 0, 0, 0), static_cast<DWORD_PTR>(bin | bin << 8));
        }
    }

    bool JournalHas(const std::string& text)
    {
        // Matches any part of a line, so "PUT BinX" without a value finds a write of whatever
        // binning, which the negative checks rely on.
        for (const std::string& line : journal->Lines())
            if (line.find(text) != std::string::npos)
                return true;
        return false;
    }

    // With 1 the panel goes on with what it asked about, with 0 it drops the action.
    int answer = 1;
    std::vector<std::string> asked;
    std::shared_ptr<SimJournal> journal = std::make_shared<SimJournal>();
    ManualClock clock;
    std::unique_ptr<SimRef<SimCamera>> sim;
    CcdTestHost cameraHost;
    std::unique_ptr<CCameraCCD> camera;
    FakePanelHost host;
    // Declared before the panel, its child window, so it is also destroyed after it.
    ViewWindow view;
    std::unique_ptr<CCameraCCDDialog> panel;
};

TEST_F(CcdPanelTest, IsBuiltWithTheCameraControlsOffAndThePreviewModeChosen)
{
    // The setting 2 must show up twice: as the text "On (1:1)" on the list and as the mode handed
    // back to the host.
    host.previewSetting = 2;
    host.settings.m_MainPrefix = "M42";
    Build();
    for (CWnd* control : std::initializer_list<CWnd*>{&panel->m_Stop, &panel->m_Start, &panel->m_Settings,
                                                      &panel->m_Set, &panel->m_TargetTemperature, &panel->m_Cooler,
                                                      &panel->m_Binning, &panel->m_Exposure})
        EXPECT_FALSE(control->IsWindowEnabled());
    EXPECT_TRUE(panel->m_Connect.IsWindowEnabled());
    EXPECT_EQ(panel->m_Cooler.GetWindowText(), "Cooler: N/A");
    EXPECT_EQ(panel->m_PlanChoice.GetWindowText(), "Plan : No selected plan!");
    EXPECT_EQ(panel->m_Preview.GetWindowText(), "Image Preview : On (1:1)");
    EXPECT_EQ(host.previewMode, 2);
    EXPECT_EQ(panel->m_ObjectName.GetWindowText(), "M42");
    EXPECT_EQ(panel->m_CameraCaption.m_Caption, "");
    EXPECT_GT(host.layout.Slot(90).RectHeight(), 0);
}

TEST_F(CcdPanelTest, ButtonsAndOtherChoicesGoToTheView)
{
    Build();
    // Real click messages, so the panel's message handling is tested too. The order of the ids
    // matches the expected commands: connect, start, stop, editor.
    for (UINT id : {15008u, 15004u, 15005u, 15007u})
        panel->SendMessage(WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), 0);
    // A list the panel does not handle itself goes to the view with its id and row, and the view's
    // result comes back.
    EXPECT_EQ(panel->OnDropListSelect(15020, 3), 7);
    EXPECT_EQ(host.commands, (std::vector<std::string>{"connect", "start", "stop", "editor", "drop 15020 3"}));
}

TEST_F(CcdPanelTest, BinningChangesOnlyWhileTheCameraIsIdle)
{
    Build();
    ConnectCamera(KnobsOf({{"CameraXSize", "40"}, {"CameraYSize", "30"}}));
    AddBinningRows();
    CDropList* list = panel->m_Binning.GetList();

    // The clock stands still from here on, so the camera stays in its 10-second exposure.
    ASSERT_TRUE(camera->StartExposure(10.0, true));
    // The row is moved by hand, as a user's pick would leave it, so that the refusal has something
    // to put back.
    list->SetCurSel(2);
    EXPECT_EQ(panel->OnDropListSelect(15011, 2), 1);
    EXPECT_FALSE(JournalHas("PUT BinX"));
    // A refused change returns the list to the camera's real binning, 1x1 in row 1.
    EXPECT_EQ(list->GetCurSel(), 1);
    EXPECT_EQ(panel->m_Binning.GetWindowText(), "Bin: 1x1");

    // Moves the clock past the end of the exposure, after which the same choice is accepted.
    clock.now += 20000;
    list->SetCurSel(2);
    panel->OnDropListSelect(15011, 2);
    EXPECT_TRUE(JournalHas("PUT BinX VT_I2:2"));
    // The sensor is 40 wide, so binning by 2 leaves 40 / 2 = 20.
    EXPECT_EQ(camera->m_NumX, 20);
    EXPECT_EQ(panel->m_Binning.GetWindowText(), "Bin: 2x2");
}

TEST_F(CcdPanelTest, CoolerOffAsksFirstAndAFailureShowsTheCameraState)
{
    Build();
    ConnectCamera();
    CDropList* list = panel->m_Cooler.GetList();
    // Row 1 is On and row 2 is Off. Switching on asks nothing, as the single question counted
    // further down shows.
    list->SetCurSel(1);
    panel->OnDropListSelect(15060, 1);
    EXPECT_EQ(panel->m_Cooler.GetWindowText(), "Cooler: On");

    // Declining the warning must stop the change before it reaches the driver.
    answer = 0;
    list->SetCurSel(2);
    journal->Clear();
    panel->OnDropListSelect(15060, 2);
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(asked[0], CCameraCCDDialog::kCoolerWarning);
    EXPECT_FALSE(JournalHas("PUT CoolerOn"));
    EXPECT_TRUE(camera->m_CoolerOn);

    // Now the question is accepted but the driver fails the write. The list goes back to row 1,
    // and the text with a blank before the colon is the one written when the camera's state is
    // shown again.
    answer = 1;
    (*sim)->Knobs().Set("Fail.CoolerOn", "0x80004005");
    panel->OnDropListSelect(15060, 2);
    EXPECT_EQ(list->GetCurSel(), 1);
    EXPECT_EQ(panel->m_Cooler.GetWindowText(), "Cooler : On");
}

TEST_F(CcdPanelTest, SetPointInFahrenheitIsStoredInTenthsOfCelsius)
{
    // A 1 here means that temperatures are typed and shown in Fahrenheit.
    host.settings.m_TemperaturesCorF = 1;
    Build();
    ConnectCamera();
    // 14 °F is (14 - 32) * 5 / 9 = -10 °C: stored as -100 tenths, sent to the driver as -10 and
    // written back to the field as 14.0.
    panel->m_TargetTemperature.SetWindowText("14");
    panel->SendMessage(WM_COMMAND, MAKEWPARAM(15062, BN_CLICKED), 0);
    EXPECT_EQ(host.settings.m_CCDSetTemp, -100);
    EXPECT_EQ(host.configurationSaves, 1);
    EXPECT_TRUE(JournalHas("PUT SetCCDTemperature VT_R8:-10"));
    EXPECT_EQ(panel->m_TargetTemperature.GetWindowText(), "14.0");

    // Blanks alone count as no entry: the panel asks for a value, and the number of saves stays at
    // 1.
    panel->m_TargetTemperature.SetWindowText("  ");
    panel->OnSetPoint();
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(asked[0], "Please enter the cooler set point!");
    EXPECT_EQ(host.configurationSaves, 1);
}

TEST_F(CcdPanelTest, DriverSettingsLeaveAnInterfaceOneCameraWithoutProgIdAndName)
{
    Build();
    panel->OnSettings();
    EXPECT_TRUE(asked.empty()) << "nothing without a connected camera";
    ConnectCamera(KnobsOf({{"InterfaceVersion", "1"}}));
    ASSERT_EQ(camera->m_CameraName, "ZAVSim.Camera");
    // Locked while a plan or live view runs: a command that still arrives is refused.
    panel->m_Settings.EnableWindow(FALSE);
    panel->OnSettings();
    EXPECT_TRUE(asked.empty());
    panel->m_Settings.EnableWindow(TRUE);
    // A declined question keeps the driver's dialog from opening, yet the view is still told of an
    // opening and a closing.
    answer = 0;
    panel->OnSettings();
    EXPECT_FALSE(JournalHas("SetupDialog"));
    answer = 1;
    panel->OnSettings();
    EXPECT_TRUE(JournalHas("CALL SetupDialog"));
    // The view hears of both runs, the cancelled one too, so that it holds and gives back its controls.
    EXPECT_EQ(host.commands,
              (std::vector<std::string>{"settings open", "settings closed", "settings open", "settings closed"}));
    // The reset empties the ProgID, and an interface-1 camera is named by its ProgID.
    EXPECT_EQ(camera->m_ProgId, "");
    EXPECT_EQ(camera->m_CameraName, "");
    // The camera still counts as interface one, which is why its name follows the emptied ProgID.
    EXPECT_EQ(camera->m_InterfaceVersion, 1);
}

TEST_F(CcdPanelTest, BulbSecondsAndObjectNameGoToTheSettingsAndTheDslrPanel)
{
    Build();
    ConnectCamera(KnobsOf({{"ExposureMin", "0.001"}}));
    // Below the camera's minimum of 0.001. The setting keeps the text as typed, the field shows
    // the minimum, and the DSLR panel gets its own smallest value, 1.
    panel->m_BulbSeconds.SetWindowText("0.0001");
    panel->OnEditCommitted(&panel->m_BulbSeconds);
    EXPECT_EQ(host.settings.m_BulbSec, "0.0001");
    EXPECT_EQ(panel->m_BulbSeconds.GetWindowText(), "0.001");
    EXPECT_EQ(host.dslrBulb, "1");

    panel->m_ObjectName.SetWindowText("M 31");
    panel->OnEditCommitted(&panel->m_ObjectName);
    EXPECT_EQ(host.settings.m_MainPrefix, "M 31");
    EXPECT_EQ(host.dslrObject, "M 31");
    // One profile save for each of the two committed fields.
    EXPECT_EQ(host.profileSaves, 2);
}

TEST(CcdPanelRules, BulbTexts)
{
    // The CCD text is raised to the camera's minimum, so 0.0001 becomes 0.001. An interface-1
    // camera with minimum 0 gets 1 for a typed 0, while 30 stays. The DSLR text is in whole
    // seconds of at least 1, cut and not rounded: 2.7 gives 2.
    struct Case {
        const char* typed;
        int version;
        double minimum;
        const char* ccd;
        const char* dslr;
    } cases[] = {
        {"0.0001", 2, 0.001, "0.001", "1"},
        {"2.7", 2, 0.001, "2.7", "2"},
        {"0", 1, 0.0, "1", "1"},
        {"30", 1, 0.0, "30", "30"},
    };
    for (const Case& test : cases) {
        EXPECT_EQ(CCameraCCDDialog::CcdBulbText(test.typed, test.version, test.minimum), test.ccd) << test.typed;
        EXPECT_EQ(CCameraCCDDialog::DslrBulbText(atof(test.typed)), test.dslr) << test.typed;
    }
}

TEST(CcdPanelRules, ProgressLineEndsWithTheFramesDoneAndNeverForAStepOfNoFrames)
{
    int x = -1;
    // One frame of four on a line from 10 to 110: 10 + 100 * 1 / 4 = 35.
    EXPECT_TRUE(CCameraCCDDialog::ProgressLineEnd(10, 110, 1, 4, x));
    EXPECT_EQ(x, 35);
    // A step of no frames has no share to work out, so the function returns false instead of
    // dividing by zero.
    EXPECT_FALSE(CCameraCCDDialog::ProgressLineEnd(10, 110, 1, 0, x));
}

TEST_F(CcdPanelTest, ClickOnTheStepListWhileAPlanRunsKeepsTheRunningStep)
{
    Build();
    NMHDR click{panel->m_PlanSteps.m_hWnd, 15003, static_cast<UINT>(NM_CLICK)};
    // While a plan runs, a click makes the panel ask the view to select the current plan row
    // again.
    host.idle = false;
    EXPECT_EQ(panel->SendMessage(WM_NOTIFY, 15003, reinterpret_cast<LPARAM>(&click)), 0);
    EXPECT_EQ(host.rowSelections, 1);
    host.idle = true;
    panel->SendMessage(WM_NOTIFY, 15003, reinterpret_cast<LPARAM>(&click));
    // Still 1: with the runner idle, the row the user clicked is left alone.
    EXPECT_EQ(host.rowSelections, 1);
}

}  // namespace
