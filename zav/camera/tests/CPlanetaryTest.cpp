// The framework's headers bring the socket declarations, which must come before <windows.h>.
#include "CSeams.h"

#include "ControllerTestFixture.h"

#include "CPlanetary.h"
#include "TempFolder.h"

#include <atomic>
#include <ctime>
#include <thread>
#include <string>
#include <vector>

namespace {

// The main view as the planetary window sees it: live view and the picture box's frame recording as
// plain state (the test plays the picture box by writing frames), camera actions fired at a controller
// on the simulated camera, and a record of what the window asked.
class PlanetaryHost : public CPlanetaryHost {
public:
    explicit PlanetaryHost(ActionSource& actions) : m_Actions(actions) {}

    // These two settings supply the texts the fields show when the window opens.
    CString PlanetaryFramesSetting() override { return "100"; }
    CString PlanetarySecondsSetting() override { return "60"; }
    int CameraKind() override { return cameraKind; }
    CString ToolTipText(int slot) override { return CString("tip ") + std::to_string(slot).c_str(); }
    CUiFont* LayoutFont(int) override { return nullptr; }
    void Write(CString message, int level) override { log.push_back({message.GetString(), level}); }
    // Answers at once and keeps "caption: text", so no real dialog holds up a test.
    bool SkinMessageBox(const char* caption, const char* text, int) override
    {
        boxes.push_back(std::string(caption) + ": " + text);
        return true;
    }
    // The clock stands still unless a test moves it, which makes the stamped folder name
    // predictable.
    time_t Now() override { return now; }

    bool LiveViewOn() override { return liveView; }
    void StartLiveView() override
    {
        liveView = true;
        ++liveViewStarts;
    }
    void StopLiveView() override
    {
        liveView = false;
        ++liveViewStops;
    }
    bool LiveViewButtonEnabled() override { return liveViewButton; }
    void EnableLiveViewButton(bool enable) override { liveViewButton = enable; }
    void EnablePlanetaryButton(bool enable) override { planetaryButton = enable; }
    void TogglePlanetary() override { ++toggles; }

    void StartRecording(const CString& folder, int frames) override
    {
        recordFolder = folder.GetString();
        frameLimit = frames;
        // Counting restarts with each recording, so file numbers begin at 1 again.
        written = 0;
        recording = true;
    }
    int RecordedFrames() override { return written; }
    // The count is cleared along with the state, so a caller that still needs the number of frames
    // must ask before stopping.
    void StopRecording() override
    {
        recording = false;
        written = 0;
        frameLimit = 0;
    }
    // One live-view frame arrives and the picture box stores it.
    void Frame()
    {
        // With a limit of 3, frames one to three are stored and a fourth returns here without a
        // file.
        if (!recording || written >= frameLimit)
            return;
        char name[32];
        wsprintfA(name, "LV_%06d.jpg", written + 1);
        // Folder and name are joined without a separator, so the folder must arrive with its
        // trailing backslash. CREATE_NEW fails on an existing file or a missing folder, and such a
        // frame is not counted.
        HANDLE file = CreateFileA((recordFolder + name).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, 0, nullptr);
        if (file != INVALID_HANDLE_VALUE) {
            CloseHandle(file);
            ++written;
        }
    }

    CString ImageRoot() override { return imageRoot.c_str(); }
    uint32_t CameraAEMode() override { return aeMode; }
    uint32_t CameraEvfViewType() override { return evfViewType; }
    int CameraImageDest() override { return imageDest; }
    int MovieDial() override { return movieDial; }
    // Notes the action as "name=value" for the tests and then passes it on to the controller, so
    // one call can be checked both here and in the simulated camera's log.
    void FireCameraAction(const char* action, uint32_t value) override
    {
        actions.push_back(std::string(action) + "=" + std::to_string(value));
        m_Actions.FireAction(action, &value);
    }
    // Logged under its own text to tell it from a direct "SetImageDest" action; the value it fires
    // is 2, where the window itself fires 1 for a movie.
    void SetImageDest() override
    {
        actions.push_back("configured destination");
        uint32_t pc = 2;
        m_Actions.FireAction("SetImageDest", &pc);
    }
    int ImageNamePrefix() override { return namePrefixKind; }
    CString ObjectName() override { return objectName.c_str(); }
    void SetMovieNameParts(const CString& prefix, const char* format, const CString& suffix) override
    {
        namePrefix = prefix.GetString();
        // A null format is recorded as "(kept)", so it can be told apart from an empty one.
        timeFormat = format ? format : "(kept)";
        nameSuffix = suffix.GetString();
    }
    void SetSavedEvfViewType(uint32_t viewType) override { savedViewType = viewType; }
    uint32_t SavedEvfViewType() override { return savedViewType; }

