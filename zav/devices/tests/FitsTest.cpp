/*
 * Checks FITS writing and reading from two sides: card text is compared with fixed expectations,
 * and images make a round trip through a file in a TempFolder. A typical test fills an
 * ImageTestHost, has Frame build an image with a known pixel pattern, writes it with
 * WriteFitsKeywords, then inspects the raw bytes or loads the file into a second CImageCCD.
 * Damaged or unusual files are put together by hand and stored with WriteText. WriteFitsKeywords
 * and LoadFits answer 0 for success and -1 for failure.
 */
#include "CFitsReader.h"
#include "CFitsWriter.h"
#include "CImageCCD.h"
#include "FitsCards.h"
#include "ImageTestHost.h"

#include "CFile.h"
#include "CFileFind.h"
#include "TempFolder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>

namespace {
std::string Bytes(const char* path)
{
    std::vector<char> bytes;
    return CFile::ReadAll(path, bytes) ? std::string(bytes.begin(), bytes.end()) : std::string();
}

// Keeps duplicates such as the two COMMENT cards, so comparing the list checks order and number as
// well as presence. Without an END card the walk would run on into the pixel data.
std::vector<std::string> HeaderKeywords(const std::string& file)
{
    std::vector<std::string> keywords;
    for (size_t at = 0; at + 80 <= file.size(); at += 80) {
        std::string keyword = file.substr(at, 8);
        // For a blank keyword find_last_not_of gives npos, and npos + 1 wraps to 0, so the field
        // is erased whole.
        keyword.erase(keyword.find_last_not_of(' ') + 1);
        if (keyword == "END")
            break;
        keywords.push_back(keyword);
    }
    return keywords;
}

std::string Card(const std::string& file, const char* keyword)
{
    std::string field(keyword);
    // Padding to the full 8 characters makes the match exact: NAXIS does not find NAXIS1.
    field.resize(8, ' ');
    for (size_t at = 0; at + 80 <= file.size(); at += 80) {
        if (file.compare(at, 8, field) == 0)
            return file.substr(at, 80);
    }
    return std::string();
}

// Pixel i holds (i x 37) mod 65536. As 37 is odd, the first 65536 pixels all differ, so a shifted
// or swapped pixel is noticed, and a 64 x 48 frame already reaches past 32767, where unsigned
// 16-bit data needs the BZERO offset. The host may be null.
std::unique_ptr<CImageCCD> Frame(CImageCCDHost* host, int width, int height)
{
    std::vector<int32_t> pixels(static_cast<size_t>(width) * height);
    for (size_t i = 0; i < pixels.size(); ++i)
        pixels[i] = static_cast<int32_t>((i * 37) % 65536);
    auto image = std::make_unique<CImageCCD>(host);
    EXPECT_EQ(image->LoadPixels({width, height}, pixels.data()), 0);
    return image;
}

bool WriteText(const char* path, const std::string& text)
{
    CFile file;
    return file.Open(path, CFile::modeCreate | CFile::modeWrite) &&
           file.Write(text.data(), static_cast<UINT>(text.size()));
}
}  // namespace

