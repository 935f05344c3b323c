// The CCD camera controller against the registered simulated drivers, as the program meets them: the
// driver created by ProgID or through the chooser, knobs from $ZAVSIM_CONFIG, calls in $ZAVSIM_JOURNAL.
#include "CCameraCCD.h"
#include "CFileFind.h"
#include "CFitsReader.h"
#include "CImageCCD.h"
#include "CcdTestHost.h"
#include "RegisteredSimFixture.h"

#include <gtest/gtest.h>

#include <fstream>

namespace {

// Takes the controller from connect to stored file and checks its cached fields, its log lines,
// the driver's journal and the file names. A test sets its knobs, connects through the fixture,
// and then exposes and saves where it needs a frame; knobs changed later still reach the connected
// driver, which is how failures are brought on midway. The host's clock is held at a local time
// built here with mktime, so expected names do not depend on the time zone. Year and month are
// shifted to the C library's count, and -1 lets it decide on daylight saving.
time_t LocalTimeOf(int year, int month, int day, int hour, int minute, int second)
{
    struct tm local = {};
    local.tm_year = year - 1900;
    local.tm_mon = month - 1;
    local.tm_mday = day;
    local.tm_hour = hour;
    local.tm_min = minute;
    local.tm_sec = second;
    local.tm_isdst = -1;
    return mktime(&local);
}

bool Exists(const CString& path)
{
    CFileFind finder;
    return finder.FindFile(path) != FALSE;
}

class CcdCameraTest : public RegisteredSimFixture {
protected:
    void SetUp() override
    {
        // A fatal failure in the base SetUp would only leave that function; the macro ends this
        // one as well.
        ASSERT_NO_FATAL_FAILURE(RegisteredSimFixture::SetUp());
        // With a saved driver, Connect works without the chooser. Tests of the chooser or of other
        // drivers overwrite this.
        m_host.settings.m_LastCamera = "ZAVSim.Camera";
        m_host.imageFolder = ImageFolder();
        // This moment gives both the 2024-01-05 folder and the 22-10-05 in the expected names.
        m_host.now = LocalTimeOf(2024, 1, 5, 22, 10, 5);
    }

    void TearDown() override
    {
        // The controller holds the driver, so it is let go before the base fixture takes down its
        // own set-up.
        m_camera.reset();
        RegisteredSimFixture::TearDown();
    }

    CCameraCCD& Connect(bool choose = false)
    {
        // Each call makes a new controller with an empty cache and destroys the one before, so a
        // reference returned earlier is no longer valid.
        m_camera = std::make_unique<CCameraCCD>(&m_host);
        // Set before connecting, so the host already has the new controller while the connect
        // runs.
        m_host.camera = m_camera.get();
        // The controller is returned even after a failed connect; the result is kept here for the
        // test to check.
        m_connected = m_camera->ConnectCamera(true, choose);
        return *m_camera;
    }

    // Exposes a frame on the simulator, which has it ready at once (no exposure time).
    void Expose()
    {
        ASSERT_TRUE(m_camera->StartExposure(1.0, true));
        ASSERT_TRUE(m_camera->IsImageReady());
    }

    // A light frame with the plan runner's name parts.
    void SetNameParts(const char* filter, const char* object, const char* settings)
    {
        // The name is put together in the order prefix, filter, object, settings part. The object
        // brings its own underscore, while filter and settings part get one added: "Ha", "M42_"
        // and "Bin2x2" give L_Ha_M42_Bin2x2_ before the temperature and time.
        m_camera->m_FrameKind = 1;
        m_camera->m_FramePrefix = "L_";
        m_camera->m_FilterName = filter;
        m_camera->m_ObjectPrefix = object;
        m_camera->m_SettingsPart = settings;
    }

    // Ends in a backslash, so tests can append a subfolder or a file name directly.
    CString DateFolder() const { return m_images.Path() + "2024-01-05\\"; }

