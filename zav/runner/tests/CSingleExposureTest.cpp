/*
 * Drives a single exposure through a fake host that supplies the panel choices and logs the
 * resulting actions. OnShoot reads the choices, then either refuses with an error box, starts the
 * built-in DSLR or CCD plan, or fires TakePicture directly. The tests look at three places
 * afterwards: the call log, the plan step or capture settings that were filled in, and the API
 * state and countdown values stored in the host. A fresh host is built for each table row, since a
 * shot changes all of these.
 */
#include <gtest/gtest.h>

#include "CAppSettings.h"
#include "CPlan.h"
#include "CPlanCCD.h"
#include "CPlanRunner.h"
#include "CSingleExposure.h"
#include "CameraModel.h"
#include "CameraTables.h"

#include <string>
#include <vector>

namespace {
// The panels' choices as a test sets them; every call that changes something is recorded in order.
class FakeShotHost : public ISingleExposureHost {
public:
    // Defaults describe a DSLR Bulb shot that succeeds: camera type 0, AE mode 3, and suffix
    // setting 1, which puts both ISO and exposure in the name. Both plans get a step here because
    // BulbStep and CcdStep read index 0 without checking the size.
    FakeShotHost()
    {
        AddBuiltInStep(bulbPlan);
        auto* step = new CPlanStepCCD();
        step->m_Exp = "0";
        step->m_ExpSeconds = 0;
        step->m_pPlan = &ccdPlan;
        ccdPlan.m_Steps.Add(step);
        camera.m_AEMode = 3;
        settings.m_CameraType = 0;
        settings.m_ImageNamePrefix = 0;
        settings.m_ImageNameSuffix = 1;
        settings.m_MLockAutomation = 0;
    }

    const CAppSettings& Settings() override { return settings; }
    void ShowError(const char* text) override { calls.push_back(std::string("Error: ") + text); }
    void Log(const CString& text, int level) override
    {
        calls.push_back("log " + std::to_string(level) + ": " + static_cast<const char*>(text));
    }
    // A non-null argument is read as a 32-bit unsigned value, so an action that passes a pointer
    // to something else can't be logged this way. Switching the mirror lock off is logged as "fire
    // set_MirrorLock 0".
    void FireAction(const char* action, void* arg) override
    {
        std::string call = std::string("fire ") + action;
        if (arg)
            call += " " + std::to_string(*static_cast<uint32_t*>(arg));
        calls.push_back(call);
    }
    CString ObjectName() override { return objectName; }
    CString IsoText() override { return isoText; }
    int ShutterSpeedCode() override { return shutterCode; }
    // Looked up from the same code that ShutterSpeedCode returns, so a test that changes
    // shutterCode can't leave the text and the code disagreeing.
    CString ExposureText() override { return ShutterSpeedRowByCode(shutterCode).text; }
    int QualityRow() override { return 2; }
    int QualityItem() override { return qualityItem; }
    int AntiVibrationSeconds() override { return antiVibration; }
    CString BulbSeconds() override { return bulbSeconds; }
    void FocusBulbSeconds() override { calls.push_back("focus bulb"); }
    CameraModel* Camera() override { return &camera; }
    CString CcdObjectName() override { return objectName; }
    int CcdExposureItem() override { return ccdItem; }
    CString CcdExposureText() override { return "5\""; }
    CString CcdBulbSeconds() override { return bulbSeconds; }
    void FocusCcdBulbSeconds() override { calls.push_back("focus ccd bulb"); }
    CString CcdBinning() override { return "2x2"; }
    double CcdShortestExposure() override { return 0.0012; }
    void SetCcdShotNames(const CString& prefix, const char* timeFormat, const char* kindTag) override
    {
        calls.push_back(std::string("ccd names ") + static_cast<const char*>(prefix) + "|" +
                        (timeFormat ? timeFormat : "(kept)") + "|" + kindTag);
    }
    CPlan& BulbShootPlan() override { return bulbPlan; }
    CPlanCCD& BulbShootPlanCCD() override { return ccdPlan; }
    // One flag answers this check, the mirror lockup check and the CCD start check, so a test
    // can't fail just one of them.
    bool CanStartBulbCheck() override { return startChecksPass; }
    bool CheckMirrorLockup() override { return startChecksPass; }
    // The comma operator logs the call first and then yields true, so the start is reported as
    // successful.
    bool StartDSLR() override { return calls.push_back("StartDSLR"), true; }
    bool CanStartCcdBulbCheck() override { return startChecksPass; }
    bool StartCCD() override { return calls.push_back("StartCCD"), true; }
    void SetPlanSecondsLeft(int seconds) override { planSecondsLeft = seconds; }
    bool LiveViewOn() override { return liveView; }
    void SwitchLiveViewOff() override { calls.push_back("live view off"); }
    void LockControls(bool ccd) override { calls.push_back(ccd ? "lock ccd" : "lock dslr"); }
    void SaveRestoreValues(int qualityRow, int tv, int iso) override
    {
        calls.push_back("save " + std::to_string(qualityRow) + " " + std::to_string(tv) + " " + std::to_string(iso));
    }
    void StartShotCountdown(int secondsLeft) override { shotSecondsLeft = secondsLeft; }
    int ApiState() override { return apiState; }
    void SetApiState(int state) override { apiState = state; }