// The texts pin the fixed format: numbers end in column 30, a whole double keeps its decimal point
// (240.), and a short string is padded to 8 characters inside its quotes. DATE-OBS is the long
// case: 19 characters plus two quotes end in column 31, so the comment starts in column 35 and is
// cut after 46 characters.
TEST(FitsCards, FormatsLikeTheCommonFitsLibrary)
{
    const struct {
        std::string card;
        const char* expected;
    } cases[] = {
        {FitsCards::Logical("SIMPLE", true, "file does conform to FITS standard"),
         "SIMPLE  =                    T / file does conform to FITS standard"},
        {FitsCards::Integer("NAXIS1", 3000, "length of data axis 1"),
         "NAXIS1  =                 3000 / length of data axis 1"},
        {FitsCards::Integer("XORGSUBF", -12, "Sub frame X position"),
         "XORGSUBF=                  -12 / Sub frame X position"},
        {FitsCards::Double("EXPTIME", 240.0, "The total exposure time in seconds"),
         "EXPTIME =                 240. / The total exposure time in seconds"},
        {FitsCards::Double("XPIXSZ", 4.63, "x"), "XPIXSZ  =                 4.63 / x"},
        {FitsCards::Double("EGAIN", 1e-20, "g"), "EGAIN   =              1.0E-20 / g"},
        {FitsCards::String("FILTER", "Ha", "Filter used to take image"),
         "FILTER  = 'Ha      '           / Filter used to take image"},
        {FitsCards::String("OBJECT", "O'Neil's", "c"), "OBJECT  = 'O''Neil''s'         / c"},
        {FitsCards::String("SWCREATE", "Zavora - ZAV v.2.20", ""), "SWCREATE= 'Zavora - ZAV v.2.20'"},
        {FitsCards::String("OBJECT", "M31 \xE9t\xE9", "c"), "OBJECT  = 'M31 ?t? '           / c"},
        {FitsCards::String("DATE-OBS", "2024-11-14T22:13:20", "The UTC date and time at the start of the exposure"),
         "DATE-OBS= '2024-11-14T22:13:20' / The UTC date and time at the start of the expo"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.card.size(), 80u);
        std::string expected = c.expected;
        expected.resize(80, ' ');
        EXPECT_EQ(c.card, expected);
    }
    EXPECT_EQ(FitsCards::String("OBJECT", std::string(100, 'x'), "").size(), 80u);
}

// A long text is cut to the card; a doubled quote at the cut is kept whole or left out whole, so the
// string always ends in its closing quote and reads back as the cut text.
TEST(FitsCards, LongStringsAreCutBetweenWholeCharacters)
{
    // The keyword and "= " take 10 of the 80 characters and the outer quotes 2, which leaves 68
    // for the text with its quotes doubled. After 66 fillers, two places remain for the case under
    // test.
    const std::string x66(66, 'x');
    const struct {
        std::string value;
        std::string expected;
    } cases[] = {
        {x66 + "ab'cd", x66 + "ab"},  // the doubled quote would take the 69th and 70th places
        {x66 + "a'bc", x66 + "a"},    // it would take the 68th and 69th
        {x66 + "'bc", x66 + "'"},     // it fills the 67th and 68th
        {x66 + "''''", x66 + "'"},
        {"Barnard's Loop, Orion's Belt, Flame and Horsehead, 4-panel, Pat O'Neil",
         "Barnard's Loop, Orion's Belt, Flame and Horsehead, 4-panel, Pat O"},
        {std::string(34, '\''), std::string(34, '\'')},
        {std::string(40, '\''), std::string(34, '\'')},
    };
    for (const auto& c : cases) {
        const std::string card = FitsCards::String("OBJECT", c.value, "The name of Object Imaged");
        ASSERT_EQ(card.size(), 80u);
        EXPECT_EQ(FitsCards::Parse(card.c_str()).value, c.expected) << c.value;
        // The closing quote stands right after the text, and no quote follows it.
        const size_t close = 11 + c.expected.size() + std::count(c.expected.begin(), c.expected.end(), '\'');
        // The text starts at index 11. For x66 + "a" close is 11 + 67 = 78, and index 79 must not
        // hold another quote; for x66 + "ab" close is 79, the last character of the card, and
        // there is nothing after it to check.
        EXPECT_EQ(card[close], '\'') << card;
        EXPECT_TRUE(close + 1 == 80 || card[close + 1] != '\'') << card;
    }
}