    int cameraKind = 0;
    std::vector<std::pair<std::string, int>> log;
    std::vector<std::string> boxes;
    std::vector<std::string> actions;
    time_t now = 1789000000;
    bool liveView = false;
    int liveViewStarts = 0;
    int liveViewStops = 0;
    bool liveViewButton = true;
    bool planetaryButton = true;
    int toggles = 0;
    std::string recordFolder;
    int frameLimit = 0;
    int written = 0;
    bool recording = false;
    std::string imageRoot;
    // Together with a movie dial of 1, this mode passes the dial check, so tests that are not
    // about the dial need not set either.
    uint32_t aeMode = 3;
    uint32_t evfViewType = 0;
    int imageDest = 1;
    int movieDial = 1;
    int namePrefixKind = 0;
    std::string objectName;
    std::string namePrefix;
    std::string timeFormat;
    std::string nameSuffix;
    uint32_t savedViewType = 0;

private:
    ActionSource& m_Actions;
};

// Joins a temporary image folder, the scripted host and the window under test. Open creates the
// window without connecting a camera; a test that checks the camera's calls connects it and starts
// the processor first. Time passes only as far as a test calls Tick.
class PlanetaryTest : public ControllerTest {
protected:
    void SetUp() override
    {
        CString root = images.Path();
        // The root is stored without its trailing separator, since the expected paths add "\\LV\\"
        // to it.
        root.Delete(root.GetLength() - 1);
        host.imageRoot = root.GetString();
    }
    void Open()
    {
        ASSERT_TRUE(window.CreateIn(nullptr));
    }
    // The window is destroyed before the base fixture takes down what the host fires at.
    void TearDown() override
    {
        window.DestroyWindow();
        ControllerTest::TearDown();
    }
    // Calls the handler directly, so a second of recording costs no waiting.
    void Tick() { window.OnTimer(CPlanetary::kRecordingTimer); }
    static void Type(CWnd& field, const char* text) { field.SetWindowText(text); }
    static CString Caption(CWnd& window)
    {
        CString text;
        window.GetWindowText(text);
        return text;
    }
    bool Logged(const std::string& text, int level)
    {
        for (const auto& line : host.log)
            if (line.first == text && line.second == level)
                return true;
        return false;
    }
    static std::string StampOf(time_t t)
    {
        tm local{};
        localtime_s(&local, &t);
        char text[32] = {};
        // Underscores stand between hours, minutes and seconds because Windows allows no colon in
        // a file name.
        strftime(text, sizeof(text), "%Y-%m-%d %H_%M_%S", &local);
        return text;
    }

