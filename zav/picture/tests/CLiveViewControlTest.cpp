/*
 * Runs CLiveViewControl against a recording host and compares the camera actions and window
 * updates it causes. The control asks the host for camera state such as dial mode, shutter speed
 * and sensor size, then answers each start, stop, click, zoom or focus step with calls back into
 * the host. The host logs these as text lines in one list, so a test can check the exact order of
 * camera actions or just the presence of a window update. Tests clear that list between phases
 * where earlier calls would blur the result.
 */
#include <gtest/gtest.h>

#include "CLiveViewControl.h"

#include <string>
#include <vector>

namespace {

// Records every call as a line: actions with their argument's value(s), the rest by name.
class RecordingHost : public CLiveViewHost {
public:
    // Holds camera actions and window calls together in the order they arrive; the fields below
    // are the answers the host gives, set by a test before the control runs.
    std::vector<std::string> calls;
    bool newer = true;
    int dial = 3;
    bool automation = true;
    bool darv = false;
    bool has30 = true;
    int preview = 0;
    int dest = 0;
    bool liveView = false;

    // Keeps the lines that start with "fire " and strips those five characters, so window updates
    // between two camera actions don't disturb an order check.
    std::vector<std::string> Actions() const
    {
        std::vector<std::string> actions;
        for (const std::string& call : calls)
            if (call.rfind("fire ", 0) == 0)
                actions.push_back(call.substr(5));
        return actions;
    }
    // Matches the whole line, argument included, and says nothing about order or how often the
    // call came.
    bool Called(const std::string& call) const
    {
        for (const std::string& c : calls)
            if (c == call)
                return true;
        return false;
    }

    void FireCameraAction(const std::string& action, void* arg) override
    {
        std::string line = "fire " + action;
        // The untyped argument's layout depends on the action: focus_Left points to two ints, x
        // and y, and other actions with an argument to one. An action with another payload needs
        // its own branch here, or the cast reads the wrong data.
        if (arg && action == "focus_Left") {
            const int* p = static_cast<const int*>(arg);
            line += " " + std::to_string(p[0]) + "," + std::to_string(p[1]);
        } else if (arg) {
            line += " " + std::to_string(*static_cast<const int*>(arg));
        }
        calls.push_back(line);
    }
    bool NewerBody() override { return newer; }
    int DialMode() override { return dial; }
    int CurrentTv() override { return 0x58; }
    int CurrentIso() override { return 0x48; }
    CSize SensorSize() override { return CSize(5184, 3456); }
    bool ThirtySecondsTv(int& code) override
    {
        // The code is filled in even when the answer is false, so a control that ignored the
        // result would show up as an unexpected set_Tv 16.
        code = 0x10;
        return has30;
    }
    bool HighestIso(int& code) override
    {
        code = 0x88;
        return true;
    }
    bool LvAutomation() override { return automation; }
    int ImagePreview() override { return preview; }
    int ImageDest() override { return dest; }
    bool DarvActive() override { return darv; }
    bool LiveViewOn() override { return liveView; }
    void SetPictureLiveView(bool on) override
    {
        // Remembering the state lets LiveViewOn agree with what the control last set.
        liveView = on;
        calls.push_back(on ? "box on" : "box off");
    }
    void RestartStacking() override { calls.push_back("restart"); }
    void EndRecording() override { calls.push_back("end recording"); }
    void ClickPicture(unsigned, const CPoint& p) override
    {
        calls.push_back("box click " + std::to_string(p.x) + "," + std::to_string(p.y));
    }
    CRect PictureRect() override { return CRect(100, 50, 1100, 850); }
    // Subtracts the top-left corner of PictureRect; the two must change together or the expected
    // click positions no longer hold.
    CPoint ToPictureBox(const CPoint& p) override { return CPoint(p.x - 100, p.y - 50); }
    void ShowLiveViewButton(bool pressed) override { calls.push_back(pressed ? "lv pressed" : "lv released"); }
    void EnableZoomIn(bool e) override { calls.push_back(e ? "zoom+ on" : "zoom+ off"); }
    void EnableZoomOut(bool e) override { calls.push_back(e ? "zoom- on" : "zoom- off"); }
    void EnableStart(bool e) override { calls.push_back(e ? "start on" : "start off"); }
    void EnableViewLast(bool e) override { calls.push_back(e ? "viewlast on" : "viewlast off"); }
    void CloseLensControl() override { calls.push_back("close lens"); }
    void SetAidsLiveView(bool on) override { calls.push_back(on ? "aids on" : "aids off"); }
    void PlaceZoomBox(const CPoint& c) override
    {
        calls.push_back("zoombox " + std::to_string(c.x) + "," + std::to_string(c.y));
    }
    void ZoomBoxLevel(int level) override { calls.push_back("zoomlevel " + std::to_string(level)); }
    // Logs the caption and drops the text, so a warning appears as "box Warning".
    void ShowMessage(const char* caption, const char*) override { calls.push_back(std::string("box ") + caption); }
};

}  // namespace