TEST(FitsCards, ParsesValuesStringsAndComments)
{
    std::string card = FitsCards::String("OBJECT", "O'Neil  ", "who");
    FitsCards::Parsed parsed = FitsCards::Parse(card.c_str());
    EXPECT_EQ(parsed.keyword, "OBJECT");
    EXPECT_TRUE(parsed.isString);
    EXPECT_EQ(parsed.value, "O'Neil");
    EXPECT_EQ(parsed.comment, "who");
    card = FitsCards::Double("EXPTIME", 3.5, "s");
    parsed = FitsCards::Parse(card.c_str());
    EXPECT_EQ(parsed.value, "3.5");
    EXPECT_FALSE(parsed.isString);
    card = FitsCards::Comment("  hello");
    EXPECT_FALSE(FitsCards::Parse(card.c_str()).hasValue);
}

// Rounding goes towards plus infinity, hence -10.123 becomes -10.12. A plain ceil of value x 100
// would fail on numbers without an exact binary form: 1.1 x 100 is 110.00000000000001, which would
// give 1.11 instead of 1.1.
TEST(FitsCards, CeilingKeepsValuesThatAreOnTheGrid)
{
    const struct {
        double value;
        int decimals;
        double expected;
    } cases[] = {
        {1.234, 2, 1.24},     {-10.123, 2, -10.12}, {0.0001, 4, 0.0001}, {120.00003, 4, 120.0001},
        {2 * 5.4, 2, 10.8},   {3 * 5.4, 2, 16.2},   {1.1, 2, 1.1},       {2.2, 2, 2.2},
        {3 * 6.45, 2, 19.35}, {3 * 3.45, 2, 10.35}, {-39.8, 2, -39.8},   {-0.001, 2, -0.0},
    };
    for (const auto& c : cases) {
        const double result = CImageCCD::CeilToDecimals(c.value, c.decimals);
        EXPECT_EQ(FitsCards::DoubleValue(result), FitsCards::DoubleValue(c.expected)) << c.value;
    }
}

