/*
 * Builds the real control panel inside a hidden test harness of fake host, view window and layout
 * table, and drives it with window messages. Checks look at button states, captions, layout slots
 * and host records, and at the calls that reach simulated drivers. Timers and sleeps are replaced
 * through CSeams, so a timer tick happens when a test calls OnTimer. Host settings are set before
 * Build, which reads them while creating the controls; a driver is then attached and its
 * connection reported to the panel. The panel has to be destroyed before the seams are reset.
 */
#include "CAscom.h"
#include "CLayoutTable.h"
#include "CProfileSelector.h"
#include "DeviceControlFixture.h"
#include "ZavMessages.h"

namespace {

using Lines = std::vector<std::string>;

// The main view's window, in which the panel sits as slot 92 of the layout table.
class ViewWindow : public CWnd {
public:
    // Creates a real window, because the panel needs a parent handle and the tests read real
    // screen rectangles.
    ViewWindow()
    {
        CreateEx(0, nullptr, "view", WS_POPUP | WS_VISIBLE | WS_CLIPCHILDREN, 0, 0, 900, 1000, nullptr, nullptr);
    }
};

class AscomPanelTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Pauses return immediately, so key and movement sequences cost no test time.
        CSeams::SetSleeper([](DWORD) {});
        // Records the timer instead of starting it and returns the ID as SetTimer would. No tick
        // can then arrive between two checks.
        CSeams::SetTimerService(
            [this](HWND, UINT_PTR id, UINT period) {
                timers.push_back({id, period});
                return id;
            },
            [this](HWND, UINT_PTR id) {
                killed.push_back(id);
                return TRUE;
            });
    }
    void TearDown() override
    {
        // Destroying the panel kills its timer through the replaced service, and the replacements
        // write into this fixture. Resetting the seams first would send that call to the real
        // service.
        panel.reset();
        CSeams::Reset();
    }

    // The window comes first, then its slot in the layout, and the controls last, since they are
    // laid out inside that slot. As with other helpers, a failed ASSERT leaves just this function.
    void Build(int width = 420)
    {
        panel = std::make_unique<CAscom>(host);
        ASSERT_TRUE(panel->CreatePanel(&view));
        host.layout.m_Container = CRect(0, 0, 900, 1000);
        host.layout.SetAnchors(CAscom::kPanelSlot, -1, 0, 0, -1, -1, -1, -1);
        host.layout.AddExistingWindow(CAscom::kPanelSlot, panel.get(), width, 950, 1);
        panel->CreateControls();
    }

    // Connects a wrapper to a simulator without using the panel's own connect buttons. The panel
    // learns nothing of it, so the caller sets the connected flag and reports the change. The
    // caller must also keep the returned holder for as long as it wants to reach the simulator.
    template <typename Sim, typename Wrapper>
    std::unique_ptr<SimRef<Sim>> Attach(Wrapper& wrapper, SimKnobs knobs = SimKnobs())
    {
        auto sim = std::make_unique<SimRef<Sim>>(new Sim(std::move(knobs), journal));
        (*sim)->SetClockForTest(clock.Function());
        wrapper.AttachDispatchForTest(sim->get());
        COMAccessorBase::BindAll(wrapper);
        wrapper.Connect();
        journal->Clear();
        return sim;
    }

    std::unique_ptr<SimRef<SimTelescope>> ConnectScope()
    {
        // With SlewMs at 0 a slew arrives at once; a test that wants to see one in progress raises
        // the knob later.
        auto sim = Attach<SimTelescope>(panel->Mount().Telescope(), KnobsOf({{"SlewMs", "0"}}));
        // Set before the report below, so that the panel's refresh finds the mount connected.
        panel->Mount().m_bScopeConnected = true;
        panel->OnTelescopeConnection(true, false);
        return sim;
    }

    bool Enabled(int slot) { return panel->Button(slot)->IsWindowEnabled() != FALSE; }
    // A click on the button of a slot, as the button reports it to the panel.
    void Click(int slot)
    {
        HWND button = panel->Button(slot)->m_hWnd;
        // SendMessage returns after the handler has finished, so results can be checked on the
        // next line. The button's handle goes along because some controls share an ID.
        panel->SendMessage(WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(button), BN_CLICKED), reinterpret_cast<LPARAM>(button));
    }

    // A left-button press and release on a window, through the panel's pre-translation.
    BOOL Press(HWND window)
    {
        // Goes straight to the pre-translation and is never dispatched, so the button itself sees
        // no press. The returned value tells whether the panel would have consumed the message.
        MSG msg{window, WM_LBUTTONDOWN, MK_LBUTTON, 0, 0, {}};
        return panel->PreTranslateMessage(&msg);
    }
    BOOL Release(HWND window)
    {
        MSG msg{window, WM_LBUTTONUP, 0, 0, 0, {}};
        return panel->PreTranslateMessage(&msg);
    }

    struct Timer {
        UINT_PTR id;
        UINT period;
    };
    std::vector<Timer> timers;
    std::vector<UINT_PTR> killed;
    std::shared_ptr<SimJournal> journal = std::make_shared<SimJournal>();
    ManualClock clock;
    FakeAscomHost host;
    ViewWindow view;
    // Declared after the host, view and clock, and so destroyed before them should TearDown not
    // have released it.
    std::unique_ptr<CAscom> panel;
};

