/*
 * Checks what the camera panel shows, which of its buttons work and which sound it plays as a
 * camera connects, becomes ready or disconnects. The first tests call the static builders of the
 * title and of the binning and exposure lists, whose items pair a text with a number for the
 * choice. The others drive one state object through SetCameraConnected, SetCameraReady or
 * SetCcdCameraConnected and read its public fields after each step. That object is reused within a
 * test, so the order of the calls matters: a value left over from an earlier step would show up.
 */
#include "CCameraPanelState.h"

#include <gtest/gtest.h>

namespace {

// Leaves out the data numbers, so a test can compare wording and order alone.
std::vector<std::string> Texts(const std::vector<CPanelItem>& items)
{
    std::vector<std::string> texts;
    for (const CPanelItem& item : items)
        texts.push_back(item.text);
    return texts;
}

TEST(CCameraPanelState, TitlesDropTheMakersName)
{
    // The maker and the series word both go, so "Canon EOS 60D" becomes "60D". "EOS-1D" keeps its
    // EOS, since a hyphen and not a space follows it, and a name without the maker still loses
    // "EOS ".
    EXPECT_EQ(CCameraPanelState::MakeTitle(1, "Canon EOS 60D"), "Camera Control - [1] 60D");
    EXPECT_EQ(CCameraPanelState::MakeTitle(2, "Canon EOS-1D Mark IV"), "Camera Control - [2] EOS-1D Mark IV");
    EXPECT_EQ(CCameraPanelState::MakeTitle(3, "EOS Kiss X7"), "Camera Control - [3] Kiss X7");
}

TEST(CCameraPanelState, BinningListsCarrySizesAsData)
{
    // The data packs both factors as x + 256 * y, so 3x3 is 3 + 768 = 771. The header carries -1,
    // which no size can give.
    EXPECT_EQ(CCameraPanelState::BuildBinningItems(4, 4, false),
              (std::vector<CPanelItem>{{"Binning", -1}, {"1x1", 257}, {"2x2", 514}, {"3x3", 771}, {"4x4", 1028}}));
    // With unequal factors allowed, the square sizes come first, up to the smaller limit. The
    // unequal pairs follow with y changing fastest: limits 2 and 3 give 1x2, 1x3, 2x1, 2x3.
    EXPECT_EQ(Texts(CCameraPanelState::BuildBinningItems(2, 3, true)),
              (std::vector<std::string>{"Binning", "1x1", "2x2", "1x2", "1x3", "2x1", "2x3"}));
    // Item 4 is "1x3". Its 769 proves which factor is multiplied by 256; a square size cannot, as
    // swapping x and y leaves it the same.
    EXPECT_EQ(CCameraPanelState::BuildBinningItems(2, 3, true)[4].data, 1 + 256 * 3);
}

TEST(CCameraPanelState, ExposureListsFollowTheCamerasLimits)
{
    std::vector<std::string> upTo30{"Exposure", "Bulb"};
    // A driver maximum of 3600 s does not lengthen the list: whole seconds stop at 30, so these
    // entries open the list in each case below.
    for (int s = 30; s >= 1; --s)
        upTo30.push_back(std::to_string(s));
    struct Case {
        int interfaceVersion;
        double min, max;
        std::vector<std::string> tail;  // after "30" ... "1"
    };
    // A fraction is listed only while it is longer than the minimum, which then closes the list
    // with three decimals. At 0.5 the entry 1/2 gives way to "0.500", and at exactly 1 nothing is
    // added.
    const Case cases[] = {
        {2, 0.001, 3600, {"1/2", "1/3", "1/4", "0.001"}},
        {2, 0.5, 3600, {"0.500"}},
        {2, 1.0, 3600, {}},
        {1, 0.001, 3600, {}},       // an old driver: 1 to 30 s whatever it says
        {2, 0.0, 3600, {}},         // no usable minimum
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.min);
        std::vector<std::string> expected = upTo30;
        expected.insert(expected.end(), c.tail.begin(), c.tail.end());
        // Starts at a value that no case expects, so a builder that left it unwritten would fail.
        // The old driver gives 1.0 in place of its own 0.001, while a zero minimum comes back as
        // it is.
        double used = -1;
        const auto items = CCameraPanelState::BuildExposureItems(c.interfaceVersion, c.min, c.max, &used);
        EXPECT_EQ(Texts(items), expected);
        EXPECT_EQ(used, c.interfaceVersion > 1 ? c.min : 1.0);
    }
    const auto fractions = CCameraPanelState::BuildExposureItems(2, 0.001, 5);
    EXPECT_EQ(Texts(fractions), (std::vector<std::string>{"Exposure", "Bulb", "5", "4", "3", "2", "1", "1/2", "1/3",
                                                          "1/4", "0.001"}));
    // Entries below one second carry negative data: 1/2 has -2, its denominator, and the closing
    // minimum has -5, which no listed fraction uses.
    EXPECT_EQ(fractions.back().data, -5);
    EXPECT_EQ(fractions[7].data, -2);
    // 2.5 s shortest: whole seconds down to 2, then the minimum itself.
    EXPECT_EQ(Texts(CCameraPanelState::BuildExposureItems(2, 2.5, 4)),
              (std::vector<std::string>{"Exposure", "Bulb", "4", "3", "2", "2.500"}));
}