TEST(Fits, WrittenFileReadsBackWithItsHeaderInOrder)
{
    TempFolder folder;
    ImageTestHost host;
    host.settings.m_MainPrefix = "M 42";
    host.settings.m_SiteSet = 1;
    host.settings.m_Latitude = 51.477812417;
    host.settings.m_Longitude = -0.001475028;
    host.hasCamera = true;
    host.camera.m_Connected = true;
    host.camera.m_CameraName = "ZAVSim Camera";
    host.camera.m_CCDTemperature = -10.123;
    host.camera.m_PixelSizeX = 5.4;
    host.camera.m_PixelSizeY = 5.4;
    host.camera.m_BinX = 3;
    host.camera.m_BinY = 3;
    host.camera.m_ElectronsPerADU = 1.5;
    host.camera.m_CanSetCCDTemperature = true;
    host.camera.m_SetCCDTemperature = -10;
    host.camera.m_ExposureSeconds = 120.00003;
    host.camera.m_ExposureStart = 1731622400;
    host.hasHumidity = true;
    host.humidity = 55.555;
    auto image = Frame(&host, 64, 48);
    image->m_ImageType = "Light Frame";
    ASSERT_EQ(image->WriteFitsKeywords(folder.File("light.fit")), 0);

    const std::string file = Bytes(folder.File("light.fit"));
    // The 30 keywords and END make 31 cards, or 2480 bytes, and a 2880-byte block holds 36 cards.
    // More than five further cards would add a header block and change this size.
    ASSERT_EQ(file.size(), 2880u * 1 + 2880u * 3) << "one header block, 6144 data bytes in three";
    const std::vector<std::string> expected = {
        "SIMPLE", "BITPIX", "NAXIS", "NAXIS1", "NAXIS2", "EXTEND", "COMMENT", "COMMENT", "BZERO", "BSCALE",
        "OBJECT", "INSTRUME", "DATE-OBS", "EXPTIME", "CCD-TEMP", "XPIXSZ", "YPIXSZ", "XBINNING", "YBINNING",
        "XORGSUBF", "YORGSUBF", "EGAIN", "SWCREATE", "SBSTDVER", "SNAPSHOT", "SET-TEMP", "IMAGETYP", "SITELAT",
        "SITELONG", "HUMIDITY"};
    EXPECT_EQ(HeaderKeywords(file), expected);
    EXPECT_EQ(Card(file, "EXPTIME").substr(0, 30), "EXPTIME =             120.0001");
    // The size written is that of the binned pixel: 5.4 x 3 = 16.2.
    EXPECT_EQ(Card(file, "XPIXSZ").substr(0, 30), "XPIXSZ  =                 16.2");
    EXPECT_EQ(Card(file, "CCD-TEMP").substr(0, 30), "CCD-TEMP=               -10.12");
    EXPECT_EQ(Card(file, "HUMIDITY").substr(0, 30), "HUMIDITY=                55.56");
    EXPECT_EQ(Card(file, "SITELAT").substr(0, 25), "SITELAT = '+51 28 40.125'");
    // The longitude is about -5.3101 seconds of arc, so its degrees and minutes are zero and the
    // minus sign has to be taken from the value itself, not from the whole degrees.
    EXPECT_EQ(Card(file, "SITELONG").substr(0, 25), "SITELONG= '-00 00 05.310'");

    CImageCCD read(nullptr);
    ASSERT_EQ(read.LoadFits(folder.File("light.fit")), 0);
    // With BZERO 32768, unsigned 16-bit values fit the signed integers of FITS: 0 is stored as
    // -32768 and 65535 as 32767.
    EXPECT_EQ(read.m_BZero, 32768);
    EXPECT_DOUBLE_EQ(read.m_ExpTime, 120.0001);
    ASSERT_EQ(read.m_AxisCount, 2);
    EXPECT_EQ(read.m_pAxes[0], 64);
    EXPECT_EQ(read.m_pAxes[1], 48);
    ASSERT_EQ(read.m_PixelCount, image->m_PixelCount);
    EXPECT_EQ(memcmp(read.m_pPixels.get(), image->m_pPixels.get(), 64 * 48 * 4), 0);
    EXPECT_EQ(read.m_LowLevel, image->m_LowLevel);
    EXPECT_EQ(read.m_HighLevel, image->m_HighLevel);
}

// Ten of the 30 keywords in the test above are left out here. SITELAT and SITELONG are missing
// although the site is set, because the hide setting wins, while XPIXSZ and EGAIN are written even
// without a camera.
TEST(Fits, OmittedKeywords)
{
    TempFolder folder;
    ImageTestHost host;
    host.settings.m_SiteSet = 1;
    host.settings.m_HideLocationInFITS = 1;
    auto image = Frame(&host, 4, 4);
    // These fields change after Frame has loaded the pixels, so the writer has to use what the
    // image holds at the time of writing.
    image->m_CcdTemp = CImageCCD::kNoCcdTemperature;
    image->m_SetTemp = -247.0;
    image->m_Humidity = 0.0;
    image->m_SwCreate = "";
    ASSERT_EQ(image->WriteFitsKeywords(folder.File("bare.fit")), 0);
    const std::vector<std::string> expected = {
        "SIMPLE", "BITPIX", "NAXIS", "NAXIS1", "NAXIS2", "EXTEND", "COMMENT", "COMMENT", "BZERO", "BSCALE",
        "EXPTIME", "XPIXSZ", "YPIXSZ", "XBINNING", "YBINNING", "XORGSUBF", "YORGSUBF", "EGAIN", "SBSTDVER",
        "SNAPSHOT"};
    EXPECT_EQ(HeaderKeywords(Bytes(folder.File("bare.fit"))), expected);
}

