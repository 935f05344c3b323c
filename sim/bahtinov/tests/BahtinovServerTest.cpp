// The analysis stand-in: the spike finder on synthetic mask pictures, and the server as ZAV meets it,
// registered with regsvr32 and created by its class id.
#include "BahtinovPatternFinder.h"
#include "BahtinovServer.h"
#include "BahtinovTestPattern.h"

#include "ChildProcess.h"
#include "TempFolder.h"

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <sstream>

namespace {

// One picture to measure: the central spike's direction in degrees and its shift in pixels.
struct FinderCase {
    double centralAngle;
    double offset;
};

class BahtinovFinderTest : public ::testing::TestWithParam<FinderCase> {};

TEST_P(BahtinovFinderTest, MeasuresTheCentralSpikesOffsetFromTheCrossing)
{
    BahtinovTestPattern pattern;
    pattern.centralAngle = GetParam().centralAngle;
    pattern.offset = GetParam().offset;
    const SpikePattern found = BahtinovPatternFinder().Find(pattern.Render());
    ASSERT_TRUE(found.found);
    // The offset is signed along the normal of the spike's rightward direction.
    const bool pointsLeft = std::cos(pattern.centralAngle * 3.14159265358979 / 180) < 0;
    // At 120 degrees the cosine is negative, so a pattern drawn with offset 4 is expected to
    // measure as -4.
    EXPECT_NEAR(found.offset, pointsLeft ? -GetParam().offset : GetParam().offset, 0.35);
    EXPECT_NEAR(found.crossX, pattern.centreX, 1.0);
    EXPECT_NEAR(found.crossY, pattern.centreY, 1.0);
    // A line has the same direction after half a turn, so angles are compared modulo 180. A spike
    // found half a degree too low gives 179.5 here, and the smaller of 179.5 and 0.5 counts as the
    // error.
    const double turn = std::fmod(found.spikes[1].AngleDegrees() - pattern.centralAngle + 360.0, 180.0);
    EXPECT_LT(std::min(turn, 180.0 - turn), 1.0);
}

// Covers no offset, both signs, tilts either way and one direction that points left.
INSTANTIATE_TEST_SUITE_P(Patterns, BahtinovFinderTest,
                         ::testing::Values(FinderCase{0, 0}, FinderCase{0, 6}, FinderCase{0, -6},
                                           FinderCase{30, 3}, FinderCase{-25, -10}, FinderCase{120, 4}));

TEST(BahtinovFinder, FindsNothingInAnEmptyPicture)
{
    GreyPicture blank;
    blank.width = blank.height = 50;
    // One even grey over all 50 * 50 pixels, so there is no line to find.
    blank.grey.assign(2500, 20);
    EXPECT_FALSE(BahtinovPatternFinder().Find(blank).found);
}

TEST(BahtinovFinder, AfterCalibrationLooksOnlyNearTheCalibratedSpikes)
{
    BahtinovTestPattern pattern;
    pattern.offset = 2;
    BahtinovPatternFinder finder;
    // Calibrates on a horizontal pattern, with spikes at -20, 0 and 20 degrees.
    finder.Calibrate(finder.Find(pattern.Render()));
    ASSERT_TRUE(finder.IsCalibrated());
    // The same mask turned a quarter: no spike lies near the calibrated directions any more.
    pattern.centralAngle = 90;
    EXPECT_FALSE(finder.Find(pattern.Render()).found);
    // The same picture is found once the calibration is dropped, which shows that the calibration
    // caused the miss and not the picture.
    finder.ForgetCalibration();
    EXPECT_TRUE(finder.Find(pattern.Render()).found);
}

// Binary mode keeps line ends as they were written, so the journal can be compared exactly. A
// missing file reads as an empty string.
std::string ReadFile(const std::string& path)
{
    std::ifstream file(path, std::ios::binary);
    std::ostringstream text;
    text << file.rdbuf();
    return text.str();
}

// Narrows character by character, which is enough for plain ASCII paths; null gives an empty
// string.
std::string AnsiOf(BSTR text)
{
    std::string ansi;
    for (const wchar_t* c = text; c && *c; ++c)
        ansi += static_cast<char>(*c);
    return ansi;
}

// The caller must free the result with SysFreeString.
BSTR WideOf(const std::string& ansi)
{
    std::wstring wide(ansi.begin(), ansi.end());
    return SysAllocString(wide.c_str());
}

// Gives each test a new server created through COM, along with its own temporary folder and
// journal.
class RegisteredBahtinovServerTest : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        // Runs once before the first test, since CoCreateInstance finds the DLL through its
        // registry entry.
        ASSERT_TRUE(ChildProcess::RegisterServer(ChildProcess::BesideMe("zavbahtinov.dll")));
    }

    void SetUp() override
    {
        ASSERT_TRUE(SUCCEEDED(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED)));
        // The server runs inside this process and so sees variables set here.
        SetEnvironmentVariableA("ZAVBAHTINOV_JOURNAL", m_journal.c_str());
        ASSERT_HRESULT_SUCCEEDED(CoCreateInstance(CLSID_BahtinovAnalyzer, nullptr, CLSCTX_INPROC_SERVER,
                                                  IID_IBahtinovAnalyzer, reinterpret_cast<void**>(&m_server)));
    }

    void TearDown() override
    {
        // The object must go before CoUninitialize, which may unload the DLL holding its code. The
        // pointer is still null if SetUp failed early.
        if (m_server)
            m_server->Release();
        CoUninitialize();
        // The variables belong to the whole process and would otherwise carry over into the next
        // test.
        SetEnvironmentVariableA("ZAVBAHTINOV_JOURNAL", nullptr);
        SetEnvironmentVariableA("ZAVBAHTINOV_FAIL", nullptr);
    }

    // Runs the usual client sequence on one picture. The returned record owns its ImagePath, which
    // the test has to free.
    BahtinovParams Analyse(const std::string& picture, float pixel)
    {
        BahtinovParams params{};
        // Starting from the server's own record keeps the option words as they were.
        EXPECT_HRESULT_SUCCEEDED(m_server->GetParams(&params));
        params.ImagePath = WideOf(picture);
        // Equal focal length and aperture make the focal ratio 1, so it drops out of the expected
        // focus error.
        params.FocalLength = 0.1f;
        params.Aperture = 0.1f;
        params.PixelSize = pixel;
        EXPECT_HRESULT_SUCCEEDED(m_server->SetParams(params));
        // Can be freed before Analyze because SetParams has taken its own copy of the text.
        SysFreeString(params.ImagePath);
        EXPECT_HRESULT_SUCCEEDED(m_server->Analyze());
        BahtinovParams results{};
        EXPECT_HRESULT_SUCCEEDED(m_server->GetParams(&results));
        return results;
    }

    TempFolder m_folder;
    std::string m_journal = std::string(m_folder.File("journal.txt"));
    IBahtinovAnalyzer* m_server = nullptr;
};