TEST_F(AscomPanelTest, IsBuiltDisconnectedWithEmptyReadOutsAndItsTimer)
{
    Build();
    ASSERT_EQ(timers.size(), 1u);
    EXPECT_EQ(timers[0].id, 33100u);
    EXPECT_EQ(timers[0].period, 500u);
    // These controls need a connected device. The second list holds those that must work without
    // one, such as the connect and collapse buttons.
    for (int slot : {111, 112, 113, 114, 115, 107, 109, 110, 119, 124, 133, 122, 123, 134, 142, 147, 150, 152, 162,
                     165, 166, 168})
        EXPECT_FALSE(Enabled(slot)) << slot;
    for (int slot : {93, 94, 108, 146, 161, 118})
        EXPECT_TRUE(Enabled(slot)) << slot;
    for (int slot : {96, 98, 100, 102, 149, 164})
        EXPECT_EQ(panel->Frame(slot)->m_Caption, "") << slot;
    EXPECT_EQ(panel->Button(94)->GetWindowText(), "Guide");
    EXPECT_EQ(panel->Button(113)->GetWindowText(), "\xBE");
    EXPECT_EQ(host.tabCaption, "Telescope");
    EXPECT_EQ(host.layout.Slot(116).RectHeight(), 117);
    EXPECT_TRUE(host.focuserTemperature.empty()) << "quiet at start-up";
    // The three sections stand below one another without overlap: 116, then 143, then 158.
    EXPECT_GT(host.layout.Slot(143).m_Top, host.layout.Slot(116).m_Bottom);
    EXPECT_GT(host.layout.Slot(158).m_Top, host.layout.Slot(143).m_Bottom);

    // Destroying the window has to stop the timer, or later ticks would target a dead window.
    panel->DestroyWindow();
    EXPECT_EQ(killed, std::vector<UINT_PTR>{33100});
}

TEST_F(AscomPanelTest, DarvOpenersStandBesideTheDirectionCrossAndToggleThePanels)
{
    // The view's narrowest panel (the smallest font step): the openers fit between E and S and the
    // GoTo column.
    Build(298);
    CLayoutTable& layout = host.layout;
    for (int opener : {CAscom::kDarvOpenerSlot, CAscom::kManualDarvOpenerSlot}) {
        EXPECT_GT(layout.Slot(opener).m_Left, layout.Slot(114).m_Right) << opener;
        EXPECT_LT(layout.Slot(opener).m_Right, layout.Slot(107).m_Left) << opener;
        EXPECT_TRUE(Enabled(opener)) << "the manual run needs no mount";
    }
    EXPECT_EQ(layout.Slot(CAscom::kDarvOpenerSlot).m_Top, layout.Slot(114).m_Top);
    EXPECT_EQ(layout.Slot(CAscom::kManualDarvOpenerSlot).m_Top, layout.Slot(115).m_Top);
    Click(CAscom::kDarvOpenerSlot);
    Click(CAscom::kManualDarvOpenerSlot);
    // The first opener reports false and the manual one true, in click order.
    EXPECT_EQ(host.darvPanelToggles, (std::vector<bool>{false, true}));
}