    CcdTestHost m_host;
    std::unique_ptr<CCameraCCD> m_camera;
    bool m_connected = false;
};

// ---- Connection and properties ----

TEST_F(CcdCameraTest, ConnectsTheSavedDriverAndCachesItsProperties)
{
    // Set before the connect, because that is when the properties are read and cached.
    Knob("Camera", "MaxBinX", "3");
    Knob("Camera", "ExposureMin", "0.01");
    Knob("Camera", "PixelSizeX", "5.4");
    CCameraCCD& camera = Connect();

    ASSERT_TRUE(m_connected);
    EXPECT_TRUE(camera.m_Connected);
    EXPECT_EQ(camera.m_InterfaceVersion, 2);
    EXPECT_EQ(camera.m_CameraName, "ZAV Simulated CCD");
    EXPECT_EQ(camera.m_ProgId, "ZAVSim.Camera");
    EXPECT_EQ(camera.m_SensorName, "ZAV-SIM 6M");
    EXPECT_EQ(camera.m_CameraXSize, 40);
    EXPECT_EQ(camera.m_CameraYSize, 30);
    EXPECT_EQ(camera.m_MaxBinX, 3);
    EXPECT_DOUBLE_EQ(camera.m_ExposureMin, 0.01);
    EXPECT_DOUBLE_EQ(camera.m_PixelSizeX, 5.4);
    EXPECT_EQ(camera.m_BinX, 1);
    // Taken from the host's clock. The date folder of stored frames follows this time, not the
    // time of the frame.
    EXPECT_EQ(camera.m_ConnectTime, m_host.now);
    EXPECT_TRUE(m_host.Logged("Connected to Camera ZAV Simulated CCD", 2));
    EXPECT_FALSE(m_host.Logged("Error reading camera parameters.", 1));
    EXPECT_EQ(m_host.saves, 0) << "a saved driver is not saved again";
}

TEST_F(CcdCameraTest, InterfaceOneDriverIsNamedByItsProgIdUntilTheSettingsDialog)
{
    // This ProgID stands for the interface-1 driver, which has fewer properties to read.
    m_host.settings.m_LastCamera = "ZAVSim.Camera1";
    // A value other than 0, to show that it is not taken over from an interface-1 driver.
    Knob("Camera", "SensorType", "2");
    CCameraCCD& camera = Connect();

    ASSERT_TRUE(m_connected);
    EXPECT_EQ(camera.m_InterfaceVersion, 1);
    EXPECT_EQ(camera.m_CameraName, "ZAVSim.Camera1");
    EXPECT_EQ(camera.m_SensorType, 0) << "interface-1 cameras count as monochrome";
    EXPECT_DOUBLE_EQ(camera.m_ExposureMax, 0.0);

    // After the dialog the ProgID is empty, so the second reading leaves the camera without a name
    // too.
    camera.ShowSetupDialog();
    camera.RereadProperties();
    EXPECT_EQ(camera.m_ProgId, "");
    EXPECT_EQ(camera.m_CameraName, "");
}

TEST_F(CcdCameraTest, ChooserChoiceIsSavedAndACancelEndsWithCameraNotSelected)
{
    m_host.settings.m_LastCamera = "";
    // The knob is the chooser's answer: a ProgID is a choice, an empty text a cancel.
    Knob("Chooser", "Camera", "ZAVSim.Camera");
    Connect(true);
    EXPECT_TRUE(m_connected);
    EXPECT_EQ(m_host.settings.m_LastCamera, "ZAVSim.Camera");
    EXPECT_EQ(m_host.saves, 1);
    EXPECT_NE(JournalText().find("Chooser PUT DeviceType VT_BSTR:\"Camera\" flags=4 lcid=0x800"), std::string::npos);

    Knob("Chooser", "Camera", "");
    // Old log lines are removed so that only the second connect can produce the expected one.
    m_host.lines.clear();
    Connect(true);
    EXPECT_FALSE(m_connected);
    // A cancel also clears the saved driver and stores that, hence the second save.
    EXPECT_EQ(m_host.settings.m_LastCamera, "");
    EXPECT_EQ(m_host.saves, 2);
    EXPECT_TRUE(m_host.Logged("Camera not selected!", -1));
    EXPECT_FALSE(m_camera->m_Connected);
}

TEST_F(CcdCameraTest, RefusedConnectTextDependsOnWhetherTheChooserPickedTheDriver)
{
    // Only a driver chosen in this connect counts as selected: the saved one that refuses reports
    // "Camera not selected!".
    Knob("Camera", "RefuseConnect", "1");
    CCameraCCD& camera = Connect();
    EXPECT_FALSE(m_connected);
    EXPECT_TRUE(m_host.Logged("Camera not selected!", -1));
    EXPECT_FALSE(m_host.LoggedStart("Cannot connected to Camera. ", 1));
    EXPECT_EQ(camera.m_pCamera->GetDispatch(), nullptr) << "a fresh wrapper after a failed connect";

    m_host.lines.clear();
    // The same refusing driver, now picked in the chooser, gives the other message.
    Knob("Chooser", "Camera", "ZAVSim.Camera");
    Connect(true);
    EXPECT_FALSE(m_connected);
    EXPECT_TRUE(m_host.LoggedStart("Cannot connected to Camera. ", 1));
    EXPECT_FALSE(m_host.Logged("Camera not selected!", -1));
}

TEST_F(CcdCameraTest, AChosenDriverThatCannotBeCreatedIsReportedWithTheSystemsReason)
{
    Knob("Chooser", "Camera", "ZAVSim.NoSuchCamera");
    Connect(true);
    EXPECT_FALSE(m_connected);
    EXPECT_TRUE(m_host.Logged("Connection error:5 ex / ZAVSim.NoSuchCamera", 7));
    // The line with the system's reason has no "ex" after the number, so this start does not match
    // the line that names the ProgID.
    const std::string detail = "Connection error:5 / ";
    std::string reason;
    // The wording of the reason comes from the system, so it is taken from the detail line and
    // then expected in the summary, not written out here.
    for (const auto& line : m_host.lines) {
        // rfind from position 0 can match only at the start of the line.
        if (line.first.rfind(detail, 0) == 0)
            reason = line.first.substr(detail.size());
    }
    ASSERT_FALSE(reason.empty()) << "the creation failure has a system message";
    EXPECT_TRUE(m_host.Logged("Cannot connected to Camera. " + reason, 1));
    EXPECT_EQ(m_host.settings.m_LastCamera, "ZAVSim.NoSuchCamera") << "the choice is kept as chosen";
}

TEST_F(CcdCameraTest, UnknownSavedDriverLogsConnectionErrorSixAndItsProgId)
{
    m_host.settings.m_LastCamera = "ZAVSim.NoSuchCamera";
    // Without the chooser, a ProgID that cannot be created is logged with number 6, where the
    // chosen one in the test above got 5.
    Connect();
    EXPECT_FALSE(m_connected);
    EXPECT_TRUE(m_host.LoggedStart("Connection error:6 / ", 7));
    EXPECT_TRUE(m_host.Logged("Connection error:6 ex / ZAVSim.NoSuchCamera", 7));
}

TEST_F(CcdCameraTest, FailingMemberLogsItsDetailAndOneSummary)
{
    // Two members fail, so that a single summary line proves it is not written once per failure.
    Knob("Camera", "Missing", "SensorName,StartX");
    CCameraCCD& camera = Connect();
    ASSERT_TRUE(m_connected);
    EXPECT_TRUE(m_host.LoggedStart("SensorName ", 7));
    EXPECT_TRUE(m_host.LoggedStart("startX ", 7));
    int summaries = 0;
    for (const auto& line : m_host.lines)
        summaries += line.first == "Error reading camera parameters.";
    EXPECT_EQ(summaries, 1);
    // A member that cannot be read leaves its field empty, and the connect still succeeds.
    EXPECT_EQ(camera.m_SensorName, "");
}

TEST_F(CcdCameraTest, DisconnectLogsTheNameAndResetsTheCache)
{
    CCameraCCD& camera = Connect();
    ASSERT_TRUE(m_connected);
    // With false as the first argument the call disconnects, and true means it worked.
    EXPECT_TRUE(camera.ConnectCamera(false, false));
    // The log line carries the camera's name although the cache is empty afterwards, so the line
    // has to be written before the reset.
    EXPECT_TRUE(m_host.Logged("Disconnected from Camera ZAV Simulated CCD", 2));
    EXPECT_FALSE(camera.m_Connected);
    EXPECT_EQ(camera.m_CameraName, "");
    EXPECT_EQ(camera.m_CameraXSize, 0);
    EXPECT_NE(JournalText().find("Camera PUT Connected VT_BOOL:0"), std::string::npos);
}

// ---- Cooler and temperature ----

TEST_F(CcdCameraTest, TemperatureTexts)
{
    // The half degree shows the order of the steps. -10.5 becomes -10 first, and -10 * 9 / 5 + 32
    // gives 14 °F; converting -10.5 directly would give 13.1.
    Knob("Camera", "HeatSinkTemperature", "-10.5");
    CCameraCCD& camera = Connect();
    ASSERT_TRUE(m_connected);
    EXPECT_EQ(camera.FormatTemperature(true, false), "-10°C");
    // The second argument leaves out the degree sign, the form that also appears in file names.
    EXPECT_EQ(camera.FormatTemperature(true, true), "-10C");
    EXPECT_EQ(camera.FormatTemperature(false, false), "14°F");
    EXPECT_EQ(camera.FormatTemperature(false, true), "14F");
}

TEST_F(CcdCameraTest, CameraWithoutSetPointControlHasNoTemperature)
{
    Knob("Camera", "CanSetCCDTemperature", "0");
    CCameraCCD& camera = Connect();
    ASSERT_TRUE(m_connected);
    // Having no temperature is not a failure: the call returns true and the driver is not asked.
    EXPECT_TRUE(camera.ReadTemperature());
    // -250 marks a missing temperature and is shown as N/A.
    EXPECT_DOUBLE_EQ(camera.m_CCDTemperature, -250.0);
    EXPECT_EQ(camera.FormatTemperature(true, true), "N/A");
    EXPECT_EQ(JournalText().find("GET CCDTemperature"), std::string::npos);
}

TEST_F(CcdCameraTest, SetPointIsShownAsReadBackAndCoolerFailureKeepsTheState)
{
    CCameraCCD& camera = Connect();
    ASSERT_TRUE(m_connected);
    camera.SetSetPoint(-15.0);
    EXPECT_DOUBLE_EQ(camera.m_SetCCDTemperature, -15.0);
    EXPECT_DOUBLE_EQ(camera.GetSetPoint(), -15.0);
    // Returns 0 on success and 1 on failure, unlike the calls here that return true for success.
    EXPECT_EQ(camera.SetCoolerOn(true), 0);
    EXPECT_TRUE(camera.m_CoolerOn);

    // Set only after the cooler is on, so that the failed switch-off has a state to keep.
    Knob("Camera", "Fail.CoolerOn", "0x80004005");
    EXPECT_EQ(camera.SetCoolerOn(false), 1);
    // The cached state still says On, because the driver never accepted the change.
    EXPECT_TRUE(camera.m_CoolerOn);
    EXPECT_TRUE(m_host.LoggedStart("SetCoolerOn ", 7));
    EXPECT_TRUE(m_host.Logged("Can't change cooler state.", 1));
}

// ---- Binning and exposures ----

TEST_F(CcdCameraTest, BinningSetsTheFrameSizeFromTheBinningReadBack)
{
    CCameraCCD& camera = Connect();
    ASSERT_TRUE(m_connected);
    // The 40 by 30 sensor binned by 2 gives 20 by 15.
    EXPECT_EQ(camera.SetBinning(2, 2), 0);
    EXPECT_EQ(camera.m_BinX, 2);
    EXPECT_EQ(camera.m_NumX, 20);
    EXPECT_EQ(camera.m_NumY, 15);

    EXPECT_EQ(camera.SetBinning(9, 1), 1) << "beyond the camera's largest binning";
    EXPECT_TRUE(m_host.Logged("Can't set X binning.", 1));
    // The refused value does not reach the cache; the binning set before stays.
    EXPECT_EQ(camera.m_BinX, 2);
}

TEST_F(CcdCameraTest, BinningReadBackOfZeroKeepsTheFrameSize)
{
    CCameraCCD& camera = Connect();
    ASSERT_TRUE(m_connected);
    // Kept from the connect, before the knob makes the binning read back as zero.
    const int numX = camera.m_NumX;
    // The frame size is the sensor size divided by the binning read back, so a zero must not be
    // used: the size stays and no NumX is written.
    Knob("Camera", "BinReadsZero", "1");
    camera.SetBinning(2, 2);
    EXPECT_EQ(camera.m_NumX, numX);
    EXPECT_TRUE(m_host.LoggedStart("Can't read X binning back", 1));
    EXPECT_EQ(JournalText().find("PUT NumX"), std::string::npos);
}

TEST_F(CcdCameraTest, StopAndAbortNeedTheirCapability)
{
    // Stop and abort have separate capabilities. With only this one off, stopping is refused
    // without a driver call while aborting still works.
    Knob("Camera", "CanStopExposure", "0");
    CCameraCCD& camera = Connect();
    ASSERT_TRUE(m_connected);
    EXPECT_FALSE(camera.StopExposure());
    EXPECT_TRUE(m_host.Logged("Stop exposure is not supported.", 1));
    EXPECT_EQ(JournalText().find("CALL StopExposure"), std::string::npos);
    EXPECT_TRUE(camera.AbortExposure());
}

TEST_F(CcdCameraTest, RefusedExposureAndUnreadableStateAreReported)
{
    CCameraCCD& camera = Connect();
    ASSERT_TRUE(m_connected);
    // Longer than the simulator accepts, so the driver refuses. That gives a short message and a
    // second line with the detail.
    EXPECT_FALSE(camera.StartExposure(100000.0, true));
    EXPECT_TRUE(m_host.Logged("Can't start exposure.", 1));
    EXPECT_TRUE(m_host.LoggedStart("StartExposure ", 7));

    Knob("Camera", "Fail.CameraState", "0x80004005");
    // 6 is what the controller returns when the state cannot be read.
    EXPECT_EQ(camera.GetCameraState(), 6);
    Knob("Camera", "Fail.ImageReady", "0x80004005");
    // A failed read counts as not ready, so a caller does not go on to fetch a frame.
    EXPECT_FALSE(camera.IsImageReady());
    EXPECT_TRUE(m_host.Logged("Can't read ImageReady value.", 1));
}

// ---- Frames stored ----

TEST_F(CcdCameraTest, FrameIsStoredUnderTheGeneratedNameAndReadsBack)
{
    Knob("Camera", "HeatSinkTemperature", "-10");
    // With 2 the temperature goes into the name; tests that leave this setting alone expect names
    // without it.
    m_host.settings.m_UseExifTemp = 2;
    m_host.settings.m_TemperaturesCorF = 0;
    Connect();
    ASSERT_TRUE(m_connected);
    SetNameParts("Ha", "M42_", "Bin2x2");
    Expose();

    ASSERT_TRUE(m_camera->SaveImage(1));
    const CString expected = DateFolder() + "L_Ha_M42_Bin2x2_-10C_2024-01-05_22-10-05.fit";
    EXPECT_EQ(m_camera->m_LastFile, expected);
    EXPECT_TRUE(m_host.Logged("Image Saved", 7));
    ASSERT_EQ(m_host.shown.size(), 1u);
    // The frame handed to the host has already been rendered.
    EXPECT_TRUE(m_host.shown[0]->m_Rendered);

    // A separate image object reads the file, so the check rests on what is on disk and not on the
    // frame in memory. LoadFits returns 0 on success.
    CImageCCD back(&m_host);
    ASSERT_EQ(back.LoadFits(expected), 0);
    // Axis 0 is the width and axis 1 the height.
    EXPECT_EQ(back.m_pAxes[0], 40);
    EXPECT_EQ(back.m_pAxes[1], 30);
}

TEST_F(CcdCameraTest, NamesInTheSameSecondGetNumbers)
{
    Connect();
    ASSERT_TRUE(m_connected);
    SetNameParts("", "", "");
    // The clock does not move, so all three frames ask for the same name. The first keeps it, and
    // the next two get (1) and (2) before the extension.
    for (int frame = 0; frame < 3; ++frame) {
        Expose();
        ASSERT_TRUE(m_camera->SaveImage(1));
    }
    EXPECT_TRUE(Exists(DateFolder() + "L_2024-01-05_22-10-05.fit"));
    EXPECT_TRUE(Exists(DateFolder() + "L_2024-01-05_22-10-05(1).fit"));
    EXPECT_EQ(m_camera->m_LastFile, DateFolder() + "L_2024-01-05_22-10-05(2).fit");
}

TEST_F(CcdCameraTest, NamePartsAreCleanedAndStoppedFramesMarked)
{
    m_host.settings.m_UseExifTemp = 2;
    // Without a temperature the name gets "na", because the slash in the displayed N/A cannot be
    // part of a file name.
    Knob("Camera", "CanSetCCDTemperature", "0");
    Connect();
    ASSERT_TRUE(m_connected);
    // Blanks are dropped from the filter, while a slash or colon becomes an underscore. A stopped
    // frame gets Incomplete_ in front of its usual prefix, so "L:1" gives Incomplete_L_L_1_.
    struct Case {
        const char* filter;
        bool stopped;
        const char* name;
    } cases[] = {
        {"Deep Red", false, "L_DeepRed_M1_na_2024-01-05_22-10-05.fit"},
        {"Ha/OIII", false, "L_Ha_OIII_M1_na_2024-01-05_22-10-05.fit"},
        {"L:1", true, "Incomplete_L_L_1_M1_na_2024-01-05_22-10-05.fit"},
    };
    for (const Case& test : cases) {
        SetNameParts(test.filter, "M1_", "");
        // Set in every round, so one case does not carry its mark into the next.
        m_camera->m_Stopped = test.stopped;
        Expose();
        ASSERT_TRUE(m_camera->SaveImage(1)) << test.filter;
        EXPECT_EQ(m_camera->m_LastFile, DateFolder() + test.name);
    }
    EXPECT_EQ(m_camera->m_FilterName, "L:1") << "only the blanks leave the field itself";
}

TEST_F(CcdCameraTest, TimeStampOfTheStartFollowsTheKindTag)
{
    Connect();
    ASSERT_TRUE(m_connected);
    // The format is a strftime pattern that brings its own closing underscore. Its result goes
    // between the L_ tag and the object, the usual time stays at the end, and an empty format adds
    // nothing.
    struct Case {
        const char* format;
        const char* name;
    } cases[] = {
        {"", "L_M42_2024-01-05_22-10-05.fit"},
        {"%Y-%m-%d_%H-%M-%S_", "L_2024-01-05_22-10-05_M42_2024-01-05_22-10-05.fit"},
        {"%Y-%m-%d_", "L_2024-01-05_M42_2024-01-05_22-10-05.fit"},
        {"%H-%M-%S_", "L_22-10-05_M42_2024-01-05_22-10-05.fit"},
    };
    // Each case gives a different name, so no number in brackets is added.
    for (const Case& test : cases) {
        m_camera->m_TimeFormat = test.format;
        SetNameParts("", "M42_", "");
        Expose();
        ASSERT_TRUE(m_camera->SaveImage(1));
        EXPECT_EQ(m_camera->m_LastFile, DateFolder() + test.name) << test.format;
    }
}

TEST_F(CcdCameraTest, GroupingFolders)
{
    Connect();
    ASSERT_TRUE(m_connected);
    // 0 groups by nothing, 1 by frame kind, 2 by object, 3 by object and then kind. The folder
    // drops the object's closing underscore, and an empty object makes no folder.
    struct Case {
        int grouping;
        const char* object;
        const char* folder;
    } cases[] = {
        {0, "M42_", ""},
        {1, "M42_", "Lights\\"},
        {2, "M42_", "M42\\"},
        {2, "", ""},
        {3, "M42_", "M42\\Lights\\"},
    };
    // The setting is given 3 minus the grouping, which differs from the grouping for each value
    // from 0 to 3, so reading the wrong one would show up as a wrong folder.
    for (const Case& test : cases) {
        // The start hands the grouping over; the setting itself is not read while saving.
        m_host.settings.m_FilesGrouping = 3 - test.grouping;
        m_camera->m_Grouping = test.grouping;
        SetNameParts("", test.object, "");
        Expose();
        ASSERT_TRUE(m_camera->SaveImage(1));
        // The name is cut from the result itself, so that only the folder is compared.
        const CString name = m_camera->m_LastFile.Mid(m_camera->m_LastFile.ReverseFind('\\') + 1);
        EXPECT_EQ(m_camera->m_LastFile, DateFolder() + test.folder + name) << test.grouping;
    }
}

TEST_F(CcdCameraTest, FocusingFrameReplacesOneFileInTheConnectDateFolder)
{
    Connect();
    ASSERT_TRUE(m_connected);
    // Would put frames into object and kind folders; the focusing frame is expected to ignore it.
    m_camera->m_Grouping = 3;
    // After midnight the frames still go to the folder of the connect date.
    m_host.now = LocalTimeOf(2024, 1, 6, 0, 30, 0);
    SetNameParts("", "M42_", "");
    for (int frame = 0; frame < 2; ++frame) {
        Expose();
        // Kind 5 is the focusing frame. It has one fixed name, and the second save replaces the
        // file instead of adding a number.
        ASSERT_TRUE(m_camera->SaveImage(5));
        EXPECT_EQ(m_camera->m_LastFile, DateFolder() + "Focusing_CCD.fit");
    }
    EXPECT_EQ(m_host.shown.size(), 2u);
    // A focusing frame has no image type, while the light frame below has one.
    EXPECT_EQ(m_camera->Image()->m_ImageType, "");

    Expose();
    ASSERT_TRUE(m_camera->SaveImage(1));
    // The folder keeps the connect date of 5 January, while the name carries the time of the
    // frame, 00-30-00 on the 6th. Grouping applies again.
    EXPECT_EQ(m_camera->m_LastFile, DateFolder() + "M42\\Lights\\L_M42_2024-01-06_00-30-00.fit");
    EXPECT_EQ(m_camera->Image()->m_ImageType, "Light Frame");
}

TEST_F(CcdCameraTest, FailedWriteIsReportedAndNeverCalledSaved)
{
    Connect();
    ASSERT_TRUE(m_connected);
    SetNameParts("", "", "");
    // A frame stored elsewhere first: the failed one must not leave its path as the last file.
    m_host.imageFolder = ImageFolder() + "\\other";
    Expose();
    ASSERT_TRUE(m_camera->SaveImage(1));
    ASSERT_NE(m_camera->m_LastFile, "");
    // Nothing has been stored under this folder yet, so its date folder does not exist and a plain
    // file can take that name.
    m_host.imageFolder = ImageFolder();
    m_host.shown.clear();
    m_host.lines.clear();
    // A file where the date folder should be: neither the folder nor the frame can be made.
    std::ofstream(DateFolder().Left(DateFolder().GetLength() - 1).GetString()) << "x";
    Expose();
    EXPECT_FALSE(m_camera->SaveImage(1));
    EXPECT_TRUE(m_host.LoggedStart("Can't save the image ", 1));
    EXPECT_FALSE(m_host.Logged("Image Saved", 7));
    // Emptied rather than left at the earlier frame, so the last file cannot name a frame that was
    // not written.
    EXPECT_EQ(m_camera->m_LastFile, "");
    EXPECT_EQ(m_host.shown.size(), 1u) << "the frame is still shown";
    // The flag must be cleared on failure too, because SaveImage refuses to start while it is set.
    EXPECT_FALSE(m_camera->m_Saving);
}

TEST_F(CcdCameraTest, NoFrameAndASaveUnderWayAreRefused)
{
    Connect();
    ASSERT_TRUE(m_connected);
    EXPECT_FALSE(m_camera->SaveImage(1)) << "no exposure was made";
    EXPECT_TRUE(m_host.Logged("Can't read the image.", 1));
    EXPECT_TRUE(m_host.LoggedStart("Read image ", 7));
    EXPECT_EQ(m_camera->Image(), nullptr);

    Expose();
    // Set by hand to stand for a save that has not finished.
    m_camera->m_Saving = true;
    EXPECT_FALSE(m_camera->SaveImage(1));
    EXPECT_TRUE(m_host.Logged("Image saving in progress!", 7));
    // Still null although a frame was ready: the refusal comes before the image is read.
    EXPECT_EQ(m_camera->Image(), nullptr);
}

TEST_F(CcdCameraTest, LiveViewFrameIsShownNotStored)
{
    Connect();
    ASSERT_TRUE(m_connected);
    Expose();
    // ReadImage alone fetches the frame and shows it; only SaveImage goes on to write a file.
    EXPECT_TRUE(m_camera->ReadImage());
    ASSERT_EQ(m_host.shown.size(), 1u);
    // The host is shown the controller's own image object, not a copy.
    EXPECT_EQ(m_host.shown[0], m_camera->Image());
    EXPECT_FALSE(Exists(DateFolder()));
}

}  // namespace