    const CPlanStep& BulbStep() { return *bulbPlan.m_Steps[0]; }
    const CPlanStepCCD& CcdStep() { return *ccdPlan.m_Steps[0]; }
    std::string Suffix() { return camera.m_captureSettings.m_strSuffix.Get(); }
    // Matches the whole logged line, including any argument: "fire set_MirrorLock" alone would not
    // be found.
    bool Called(const std::string& call) const
    {
        for (const std::string& c : calls)
            if (c == call)
                return true;
        return false;
    }

    CAppSettings settings;
    CameraModel camera{nullptr};
    CPlan bulbPlan;
    CPlanCCD ccdPlan;
    // The spaces around the name are deliberate input: the prefix is expected to be "M42_", so the
    // shot has to trim it.
    CString objectName = "  M42 ";
    CString isoText = "800";
    int shutterCode = kTvBulb;
    int qualityItem = 0;
    int antiVibration = 0;
    CString bulbSeconds = "90";
    int ccdItem = 0;
    bool liveView = false;
    bool startChecksPass = true;
    int apiState = 1;
    // -99 means the shot did not set the value. Zero or -1 would not do as a marker, because -1
    // and -2 are results the tests expect in shotSecondsLeft.
    int planSecondsLeft = -99;
    int shotSecondsLeft = -99;
    std::vector<std::string> calls;
};
}  // namespace

TEST(CSingleExposure, BulbShotRunsTheBuiltInPlanWithIsoAndExposureInTheName)
{
    FakeShotHost host;
    host.camera.m_Tv = 0x70;
    host.camera.m_ISOSpeed = 0x48;
    host.liveView = true;
    CSingleExposure(host).OnShoot();
    EXPECT_EQ("_ISO800_90s", host.Suffix());
    EXPECT_EQ("M42_", host.camera.m_captureSettings.m_strNamePrefix.Get());
    EXPECT_EQ("Single_", host.camera.m_captureSettings.m_strKindTag.Get());
    EXPECT_STREQ("90", host.BulbStep().m_Exp);
    EXPECT_DOUBLE_EQ(90.0, host.BulbStep().m_ExpSeconds);
    EXPECT_EQ(800, host.BulbStep().m_ISO);
    EXPECT_EQ(1, host.BulbStep().m_Quality);
    EXPECT_EQ(1, host.BulbStep().m_Count);
    EXPECT_EQ(-2, host.shotSecondsLeft);
    EXPECT_EQ(2, host.apiState);
    // The order matters as well as the content: live view goes off and the controls lock before
    // the values are saved, and the plan starts last. The saved numbers are quality row 2, then
    // 0x70 and 0x48 in decimal, 112 and 72.
    const std::vector<std::string> expected = {"live view off", "lock dslr", "save 2 112 72", "StartDSLR"};
    EXPECT_EQ(expected, host.calls);
}