TEST_F(AscomPanelTest, GuideCaptionFollowsTheGuideSettingsAndTheInstance)
{
    host.guideProgram = 1;
    host.autoCancel = 1;
    host.autoDither = 1;
    host.settings.m_MeadeFocuser = 1;
    Build();
    // With dithering and automatic cancelling both on, the caption carries both letters.
    EXPECT_EQ(panel->Button(94)->GetWindowText(), "Guide [D+C]");
    EXPECT_TRUE(Enabled(94));
    // The Meade focuser setting makes the keypad section taller: 194 instead of the 117 seen
    // without it.
    EXPECT_EQ(host.layout.Slot(116).RectHeight(), 194);
    // The old panel goes before the new one is built on the same host and layout table.
    panel.reset();
    host.instance = 2;
    Build();
    EXPECT_EQ(panel->Button(94)->GetWindowText(), "Guide");
    // The guide settings are unchanged; the instance number alone removes the suffix and disables
    // the button.
    EXPECT_FALSE(Enabled(94));
}

TEST_F(AscomPanelTest, SectionsCollapseToCaptionBarsAndExpandExactly)
{
    host.settings.m_HideAutoStar = host.settings.m_HideFocuser = host.settings.m_HideWheel = 1;
    Build();
    panel->ApplySectionVisibility();
    for (int frame : {116, 143, 158}) {
        // A collapsed frame has its margin multiplied by 10000, which pushes its contents out of
        // sight: 12 becomes 120000. Expanding gives 12 back exactly, so the original margin needs
        // no separate store. The caption bar is the slot after the frame, and the toggle button
        // the one after that.
        EXPECT_EQ(host.layout.Slot(frame).m_MarginY % 10000, 0) << frame;
        EXPECT_EQ(panel->Frame(frame + 1)->m_Visible, 1) << frame;
        EXPECT_EQ(panel->Button(frame + 2)->GetWindowText(), "+") << frame;
    }
    EXPECT_EQ(host.layout.Slot(116).m_MarginY, 120000);
    // The next section hangs below the caption bar while this one is collapsed and below the frame
    // once it is expanded. Without this switch, it would be pushed away along with the collapsed
    // frame.
    EXPECT_EQ(host.layout.Slot(143).m_pUpper, &host.layout.Slot(117));
    RECT enter;
    panel->Button(119)->GetWindowRect(&enter);
    RECT panelRect;
    panel->GetWindowRect(&panelRect);
    // Hidden controls are moved below the panel's lower edge, not hidden as windows, so their
    // visibility flag would prove nothing.
    EXPECT_GT(enter.top, panelRect.bottom) << "the keypad left the panel";

    Click(118);
    EXPECT_EQ(host.layout.Slot(116).m_MarginY, 12);
    EXPECT_EQ(host.settings.m_HideAutoStar, 0);
    EXPECT_EQ(host.profileSaves, 1);
    EXPECT_EQ(panel->Button(118)->GetWindowText(), "-");
    EXPECT_EQ(panel->Frame(117)->m_Visible, 0);
    EXPECT_EQ(host.layout.Slot(143).m_pUpper, &host.layout.Slot(116));
    Click(118);
    EXPECT_EQ(host.layout.Slot(116).m_MarginY, 120000);
}

