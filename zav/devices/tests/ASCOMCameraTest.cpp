/*
 * Drives the camera wrapper against an in-process simulated driver and checks both ends: the
 * values and error text the wrapper hands back, and the journal line the simulator writes for the
 * call it received. The fixture shares a journal and a manual clock with the simulator, so
 * simulated time moves when a test adds milliseconds to the clock. A test attaches the simulator's
 * dispatch pointer, binds the accessors and then connects before it uses typed members. Knobs,
 * which are text settings in the simulator, choose sizes, answer types, patterns and missing
 * members, either at construction or in the middle of a test.
 */
#include "ASCOMCamera.h"
#include "SimCamera.h"
#include "SimFixture.h"

#include <gtest/gtest.h>

namespace {

// Kept in the order in which binding looks the names up. The first test compares index by index
// and uses the same index to pick the wrapper's accessor, so an accessor added to the wrapper
// needs its name at the matching place here.
const char* const kCameraMembers[] = {
    "Connected", "SetupDialog", "Name", "Description", "InterfaceVersion", "CameraXSize", "CameraYSize",
    "PixelSizeX", "PixelSizeY", "MaxBinX", "MaxBinY", "CameraState", "BinX", "BinY", "CanAbortExposure",
    "CanAsymmetricBin", "CanFastReadout", "CanGetCoolerPower", "CanPulseGuide", "CanSetCCDTemperature",
    "CanStopExposure", "CCDTemperature", "CoolerOn", "CoolerPower", "ElectronsPerADU", "ExposureMax",
    "ExposureMin", "ExposureResolution", "FastReadout", "FullWellCapacity", "HasShutter", "HeatSinkTemperature",
    "LastExposureDuration", "MaxADU", "NumX", "NumY", "SensorType", "SetCCDTemperature", "StartX", "StartY",
    "ImageReady", "StartExposure", "StopExposure", "AbortExposure", "ImageArray", "SupportedActions",
    "ReadoutMode", "SensorName",
};

class CameraTest : public ::testing::Test {
protected:
    // The default sensor is 40 by 30 pixels; a derived fixture passes its own knobs instead. The
    // initializer can use m_journal because that member is declared before m_sim and is therefore
    // built first.
    explicit CameraTest(SimKnobs knobs = KnobsOf({{"CameraXSize", "40"}, {"CameraYSize", "30"}}))
        : m_sim(new SimCamera(std::move(knobs), m_journal))
    {
        m_sim->SetClockForTest(m_clock.Function());
    }

    // Knobs that must already hold during binding or connecting have to be set before this call.
    // The ASSERT returns from this helper alone, so a test body carries on after a failed
    // connection.
    void AttachAndConnect()
    {
        m_camera.AttachDispatchForTest(m_sim.get());
        COMAccessorC::BindAll(m_camera);
        m_camera.Connect();
        ASSERT_TRUE(m_camera.m_Connected.GetBool());
        // Drops the journal lines of the connection, so that a test starts from its own calls.
        m_journal->Clear();
    }