TEST_F(RegisteredBahtinovServerTest, StartsWithTheOptionWordsSetAndNoPicture)
{
    BahtinovParams params{};
    ASSERT_HRESULT_SUCCEEDED(m_server->GetParams(&params));
    EXPECT_EQ(params.ImagePath, nullptr);
    EXPECT_EQ(params.Option1, 1);
    EXPECT_EQ(params.Option2, 1);
    EXPECT_EQ(params.Option3, 1);
    EXPECT_NE(params.Status, 0);
}

TEST_F(RegisteredBahtinovServerTest, OwnMethodsFollowTheDispatchSlotsInTheirFixedOrder)
{
    using Call = HRESULT(STDMETHODCALLTYPE*)(IBahtinovAnalyzer*);
    // A COM object begins with the pointer to its method table. Slots 0 to 2 belong to IUnknown
    // and 3 to 6 to IDispatch, so the analyser's own methods start at 7.
    void** slots = *reinterpret_cast<void***>(m_server);
    BahtinovParams params{};
    reinterpret_cast<HRESULT(STDMETHODCALLTYPE*)(IBahtinovAnalyzer*, BahtinovParams*)>(slots[7])(m_server, &params);
    reinterpret_cast<HRESULT(STDMETHODCALLTYPE*)(IBahtinovAnalyzer*, BahtinovParams)>(slots[8])(m_server, params);
    // No picture is set, and the results are ignored; only the names that reach the journal
    // matter.
    for (int slot : {9, 10, 11})
        reinterpret_cast<Call>(slots[slot])(m_server);
    // Each method journals its own name, so a changed slot order would show up as a different
    // text.
    EXPECT_EQ(ReadFile(m_journal), "GetParams\nSetParams\nAnalyze\nRecalibrate\nReset\n");
}

