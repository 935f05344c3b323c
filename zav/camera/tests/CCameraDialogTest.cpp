// The DSLR camera panel in a real window under the display, with a fake view.
#include "CCameraDialog.h"
#include "CLayoutTable.h"
#include "CWinApp.h"
#include "ZavMessages.h"

#include <gtest/gtest.h>

#include <commctrl.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

// Stands in for the view: settings are answered from fields, and callbacks are recorded as text in
// the order they arrive, so a test can compare a whole sequence at once. The fields must be set
// before Build, since the panel asks for them while it is being built.
class FakePanelHost : public CCameraDialogHost {
public:
    CLayoutTable& Layout() override { return layout; }
    // The key itself serves as the tip, so a test can tell which key a control asked for without
    // any translated text.
    CString ToolTipText(const char* key) override { return key; }
    void SplashText(const char* text) override { splash.push_back(text); }
    int AntiVibrationSetting() override { return antiVibration; }
    int ImageDestSetting() override { return imageDest; }
    int PreviewSetting() override { return preview; }
    CString LongExposureSetting() override { return longExposure; }
    CString BulbSecondsSetting() override { return "30"; }
    CString ObjectNameSetting() override { return "M42"; }
    void SetStatusExpanded(bool value) override { expanded = value; }
    void OnConnectCamera() override { commands.push_back("connect"); }
    void OnStartPlan() override { commands.push_back("start"); }
    void OnStop() override { commands.push_back("stop"); }
    void OnPlansEditor() override { commands.push_back("editor"); }
    void OnDropListSelect(UINT id, int index) override
    {
        commands.push_back("drop " + std::to_string(id) + " " + std::to_string(index));
    }
    void FillPlanList() override { commands.push_back("plans"); }
    void ObjectNameCommitted(const CString& text) override { committed.push_back("object " + std::string(text)); }
    void BulbSecondsCommitted(const CString& text) override { committed.push_back("bulb " + std::string(text)); }
    bool RunnerIdle() override { return idle; }
    // Reports one of two frames done whatever the test does, so the counts are valid and the
    // second is not zero.
    bool RunningStepFrames(int& done, int& count) override
    {
        done = 1;
        count = 2;
        return true;
    }
    void SelectCurrentPlanRow() override { ++rowSelections; }

    CLayoutTable layout;
    int antiVibration = 0;
    int imageDest = 0;
    int preview = 0;
    CString longExposure;
    bool expanded = false;
    bool idle = true;
    int rowSelections = 0;
    std::vector<std::string> splash, commands, committed;
};

class ViewWindow : public CWnd {
public:
    ViewWindow() { CreateEx(0, nullptr, "view", WS_POPUP | WS_VISIBLE, 0, 0, 900, 900, nullptr, nullptr); }
};

// The panel is declared last and so destroyed first, while the window it lies in and the host it
// refers to still exist.
class DslrPanelTest : public ::testing::Test {
protected:
    void Build()
    {
        panel = std::make_unique<CCameraDialog>(host);
        ASSERT_TRUE(panel->CreatePanel(&view));
        // The layout needs its container and the slot's anchors before the panel is added, and the
        // panel must be in its slot before BuildControls places the controls inside it.
        host.layout.m_Container = CRect(0, 0, 900, 900);
        host.layout.SetAnchors(CCameraDialog::kPanelSlot, -1, 0, 0, -1, -1, -1, -1);
        host.layout.AddExistingWindow(CCameraDialog::kPanelSlot, panel.get(), 420, 600, 1);
        panel->BuildControls();
    }
    static std::vector<std::pair<std::string, LONG_PTR>> Rows(CDropButton& button)
    {
        std::vector<std::pair<std::string, LONG_PTR>> rows;
        CDropList* list = button.GetList();
        // A button without a list gives no rows instead of failing, so a test that needs rows has
        // to check their number before it indexes them.
        for (int row = 0; list && row < list->GetCount(); ++row) {
            CString text;
            list->GetText(row, text);
            rows.emplace_back(text.GetString(), static_cast<LONG_PTR>(list->GetItemData(row)));
        }
        return rows;
    }

    FakePanelHost host;
    ViewWindow view;
    std::unique_ptr<CCameraDialog> panel;
};

}  // namespace

