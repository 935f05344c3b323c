// The automatic drift-alignment run against the telescope panel's mount controller on the simulated
// ASCOM telescope: the mount moves the run makes land in the telescope's journal, in order, each drive
// followed by the step timer that ends it.
#include "CDarvRun.h"
#include "DeviceControlFixture.h"
#include "ViewTimers.h"

#include <string>
#include <vector>

namespace {

using Lines = std::vector<std::string>;

// The view as the run sees it: the drives go to the real mount controller, the timers are recorded
// in the same timeline as the telescope's journal, everything else is ignored.
class MountView : public CDarvRunHost, public CDarvAnalysisHost {
public:
    MountView(CMountControl& mount, SimJournal& journal) : m_Mount(mount), m_Journal(journal) {}

    void StepAutoDarv() override {}
    void Log(const char*, int) override {}
    void SetViewTimer(UINT_PTR id, UINT ms) override
    {
        TakeJournal();
        if (id == TIMER_DARV_STEP)
            timeline.push_back("step timer " + std::to_string(ms));
    }
    void KillViewTimer(UINT_PTR) override {}
    bool LiveViewOn() override { return false; }
    void StartLiveView() override {}
    void StopLiveView() override {}
    void ZoomOut() override {}
    void EnableCaptureButtons(bool) override {}
    void EnableZoomButtons(bool, bool) override {}
    void EnableCameraStart(bool) override {}
    bool CameraConnected() override { return true; }
    void EnableMountControls(bool) override {}
    void DriveWest() override { m_Mount.DarvMoveWest(); }
    void DriveEast() override { m_Mount.DarvMoveEast(); }
    void StopDrive() override { m_Mount.DarvStop(); }
    int Hemisphere() override { return 0; }
    bool AltitudeChosen() override { return false; }
    void EnableDarvPanelButtons(bool) override {}
    void EnableNextButton(bool) override {}
    void ShowPrompt(const char*) override {}
    void ShowCountdownLine(const char*) override {}

    // The journal's new mount actions into the timeline.
    void TakeJournal()
    {
        for (const std::string& action : Actions(m_Journal))
            timeline.push_back(action);
        m_Journal.Clear();
    }

    Lines timeline;

private:
    CMountControl& m_Mount;
    SimJournal& m_Journal;
};

class DarvMountTest : public DeviceControlTest {
protected:
    void SetUp() override
    {
        DeviceControlTest::SetUp();
        ConnectMount(KnobsOf({{"RightAscension", "6"}, {"Declination", "10"}}));
    }
    // The analysis fixing a position, or a DARV timer expiring: one step of the run.
    void Step(int state = -2)
    {
        if (state != -2)
            analysis.m_State = state;
        run.Step();
        view.TakeJournal();
    }

    MountView view{mount, *journal};
    CDarvAnalysis analysis{view, 120.0f};
    CDarvRun run{view, analysis};
};

const std::string kWest = "Telescope CALL MoveAxis VT_UI1:0 VT_R8:-0.0042";
const std::string kEast = "Telescope CALL MoveAxis VT_UI1:0 VT_R8:0.0084";
const std::string kHalt = "Telescope CALL MoveAxis VT_UI1:0 VT_R8:0";
const std::string kTrack = "Telescope PUT Tracking VT_BOOL:-1";

TEST_F(DarvMountTest, AutomaticRunDrivesWestEastEastForHalfHalfAndAQuarterOfTheDrift)
{
    run.Start(false);   // gathering P1
    for (int fixed : {3, 9, 14}) {
        Step(fixed);    // position fixed: the track timer
        Step();         // track timer: the drive and its step timer
        Step();         // step timer: the drive stops, gathering again
    }
    EXPECT_EQ(analysis.m_State, 17);
    EXPECT_EQ(view.timeline, (Lines{kWest, "step timer 60000", kHalt, kTrack, kEast, "step timer 60000", kHalt,
                                    kTrack, kEast, "step timer 30000", kHalt, kTrack}));
}

TEST_F(DarvMountTest, StopDuringADriveStopsTheMount)
{
    run.Start(false);
    Step(3);
    Step();
    run.Stop();
    view.TakeJournal();
    EXPECT_EQ(view.timeline, (Lines{kWest, "step timer 60000", kHalt, kTrack}));
    EXPECT_FALSE(mount.m_bMoveActive);
    EXPECT_EQ(analysis.m_State, CDarvAnalysis::kIdle);
}

}  // namespace