// FITS headers hold printable ASCII, so the one byte outside it becomes one question mark and the
// text keeps its length. The replacement is reported in a single log line of level 7.
TEST(Fits, NonAsciiTextIsWrittenAsQuestionMarksAndLogged)
{
    TempFolder folder;
    ImageTestHost host;
    host.settings.m_MainPrefix = "Caf\xE9";
    auto image = Frame(&host, 2, 2);
    ASSERT_EQ(image->WriteFitsKeywords(folder.File("cafe.fit")), 0);
    EXPECT_EQ(Card(Bytes(folder.File("cafe.fit")), "OBJECT").substr(0, 20), "OBJECT  = 'Caf?    '");
    ASSERT_EQ(host.lines.size(), 1u);
    EXPECT_EQ(host.lines[0].second, 7);
}

// With the setting off the values return unchanged. With it on they come back moved by 32768
// modulo 65536: 1000 gives 33768, 40000 gives 72768 - 65536 = 7232, and 65535 gives 32767.
TEST(Fits, BZeroSettingShiftsTheStoredValues)
{
    TempFolder folder;
    for (int setting : {0, 1}) {
        ImageTestHost host;
        host.settings.m_UseBZeroInFITS = setting;
        const int32_t pixels[] = {1000, 40000, 0, 65535};
        CImageCCD image(&host);
        ASSERT_EQ(image.LoadPixels({2, 2}, pixels), 0);
        const CString name = folder.File(setting ? "on.fit" : "off.fit");
        ASSERT_EQ(image.WriteFitsKeywords(name), 0);
        CImageCCD read(nullptr);
        ASSERT_EQ(read.LoadFits(name), 0);
        const int32_t expected[2][4] = {{1000, 40000, 0, 65535}, {33768, 7232, 32768, 32767}};
        for (int i = 0; i < 4; ++i)
            EXPECT_EQ(read.m_pPixels[i], expected[setting][i]) << setting << " " << i;
    }
}

TEST(Fits, ExistingFileIsReplacedOnlyWithTheBangPrefix)
{
    TempFolder folder;
    const CString name = folder.File("focus.fit");
    auto first = Frame(nullptr, 8, 8);
    ASSERT_EQ(first->WriteFitsKeywords(name), 0);
    const std::string original = Bytes(name);
    auto second = Frame(nullptr, 16, 8);
    EXPECT_EQ(second->WriteFitsKeywords(name), -1);
    EXPECT_EQ(Bytes(name), original);
    EXPECT_EQ(second->WriteFitsKeywords("!" + name), 0);
    // Both frames fit in one data block, so the contents and not the size have to tell the files
    // apart; NAXIS1 already differs, 8 against 16.
    EXPECT_NE(Bytes(name), original);
    EXPECT_FALSE(CFile::Exists(name + ".tmp"));
    EXPECT_EQ(second->WriteFitsKeywords(folder.File("missing\\focus.fit")), -1);
}

// Width and height must not be swapped for a frame taller than wide. Pixel 48 x 2 + 5 = 101 is
// column 5 of the third row; with rows taken as 64 wide, that place would be index 133.
TEST(Fits, PortraitFrameKeepsItsGeometry)
{
    TempFolder folder;
    auto portrait = Frame(nullptr, 48, 64);
    ASSERT_EQ(portrait->WriteFitsKeywords(folder.File("portrait.fit")), 0);
    EXPECT_NE(Card(Bytes(folder.File("portrait.fit")), "NAXIS1").find("48 /"), std::string::npos);
    CImageCCD read(nullptr);
    ASSERT_EQ(read.LoadFits(folder.File("portrait.fit")), 0);
    EXPECT_EQ(read.m_pAxes[0], 48);
    EXPECT_EQ(read.m_pAxes[1], 64);
    EXPECT_EQ(read.m_pPixels[48 * 2 + 5], portrait->m_pPixels[48 * 2 + 5]);
}