    // The window is declared last because it holds on to the host, and so it is also the first to
    // be destroyed.
    TempFolder images;
    PlanetaryHost host{source};
    CPlanetary window{host};
};

// The text of the tip that `window`'s tooltip shows over `point` (client co-ordinates); empty for none.
std::string TipAt(HWND window, POINT point)
{
    // Carries the wanted owner into the enumeration callback and the found tooltip back out, since
    // the callback captures nothing and gets only an LPARAM.
    struct Search {
        HWND owner;
        HWND tooltip = nullptr;
    } search{window};
    // A tooltip is a top-level window owned by the one it serves, so it is found among the
    // thread's windows by class and owner. TRUE goes on to the next window, FALSE stops at the
    // match.
    EnumThreadWindows(GetCurrentThreadId(), [](HWND candidate, LPARAM param) -> BOOL {
        auto* s = reinterpret_cast<Search*>(param);
        char name[32] = {};
        GetClassNameA(candidate, name, sizeof name);
        if (lstrcmpiA(name, TOOLTIPS_CLASSA) != 0 || GetWindow(candidate, GW_OWNER) != s->owner)
            return TRUE;
        s->tooltip = candidate;
        return FALSE;
    }, reinterpret_cast<LPARAM>(&search));
    // A missing tooltip gets its own text, so a failure shows whether the control or only the tip
    // was absent.
    if (!search.tooltip)
        return "(no tooltip)";
    TTHITTESTINFOA hit{};
    hit.hwnd = window;
    hit.pt = point;
    hit.ti.cbSize = sizeof(TTTOOLINFOA);
    // On a hit the tooltip fills in which tool lies under the point, and the text request below
    // uses that record.
    if (!SendMessageA(search.tooltip, TTM_HITTESTA, 0, reinterpret_cast<LPARAM>(&hit)))
        return "";
    char text[256] = {};
    // The buffer is set after the hit test, which writes to this structure. The size sent with the
    // request limits how much is copied.
    hit.ti.lpszText = text;
    SendMessageA(search.tooltip, TTM_GETTEXTA, sizeof text, reinterpret_cast<LPARAM>(&hit.ti));
    return text;
}

}  // namespace

TEST_F(PlanetaryTest, RecordsLiveViewFramesIntoAStampedFolderAndEndsTheLiveViewItStarted)
{
    Open();
    EXPECT_EQ(Caption(window.FramesField()), "100");
    EXPECT_EQ(Caption(window.SecondsField()), "60");
    // A limit of three lets the test walk through the whole recording in a few ticks.
    Type(window.FramesField(), "3");
    window.LiveViewStartButton().SendMessage(BM_CLICK);

    const std::string folder = host.imageRoot + "\\LV\\" + StampOf(host.now) + "\\";
    EXPECT_EQ(host.recordFolder, folder);
    EXPECT_EQ(window.RecordingFolder().GetString(), folder);
    // The host creates no folder, so the window must have made it, including the "LV" level.
    EXPECT_NE(GetFileAttributesA(folder.c_str()), INVALID_FILE_ATTRIBUTES);
    EXPECT_EQ(host.frameLimit, 3);
    EXPECT_EQ(host.liveViewStarts, 1);
    // The owner is 0 when the recording had to switch the live view on, 1 when it was already on,
    // and -1 when there is no recording.
    EXPECT_EQ(window.LiveViewOwner(), 0);
    EXPECT_EQ(window.RecordingMode(), 1);
    EXPECT_EQ(Caption(window.LiveViewStartButton()), "Stop");
    EXPECT_EQ(window.StatusText(), "Saved 0 frames");
    // While recording, the ways to close the window, start a movie or switch the live view are
    // blocked.
    EXPECT_FALSE(window.CloseButton().IsWindowEnabled());
    EXPECT_FALSE(window.VideoStartButton().IsWindowEnabled());
    EXPECT_FALSE(host.liveViewButton);
    EXPECT_FALSE(host.planetaryButton);
    EXPECT_TRUE(Logged("Recording LiveView started.", 2));

    // The arrival of a frame changes nothing in the window; the count shows only after the next
    // tick asks the host for it.
    host.Frame();
    Tick();
    EXPECT_EQ(window.StatusText(), "Saved 1 frames");
    host.Frame();
    Tick();
    EXPECT_EQ(window.StatusText(), "Saved 2 frames");
    host.Frame();
    host.Frame();   // beyond the limit: the picture box stores no more
    Tick();         // the tick that finds all three stops the recording

    // The third frame was stored before this tick, so 3 of 3 ends the recording without a click.
    EXPECT_EQ(window.RecordingMode(), 0);
    EXPECT_EQ(window.StatusText(), "");
    EXPECT_EQ(Caption(window.LiveViewStartButton()), "Start");
    EXPECT_FALSE(host.recording);
    EXPECT_FALSE(host.liveView);
    EXPECT_EQ(host.liveViewStops, 1);
    EXPECT_EQ(window.LiveViewOwner(), -1);
    EXPECT_TRUE(window.CloseButton().IsWindowEnabled());
    EXPECT_TRUE(host.liveViewButton);
    EXPECT_TRUE(host.planetaryButton);
    EXPECT_TRUE(Logged("Recording LiveView stopped.", 2));
    for (const char* name : {"LV_000001.jpg", "LV_000002.jpg", "LV_000003.jpg"})
        EXPECT_NE(GetFileAttributesA((folder + name).c_str()), INVALID_FILE_ATTRIBUTES) << name;
    // The surplus frame must not have left a file behind.
    EXPECT_EQ(GetFileAttributesA((folder + "LV_000004.jpg").c_str()), INVALID_FILE_ATTRIBUTES);
}