TEST(CLiveViewControl, StartAndStopWithAndWithoutAutomation)
{
    RecordingHost host;
    CLiveViewControl control(host);
    control.Toggle();
    EXPECT_TRUE(control.IsOn());
    // The centre click at 600,450 is 500,400 in the picture: 5184 x 500/1000, 3456 x 400/800.
    EXPECT_EQ((std::vector<std::string>{"focus_Left 2592,1728", "set_Tv 16", "set_ISOSpeed 136", "startEVF",
                                        "focus_Left 2592,1728"}),
              host.Actions());
    EXPECT_TRUE(host.Called("box on"));
    EXPECT_TRUE(host.Called("start off"));
    EXPECT_TRUE(host.Called("aids on"));
    host.calls.clear();
    control.Toggle();
    EXPECT_FALSE(control.IsOn());
    // Live view ends first, then ISO and shutter speed go back to the host's current values, 0x48
    // = 72 and 0x58 = 88, in the reverse of the order they were set.
    EXPECT_EQ((std::vector<std::string>{"endEVF", "set_ISOSpeed 72", "set_Tv 88"}), host.Actions());
    for (const char* call : {"close lens", "box off", "lv released", "end recording", "viewlast on", "start on",
                             "zoomlevel 0", "aids off"})
        EXPECT_TRUE(host.Called(call)) << call;

    RecordingHost manual;
    // Without automation neither start nor stop touches shutter speed or ISO; the focus and live
    // view actions stay the same.
    manual.automation = false;
    manual.dest = 1;  // computer only: nothing to view on the card
    CLiveViewControl plain(manual);
    plain.Start();
    plain.Stop();
    EXPECT_EQ((std::vector<std::string>{"focus_Left 2592,1728", "startEVF", "focus_Left 2592,1728", "endEVF"}),
              manual.Actions());
    EXPECT_TRUE(manual.Called("viewlast off"));
}

TEST(CLiveViewControl, DialBWarnsAndMissingThirtySecondsKeepsTheShutterSpeed)
{
    RecordingHost host;
    host.dial = CLiveViewControl::kDialModeBulb;
    CLiveViewControl control(host);
    control.Start();
    EXPECT_TRUE(host.Called("box Warning"));
    control.Stop();
    // At the bulb setting exposure is left alone on start and on stop, although automation is on.
    for (const std::string& action : host.Actions())
        EXPECT_EQ(std::string::npos, action.find("set_")) << action;

    RecordingHost older;
    older.dial = CLiveViewControl::kDialModeBulb;
    // The same dial position on an older body brings no warning.
    older.newer = false;
    CLiveViewControl quiet(older);
    quiet.Start();
    EXPECT_FALSE(older.Called("box Warning"));

    RecordingHost no30;
    // With no 30-second speed to set, only the shutter step drops out; ISO still goes to the
    // highest code, 0x88 = 136.
    no30.has30 = false;
    CLiveViewControl without(no30);
    without.Start();
    EXPECT_EQ((std::vector<std::string>{"focus_Left 2592,1728", "set_ISOSpeed 136", "startEVF",
                                        "focus_Left 2592,1728"}),
              no30.Actions());
}

TEST(CLiveViewControl, ZoomStepsAndClicks)
{
    RecordingHost host;
    CLiveViewControl control(host);
    control.Start();
    host.calls.clear();
    // 5184 x 200/1000 is 1036.8, truncated to 1036; 3456 x 200/800 is exactly 864.
    control.Click(0, CPoint(300, 250));  // picture 200,200 -> 1036,864
    EXPECT_EQ((std::vector<std::string>{"focus_Left 1036,864"}), host.Actions());
    control.ZoomIn();
    control.ZoomIn();
    EXPECT_TRUE(host.Called("zoom+ off"));
    // Already at Zoom10, so this call fires nothing; the third ZoomOut below likewise finds the
    // view at Fit. Six calls therefore give four zoom actions.
    control.ZoomIn();
    control.ZoomOut();
    control.ZoomOut();
    control.ZoomOut();
    EXPECT_EQ((std::vector<std::string>{"focus_Left 1036,864", "zoom_Zoom5", "zoom_Zoom10", "zoom_Zoom5", "zoom_Fit"}),
              host.Actions());
    EXPECT_TRUE(host.Called("zoom- off"));

    // Zoomed in, a click goes to the picture box's navigation; outside the picture it goes nowhere.
    control.ZoomIn();
    host.calls.clear();
    // The box receives its own coordinates, 300 - 100 and 250 - 50, and no focus_Left is fired.
    // The second point lies left of and above the picture rectangle.
    control.Click(0, CPoint(300, 250));
    control.Click(0, CPoint(50, 20));
    EXPECT_EQ((std::vector<std::string>{"box click 200,200"}), host.calls);
}

TEST(CLiveViewControl, FocusStepsAndImageDestination)
{
    RecordingHost host;
    CLiveViewControl control(host);
    // The sign chooses Near or Far and the magnitude the step size. Only +1 is wrapped in a switch
    // to AF mode 1 and back to 0.
    for (int step : {-3, -2, -1, 1, 2, 3})
        control.FocusStep(step);
    EXPECT_EQ((std::vector<std::string>{"focus_Near3", "focus_Near2", "focus_Near1", "set_AFMode 1", "focus_Far1",
                                        "set_AFMode 0", "focus_Far2", "focus_Far3"}),
              host.Actions());

    struct Case {
        bool newer;
        int dest, code;
    } cases[] = {{true, 0, 1}, {true, 2, 1}, {false, 0, 1}, {false, 1, 2}, {false, 2, 3}};
    // An older body gets the destination plus one, while a newer body gets 1 for both destinations
    // tried here.
    for (const Case& c : cases) {
        RecordingHost h;
        h.newer = c.newer;
        h.dest = c.dest;
        CLiveViewControl(h).SetImageDest();
        EXPECT_EQ((std::vector<std::string>{"SetImageDest " + std::to_string(c.code)}), h.Actions());
    }
}