TEST(Fits, UnreadableFilesLeaveTheImageEmpty)
{
    TempFolder folder;
    auto image = Frame(nullptr, 8, 8);
    ASSERT_EQ(image->WriteFitsKeywords(folder.File("good.fit")), 0);
    const std::string good = Bytes(folder.File("good.fit"));
    // A header with NAXIS 0 is legal FITS but holds no picture, so LoadFits has to refuse it too.
    std::string noImage = FitsCards::Logical("SIMPLE", true, "") + FitsCards::Integer("BITPIX", 16, "") +
                          FitsCards::Integer("NAXIS", 0, "") + FitsCards::End();
    noImage.resize(2880, ' ');
    const struct {
        const char* name;
        std::string bytes;
    } cases[] = {
        {"text.fit", "This is not a FITS file at all, just some text.\r\n"},
        {"truncated.fit", good.substr(0, 2880 + 100)},
        {"headless.fit", good.substr(0, 800)},
        {"noimage.fit", noImage},
        {"empty.fit", ""},
    };
    // The truncated file keeps 100 of the 128 pixel bytes (8 x 8 x 2), and the headless one stops
    // after ten cards, before END.
    for (const auto& c : cases) {
        ASSERT_TRUE(WriteText(folder.File(c.name), c.bytes));
        CImageCCD read(nullptr);
        EXPECT_EQ(read.LoadFits(folder.File(c.name)), -1) << c.name;
        EXPECT_EQ(read.m_PixelCount, 0) << c.name;
        EXPECT_EQ(read.Render(), -1) << c.name;
    }
    CImageCCD missing(nullptr);
    EXPECT_EQ(missing.LoadFits(folder.File("nothing.fit")), -1);
}

// The standard's integer keywords are whole decimal numbers; what only a floating-point parser takes
// (NaN, infinities, hexadecimal, fractions, exponents) makes the file unreadable.
TEST(Fits, AxisKeywordsMustBeIntegers)
{
    // Builds a card with free text as its value, which FitsCards::Integer cannot do. The value is
    // right-aligned to column 30, so "16" gets 18 blanks in front; the size test keeps 20 - size
    // from wrapping round for longer values.
    const auto card = [](const char* keyword, const std::string& value) {
        std::string text = keyword;
        text.resize(8, ' ');
        text += "= " + std::string(value.size() < 20 ? 20 - value.size() : 0, ' ') + value;
        text.resize(80, ' ');
        return text;
    };
    // Even 2.0 and 1.6E1, which equal valid integers, are refused, while a plus sign and a leading
    // zero are accepted. The long row of nines does not fit 64 bits and has to fail instead of
    // wrapping to some other size.
    const struct {
        const char* bitpix;
        const char* naxis;
        const char* naxis1;
        const char* naxis2;
        int result;
    } cases[] = {
        {"16", "2", "4", "3", 0},    {"+16", "2", "+4", "03", 0}, {"16", "NAN", "4", "3", -1},
        {"16", "2", "4", "NAN", -1}, {"16", "2", "INF", "3", -1}, {"16", "2", "0x4", "3", -1},
        {"16", "2.0", "4", "3", -1}, {"16", "2", "4.5", "3", -1}, {"1.6E1", "2", "4", "3", -1},
        {"16", "2", "4", "-3", -1},  {"16", "2", "4", "- 3", -1}, {"16", "2", "4", "99999999999999999999", -1},
        {"16", "2", "'4'", "3", -1}, {"16", "2", "4", "", -1},    {"16", "2", "4", "+", -1},
    };
    TempFolder folder;
    for (const auto& c : cases) {
        std::string header = FitsCards::Logical("SIMPLE", true, "") + card("BITPIX", c.bitpix) +
                             card("NAXIS", c.naxis) + card("NAXIS1", c.naxis1) + card("NAXIS2", c.naxis2) +
                             FitsCards::End();
        header.resize(2880, ' ');
        // The block of zeros holds more than the 4 x 3 x 2 = 24 bytes of the accepted cases, so
        // their near neighbours are refused for the header and not for short data.
        ASSERT_TRUE(WriteText(folder.File("case.fit"), header + std::string(2880, '\0')));
        CImageCCD read(nullptr);
        EXPECT_EQ(read.LoadFits(folder.File("case.fit")), c.result)
            << c.bitpix << " " << c.naxis << " " << c.naxis1 << " " << c.naxis2;
        if (c.result == 0) {
            EXPECT_EQ(read.m_PixelCount, 12);
        }
    }
}