TEST_F(PlanetaryTest, ALiveViewThatWasOnStaysOnAfterTheRecording)
{
    host.liveView = true;
    Open();
    window.LiveViewStartButton().SendMessage(BM_CLICK);
    EXPECT_EQ(window.LiveViewOwner(), 1);
    EXPECT_EQ(host.liveViewStarts, 0);
    // Stopped by hand before the limit.
    window.LiveViewStartButton().SendMessage(BM_CLICK);
    EXPECT_EQ(window.RecordingMode(), 0);
    EXPECT_TRUE(host.liveView);
    // The live view did not belong to the recording, so ending the recording must not touch it.
    EXPECT_EQ(host.liveViewStops, 0);
}

TEST_F(PlanetaryTest, FrameCountsMustLeadWithAPositiveNumber)
{
    Open();
    const struct {
        const char* text;
        int frames;   // 0: refused
    } rows[] = {{"0", 0}, {"", 0}, {"abc", 0}, {"12.5", 12}, {"7x", 7}};
    for (const auto& row : rows) {
        host.log.clear();
        // Zero marks that no recording was started, because an accepted row overwrites it with its
        // own number.
        host.frameLimit = 0;
        Type(window.FramesField(), row.text);
        window.LiveViewStartButton().SendMessage(BM_CLICK);
        // Leading digits count and the rest is dropped: "12.5" gives 12 and "7x" gives 7, while
        // "abc" and the empty text are refused like "0".
        EXPECT_EQ(host.frameLimit, row.frames) << row.text;
        EXPECT_EQ(window.RecordingMode(), row.frames ? 1 : 0) << row.text;
        EXPECT_EQ(Logged("Please enter the number of frames to save", 7), row.frames == 0) << row.text;
        // An accepted row is still recording, so a second click returns to idle before the next
        // text is tried.
        if (row.frames)
            window.LiveViewStartButton().SendMessage(BM_CLICK);
    }
    // Only the two accepted rows may have switched the live view on; a refused one must fail
    // before that.
    EXPECT_EQ(host.liveViewStarts, 2);
}

TEST_F(PlanetaryTest, MovieControlsAreUsableWhileLiveViewRunsOnAMovieBody)
{
    Open();
    EXPECT_TRUE(window.LiveViewStartButton().IsWindowEnabled());
    EXPECT_FALSE(window.VideoStartButton().IsWindowEnabled());
    EXPECT_FALSE(window.TuneButton().IsWindowEnabled());
    EXPECT_FALSE(window.SecondsField().IsWindowEnabled());
    // Changing the host's state is not enough; the window looks at it again when told that the
    // live view changed.
    host.liveView = true;
    window.OnLiveViewChanged();
    EXPECT_TRUE(window.VideoStartButton().IsWindowEnabled());
    EXPECT_TRUE(window.TuneButton().IsWindowEnabled());
    EXPECT_TRUE(window.SecondsField().IsWindowEnabled());
    // With the dial at 0 and the mode still 3, the movie button goes off although live view is
    // running.
    host.movieDial = 0;
    window.OnLiveViewChanged();
    EXPECT_FALSE(window.VideoStartButton().IsWindowEnabled());

    // A CCD camera gets neither recording.
    PlanetaryHost ccdHost{source};
    // This window gets a host of its own, so the camera kind does not disturb the fixture's
    // window. Live view is on, which leaves the kind as the reason for the disabled buttons.
    ccdHost.cameraKind = 1;
    ccdHost.liveView = true;
    CPlanetary ccdWindow{ccdHost};
    ASSERT_TRUE(ccdWindow.CreateIn(nullptr));
    EXPECT_FALSE(ccdWindow.LiveViewStartButton().IsWindowEnabled());
    EXPECT_FALSE(ccdWindow.VideoStartButton().IsWindowEnabled());
}