TEST_F(DslrPanelTest, IsBuiltWithTheCameraControlsOffAndTheStoredChoicesShown)
{
    host.antiVibration = 3;
    host.imageDest = 1;
    host.preview = 1;
    Build();
    // These controls need a camera, and none is connected after building. The second group works
    // without one.
    for (CWnd* control : std::initializer_list<CWnd*>{&panel->m_Stop, &panel->m_Start, &panel->m_WhiteBalance,
                                                      &panel->m_ImageDest, &panel->m_Quality, &panel->m_Iso,
                                                      &panel->m_Exposure, &panel->m_Aperture})
        EXPECT_FALSE(control->IsWindowEnabled());
    for (CWnd* control : std::initializer_list<CWnd*>{&panel->m_Connect, &panel->m_Edit, &panel->m_PlanChoice,
                                                      &panel->m_LongExposure, &panel->m_AntiVibration,
                                                      &panel->m_Preview, &panel->m_BulbSeconds, &panel->m_ObjectName})
        EXPECT_TRUE(control->IsWindowEnabled());
    EXPECT_EQ(panel->GetWindowText(), "Camera");
    EXPECT_EQ(panel->m_PlanChoice.GetWindowText(), "Plan : No selected plan!");
    EXPECT_EQ(panel->m_LongExposure.GetWindowText(), "Long Exp. Control : Virtual");
    EXPECT_EQ(panel->m_AntiVibration.GetWindowText(), "Anti Vibration Pause : 3s");
    EXPECT_EQ(panel->m_ImageDest.GetWindowText(), "Image Dest: PC");
    EXPECT_EQ(panel->m_Preview.GetWindowText(), "Image Preview : Off");
    EXPECT_FALSE(host.expanded);
    EXPECT_EQ(panel->m_Quality.GetWindowText(), "Qlty: N/A");
    EXPECT_EQ(panel->BulbSecondsText(), "30");
    EXPECT_EQ(panel->ObjectNameText(), "M42");
    // The texts are compared as one vector, which fixes their order and number as well as their
    // wording.
    EXPECT_EQ(host.splash, (std::vector<std::string>{"Loading all saved Plans...", "Initializing User Interface.......",
                                                     "Checking COM Ports...", "Initializing User Interface......"}));
    EXPECT_EQ(host.commands, std::vector<std::string>{"plans"}) << "nothing stored: no trigger is set up";
    const auto quality = Rows(panel->m_Quality);
    // A header row with the value -1 and seven qualities numbered 0 to 6.
    ASSERT_EQ(quality.size(), 8u);
    EXPECT_EQ(quality[0], (std::pair<std::string, LONG_PTR>{"Quality ", -1}));
    EXPECT_EQ(quality[7], (std::pair<std::string, LONG_PTR>{"R2L", 6}));
    const auto triggers = Rows(panel->m_LongExposure);
    // The machine's own serial ports are listed between Virtual and the cables, so their number is
    // unknown. Five rows are certain: the header, Virtual and three cables. The cables are
    // therefore counted from the end.
    ASSERT_GE(triggers.size(), 5u);
    EXPECT_EQ(triggers[0].first, "COM Port");
    EXPECT_EQ(triggers[1], (std::pair<std::string, LONG_PTR>{"Virtual", 0}));
    EXPECT_EQ(triggers[triggers.size() - 3], (std::pair<std::string, LONG_PTR>{"DSUSB", -1}));
    EXPECT_EQ(triggers[triggers.size() - 2], (std::pair<std::string, LONG_PTR>{"DSUSB2", -2}));
    EXPECT_EQ(triggers.back(), (std::pair<std::string, LONG_PTR>{"Quarn Audio Trigger", -3}));
    EXPECT_EQ(Rows(panel->m_AntiVibration).size(), 27u);
    EXPECT_EQ(::SendMessageA(panel->m_PlanSteps.GetHeaderCtrl(), HDM_GETITEMCOUNT, 0, 0), 6);
}