// Values are cut towards zero (1.9 to 1, -7.5 to -7), NaN becomes 0 and 1e12 is held at INT32_MAX.
// Converting NaN or 1e12 straight to int is undefined in C++, so these two need handling of their
// own.
TEST(Fits, ReaderScalesEveryPixelType)
{
    TempFolder folder;
    // A float image with a NaN, a negative value and one beyond the 32-bit range, no BZERO.
    std::string header = FitsCards::Logical("SIMPLE", true, "") + FitsCards::Integer("BITPIX", -32, "") +
                         FitsCards::Integer("NAXIS", 2, "") + FitsCards::Integer("NAXIS1", 2, "") +
                         FitsCards::Integer("NAXIS2", 2, "") + FitsCards::Double("EXPTIME", 300, "") +
                         FitsCards::End();
    header.resize(2880, ' ');
    const float values[] = {1.9f, NAN, -7.5f, 1e12f};
    std::string data;
    for (float value : values) {
        uint32_t bits;
        memcpy(&bits, &value, 4);
        // FITS stores numbers with the highest byte first, so the bits are taken from the top
        // down.
        for (int shift = 24; shift >= 0; shift -= 8)
            data += static_cast<char>(bits >> shift);
    }
    data.resize(2880, '\0');
    ASSERT_TRUE(WriteText(folder.File("float.fit"), header + data));
    CImageCCD read(nullptr);
    ASSERT_EQ(read.LoadFits(folder.File("float.fit")), 0);
    EXPECT_EQ(read.m_BZero, 0);
    EXPECT_EQ(read.m_ExpTime, 300.0);
    const int32_t expected[] = {1, 0, -7, INT32_MAX};
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(read.m_pPixels[i], expected[i]) << i;
    // The end bins take what lies outside 0 to 65535: the 0 from NaN and the -7 fall into bin 0,
    // INT32_MAX into bin 65535.
    EXPECT_EQ(read.m_Histogram[0], 2u);
    EXPECT_EQ(read.m_Histogram[65535], 1u);
}

// Frames of several million pixels are read by several threads at once, each with counters of its own.
TEST(Fits, LargeFrameReadsBackWholeAcrossItsParts)
{
    TempFolder folder;
    const int width = 4096, height = 1500;
    auto frame = Frame(nullptr, width, height);
    ASSERT_EQ(frame->WriteFitsKeywords(folder.File("large.fit")), 0);
    CImageCCD read(nullptr);
    ASSERT_EQ(read.LoadFits(folder.File("large.fit")), 0);
    ASSERT_EQ(read.m_PixelCount, width * height);
    EXPECT_TRUE(std::equal(read.m_pPixels.get(), read.m_pPixels.get() + read.m_PixelCount, frame->m_pPixels.get()));
    // The histogram shows whether the counters of the parts were added up without losing or
    // doubling one; equal pixels alone would not tell.
    EXPECT_EQ(read.m_Histogram, frame->m_Histogram);

    // A file cut short in its last part fails as a whole.
    const std::string whole = Bytes(folder.File("large.fit"));
    // The last block ends in padding, 960 bytes here, so a row of 2 x 4096 bytes is cut in
    // addition to a whole block. That way pixel data are surely missing, and near the end of the
    // frame.
    ASSERT_TRUE(WriteText(folder.File("cut.fit"), whole.substr(0, whole.size() - 2880 - 2 * width)));
    CImageCCD cut(nullptr);
    EXPECT_EQ(cut.LoadFits(folder.File("cut.fit")), -1);
    EXPECT_EQ(cut.m_PixelCount, 0);
}