TEST(CCameraPanelState, DslrConnectAndDisconnect)
{
    CCameraPanelState state;
    CCameraPanelState::Context context;
    context.instance = 2;
    context.instanceText = "2";
    context.modelIndex = 8;  // 60D: live view
    context.imageDest = 2;
    state.SetCameraConnected(true, "Canon EOS 60D", context);
    EXPECT_EQ(state.m_ConnectCaption, "Disconnect");
    EXPECT_EQ(state.m_CameraLabel, "Camera #2");
    EXPECT_EQ(state.m_Title, "Camera Control - [2] 60D");
    EXPECT_TRUE(state.m_SelectorsEnabled && state.m_LensControlEnabled && state.m_LiveViewEnabled);
    EXPECT_TRUE(state.m_ShootEnabled && state.m_StartEnabled && state.m_LastImageEnabled);
    EXPECT_STREQ(state.m_Sound, "ZAV_Connect.wav");
    EXPECT_EQ(state.m_SoundFlags, 0x22011u);  // file, no wait, asynchronous, not stopping a sound that plays
    EXPECT_EQ(state.m_ApiState, 1);

    context.modelIndex = 12;  // 400D: no live view; the PC-only destination hides the last image
    context.imageDest = 1;
    context.plansEditorOpen = true;
    state.SetCameraConnected(true, "Canon EOS 400D DIGITAL", context);
    EXPECT_FALSE(state.m_LiveViewEnabled);
    EXPECT_FALSE(state.m_LastImageEnabled);
    EXPECT_FALSE(state.m_StartEnabled);

    // Filled by hand, because on fields that were empty or off already the checks after the
    // disconnect would pass without proving anything.
    state.m_IsoItems = {{"ISO", -1}, {"100", 72}};
    state.m_ModelText = "EOS 400D";
    state.m_WhiteBalanceEnabled = true;  // as the connection leaves it once the list is filled
    context.liveViewOn = true;
    state.SetCameraConnected(false, "", context);
    EXPECT_EQ(state.m_ConnectCaption, "Connect");
    EXPECT_EQ(state.m_CameraLabel, "Camera 2");
    EXPECT_TRUE(state.m_IsoItems.empty());
    EXPECT_EQ(state.m_IsoCaption, "ISO: N/A");
    EXPECT_EQ(state.m_AvCaption, "AV: N/A");
    EXPECT_EQ(state.m_ExposureCaption, "Exp: N/A");
    EXPECT_EQ(state.m_QualityCaption, "Qlty: N/A");
    EXPECT_TRUE(state.m_ClearLiveView);
    EXPECT_TRUE(state.m_ModelText.empty());
    EXPECT_FALSE(state.m_ShootEnabled || state.m_StopEnabled || state.m_ZoomEnabled || state.m_LastImageEnabled);
    EXPECT_FALSE(state.m_WhiteBalanceEnabled || state.m_SelectorsEnabled || state.m_LensControlEnabled);
    EXPECT_FALSE(state.m_RecordEnabled);
    EXPECT_STREQ(state.m_Sound, "ZAV_Disconnect.wav");
    // Lacks the 0x10 bit of the connect flags, so this sound may cut off one that is still
    // playing.
    EXPECT_EQ(state.m_SoundFlags, 0x22001u);
    EXPECT_EQ(state.m_ApiState, 0);
}