TEST_F(PlanetaryTest, TheMovieDialMustBeWhereTheBodyNeedsIt)
{
    Open();
    // Dial 1 goes with mode 3 and dial -1 with mode 20, each with its own message on a mismatch;
    // dial 0 starts here with mode 4.
    const struct {
        int dial;
        uint32_t aeMode;
        const char* box;   // null: the movie starts
    } rows[] = {
        {1, 1, "Error: Please set the camera in dial mode M"},
        {1, 3, nullptr},
        {-1, 3, "Error: Please set the camera in dial mode Movie"},
        {-1, 20, nullptr},
        {0, 4, nullptr},
    };
    for (const auto& row : rows) {
        host.movieDial = row.dial;
        host.aeMode = row.aeMode;
        host.boxes.clear();
        host.actions.clear();
        window.OnRecordVideo();
        if (row.box) {
            EXPECT_EQ(host.boxes, std::vector<std::string>{row.box}) << row.dial << " " << row.aeMode;
            // A refused start must leave the camera alone, not just show the message.
            EXPECT_TRUE(host.actions.empty());
            EXPECT_EQ(window.RecordingMode(), 0);
        } else {
            EXPECT_TRUE(host.boxes.empty());
            EXPECT_EQ(window.RecordingMode(), 2) << row.dial << " " << row.aeMode;
            // Called during a movie, the same method stops it. The mode has to be put back to 0 by
            // hand, as no camera event arrives to do it before the next row.
            window.OnRecordVideo();
            window.SetRecordingMode(0);   // the camera's transfer or movie-mode end
        }
    }
}

TEST_F(PlanetaryTest, AnHdMovieSwitchesTheCameraIntoMovieModeRecordsAndSwitchesBack)
{
    ConnectNewer();
    // The processor has to run, since this test compares the calls that reach the simulated
    // camera.
    ASSERT_TRUE(controller.m_processor.Start());
    host.liveView = true;
    // A view type other than the movie's 1, so that saving and restoring it can be seen.
    host.evfViewType = 2;
    host.namePrefixKind = 2;
    host.objectName = "Jupiter ";
    Open();
    Type(window.SecondsField(), "3");
    sim.ClearLog();
    window.OnRecordVideo();
    ASSERT_TRUE(Sync());

    EXPECT_EQ(window.RecordingMode(), 2);
    // The live view counts as the user's although the window restarted it, because it was on
    // beforehand.
    EXPECT_EQ(window.LiveViewOwner(), 1);
    EXPECT_EQ(host.liveViewStops, 1);   // ended, then started again in movie mode
    EXPECT_EQ(host.liveViewStarts, 1);
    // The object name "Jupiter " ends in a space, but the prefix ends in an underscore instead.
    EXPECT_EQ(host.namePrefix, "Jupiter_");
    EXPECT_EQ(host.timeFormat, "%Y-%m-%d_");
    EXPECT_EQ(host.nameSuffix, "");
    EXPECT_EQ(host.savedViewType, 2u);
    EXPECT_EQ(window.StatusText(), "Recorded 0 s");
    EXPECT_EQ(Caption(window.VideoStartButton()), "Stop");
    EXPECT_FALSE(window.CloseButton().IsWindowEnabled());
    EXPECT_FALSE(host.liveViewButton);
    // Movie mode comes first and the start of recording last, with view type and destination both
    // set to 1 in between.
    EXPECT_TRUE(InOrder(Calls(), {"SendCommand cam=1 cmd=0x107", "SetPropertyData cam=1 id=0x1000513 param=0 size=4 value=0x1",
                                  "SetPropertyData cam=1 id=0xB param=0 size=4 value=0x1",
                                  "SetPropertyData cam=1 id=0x510 param=0 size=4 value=0x4"}));

    // The camera's "RecordingON" starts the count; the s-th tick stops the movie.
    window.EnableVideoStart(true);
    Tick();
    EXPECT_EQ(window.StatusText(), "Recorded 1 s");
    Tick();
    EXPECT_EQ(window.StatusText(), "Recorded 2 s");
    sim.ClearLog();
    // With 3 seconds asked for, the first two ticks show 1 and 2, and this one reaches the limit
    // and stops.
    Tick();
    ASSERT_TRUE(Sync());
    // The mode becomes -2 and not 0, which keeps a stopped movie whose transfer is pending apart
    // from an idle window.
    EXPECT_EQ(window.RecordingMode(), -2);
    EXPECT_EQ(window.StatusText(), "");
    EXPECT_EQ(Caption(window.VideoStartButton()), "Start");
    // The movie goes to the computer: the buttons wait for the transfer.
    EXPECT_FALSE(window.VideoStartButton().IsWindowEnabled());
    EXPECT_TRUE(Logged("Recording HD Video stopped.", 2));
    // The way back starts by ending the recording and finishes by leaving movie mode. In between,
    // the view type returns to the saved 2 and the destination to the host's configured 2.
    EXPECT_TRUE(InOrder(Calls(), {"SetPropertyData cam=1 id=0x510 param=0 size=4 value=0x0",
                                  "SetPropertyData cam=1 id=0x1000513 param=0 size=4 value=0x2",
                                  "SetPropertyData cam=1 id=0xB param=0 size=4 value=0x2",
                                  "SendCommand cam=1 cmd=0x108"}));
}