TEST_F(AscomPanelTest, HoldingNorthMovesAtTheChosenRateAndReleaseRestoresTracking)
{
    Build();
    auto scope = ConnectScope();
    EXPECT_TRUE(Enabled(111));
    EXPECT_TRUE(Enabled(110));
    EXPECT_FALSE(Enabled(113));
    EXPECT_EQ(host.tabCaption, "Telescope #");

    // Switches to the arcsecond rate, which the caption then shows.
    Click(110);
    EXPECT_EQ(panel->Button(110)->GetWindowText(), "s \"");
    EXPECT_FALSE(Press(panel->Button(111)->m_hWnd)) << "the button still gets its press";
    // 5 arcseconds per second is 5 / 3600 = 0.00138889 degrees per second, on axis 1 for north.
    EXPECT_EQ(Actions(*journal), Lines{"Telescope CALL MoveAxis VT_UI1:1 VT_R8:0.001388888888888889"});
    // A tick during the press refreshes the button states. Disabling the held button could lose
    // its release and leave the mount moving.
    panel->OnTimer(CAscom::TIMER_SCOPE_POSITION);
    EXPECT_TRUE(Enabled(111)) << "a held button is never disabled under the finger";
    journal->Clear();
    EXPECT_FALSE(Release(panel->Button(111)->m_hWnd));
    // The order matters: the axis is stopped with rate 0 first, and tracking is switched on again
    // afterwards.
    EXPECT_EQ(Actions(*journal),
              (Lines{"Telescope CALL MoveAxis VT_UI1:1 VT_R8:0", "Telescope PUT Tracking VT_BOOL:-1"}));

    EXPECT_TRUE(Press(panel->m_hWnd)) << "a press on the background is consumed";
}

TEST_F(AscomPanelTest, GoToSlewsAndRewritesTheFieldsAndTheTimerShowsThePosition)
{
    Build();
    auto scope = ConnectScope();
    panel->m_EditGoToRA.SetWindowText("5:3");
    panel->m_EditGoToDec.SetWindowText("-5:30");
    Click(107);
    // Short input is completed and written back: 5:3 means 5 h 3 min, or 5.05 h, and -5:30 means
    // -5.5 degrees. The sign applies to the minutes as well.
    EXPECT_EQ(panel->m_EditGoToRA.GetWindowText(), "05:03:00");
    EXPECT_EQ(panel->m_EditGoToDec.GetWindowText(), "-05:30:00");
    EXPECT_EQ(Actions(*journal), Lines{"Telescope CALL SlewToCoordinatesAsync VT_R8:5.05 VT_R8:-5.5"});
    panel->OnTimer(CAscom::TIMER_SCOPE_POSITION);
    // The fields change on a timer tick, not on the click. Positive values get a leading blank in
    // place of a sign.
    EXPECT_EQ(panel->Frame(96)->m_Caption, " 05:03:00");
    EXPECT_EQ(panel->Frame(98)->m_Caption, "-05:30:00");
    EXPECT_EQ(panel->Frame(100)->m_Caption, " 45:15:00");
    EXPECT_EQ(panel->Frame(102)->m_Caption, " 181:30:00");
    EXPECT_EQ(panel->RightAscensionText(), " 05:03:00");

    panel->m_EditGoToRA.SetWindowText("6");
    (*scope)->Knobs().Set("SlewMs", "1000");
    // This slew takes 1000 ms of manual clock, so the next tick finds the mount slewing: Stop
    // becomes available while the direction and GoTo buttons are locked.
    Click(107);
    panel->OnTimer(CAscom::TIMER_SCOPE_POSITION);
    EXPECT_TRUE(Enabled(113)) << "Stop while slewing";
    EXPECT_FALSE(Enabled(111));
    EXPECT_FALSE(Enabled(107));
    clock.now += 1000;
    panel->OnTimer(CAscom::TIMER_SCOPE_POSITION);
    EXPECT_FALSE(Enabled(113));
    EXPECT_TRUE(Enabled(111));

    // Disconnecting the mount does not refresh the panel by itself here; the report on the next
    // line clears the fields and disables the buttons.
    panel->Mount().Disconnect();
    panel->OnTelescopeConnection(false, false);
    EXPECT_EQ(panel->Frame(96)->m_Caption, "");
    EXPECT_FALSE(Enabled(111));
}