// Settings 1 and 5 write both parts, 2 writes only the ISO, 3 only the exposure, and 0 and 4 leave
// the suffix empty. A fraction appears with a dash, as in 1-125, because a Windows file name can't
// hold a slash.
TEST(CSingleExposure, NameSuffixFollowsTheSuffixSetting)
{
    struct Case {
        int setting;
        int shutterCode;
        const char* suffix;
    };
    const Case cases[] = {{1, kTvBulb, "_ISO800_90s"}, {2, kTvBulb, "_ISO800"},   {3, kTvBulb, "_90s"},
                          {0, kTvBulb, ""},            {4, kTvBulb, ""},          {1, 0x70, "_ISO800_1-125s"},
                          {3, 0x10, "_30ss"},          {3, 0x70, "_1-125s"},      {5, 0x10, "_ISO800_30ss"}};
    for (const Case& c : cases) {
        FakeShotHost host;
        host.settings.m_ImageNameSuffix = c.setting;
        host.shutterCode = c.shutterCode;
        CSingleExposure(host).OnShoot();
        EXPECT_EQ(c.suffix, host.Suffix()) << "setting " << c.setting << " code " << c.shutterCode;
    }
}

// Away from Bulb no plan runs: the camera times the exposure itself and the controls stay
// unlocked. Code 0x10, the 30-second row, gives a countdown of 30 and a plan estimate of 35; the
// 1/125 row gives -1 and 4.
TEST(CSingleExposure, DirectShotFiresTakePictureAndEstimatesItsSeconds)
{
    struct Case {
        int shutterCode;
        int shotSeconds;
        int planSeconds;
    };
    for (const Case& c : {Case{0x70, -1, 4}, Case{0x10, 30, 35}}) {
        FakeShotHost host;
        host.shutterCode = c.shutterCode;
        // Item 4 is what turns on m_bRawOnly; with the default item 0 the mirror lock test expects
        // it to be false.
        host.qualityItem = 4;
        CSingleExposure(host).OnShoot();
        EXPECT_EQ(c.shotSeconds, host.shotSecondsLeft);
        EXPECT_EQ(c.planSeconds, host.planSecondsLeft);
        EXPECT_TRUE(host.camera.m_captureSettings.m_bRawOnly);
        EXPECT_TRUE(host.Called("fire TakePicture"));
        EXPECT_TRUE(host.Called("log 7: Shoot TP"));
        EXPECT_FALSE(host.Called("lock dslr"));
        EXPECT_EQ(2, host.apiState);
    }
}

// With automation on, the command still depends on the function number stored for the body: 0
// means nothing is sent, while 7 sends set_MirrorLock with argument 0.
TEST(CSingleExposure, DirectShotTurnsMirrorLockOffOnlyWhereTheBodyHasIt)
{
    for (int function : {0, 7}) {
        FakeShotHost host;
        host.shutterCode = 0x70;
        host.settings.m_MLockAutomation = 1;
        host.camera.m_captureSettings.m_nMirrorLockFunction = function;
        CSingleExposure(host).OnShoot();
        EXPECT_EQ(function > 0, host.Called("fire set_MirrorLock 0")) << function;
        EXPECT_FALSE(host.camera.m_captureSettings.m_bRawOnly);
    }
}