TEST_F(DslrPanelTest, ADropDownsTipShowsOverItsButtonItsPopupAndItsList)
{
    Build();
    // The tooltip windows of this thread (the panel's among them).
    std::vector<HWND> tips;
    // Tooltips are top-level windows, so listing the thread's windows finds them where a search
    // through the panel's children would not. The callback can't capture anything; the vector
    // reaches it through the LPARAM.
    EnumThreadWindows(GetCurrentThreadId(), [](HWND window, LPARAM param) -> BOOL {
        char name[64] = {};
        GetClassNameA(window, name, sizeof name);
        if (strcmp(name, TOOLTIPS_CLASSA) == 0)
            reinterpret_cast<std::vector<HWND>*>(param)->push_back(window);
        return TRUE;
    }, reinterpret_cast<LPARAM>(&tips));
    // The text of the tool `window` has in a tooltip ("" when it has none).
    const auto tipOf = [&tips](HWND window) {
        for (HWND tip : tips) {
            char text[80] = {};
            TTTOOLINFOA tool{};
            tool.cbSize = sizeof(tool);
            // A tooltip knows a tool by its owner window and its id together. The lookup uses the
            // window's parent as owner and its handle as id, so it finds a tool registered in that
            // form.
            tool.hwnd = ::GetParent(window);
            tool.uId = reinterpret_cast<UINT_PTR>(window);
            tool.lpszText = text;
            // The message returns FALSE for a tool this tooltip doesn't have, and the search moves
            // on to the next one. On success the text has been copied into the buffer above.
            if (SendMessageA(tip, TTM_GETTOOLINFOA, 0, reinterpret_cast<LPARAM>(&tool)))
                return std::string(text);
        }
        return std::string();
    };
    const std::pair<CDropButton*, const char*> dropDowns[] = {
        {&panel->m_PlanChoice, "Plans"}, {&panel->m_LongExposure, "LongExp"}, {&panel->m_Preview, "ImagePreview"},
        {&panel->m_Iso, "ISO"}, {&panel->m_Aperture, "Aperture"}};
    for (const auto& [button, key] : dropDowns) {
        SCOPED_TRACE(key);
        ASSERT_NE(button->m_pPopup, nullptr);
        ASSERT_NE(button->GetList(), nullptr);
        // The popup and its list are windows of their own and receive the mouse themselves, so the
        // tip has to be registered for them as well as for the button.
        EXPECT_EQ(tipOf(button->m_hWnd), key);
        EXPECT_EQ(tipOf(button->m_pPopup->m_hWnd), key);
        EXPECT_EQ(tipOf(button->GetList()->m_hWnd), key);
    }
}

TEST_F(DslrPanelTest, AStoredCableIsSetUpWhileBuildingAndAVanishedPortIsNot)
{
    host.longExposure = "DSUSB";
    Build();
    EXPECT_EQ(host.splash[3], "Connecting to DSUSB...");
    // The stored name is turned into its row value, -1 for DSUSB, and reported as if the user had
    // chosen that row. It comes after the plan list has been filled.
    EXPECT_EQ(host.commands, (std::vector<std::string>{"plans", "drop 10018 -1"}));
    EXPECT_EQ(CCameraDialog::ChosenData(panel->m_LongExposure, 0), -1);

    // The old panel goes before a new one is made in the same view. The host lives on and its
    // record would otherwise still hold the first build's commands.
    panel.reset();
    host.commands.clear();
    // Relies on the test machine having no port of this name. The choice then falls back to
    // Virtual, whose value is 0, and no selection is reported.
    host.longExposure = "COM77";
    Build();
    EXPECT_EQ(host.commands, std::vector<std::string>{"plans"});
    // Both ChosenData checks expect something other than the second argument they pass, so a
    // function that merely handed it back would fail.
    EXPECT_EQ(CCameraDialog::ChosenData(panel->m_LongExposure, 9), 0);
}

TEST_F(DslrPanelTest, OnlyAClickOfStartStartsAPlan)
{
    Build();
    // Start is disabled after building, and a disabled button would ignore the click sent further
    // down.
    panel->m_Start.EnableWindow(TRUE);
    // The plan choice shares the id: a command without the Start button's window starts nothing.
    panel->SendMessage(WM_COMMAND, MAKEWPARAM(CCameraDialog::kIdStart, BN_CLICKED), 0);
    panel->SendMessage(WM_COMMAND, MAKEWPARAM(CCameraDialog::kIdStart, BN_CLICKED),
                       reinterpret_cast<LPARAM>(panel->m_PlanChoice.m_hWnd));
    // The single entry is the "plans" from building, so neither of the two messages above has
    // added a command.
    EXPECT_TRUE(host.commands.size() == 1u);
    panel->m_Start.SendMessage(BM_CLICK);
    // Connect, stop and the plans editor, in that order. Unlike Start, these ids are accepted
    // without the button's window in the message.
    for (UINT id : {10008u, 10005u, 10007u})
        panel->SendMessage(WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), 0);
    panel->SendMessage(WM_ZAV_DROPLIST_SELECT, CCameraDialog::kIdIso, 4);
    EXPECT_EQ(host.commands,
              (std::vector<std::string>{"plans", "start", "connect", "stop", "editor", "drop 10011 4"}));
}