    std::shared_ptr<SimJournal> m_journal = std::make_shared<SimJournal>();
    ManualClock m_clock;
    SimRef<SimCamera> m_sim;
    // Declared last and so destroyed first, while the simulator, clock and journal it works with
    // still exist.
    ASCOMCamera m_camera;
};

TEST_F(CameraTest, BindsEveryMemberInConstructionOrderWithTheUserLocale)
{
    // No Connect here: name lookup works on an unconnected driver.
    m_camera.AttachDispatchForTest(m_sim.get());
    COMAccessorC::BindAll(m_camera);

    const auto& looked = m_sim->LookedUpNames();
    ASSERT_EQ(looked.size(), std::size(kCameraMembers));
    for (size_t index = 0; index < looked.size(); ++index) {
        EXPECT_EQ(looked[index].first, kCameraMembers[index]);
        // 0x400 is LOCALE_USER_DEFAULT. The telescope tests expect 0x800, the system default, so
        // the two wrappers must not be made to share one locale.
        EXPECT_EQ(looked[index].second, 0x400u);
        EXPECT_GE(m_camera.GetAccessors()[index]->GetDispId(), 0) << kCameraMembers[index];
    }
    EXPECT_EQ(m_camera.GetErrorText(), "");
    EXPECT_EQ(m_camera.GetHResult(), S_OK);
}

TEST_F(CameraTest, EachWrapperBindsOnlyItsOwnAccessors)
{
    m_camera.AttachDispatchForTest(m_sim.get());
    COMAccessorC::BindAll(m_camera);
    SimRef<SimCamera> second(new SimCamera(SimKnobs(), nullptr));
    {
        // This wrapper and its accessors die at the end of the block. If they stayed registered
        // anywhere, the next BindAll would reach destroyed objects or bind too many names.
        ASCOMCamera discarded;
        discarded.AttachDispatchForTest(second.get());
        COMAccessorC::BindAll(discarded);
    }
    ASCOMCamera replacement;
    replacement.AttachDispatchForTest(second.get());
    COMAccessorC::BindAll(replacement);

    EXPECT_EQ(replacement.GetAccessors().size(), std::size(kCameraMembers));
    // One full round of lookups from the discarded wrapper and one from its replacement: 48 names
    // twice, 96 in all.
    EXPECT_EQ(second->LookedUpNames().size(), 2 * std::size(kCameraMembers));
    EXPECT_EQ(m_sim->LookedUpNames().size(), std::size(kCameraMembers)) << "the first driver was bound again";
    // The first wrapper still talks to its own driver.
    EXPECT_EQ(m_camera.GetName(), "ZAV Simulated CCD");
}

TEST_F(CameraTest, TypedOperationsSendTheirFlagsTypesArgumentOrderAndLocale)
{
    AttachAndConnect();
    struct Case {
        std::function<void(ASCOMCamera&)> operation;
        const char* line;
    };
    // The rows run in order on one camera and share its state. NumX is first set to 70000 to prove
    // that a value beyond 16 bits survives, then put back to 40 and BinX to 1 before an exposure
    // starts. Flags 1, 2 and 4 are method call, property get and property put, and named=-3 is
    // DISPID_PROPERTYPUT, which a put must carry. The Disconnect row has to stay last.
    const Case cases[] = {
        {[](ASCOMCamera& c) { c.m_BinX.PutShort(2); }, "Camera PUT BinX VT_I2:2 flags=4 lcid=0x400 named=-3"},
        {[](ASCOMCamera& c) { c.m_NumX.PutLong(70000); }, "Camera PUT NumX VT_I4:70000 flags=4 lcid=0x400 named=-3"},
        {[](ASCOMCamera& c) { c.m_SetCCDTemperature.PutDouble(-12.5); },
         "Camera PUT SetCCDTemperature VT_R8:-12.5 flags=4 lcid=0x400 named=-3"},
        {[](ASCOMCamera& c) { c.m_CoolerOn.PutBool(true); }, "Camera PUT CoolerOn VT_BOOL:-1 flags=4 lcid=0x400 named=-3"},
        {[](ASCOMCamera& c) { c.m_CameraState.GetShort(); }, "Camera GET CameraState flags=2 lcid=0x400 -> VT_I2:0"},
        {[](ASCOMCamera& c) { c.m_CameraXSize.GetInt(); }, "Camera GET CameraXSize flags=2 lcid=0x400 -> VT_I4:40"},
        {[](ASCOMCamera& c) { c.m_NumX.PutLong(40); }, "Camera PUT NumX VT_I4:40 flags=4 lcid=0x400 named=-3"},
        {[](ASCOMCamera& c) { c.m_BinX.PutShort(1); }, "Camera PUT BinX VT_I2:1 flags=4 lcid=0x400 named=-3"},
        {[](ASCOMCamera& c) { c.m_StartExposure.CallStartExposure(0.5, true); },
         "Camera CALL StartExposure VT_R8:0.5 VT_BOOL:1 flags=1 lcid=0x400"},
        {[](ASCOMCamera& c) { c.m_AbortExposure.Call(); }, "Camera CALL AbortExposure flags=1 lcid=0x400"},
        {[](ASCOMCamera& c) { c.m_StartExposure.CallStartExposure(2.0, false); },
         "Camera CALL StartExposure VT_R8:2 VT_BOOL:0 flags=1 lcid=0x400"},
        {[](ASCOMCamera& c) { c.GetName(); }, "Camera GET Name flags=2 lcid=0x400 -> VT_BSTR:\"ZAV Simulated CCD\""},
        {[](ASCOMCamera& c) { c.Disconnect(); }, "Camera PUT Connected VT_BOOL:0 flags=4 lcid=0x400 named=-3"},
    };
    for (const Case& test : cases) {
        test.operation(m_camera);
        // Just the newest journal line is compared, so a row should make a single driver call.
        EXPECT_EQ(LastLine(*m_journal), test.line);
        EXPECT_EQ(m_camera.TakeError(), "") << test.line;
    }
}

TEST_F(CameraTest, ExposureRunsThroughItsStatesAndAnEnumAnsweredAsI4IsConverted)
{
    // The driver now answers with a 32-bit integer where the table above saw VT_I2, and GetShort
    // has to convert it rather than read the wrong union member.
    m_sim->Knobs().Set("Type.CameraState", "VT_I4");
    m_sim->Knobs().Set("ReadoutMs", "500");
    AttachAndConnect();

    // Timeline with the clock at 0: state 2 while the 2.0 s exposure runs, state 3 from 2000 ms
    // during the 500 ms readout, and state 0 with the image ready at 2500 ms.
    m_camera.m_StartExposure.CallStartExposure(2.0, true);
    EXPECT_EQ(m_camera.m_CameraState.GetShort(), 2);
    EXPECT_EQ(LastLine(*m_journal), "Camera GET CameraState flags=2 lcid=0x400 -> VT_I4:2");
    EXPECT_FALSE(m_camera.m_ImageReady.GetBool());
    m_clock.now += 2000;
    EXPECT_EQ(m_camera.m_CameraState.GetShort(), 3);
    m_clock.now += 500;
    EXPECT_EQ(m_camera.m_CameraState.GetShort(), 0);
    EXPECT_TRUE(m_camera.m_ImageReady.GetBool());
    EXPECT_EQ(m_camera.TakeError(), "");
}

TEST_F(CameraTest, BoolAnsweredAsOneReadsFalse)
{
    AttachAndConnect();
    EXPECT_TRUE(m_camera.m_CanAbortExposure.GetBool());
    m_sim->Knobs().Set("BoolOne.CanAbortExposure", "1");
    // VARIANT_TRUE is -1, so a driver that answers VT_BOOL with 1 is read as false. The call
    // itself succeeded, hence no error text.
    EXPECT_FALSE(m_camera.m_CanAbortExposure.GetBool());
    EXPECT_EQ(LastLine(*m_journal), "Camera GET CanAbortExposure flags=2 lcid=0x400 -> VT_BOOL:1");
    EXPECT_EQ(m_camera.GetErrorText(), "");
}

TEST_F(CameraTest, ImageArrayIsTheBinnedFrameInRampOrder)
{
    // With a scale of 0 the exposure is over at once, so the image can be read without moving the
    // clock.
    m_sim->Knobs().Set("ExposureScale", "0");
    m_sim->Knobs().Set("PatternLow", "100");
    // 100 to 199 inclusive gives 100 different values, after which the ramp starts again.
    m_sim->Knobs().Set("PatternHigh", "199");
    AttachAndConnect();
    m_camera.m_BinX.PutShort(2);
    m_camera.m_BinY.PutShort(2);
    // The frame size is counted in binned pixels, so the bins are written first and read back: 40
    // / 2 = 20 columns and 30 / 2 = 15 rows.
    m_camera.m_NumX.PutLong(40 / m_camera.m_BinX.GetShort());
    m_camera.m_NumY.PutLong(30 / m_camera.m_BinY.GetShort());

    EXPECT_EQ(m_camera.m_ImageArray.GetArray(), nullptr) << "no frame was taken yet";
    EXPECT_EQ(m_camera.TakeError(), kNoText);

    m_camera.m_StartExposure.CallStartExposure(1.0, true);
    ASSERT_TRUE(m_camera.m_ImageReady.GetBool());
    SafeArrayPtr image = m_camera.m_ImageArray.GetArray();
    ASSERT_NE(image, nullptr);
    ASSERT_EQ(SafeArrayGetDim(image.get()), 2u);
    LONG lower = -1, upper = -1;
    // SafeArray dimensions are numbered from 1. Dimension 1 is x with bounds 0 to 19, dimension 2
    // is y with bounds 0 to 14.
    SafeArrayGetLBound(image.get(), 1, &lower);
    SafeArrayGetUBound(image.get(), 1, &upper);
    EXPECT_EQ(lower, 0);
    EXPECT_EQ(upper, 19);
    SafeArrayGetLBound(image.get(), 2, &lower);
    SafeArrayGetUBound(image.get(), 2, &upper);
    EXPECT_EQ(lower, 0);
    EXPECT_EQ(upper, 14);
    void* data = nullptr;
    ASSERT_EQ(SafeArrayAccessData(image.get(), &data), S_OK);
    const LONG* pixels = static_cast<const LONG*>(data);
    // The first dimension varies fastest in memory, so the data runs row by row. Index 99 holds
    // 199 and index 100 is back at 100.
    for (LONG index = 0; index < 20 * 15; ++index)
        ASSERT_EQ(pixels[index], 100 + index % 100) << index;
    SafeArrayUnaccessData(image.get());
    LONG at[2] = {3, 2};  // x, y
    LONG value = 0;
    SafeArrayGetElement(image.get(), at, &value);
    // Column 3 of row 2 is element 2 * 20 + 3 = 43, so the value is 143. This would fail if x and
    // y were swapped.
    EXPECT_EQ(value, 100 + 2 * 20 + 3);
}

TEST_F(CameraTest, BayerPatternFollowsTheSubFrameOrigin)
{
    m_sim->Knobs().Set("ExposureScale", "0");
    m_sim->Knobs().Set("Pattern", "bayer");
    AttachAndConnect();
    m_camera.m_NumX.PutLong(4);
    m_camera.m_NumY.PutLong(2);
    m_camera.m_StartExposure.CallStartExposure(1.0, true);
    SafeArrayPtr image = m_camera.m_ImageArray.GetArray();
    ASSERT_NE(image, nullptr);
    void* data = nullptr;
    ASSERT_EQ(SafeArrayAccessData(image.get(), &data), S_OK);
    // Copied out before the data is unlocked, because the pointer is valid only between access and
    // unaccess.
    const std::vector<LONG> pixels(static_cast<LONG*>(data), static_cast<LONG*>(data) + 8);
    SafeArrayUnaccessData(image.get());
    // Two rows of four pixels: the first alternates 3000 and 2000, the second 2000 and 1000.
    EXPECT_EQ(pixels, (std::vector<LONG>{3000, 2000, 3000, 2000, 2000, 1000, 2000, 1000}));
}

// Sets the sub-frame through construction knobs, so the simulator already has an origin of x = 1
// when the wrapper connects. Columns 1 to 4 fit in the 8-pixel width.
class OddStartCameraTest : public CameraTest {
protected:
    OddStartCameraTest()
        : CameraTest(KnobsOf({{"CameraXSize", "8"}, {"CameraYSize", "4"}, {"StartX", "1"}, {"NumX", "4"},
                              {"NumY", "2"}, {"Pattern", "bayer"}, {"ExposureScale", "0"}}))
    {
    }
};

TEST_F(OddStartCameraTest, OddStartXShiftsTheBayerPhase)
{
    AttachAndConnect();
    EXPECT_EQ(m_camera.m_StartX.GetLong(), 1);
    m_camera.m_StartExposure.CallStartExposure(1.0, true);
    SafeArrayPtr image = m_camera.m_ImageArray.GetArray();
    ASSERT_NE(image, nullptr);
    void* data = nullptr;
    ASSERT_EQ(SafeArrayAccessData(image.get(), &data), S_OK);
    const std::vector<LONG> pixels(static_cast<LONG*>(data), static_cast<LONG*>(data) + 8);
    SafeArrayUnaccessData(image.get());
    // The rows of the even-origin test moved by one column: 3000, 2000 becomes 2000, 3000, and
    // 2000, 1000 becomes 1000, 2000.
    EXPECT_EQ(pixels, (std::vector<LONG>{2000, 3000, 2000, 3000, 1000, 2000, 1000, 2000}));
}

TEST_F(CameraTest, MissingSensorNameLeavesOnlyItsBindingFailure)
{
    m_sim->Knobs().Set("Missing", "Name,SensorName");
    m_camera.AttachDispatchForTest(m_sim.get());
    COMAccessorC::BindAll(m_camera);

    // Name failed too, but the bindings after it succeeded and emptied the text.
    EXPECT_EQ(m_camera.TakeError(), ExpectedErrorText(DISP_E_UNKNOWNNAME));
    EXPECT_EQ(m_camera.GetHResult(), DISP_E_UNKNOWNNAME);
    EXPECT_EQ(m_camera.m_SensorName.GetDispId(), DISPID_UNKNOWN);

    // The getters return an empty string for an unbound member and add a "No ID for" text, in call
    // order. Unlike AppendErrorText, this puts a blank in front even when the text was empty.
    EXPECT_EQ(m_camera.GetSensorName(), "");
    EXPECT_EQ(m_camera.GetName(), "");
    EXPECT_EQ(m_camera.TakeError(), " No ID for SensorName No ID for Name");
    EXPECT_EQ(m_camera.GetHResult(), DISP_E_UNKNOWNNAME) << "an unbound member makes no COM call";
}

TEST(ASCOMCamera, AppendErrorTextPutsABlankOnlyBetweenTexts)
{
    ASCOMCamera camera;
    camera.AppendErrorText("Exception");
    EXPECT_EQ(camera.GetErrorText(), "Exception");
    camera.AppendErrorText("Exception");
    EXPECT_EQ(camera.GetErrorText(), "Exception Exception");
    camera.AppendError("No ID for X");
    EXPECT_EQ(camera.TakeError(), "Exception Exception No ID for X");
}

}  // namespace