TEST(CSingleExposure, RefusalsShowTheirBoxAndStartNothing)
{
    struct Case {
        const char* name;
        int shutterCode;
        const char* bulb;
        int antiVibration;
        uint32_t aeMode;
        const char* firstCall;
    };
    // The two zero divisors need separate rows. In floating point 1/0 is infinity, while 0/0 is
    // NaN, which fails every ordered comparison, so a plain test for zero or less would let it
    // through.
    const Case cases[] = {
        {"empty bulb", kTvBulb, "", 0, 3, "Error: Please set exposure duration for Bulb mode."},
        {"bulb divided by zero", kTvBulb, "1/0", 0, 3, "Error: Please set exposure duration for Bulb mode."},
        {"zero by zero", kTvBulb, "0/0", 0, 3, "Error: Please set exposure duration for Bulb mode."},
        {"dial not M or B", kTvBulb, "90", 0, 1, "Error: Please set the camera in dial mode M (or B)"},
        {"anti-vibration off Bulb", 0x70, "90", 2, 3, nullptr},
    };
    for (const Case& c : cases) {
        FakeShotHost host;
        host.shutterCode = c.shutterCode;
        host.bulbSeconds = c.bulb;
        host.antiVibration = c.antiVibration;
        host.camera.m_AEMode = c.aeMode;
        CSingleExposure(host).OnShoot();
        // Must stop the test rather than just report, because calls[0] is read below. Only that
        // first entry is compared, which leaves room for a follow-up such as moving the focus.
        ASSERT_FALSE(host.calls.empty()) << c.name;
        const std::string box = c.firstCall ? c.firstCall : std::string("Error: ") + CSingleExposure::kAntiVibration;
        EXPECT_EQ(box, host.calls[0]) << c.name;
        EXPECT_FALSE(host.Called("StartDSLR")) << c.name;
        EXPECT_FALSE(host.Called("fire TakePicture")) << c.name;
        EXPECT_EQ(1, host.apiState) << c.name;
    }
}

// Only 1 becomes 2. States 0 and 3 come through a started shot unchanged, so the shot must compare
// before it writes.
TEST(CSingleExposure, ApiStateMovesOnlyFromIdleToBusy)
{
    for (const auto& [before, after] : {std::pair{0, 0}, std::pair{1, 2}, std::pair{3, 3}}) {
        FakeShotHost host;
        host.apiState = before;
        CSingleExposure(host).OnShoot();
        EXPECT_EQ(after, host.apiState) << before;
    }
}

// A positive item is whole seconds and a negative one down to -4 is a fraction, so -3 gives 1/3.
// Item 0 takes the typed text, where "3/2" becomes 1.5. Item -5 uses the camera's shortest
// exposure: the text is cut to "0.001" while the seconds keep 0.0012.
TEST(CSingleExposure, CcdShotFillsItsStepFromTheExposureRow)
{
    struct Case {
        int item;
        const char* bulb;
        const char* exp;
        double seconds;
    };
    const Case cases[] = {{5, "", "5\"", 5.0},        {0, "3/2", "3/2", 1.5},    {-2, "", "1/2", 0.5},
                          {-3, "", "1/3", 1.0 / 3.0}, {-4, "", "1/4", 0.25},     {-5, "", "0.001", 0.0012}};
    for (const Case& c : cases) {
        FakeShotHost host;
        host.settings.m_CameraType = 1;
        host.settings.m_ImageNamePrefix = 2;
        host.ccdItem = c.item;
        host.bulbSeconds = c.bulb;
        CSingleExposure(host).OnShoot();
        EXPECT_STREQ(c.exp, host.CcdStep().m_Exp) << c.item;
        EXPECT_DOUBLE_EQ(c.seconds, host.CcdStep().m_ExpSeconds) << c.item;
        EXPECT_STREQ("2x2", host.CcdStep().m_Bin) << c.item;
        const std::vector<std::string> expected = {"ccd names M42_|%Y-%m-%d_|Single_", "lock ccd", "StartCCD"};
        EXPECT_EQ(expected, host.calls) << c.item;
    }
}

TEST(CSingleExposure, CcdBulbWithoutSecondsAsksForThem)
{
    FakeShotHost host;
    host.settings.m_CameraType = 1;
    host.settings.m_ImageNamePrefix = 4;
    host.bulbSeconds = "";
    CSingleExposure(host).OnShoot();
    // The full list is compared, so a refusal must come before the shot names are set and before
    // the controls are locked. The box is shown first, and then the focus moves to the empty
    // field.
    const std::vector<std::string> expected = {"Error: Please set exposure duration for Bulb mode.", "focus ccd bulb"};
    EXPECT_EQ(expected, host.calls);
    EXPECT_EQ(1, host.apiState);
}