TEST_F(DslrPanelTest, TheCameraStateFillsAndEnablesTheCameraControls)
{
    Build();
    CCameraPanelState state;
    state.m_Connected = true;
    state.m_ConnectCaption = "Disconnect";
    state.m_SelectorsEnabled = true;
    state.m_StartEnabled = true;
    // The first row is the header, marked by -1; the values the camera understands begin with the
    // rows after it.
    state.m_WhiteBalanceItems = {{"White Balance ", -1}, {"Auto", 0}, {"Daylight", 1}};
    state.m_ModelText = "EOS 60D";
    state.m_ProcessorText = "Digic 4";
    panel->ApplyState(state);
    EXPECT_EQ(panel->m_Connect.GetWindowText(), "Disconnect");
    for (CWnd* control : std::initializer_list<CWnd*>{&panel->m_Start, &panel->m_WhiteBalance, &panel->m_Quality,
                                                      &panel->m_Iso, &panel->m_Exposure, &panel->m_Aperture,
                                                      &panel->m_ImageDest})
        EXPECT_TRUE(control->IsWindowEnabled());
    EXPECT_EQ(Rows(panel->m_WhiteBalance).size(), 3u);
    EXPECT_EQ(panel->m_ModelLine.m_Caption, "EOS 60D");

    // A fresh state put through SetCameraConnected(false) stands for the camera being lost.
    // Applying it must undo what the connected state did, both the enabling and the captions.
    CCameraPanelState gone;
    gone.SetCameraConnected(false, "", CCameraPanelState::Context());
    panel->ApplyState(gone);
    EXPECT_FALSE(panel->m_Iso.IsWindowEnabled());
    EXPECT_EQ(panel->m_Iso.GetWindowText(), "ISO: N/A");
    EXPECT_EQ(Rows(panel->m_Quality).size(), 8u) << "the quality rows are the program's";
}

TEST_F(DslrPanelTest, EditsCommitTheirTextsAndAClickWhileAPlanRunsKeepsTheRunningStep)
{
    Build();
    panel->m_ObjectName.SetWindowText("NGC 7000");
    // The message names the edit by its address in the WPARAM, not by its id, and the panel reads
    // the text from the control. The text therefore has to be set before the message is sent.
    panel->SendMessage(WM_ZAV_EDIT_COMMITTED, reinterpret_cast<WPARAM>(&panel->m_ObjectName), 0);
    panel->m_BulbSeconds.SetWindowText("120");
    panel->SendMessage(WM_ZAV_EDIT_COMMITTED, reinterpret_cast<WPARAM>(&panel->m_BulbSeconds), 0);
    EXPECT_EQ(host.committed, (std::vector<std::string>{"object NGC 7000", "bulb 120"}));
    EXPECT_EQ(panel->BulbSecondsText(), "120");

    host.idle = false;
    // Notification codes are negative numbers, while the header field is unsigned; inside the
    // braces that needs the cast.
    NMHDR click{panel->m_PlanSteps.m_hWnd, CCameraDialog::kIdPlanList, static_cast<UINT>(NM_CLICK)};
    panel->SendMessage(WM_NOTIFY, CCameraDialog::kIdPlanList, reinterpret_cast<LPARAM>(&click));
    // With the runner busy, a click must not move the selection away from the running step, so the
    // panel asks the host once to select that row again.
    EXPECT_EQ(host.rowSelections, 1);
}

TEST(DslrPanelRules, ProgressLineEndsWithTheFramesDoneAndNeverForAStepOfNoFrames)
{
    int x = 0;
    ASSERT_TRUE(CCameraDialog::ProgressLineEnd(10, 210, 2, 4, x));
    // The line runs from 10 to 210 and two of four frames are done: 10 + 200 * 2 / 4 = 110.
    EXPECT_EQ(x, 110);
    // A count of zero is refused up front, since the share of frames done would need a division by
    // it.
    EXPECT_FALSE(CCameraDialog::ProgressLineEnd(10, 210, 1, 0, x));
}