TEST_F(PlanetaryTest, BulbModeKeepsTheViewTypeAndBadSecondsStartNothing)
{
    host.liveView = true;
    // Dial 0 and mode 4 are the pair that the dial test accepts without a message.
    host.movieDial = 0;
    host.aeMode = 4;
    Open();
    Type(window.SecondsField(), "abc");
    window.OnRecordVideo();
    EXPECT_EQ(window.RecordingMode(), 0);
    EXPECT_TRUE(Logged("Please enter the number of seconds to record", 7));
    // The seconds are checked before the first camera action, so a refused start leaves no
    // half-switched camera.
    EXPECT_TRUE(host.actions.empty());

    Type(window.SecondsField(), "2");
    window.OnRecordVideo();
    // No "set_Evf_ViewType" appears here, unlike in the movie after Tune with dial 1 and mode 3 or
    // 1.
    EXPECT_EQ(host.actions, (std::vector<std::string>{"MovieSelectSw=1", "SetImageDest=1", "set_Recording=4"}));
}

TEST_F(PlanetaryTest, TuneHoldsMovieModeAndTheMovieThenSkipsTheSwitch)
{
    host.liveView = true;
    // Mode 1 does not fit the default dial of 1, so the first press must be turned down.
    host.aeMode = 1;
    Open();
    window.TuneButton().SendMessage(BM_CLICK);
    EXPECT_FALSE(window.TunePressed());
    EXPECT_EQ(host.boxes.size(), 1u);   // dial not at M

    host.aeMode = 3;
    window.TuneButton().SendMessage(BM_CLICK);
    EXPECT_TRUE(window.TunePressed());
    // These are the preparations a movie would otherwise make itself, without the recording.
    EXPECT_EQ(host.actions, (std::vector<std::string>{"MovieSelectSw=1", "SetImageDest=1"}));
    // The live view has to be running again by now, as tuning is done on its picture.
    EXPECT_TRUE(host.liveView);
    EXPECT_FALSE(window.CloseButton().IsWindowEnabled());
    EXPECT_FALSE(window.LiveViewStartButton().IsWindowEnabled());

    host.actions.clear();
    host.aeMode = 1;   // no dial check while tuned
    window.OnRecordVideo();
    EXPECT_EQ(window.RecordingMode(), 2);
    EXPECT_TRUE(host.liveView);
    // "MovieSelectSw=1" is missing because Tune already switched the camera to movie mode.
    EXPECT_EQ(host.actions, (std::vector<std::string>{"set_Evf_ViewType=1", "SetImageDest=1", "set_Recording=4"}));
    window.OnRecordVideo();
    // Stopping the movie also releases Tune, so the two never need separate clean-up.
    EXPECT_FALSE(window.TunePressed());

    // Released while idle: movie mode off, the buttons back.
    window.SetRecordingMode(0);
    host.actions.clear();
    // The dial check applies to Tune again now that it is released, so the mode must fit.
    host.aeMode = 3;
    window.TuneButton().EnableWindow(TRUE);
    window.TuneButton().SendMessage(BM_CLICK);
    // The click before pressed Tune and this one releases it; leaving movie mode must be the last
    // action fired.
    window.TuneButton().SendMessage(BM_CLICK);
    EXPECT_FALSE(window.TunePressed());
    EXPECT_TRUE(window.CloseButton().IsWindowEnabled());
    EXPECT_TRUE(host.liveViewButton);
    EXPECT_EQ(host.actions.back(), "MovieSelectSw=0");
}