TEST_F(RegisteredBahtinovServerTest, MeasuresAPictureAndWritesItsThreeGraphs)
{
    BahtinovTestPattern pattern;
    pattern.offset = 5;
    // The name has to contain "Data", as the server writes no graphs otherwise.
    const std::string picture = std::string(m_folder.File("BG_1_Data.bmp"));
    ASSERT_TRUE(pattern.Save(picture));
    const BahtinovParams results = Analyse(picture, 2.0f);
    EXPECT_EQ(results.Status, 0);
    EXPECT_EQ(AnsiOf(results.ImagePath), picture);
    SysFreeString(results.ImagePath);
    EXPECT_NEAR(results.FocusError2, 5.0, 0.35);
    // 32/9 x f/1 x 5 px x 2 microns.
    EXPECT_NEAR(results.FocusError1, 32.0 / 9.0 * 5 * 2 / 1000.0, 0.003);
    EXPECT_EQ(results.Direction, 1);
    // The star sits at the pattern's default centre, (99, 99).
    EXPECT_NEAR(results.CrossX, 99, 1);
    EXPECT_NEAR(results.CrossY, 99, 1);
    for (const char* graph : {"BG_1_Data1.bmp", "BG_1_Data2.bmp", "BG_1_Data3.bmp"}) {
        GreyPicture written;
        // Reading the graphs back checks that they exist and are complete bitmaps, and the size
        // shows that they match the picture.
        ASSERT_TRUE(GreyPicture::Load(std::string(m_folder.File(graph)), written)) << graph;
        EXPECT_EQ(written.width, 199);
        EXPECT_EQ(written.height, 199);
    }
}

TEST_F(RegisteredBahtinovServerTest, ReportsUnreadableAndPatternlessPicturesByStatus)
{
    // This file is never created, so loading fails, yet Analyse still expects the call itself to
    // succeed.
    BahtinovParams results = Analyse(std::string(m_folder.File("missing_Data.bmp")), 5.0f);
    EXPECT_EQ(results.Status, 1);
    SysFreeString(results.ImagePath);

    GreyPicture blank;
    blank.width = blank.height = 60;
    // A readable picture of 60 * 60 equal pixels, so the outcome is a missing pattern and not a
    // failed load.
    blank.grey.assign(3600, 30);
    const std::string picture = std::string(m_folder.File("blank_Data.bmp"));
    ASSERT_TRUE(ColourPicture::FromGrey(blank).Save(picture));
    results = Analyse(picture, 5.0f);
    EXPECT_EQ(results.Status, 2);
    SysFreeString(results.ImagePath);
}

TEST_F(RegisteredBahtinovServerTest, AMethodNamedToFailReturnsAnError)
{
    // Set after the server was created, which works because the list is read again on each call.
    // Reset is not in the list and must still succeed.
    SetEnvironmentVariableA("ZAVBAHTINOV_FAIL", "Recalibrate,Analyze");
    EXPECT_EQ(m_server->Analyze(), E_FAIL);
    EXPECT_EQ(m_server->Recalibrate(), E_FAIL);
    EXPECT_HRESULT_SUCCEEDED(m_server->Reset());
}

}  // namespace