TEST(DslrPanelRules, SerialPortsEndAtTheFirstValueThatIsNotAString)
{
    // A key of the test's own under the current user, so the machine's real port list is neither
    // read nor changed. It is deleted before the test as well, in case an earlier run stopped
    // halfway.
    const char* path = "Software\\ZAV-Tests\\SerialComm";
    HKEY key = nullptr;
    ::RegDeleteKeyA(HKEY_CURRENT_USER, path);
    ASSERT_EQ(::RegCreateKeyExA(HKEY_CURRENT_USER, path, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key, nullptr),
              ERROR_SUCCESS);
    ::RegSetValueExA(key, "\\Device\\Serial0", 0, REG_SZ, reinterpret_cast<const BYTE*>("COM1"), 5);
    // Stored without its terminator.
    ::RegSetValueExA(key, "\\Device\\Serial2", 0, REG_SZ, reinterpret_cast<const BYTE*>("COM3"), 4);
    // The number sits between two strings: COM6 behind it must be missing from the result, which
    // shows that the listing stops there and does not merely skip the number.
    const DWORD number = 5;
    ::RegSetValueExA(key, "\\Device\\Serial4", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&number), sizeof number);
    ::RegSetValueExA(key, "\\Device\\Serial5", 0, REG_SZ, reinterpret_cast<const BYTE*>("COM6"), 5);
    ::RegCloseKey(key);
    EXPECT_EQ(CCameraDialog::SerialPorts(HKEY_CURRENT_USER, path), (std::vector<std::string>{"COM1", "COM3"}));
    ::RegDeleteKeyA(HKEY_CURRENT_USER, path);
    // Once the key is gone the function returns an empty list instead of failing.
    EXPECT_TRUE(CCameraDialog::SerialPorts(HKEY_CURRENT_USER, path).empty());
}

TEST_F(DslrPanelTest, TheMouseRestingOnAnOpenDropDownListShowsItsTip)
{
    Build();
    CDropList* list = panel->m_Preview.GetList();
    ASSERT_NE(list, nullptr);
    // The list opens under its button, a top-level window of its own.
    ::SendMessageA(panel->m_Preview.m_hWnd, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(5, 5));
    ::SendMessageA(panel->m_Preview.m_hWnd, WM_LBUTTONUP, 0, MAKELPARAM(5, 5));
    ASSERT_TRUE(panel->m_Preview.IsPopupShown());
    // The tooltip window of this thread that shows, or null.
    const auto shownTip = [] {
        HWND shown = nullptr;
        EnumThreadWindows(GetCurrentThreadId(), [](HWND window, LPARAM param) -> BOOL {
            char name[64] = {};
            GetClassNameA(window, name, sizeof name);
            // Tooltip windows exist for as long as the panel does, so visibility is what tells an
            // open tip from a waiting one.
            if (strcmp(name, TOOLTIPS_CLASSA) == 0 && ::IsWindowVisible(window))
                *reinterpret_cast<HWND*>(param) = window;
            return TRUE;
        }, reinterpret_cast<LPARAM>(&shown));
        return shown;
    };
    ASSERT_EQ(shownTip(), nullptr);

    // The mouse rests over the second row; its move reaches the program's message loop as a user's
    // would, through the pre-translation of the window under it.
    const int rowHeight = static_cast<int>(list->SendMessage(LB_GETITEMHEIGHT, 0, 0));
    // One and a half row heights down is the middle of the second row: with rows of 16 pixels, y =
    // 24.
    POINT onScreen{10, rowHeight + rowHeight / 2};
    // The LPARAM takes the position inside the list, so the message is built before ClientToScreen
    // overwrites the point. The screen position then goes into the pt field.
    MSG move{list->m_hWnd, WM_MOUSEMOVE, 0, MAKELPARAM(onScreen.x, onScreen.y), GetTickCount(), {}};
    ::ClientToScreen(list->m_hWnd, &onScreen);
    move.pt = onScreen;
    ::SetCursorPos(onScreen.x, onScreen.y);
    // A true result means the message has been consumed and must not be dispatched again.
    if (!CWinApp::PreTranslateChain(&move))
        ::DispatchMessageA(&move);
    const ULONGLONG deadline = GetTickCount64() + 5000;
    HWND tip = nullptr;
    // A tip opens after a delay that runs on a timer, and timer messages arrive only while the
    // thread fetches messages. The loop keeps fetching until a tip shows or five seconds have
    // passed, and the short sleep keeps it from using a whole processor.
    while (!(tip = shownTip()) && GetTickCount64() < deadline) {
        MSG msg;
        while (::PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE))
            ::DispatchMessageA(&msg);
        Sleep(10);
    }
    ASSERT_NE(tip, nullptr);
    char text[128] = {};
    ::SendMessageA(tip, WM_GETTEXT, sizeof text, reinterpret_cast<LPARAM>(text));
    // The fake host returns the key as the text, so this shows the tip belongs to the preview list
    // and not to another control.
    EXPECT_STREQ(text, "ImagePreview");
}