TEST(CCameraPanelState, DslrThatHasNotReportedItsSettingsWaitsWithTheStarts)
{
    CCameraPanelState state;
    CCameraPanelState::Context context;
    context.modelIndex = 8;
    context.cameraReady = false;
    state.SetCameraConnected(true, "Canon EOS 60D", context);
    // Connected: its selectors and live view are there, but nothing may start and the API says no camera.
    EXPECT_TRUE(state.m_Connected && state.m_SelectorsEnabled && state.m_LiveViewEnabled);
    EXPECT_FALSE(state.m_ShootEnabled || state.m_StartEnabled);
    EXPECT_EQ(state.m_ApiState, 0);

    context.cameraReady = true;
    state.SetCameraReady(context);
    EXPECT_TRUE(state.m_ShootEnabled && state.m_StartEnabled);
    EXPECT_EQ(state.m_ApiState, 1);

    // Live view running or the plans editor open keep Start off, as at a connect.
    context.liveViewOn = true;
    state.SetCameraReady(context);
    EXPECT_TRUE(state.m_ShootEnabled);
    EXPECT_FALSE(state.m_StartEnabled);

    // A disconnected camera is never ready.
    context.liveViewOn = false;
    state.SetCameraConnected(false, "", context);
    // The context still says that the camera is ready, so only the state kept from the disconnect
    // can hold the starts back.
    state.SetCameraReady(context);
    EXPECT_FALSE(state.m_ShootEnabled || state.m_StartEnabled);
    EXPECT_EQ(state.m_ApiState, 0);
}

TEST(CCameraPanelState, CcdConnectBuildsItsListsAndKeepsTheSettingsValid)
{
    CCcdCameraFacts camera;
    camera.name = "Simulator";
    camera.interfaceVersion = 2;
    camera.sensorType = 1;
    camera.canSetTemperature = true;
    camera.maxBinX = camera.maxBinY = 2;
    camera.binX = camera.binY = 2;
    camera.exposureMin = 0.001;
    camera.exposureMax = 3600;
    camera.setPoint = -10.25;
    camera.coolerOn = true;
    CCameraPanelState::Context context;
    context.ccdKind = true;
    CCameraPanelState::CcdSettings settings;
    settings.lastExposure = "45";   // not in the list any more

    CCameraPanelState state;
    // The settings are read and also written back. "45" is replaced by "1", the set point that was
    // never chosen is taken from the camera, and changed tells the caller that something differs
    // from what was passed in.
    state.SetCcdCameraConnected(true, camera, context, settings);
    EXPECT_EQ(state.m_BinningCaption, "Bin: 2x2");
    EXPECT_EQ(state.m_CcdExposureCaption, "Exp: 1");
    EXPECT_EQ(state.m_CcdExposureItems[state.m_CcdExposureSelected].text, "1");
    EXPECT_EQ(settings.lastExposure, "1");
    // -10.25 is -102.5 in tenths; the half tenth is lost toward zero, which is why the text reads
    // -10.2.
    EXPECT_EQ(settings.setTempTenths, -102);
    EXPECT_TRUE(settings.changed);
    EXPECT_EQ(state.m_SetPointText, "-10.2");
    EXPECT_EQ(state.m_CcdCameraLine, "Simulator, Color");
    EXPECT_EQ(state.m_CoolerCaption, "Cooler : On");
    EXPECT_FALSE(state.m_LensControlEnabled);
    EXPECT_TRUE(state.m_LiveViewEnabled && state.m_LiveViewSupported);

    // A chosen set point wins and is shown in Fahrenheit when asked.
    settings = {};
    settings.setTempTenths = -200;
    settings.fahrenheit = true;
    settings.lastExposure = "1/2";
    state.SetCcdCameraConnected(true, camera, context, settings);
    // -200 tenths is -20.0 Celsius, and -20 * 9 / 5 + 32 = -4.0. As "1/2" is in the list and the
    // set point was chosen, nothing is corrected and changed stays false.
    EXPECT_EQ(state.m_SetPointText, "-4.0");
    EXPECT_EQ(state.m_CcdExposureCaption, "Exp: 1/2");
    EXPECT_FALSE(settings.changed);

    state.SetCcdCameraConnected(false, camera, context, settings);
    EXPECT_EQ(state.m_BinningCaption, "Bin: N/A");
    EXPECT_EQ(state.m_CcdExposureCaption, "Exp: N/A");
    EXPECT_EQ(state.m_CoolerCaption, "Cooler: N/A");
    EXPECT_TRUE(state.m_BinningItems.empty() && state.m_SetPointText.empty() && state.m_CcdCameraLine.empty());
    EXPECT_FALSE(state.m_LiveViewSupported || state.m_SetPointEnabled);
}

}  // namespace
