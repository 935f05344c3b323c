// The Windows half of the FITS checks that tests/fits_peer.py runs from the Linux side. The script
// starts this executable with a filter and ZAV_PEER_DIR set to a shared folder: first to write our
// files (which fitsverify, astropy and cfitsio then judge), then to read the files the real FITS tools
// wrote (the script compares what we report with what it knows they hold), and to write the long
// quoted texts it gives. In the ordinary test run these tests skip.
#include "CFileFind.h"
#include "CFitsWriter.h"
#include "CImageCCD.h"
#include "CStdioFile.h"
#include "FitsCards.h"
#include "ImageTestHost.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <memory>

namespace {
CString PeerFolder()
{
    const char* folder = getenv("ZAV_PEER_DIR");
    return folder ? CString(folder) + "\\" : CString();
}

// The pixel pattern the script regenerates: value i = (i x 37) mod 65536, first axis fastest.
std::unique_ptr<CImageCCD> PatternImage(CImageCCDHost* host, std::vector<int> axes)
{
    size_t count = 1;
    for (int length : axes)
        count *= static_cast<size_t>(length);
    std::vector<int32_t> pixels(count);
    for (size_t i = 0; i < count; ++i)
        pixels[i] = static_cast<int32_t>((i * 37) % 65536);
    auto image = std::make_unique<CImageCCD>(host);
    EXPECT_EQ(image->LoadPixels(axes, pixels.data()), 0);
    return image;
}

void FullHeaderHost(ImageTestHost& host)
{
    host.settings.m_MainPrefix = "M 42 O'Neil";
    host.settings.m_SiteSet = 1;
    host.settings.m_Latitude = 51.477812417;
    host.settings.m_Longitude = -0.001475028;
    host.scopeConnected = true;
    host.telescope = "ZAVSim Telescope";
    host.rightAscension = " 05:34:32";
    host.declination = " 22:00:52";
    host.hasCamera = true;
    host.camera.m_Connected = true;
    host.camera.m_CameraName = "ZAVSim Camera";
    host.camera.m_CCDTemperature = -39.8;
    host.camera.m_PixelSizeX = 5.4;
    host.camera.m_PixelSizeY = 5.4;
    host.camera.m_BinX = 3;
    host.camera.m_BinY = 3;
    host.camera.m_StartX = 10;
    host.camera.m_StartY = 20;
    host.camera.m_ElectronsPerADU = 0.37;
    host.camera.m_CanSetCCDTemperature = true;
    host.camera.m_SetCCDTemperature = -40.0;
    host.camera.m_ExposureSeconds = 240.0;
    host.camera.m_ExposureStart = 1731622400;
    host.wheelConnected = true;
    host.filter = "Ha 7nm";
    host.hasHumidity = true;
    host.humidity = 61.5;
}
}  // namespace

TEST(FitsPeer, WritesOurFiles)
{
    const CString folder = PeerFolder();
    if (folder.IsEmpty())
        GTEST_SKIP() << "run by fits_peer.py";
    ImageTestHost full;
    FullHeaderHost(full);
    auto basic = PatternImage(&full, {64, 48});
    basic->m_ImageType = "Light Frame";
    EXPECT_EQ(basic->WriteFitsKeywords("!" + folder + "ours_basic.fit"), 0);

    ImageTestHost bare;
    EXPECT_EQ(PatternImage(&bare, {16, 12, 3})->WriteFitsKeywords("!" + folder + "ours_rgb.fit"), 0);
    EXPECT_EQ(PatternImage(&bare, {48, 64})->WriteFitsKeywords("!" + folder + "ours_portrait.fit"), 0);
    EXPECT_EQ(PatternImage(&bare, {3000, 2000})->WriteFitsKeywords("!" + folder + "ours_large.fit"), 0);
    ImageTestHost bzero;
    bzero.settings.m_UseBZeroInFITS = 1;
    EXPECT_EQ(PatternImage(&bzero, {32, 8})->WriteFitsKeywords("!" + folder + "ours_bzero.fit"), 0);
}

TEST(FitsPeer, ReadsReferenceFiles)
{
    const CString folder = PeerFolder();
    if (folder.IsEmpty())
        GTEST_SKIP() << "run by fits_peer.py";
    CStdioFile results;
    ASSERT_TRUE(results.Open(folder + "read_results.txt", CFile::modeCreate | CFile::modeWrite));
    CFileFind finder;
    for (BOOL more = finder.FindFile(folder + "in_*"); more;) {
        more = finder.FindNextFile();
        CImageCCD image(nullptr);
        const int result = image.LoadFits(finder.GetFilePath());
        CString line;
        line.Format("%s %d %d %.6f", finder.GetFileName().GetString(), result, image.m_BZero, image.m_ExpTime);
        if (result == 0) {
            line.AppendFormat(" axes");
            for (int i = 0; i < image.m_AxisCount; ++i)
                line.AppendFormat(" %d", image.m_pAxes[i]);
            const int32_t* pixels = image.m_pPixels.get();
            const int32_t* end = pixels + image.m_PixelCount;
            line.AppendFormat(" pixels %d %d %d %d range %d %d", pixels[0], end[-1], *std::min_element(pixels, end),
                              *std::max_element(pixels, end), image.m_LowLevel, image.m_HighLevel);
            line.AppendFormat(" render %d", image.Render());
        }
        results.WriteString(line + "\n");
    }
}

// Every line of quote_names.txt becomes one string card, NAME0001 on, of ours_quotes.fit: long texts
// with quotes around the place where the card cuts them.
TEST(FitsPeer, WritesQuotedNames)
{
    const CString folder = PeerFolder();
    if (folder.IsEmpty())
        GTEST_SKIP() << "run by fits_peer.py";
    CStdioFile names;
    ASSERT_TRUE(names.Open(folder + "quote_names.txt", CFile::modeRead));
    CFitsWriter writer;
    ASSERT_TRUE(writer.Create("!" + folder + "ours_quotes.fit", {1, 1}));
    CString name;
    for (int number = 1; names.ReadString(name); ++number) {
        char keyword[16];
        snprintf(keyword, sizeof keyword, "NAME%04d", number);
        writer.AddCard(FitsCards::String(keyword, name.GetString(), "A quote near the cut"));
    }
    const int32_t pixel = 0;
    EXPECT_TRUE(writer.WriteImage(&pixel, 1, 0));
    EXPECT_TRUE(writer.Close());
}