TEST_F(AscomPanelTest, KeypadEnterReadsShiftAndCtrl)
{
    host.settings.m_LX200Mount = 1;
    Build();
    auto scope = ConnectScope();
    panel->Mount().m_bLX200 = true;
    // The mount type was set after the first report, so a second one is needed to enable the
    // keypad.
    panel->OnTelescopeConnection(true, false);
    EXPECT_TRUE(Enabled(119));
    EXPECT_FALSE(Enabled(134)) << "the Meade focuser keys need their setting";
    BYTE keys[256] = {};
    GetKeyboardState(keys);
    // The high bit marks a key as held. The state belongs to this thread, where the click handler
    // also runs, so no real key press is needed.
    keys[VK_SHIFT] = 0x80;
    SetKeyboardState(keys);
    Click(119);
    // Shift is released before the next click, and so that it does not stay held for later tests.
    keys[VK_SHIFT] = 0;
    SetKeyboardState(keys);
    Click(131);  // "8"
    // Enter with Shift sends :P#, and a digit key sends its character code: 56 is the ASCII code
    // of 8.
    EXPECT_EQ(Actions(*journal), (Lines{"Telescope CALL CommandBlind VT_BSTR:\":P#\" VT_I2:1",
                                        "Telescope CALL CommandBlind VT_BSTR:\":EK56#\" VT_I2:1"}));
    EXPECT_TRUE(host.Logged("High Precision toggled.", 2));
}

TEST_F(AscomPanelTest, MeadeFocuserKeysAreToldApartByWindowNotById)
{
    host.settings.m_MeadeFocuser = 1;
    Build();
    auto scope = ConnectScope();
    panel->Mount().m_bLX200 = true;
    panel->OnTelescopeConnection(true, false);
    EXPECT_TRUE(Enabled(141));
    EXPECT_TRUE(Enabled(142));
    Press(panel->Button(140)->m_hWnd);  // ">> 2" and "> " share their id
    Release(panel->Button(140)->m_hWnd);
    Press(panel->Button(141)->m_hWnd);
    // Both buttons move in the same direction with :F-#, but the speed command before it differs,
    // :F2# for one and :FS# for the other. That shows the handler went by the window and not by
    // the shared ID.
    EXPECT_EQ(Actions(*journal), (Lines{"Telescope CALL CommandBlind VT_BSTR:\":F2#\" VT_I2:1",
                                        "Telescope CALL CommandBlind VT_BSTR:\":F-#\" VT_I2:1",
                                        "Telescope CALL CommandBlind VT_BSTR:\":FQ#\" VT_I2:1",
                                        "Telescope CALL CommandBlind VT_BSTR:\":FQ#\" VT_I2:1",
                                        "Telescope CALL CommandBlind VT_BSTR:\":FS#\" VT_I2:1",
                                        "Telescope CALL CommandBlind VT_BSTR:\":F-#\" VT_I2:1"}));
    EXPECT_TRUE(host.Logged("MeadeF F2-", 7));
    EXPECT_TRUE(host.Logged("MeadeF FS-", 7));
}

TEST_F(AscomPanelTest, OnlyTheWheelButtonsClickTogglesTheWheelNotTheStepFieldsChange)
{
    // No driver is registered under this name, so a connection attempt must fail and leave a log
    // line.
    host.settings.m_Wheel = "ZAVSim.NoSuchWheel";
    Build();
    // An edit field's change also arrives as WM_COMMAND. The panel has to look at the notification
    // code or sender too, or typing a step would start a wheel connection.
    panel->SendMessage(WM_COMMAND, MAKEWPARAM(33034, EN_CHANGE),
                       reinterpret_cast<LPARAM>(panel->m_EditFocuserStep.m_hWnd));
    EXPECT_TRUE(host.lines.empty());
    Click(161);
    ASSERT_FALSE(host.lines.empty());
    // Compares the beginning alone, since the rest depends on the error that COM reports.
    EXPECT_EQ(host.lines.back().text.rfind("Cannot connected to filter wheel. ", 0), 0u) << host.lines.back().text;
    EXPECT_FALSE(panel->IsWheelConnected());
    EXPECT_EQ(panel->Button(161)->GetWindowText(), "Connect Wheel");
}