TEST_F(PlanetaryTest, ClosingStopsARecordingFirst)
{
    Open();
    Type(window.FramesField(), "5");
    window.LiveViewStartButton().SendMessage(BM_CLICK);
    // The close button is disabled during a recording, so the handler is called directly, as a
    // close by another way would do.
    window.OnClose();
    EXPECT_EQ(window.RecordingMode(), 0);
    EXPECT_FALSE(host.recording);
    // The recording had switched this live view on, so closing has to switch it off too.
    EXPECT_FALSE(host.liveView);
    EXPECT_EQ(host.toggles, 1);
    // Escape is no close.
    window.SendMessage(WM_COMMAND, IDCANCEL, 0);
    EXPECT_EQ(host.toggles, 1);
}

TEST_F(PlanetaryTest, TheCameraThreadsRecordingStartSetsTheTimerOnTheWindowsOwnThread)
{
    Open();
    // The service may run on another thread than the one that reads this value, hence the atomic.
    // Zero means that no timer was asked for yet.
    std::atomic<DWORD> setOn{0};
    UINT_PTR timer = 0;
    UINT period = 0;
    // Stands in for the system timer and notes which thread asked. The thread id is stored last,
    // so once it is seen, the timer's id and period are set too.
    CSeams::SetTimerService(
        [&](HWND, UINT_PTR id, UINT ms) {
            timer = id;
            period = ms;
            setOn = GetCurrentThreadId();
            return id;
        },
        [](HWND, UINT_PTR) { return TRUE; });
    std::thread camera([&] { window.StartRecordingTimer(); });
    // This thread handles no messages while it joins, so a start that waited for the window's
    // thread would hang here. The request has to be posted.
    camera.join();
    const ULONGLONG deadline = GetTickCount64() + 5000;
    // Pumps messages until the timer is set, for at most five seconds, so a lost request fails the
    // test instead of blocking it.
    while (setOn == 0 && GetTickCount64() < deadline) {
        MSG msg;
        while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE))
            DispatchMessageA(&msg);
        // Sleeps until a message arrives or 100 milliseconds pass, which keeps the loop from
        // spinning.
        if (setOn == 0)
            MsgWaitForMultipleObjects(0, nullptr, FALSE, 100, QS_ALLINPUT);
    }
    // The replacement refers to local variables of this test, so it must be removed before they go
    // out of scope, and before the checks.
    CSeams::Reset();
    EXPECT_EQ(setOn, GetCurrentThreadId());
    EXPECT_EQ(timer, CPlanetary::kRecordingTimer);
    EXPECT_EQ(period, 1000u);
}


TEST_F(PlanetaryTest, TheFieldLabelsShowTheirFieldsTips)
{
    Open();
    // Just left of each field lies its label.
    for (const auto& [field, tip] : {std::pair{CPlanetary::IdFrames, CPlanetary::kFramesTip},
                                     std::pair{CPlanetary::IdSeconds, CPlanetary::kSecondsTip}}) {
        // The point is worked out in screen co-ordinates and then converted, because the tooltip
        // is asked in the window's own.
        CRect rect;
        ::GetWindowRect(::GetDlgItem(window.m_hWnd, field), &rect);
        // Ten pixels left of the field and at half its height, the point lies on the label and not
        // on the field.
        POINT label{rect.left - 10, rect.CenterPoint().y};
        ::ScreenToClient(window.m_hWnd, &label);
        // The host answers each slot with its number, so the text proves which slot the label
        // uses.
        const std::string expected = "tip " + std::to_string(tip);
        EXPECT_EQ(expected, TipAt(window.m_hWnd, label)) << field;
    }
}