TEST_F(AscomPanelTest, WheelStateShowsTheFilterAndKeepsTheTabMarkedWhileTheFocuserIsConnected)
{
    Build();
    auto focuser = Attach<SimFocuser>(panel->FocuserControl().Focuser());
    panel->FocuserControl().m_bFocuserConnected = true;
    panel->OnFocuserConnection(true, false);
    EXPECT_EQ(host.focuserTemperature, std::vector<bool>{true});
    EXPECT_TRUE(Enabled(150));
    auto wheel = Attach<SimFilterWheel>(panel->WheelControl().Wheel(), KnobsOf({{"Position", "2"}}));
    panel->WheelControl().m_bWheelConnected = true;
    panel->OnWheelConnection(true, false);
    // Positions count from 0, so 2 is the third of the simulator's names: Luminance, Red, Green.
    EXPECT_EQ(panel->Frame(164)->m_Caption, "Green");
    EXPECT_TRUE(Enabled(165));
    EXPECT_TRUE(Enabled(168));
    EXPECT_EQ(panel->Button(168)->GetWindowText(), "v") << "the adjust switch shows the setting";
    // The tick updates the focuser position although no telescope is connected.
    panel->OnTimer(CAscom::TIMER_SCOPE_POSITION);
    EXPECT_EQ(panel->Frame(149)->m_Caption, "5000");

    // The same button disconnects when the wheel is connected. The tab keeps its mark, because the
    // focuser still is.
    Click(161);
    EXPECT_FALSE(panel->IsWheelConnected());
    EXPECT_EQ(panel->Frame(164)->m_Caption, "");
    EXPECT_EQ(host.tabCaption, "Telescope #");
    EXPECT_TRUE(host.Logged("Disconnected from filter wheel ZAV Simulated Filter Wheel", 2));
}

TEST_F(AscomPanelTest, DestroyingThePanelDisconnectsTheDriversFirst)
{
    Build();
    auto wheel = Attach<SimFilterWheel>(panel->WheelControl().Wheel());
    auto focuser = Attach<SimFocuser>(panel->FocuserControl().Focuser());
    // Leaves the profile popup open, so that destroying the panel is tested with it in place.
    Click(155);
    ASSERT_NE(panel->ProfileSelector(), nullptr);
    journal->Clear();
    panel.reset();
    const Lines actions = Actions(*journal);
    // The focuser is released before the wheel, regardless of the order in which they were
    // attached. Both simulators are still held by this test, so the calls can be recorded.
    EXPECT_EQ(actions, (Lines{"Focuser PUT Link VT_BOOL:0", "FilterWheel PUT Connected VT_BOOL:0"}));
}

TEST_F(AscomPanelTest, TheProfilePopupOpensUnderTheStepFieldAndFillsIt)
{
    auto* record = new CFocuserProfile;
    record->m_Name = "Fine";
    record->m_Step = "25";
    // Added before Build, so that the profile exists when the popup is opened.
    host.configuration.m_FocuserProfiles.Add(record);
    Build();
    Click(155);
    CProfileSelector* selector = panel->ProfileSelector();
    ASSERT_NE(selector, nullptr);
    RECT field, popup;
    panel->m_EditFocuserStep.GetWindowRect(&field);
    selector->GetWindowRect(&popup);
    EXPECT_EQ(popup.left, field.right - 269);
    EXPECT_EQ(popup.top, field.bottom + 2);
    // Row 2 of the drop list picks the profile with index 0, so list rows run two ahead of profile
    // indexes.
    selector->OnDropListSelect(2);
    selector->OnOK();
    EXPECT_EQ(panel->m_EditFocuserStep.GetWindowText(), "25");
    EXPECT_EQ(panel->m_FocuserProfileIndex, 0);
    EXPECT_EQ(host.configurationSaves, 1);
}

}  // namespace
