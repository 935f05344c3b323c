/*
 * Feeds the raw file reader TIFF images built in memory and checks the temperature, the
 * diagnostics and the parsed record it gives back. Most cases go through ReadTemperature, which
 * writes the bytes to a temporary file, clears the reader's process-wide failure count, reads and
 * then deletes the file. Well-formed and damaged camera files come from TiffFixtureWriter, while
 * HostileTiff assembles directories whose claims do not match their contents. A temperature of
 * -200 stands for "none found" throughout. The hostile cases also measure the time taken, so that
 * a walk that runs away fails the test.
 */
#include "CRawFileReader.h"
#include "TiffFixtureWriter.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <cstdio>
#include <functional>
#include <string>

namespace {

// The process id keeps two test processes running at once from overwriting each other's files.
// GetTempPathA ends its result with a backslash, so none is added here.
std::string TempFilePath(const std::string& name)
{
    char folder[MAX_PATH];
    GetTempPathA(MAX_PATH, folder);
    return std::string(folder) + "zav_raw_" + std::to_string(GetCurrentProcessId()) + "_" + name;
}

bool WriteBytes(const std::string& path, const std::vector<uint8_t>& bytes)
{
    // Binary mode matters: in text mode the runtime would write each 0x0A byte as 0x0D 0x0A and
    // shift all the offsets after it.
    FILE* file = fopen(path.c_str(), "wb");
    if (!file)
        return false;
    // An empty vector writes nothing and leaves a file of zero bytes, which the "empty file" case
    // needs. Buffered data may reach the disk only in fclose, so its result is checked as well.
    fwrite(bytes.data(), 1, bytes.size(), file);
    return fclose(file) == 0;
}

// A 60D file: raw temperature index 25, the sensor at 22 degrees (stored 150).
TiffFixtureWriter SixtyD()
{
    TiffFixtureWriter fixture;
    // A stored byte is the temperature plus 128: 22 is stored as 150 and -10 as 118. Where a test
    // fills byte i with 128 + i, reading index i therefore gives i.
    fixture.SetTemperature(25, 22);
    return fixture;
}

// Everything one read produced, kept together because a read without a temperature can still have
// filled part of the record and written diagnostics.
struct ReadResult {
    int temperature;
    std::string diagnostics;
    RawParseRecord record;
};

// Does one complete read with a new reader. The path is the same for each call, which works
// because the calls follow one another and each deletes its file.
ReadResult ReadTemperature(const std::vector<uint8_t>& bytes, int index)
{
    const std::string path = TempFilePath("case.cr2");
    EXPECT_TRUE(WriteBytes(path, bytes));
    // The count belongs to the process, not to a reader, and reporting stops after eight failures.
    // Without the reset, later cases would miss the diagnostic they expect.
    CRawFileReader::ResetReadFailureCount();
    ReadResult result;
    // The callback writes into result by reference, so result is declared first and outlives the
    // reader. Lines are joined as they come, because they bring their own line ends.
    CRawFileReader reader([&](const std::string& line) { result.diagnostics += line; });
    result.temperature = reader.GetRawSensorTemperature(path, index);
    // Taken even when the temperature is -200: the hostile cases check the make, width or serial
    // number of files that give no temperature.
    result.record = reader.GetParseRecord();
    DeleteFileA(path.c_str());
    return result;
}

// One row of the temperature table. The file is a function rather than bytes, so it is built
// inside the loop, under the trace that names the case.
struct TemperatureCase {
    const char* name;
    std::function<std::vector<uint8_t>()> file;
    int index;
    int expected;
    const char* diagnostic;  // a line the reader must have written, or ""
};

// Starts from a new 60D fixture each time, so a change made for one case cannot carry over to the
// next.
std::vector<uint8_t> Built(const std::function<void(TiffFixtureWriter&)>& change)
{
    TiffFixtureWriter fixture = SixtyD();
    change(fixture);
    return fixture.Build();
}

// Leaves 19 bytes of the maker note: the entry count (2), the first entry (12) and 5 bytes of the
// second. Those 5 cover the tag, the type and one byte of the four-byte count, hence the expected
// "can't Get4F()".
std::vector<uint8_t> TruncatedInsideMakerNote()
{
    TiffFixtureWriter fixture = SixtyD();
    TiffFixtureWriter::Layout layout;
    // The first build serves to learn the offsets and its bytes are dropped; the second one
    // applies the cut.
    fixture.Build(&layout);
    // Cut in the middle of the second maker-note entry: the camera information is gone.
    fixture.truncateAt = layout.makerNote + 2 + 12 + 5;
    return fixture.Build();
}

// Keeps the first 10 bytes of the camera information, so index 25 lies beyond the end of the file
// although the directories ahead of it are whole.
std::vector<uint8_t> TruncatedInsideCameraInformation()
{
    TiffFixtureWriter fixture = SixtyD();
    TiffFixtureWriter::Layout layout;
    fixture.Build(&layout);
    fixture.truncateAt = layout.cameraInfo + 10;
    return fixture.Build();
}

}  // namespace

// Runs the table through ReadTemperature. Rows that expect -200 differ from a readable file in one
// respect, so a failure points at one check in the reader.
TEST(CRawFileReader, ReadsTemperatureAndRejectsBadFiles)
{
    // Index limits are tested from both sides: 31 is the last byte of the block and 32 the first
    // one outside it. The strip and nesting rows also come with a partner that must still give 22,
    // which shows that the damage, not the feature, causes the rejection.
    const TemperatureCase cases[] = {
        {"little-endian 60D", [] { return Built([](TiffFixtureWriter&) {}); }, 25, 22, ""},
        {"big-endian 60D", [] { return Built([](TiffFixtureWriter& f) { f.bigEndian = true; }); }, 25, 22, ""},
        {"below zero", [] { return Built([](TiffFixtureWriter& f) { f.SetTemperature(25, -10); }); }, 25, -10, ""},
        {"index 31 is the last byte", [] { return Built([](TiffFixtureWriter& f) { f.SetTemperature(31, 5); }); },
         31, 5, ""},
        {"index 23 of a 5D", [] { return Built([](TiffFixtureWriter& f) { f.SetTemperature(23, 31); }); }, 23, 31,
         ""},
        {"index 32 is beyond the block", [] { return Built([](TiffFixtureWriter&) {}); }, 32, -200, ""},
        {"negative index", [] { return Built([](TiffFixtureWriter&) {}); }, -1, -200, ""},
        {"bad magic",
         [] {
             auto bytes = Built([](TiffFixtureWriter&) {});
             // Byte 2 is the low half of the little-endian magic number, so 42 becomes 43 while
             // the "II" mark stays intact.
             bytes[2] = 43;
             return bytes;
         },
         25, -200, "TIFF signature not found in \n"},
        {"JPEG", [] { return std::vector<uint8_t>{0xFF, 0xD8, 0xFF, 0xE0, 0, 16, 'J', 'F', 'I', 'F', 0}; }, 25, -200,
         "TIFF signature not found in \n"},
        {"empty file", [] { return std::vector<uint8_t>(); }, 25, -200, "TIFF signature not found in \n"},
        {"Make in capitals", [] { return Built([](TiffFixtureWriter& f) { f.make = "CANON"; }); }, 25, -200, ""},
        {"Make with a trailing space", [] { return Built([](TiffFixtureWriter& f) { f.make = "Canon "; }); }, 25,
         -200, ""},
        {"no camera information", [] { return Built([](TiffFixtureWriter& f) { f.withCameraInfo = false; }); }, 25,
         -200, ""},
        {"no maker note", [] { return Built([](TiffFixtureWriter& f) { f.withMakerNote = false; }); }, 25, -200,
         ""},
        {"no Exif directory", [] { return Built([](TiffFixtureWriter& f) { f.withExif = false; }); }, 25, -200, ""},
        {"zero denominator ahead of the maker note",
         [] { return Built([](TiffFixtureWriter& f) { f.zeroDenominatorInExif = true; }); }, 25, -200,
         "corrupt IFD, TagID=0x829A\n"},
        {"strip counts disagree",
         [] {
             return Built([](TiffFixtureWriter& f) {
                 f.stripWidth = 2;
                 f.stripHeight = 2;
                 // Two by two pixels with three bytes each make 12 bytes.
                 f.stripRgb.assign(12, 0x80);
                 // The one difference from the next row, which has the same strip and gives 22.
                 f.stripCountMismatch = true;
             });
         },
         25, -200, "conflict in # strip counts\n"},
        {"strip counts agree",
         [] {
             return Built([](TiffFixtureWriter& f) {
                 f.stripWidth = 2;
                 f.stripHeight = 2;
                 f.stripRgb.assign(12, 0x80);
             });
         },
         25, 22, ""},
        {"Exif directory naming itself", [] { return Built([](TiffFixtureWriter& f) { f.selfReferencingExif = true; }); },
         25, -200, "corrupt IFD, TagID=0x8769\n"},
        {"one nested Exif directory", [] { return Built([](TiffFixtureWriter& f) { f.extraExifNesting = 1; }); }, 25,
         22, ""},
        {"deeply nested Exif directories",
         [] { return Built([](TiffFixtureWriter& f) { f.extraExifNesting = 50; }); }, 25, -200,
         "corrupt IFD, TagID=0x8769\n"},
        {"truncated inside the maker note", TruncatedInsideMakerNote, 25, -200, "can't Get4F()\n"},
        {"truncated inside the camera information", TruncatedInsideCameraInformation, 25, -200, ""},
        {"camera information in the value field",
         [] { return Built([](TiffFixtureWriter& f) { f.cameraInfo = {128, 129, 130, 131}; }); }, 2, 2, ""},
        {"index beyond a short camera information",
         [] { return Built([](TiffFixtureWriter& f) { f.cameraInfo = {128, 129, 130, 131}; }); }, 25, -200, ""},
        {"huge XMP size", [] {
             return Built([](TiffFixtureWriter& f) {
                 f.xmpSerial = "083021001234";
                 // Declares 2,147,483,632 bytes, far more than the file holds. The temperature
                 // must still be found, so a bad packet size may not end the walk.
                 f.xmpDeclaredSize = 0x7FFFFFF0;
             });
         },
         25, 22, ""},
    };
    for (const TemperatureCase& c : cases) {
        SCOPED_TRACE(c.name);
        const ReadResult result = ReadTemperature(c.file(), c.index);
        EXPECT_EQ(c.expected, result.temperature);
        // A substring search, so the expected line may stand among others. The full diagnostics
        // are printed when it is missing.
        EXPECT_NE(std::string::npos, result.diagnostics.find(c.diagnostic)) << result.diagnostics;
    }
}

// Builds the same content in both byte orders and compares the fields one by one. A value read
// without swapping would show up in the "MM" pass.
TEST(CRawFileReader, BothByteOrdersGiveTheSameRecord)
{
    for (bool bigEndian : {false, true}) {
        SCOPED_TRACE(bigEndian ? "MM" : "II");
        TiffFixtureWriter fixture = SixtyD();
        fixture.bigEndian = bigEndian;
        fixture.stripWidth = 3;
        fixture.stripHeight = 2;
        // Three by two pixels with three bytes each make the 18 bytes that stripByteCounts must
        // report below.
        fixture.stripRgb.assign(18, 7);
        TiffFixtureWriter::Layout layout;
        const std::vector<uint8_t> bytes = fixture.Build(&layout);
        const ReadResult result = ReadTemperature(bytes, 25);
        EXPECT_EQ(22, result.temperature);
        // Stricter than the table's search: a good file must cause no diagnostics at all.
        EXPECT_EQ("", result.diagnostics);
        const RawParseRecord& r = result.record;
        EXPECT_EQ("Canon", r.make);
        EXPECT_EQ("Canon EOS 60D", r.model);
        EXPECT_EQ("2026:12:17 03:00:00", r.dateTime);
        EXPECT_EQ(3u, r.width);
        EXPECT_EQ(2u, r.height);
        EXPECT_EQ(8u, r.bitsPerSample[2]);
        // The expected offset comes from the fixture's own layout, so the test holds if the
        // fixture arranges its parts differently.
        EXPECT_EQ(std::vector<uint32_t>{static_cast<uint32_t>(layout.strip)}, r.stripOffsets);
        EXPECT_EQ(std::vector<uint32_t>{18}, r.stripByteCounts);
        EXPECT_DOUBLE_EQ(1.0 / 125, r.exposureTime);
        EXPECT_DOUBLE_EQ(5.6, r.fNumber);
        EXPECT_EQ(800u, r.iso);
        EXPECT_EQ(5184u, r.pixelXDimension);
        EXPECT_EQ("Firmware Version 1.1.1", r.firmware);
        EXPECT_EQ("1234567", r.serialNumber);
        EXPECT_EQ("EF-S18-55mm f/3.5-5.6 IS", r.lens);
    }
}

// Checks the serial number found in the XMP packet, as text with its leading zero kept.
TEST(CRawFileReader, TakesSerialNumberFromClosedXmpElementOnly)
{
    TiffFixtureWriter fixture = SixtyD();
    // Takes the maker note's own serial number out of play, so that the value can come from the
    // XMP packet alone.
    fixture.makerNoteSerial = 0;
    fixture.xmpSerial = "083021001234";
    EXPECT_EQ("083021001234", ReadTemperature(fixture.Build(), 25).record.serialNumber);

    // Here a tag opens inside the element's text, so the digits are not followed directly by the
    // closing tag.
    fixture.xmpSerial = "0830<b>21</b>";
    EXPECT_EQ("", ReadTemperature(fixture.Build(), 25).record.serialNumber);
}

// Reads one damaged file twelve times with one reader, more than the limit of eight reported
// failures. ReadTemperature cannot be used here, because it resets the count before each read and
// the limit would never be reached.
TEST(CRawFileReader, ReportsOnlyTheFirstEightReadFailuresOfAProcess)
{
    TiffFixtureWriter fixture = SixtyD();
    TiffFixtureWriter::Layout layout;
    fixture.Build(&layout);
    fixture.truncateAt = layout.makerNote + 2;  // the maker note promises four entries: a failing read
    const std::string path = TempFilePath("truncated.cr2");
    ASSERT_TRUE(fixture.Write(path));
    CRawFileReader::ResetReadFailureCount();
    std::string diagnostics;
    CRawFileReader reader([&](const std::string& line) { diagnostics += line; });
    for (int i = 0; i < 12; ++i)
        EXPECT_EQ(-200, reader.GetRawSensorTemperature(path, 25));
    DeleteFileA(path.c_str());

    size_t lines = 0;
    // Each report contains "can't " once, so counting that text counts the reports. Moving on by
    // one character keeps the search from finding the same place again.
    for (size_t at = diagnostics.find("can't "); at != std::string::npos; at = diagnostics.find("can't ", at + 1))
        ++lines;
    EXPECT_EQ(8u, lines) << diagnostics;
}

// The file is never created. The member function and the free function of the same name must both
// answer -200.
TEST(CRawFileReader, MissingFileIsNotRead)
{
    std::string diagnostics;
    CRawFileReader reader([&](const std::string& line) { diagnostics += line; });
    EXPECT_EQ(-200, reader.GetRawSensorTemperature(TempFilePath("does-not-exist.cr2"), 25));
    EXPECT_EQ(-200, GetRawSensorTemperature(TempFilePath("does-not-exist.cr2"), 25));
}

// Hand-made hostile files of a few kilobytes. Each once took 15 to 35 seconds; the limit is a
// generous guard against hanging, not a measure of speed.
namespace {
// A little-endian TIFF built entry by entry: the header, IFD0 at offset 8 claiming `claimed` entries
// (more than are written when the file is cut short), then whatever the case appends.
struct HostileTiff {
    std::vector<uint8_t> bytes;

    // Writes the low byte first; the cast drops the higher bits. Put4 builds on this with the low
    // half first, so 8 becomes 08 00 00 00.
    void Put2(uint32_t value)
    {
        bytes.push_back(static_cast<uint8_t>(value));
        bytes.push_back(static_cast<uint8_t>(value >> 8));
    }
    void Put4(uint32_t value)
    {
        Put2(value & 0xFFFF);
        Put2(value >> 16);
    }
    // Writes the 12 bytes of a directory entry. The last field holds the value itself if it fits
    // in four bytes and otherwise its offset in the file; the caller decides which.
    void Entry(uint16_t tag, uint16_t type, uint32_t count, uint32_t value)
    {
        Put2(tag);
        Put2(type);
        Put4(count);
        Put4(value);
    }
    // Writes 10 bytes, so the first entry starts at offset 10. The claimed count is not compared
    // with the entries added later, and the offset of the next directory is left to the caller.
    explicit HostileTiff(uint16_t claimed)
    {
        bytes = {'I', 'I', 42, 0};
        Put4(8);
        Put2(claimed);
    }
};

// The time includes writing and deleting the file. The unsigned subtraction stays right when the
// tick count wraps to zero between the two calls.
ReadResult TimedRead(const std::vector<uint8_t>& bytes, int index, double& seconds)
{
    const DWORD start = GetTickCount();
    ReadResult result = ReadTemperature(bytes, index);
    seconds = (GetTickCount() - start) / 1000.0;
    return result;
}

size_t CountOf(const std::string& text, const std::string& part)
{
    size_t found = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1))
        ++found;
    return found;
}

constexpr double kHangGuardSeconds = 10.0;
constexpr uint16_t kMake = 0x010F, kExif = 0x8769, kMakerNote = 0x927C, kXmp = 0x02BC;
}  // namespace

// IFD0 makes "Canon" known, then links the same maker note 600 times; the note claims 65,535 entries
// and the file ends after its camera information. The note is walked once, up to the end of the file.
TEST(CRawFileReader, MakerNoteIsWalkedOnceAndOnlyUpToTheEndOfTheFile)
{
    const uint16_t links = 600;
    HostileTiff file(1 + links);
    // 8 header bytes, 2 for the count, 601 entries of 12 and 4 for the next directory put the text
    // at 7226, the camera information at 7232 and the note at 7264. The bytes below must be
    // appended in exactly this order.
    const uint32_t text = 8 + 2 + (1 + links) * 12 + 4;
    const uint32_t info = text + 6;
    const uint32_t note = info + 32;
    file.Entry(kMake, 2, 6, text);
    for (int i = 0; i < links; ++i)
        file.Entry(kMakerNote, 7, 100, note);
    file.Put4(0);  // no next directory
    // The length 6 takes in the terminating zero, matching the count in the Make entry and the 6
    // bytes reserved above.
    for (char c : std::string("Canon", 6))
        file.bytes.push_back(static_cast<uint8_t>(c));
    // Byte 25 becomes 153, which reads as 25 degrees.
    for (int i = 0; i < 32; ++i)
        file.bytes.push_back(static_cast<uint8_t>(128 + i));
    file.Put2(0xFFFF);
    file.Entry(0x000D, 7, 32, info);
    file.Put2(0x0001);  // the next entry stops after its tag
    double seconds = 0;
    const ReadResult result = TimedRead(file.bytes, 25, seconds);
    EXPECT_LT(seconds, kHangGuardSeconds);
    EXPECT_EQ(25, result.temperature);
    EXPECT_EQ("Canon", result.record.make);
    // A second walk of the note would run into the cut entry again and report another failure.
    EXPECT_EQ(CountOf(result.diagnostics, "can't "), 1u) << result.diagnostics;
}

// A directory that claims 65,535 entries but ends with the file after two: its walk stops there and
// what it held counts (the Make is read), without a read failure for every missing entry.
TEST(CRawFileReader, DirectoryWalkStopsAtTheEndOfTheFile)
{
    HostileTiff file(0xFFFF);
    // Four characters fit in the value field, so no offset is used: in little-endian order the
    // bytes are 'N', 'i', 'k' and 0.
    file.Entry(kMake, 2, 4, 'N' | ('i' << 8) | ('k' << 16));
    file.Entry(0x0100, 3, 1, 640);
    // Half a tag. This third entry is where the single expected read failure comes from.
    file.bytes.push_back(0x10);
    double seconds = 0;
    const ReadResult result = TimedRead(file.bytes, 25, seconds);
    EXPECT_LT(seconds, kHangGuardSeconds);
    EXPECT_EQ(-200, result.temperature);
    EXPECT_EQ("Nik", result.record.make);
    EXPECT_EQ(640u, result.record.width);
    EXPECT_EQ(CountOf(result.diagnostics, "can't "), 1u) << result.diagnostics;
}

// Exif links to 300 overlapping offsets, each one byte after the last, into 4 KB of 0xFF: every
// offset is new, but together the directories would read the same bytes over and over. The walk stops
// once it has read as many entries as the file can hold, and the file is not trusted.
TEST(CRawFileReader, OverlappingDirectoriesAreBoundedByTheFileSize)
{
    const uint16_t links = 300;
    HostileTiff file(links);
    // 10 + 3600 + 4 gives 3614, and link i points to 3614 + i.
    const uint32_t area = 8 + 2 + links * 12 + 4;
    for (uint32_t i = 0; i < links; ++i)
        file.Entry(kExif, 4, 1, area + i);
    file.Put4(0);
    // A count read anywhere in this area is 0xFFFF. Each directory could run through more than 300
    // entries before the file ends, over 90,000 in all, while 7,710 bytes have room for 642.
    file.bytes.resize(area + 4096, 0xFF);
    double seconds = 0;
    const ReadResult result = TimedRead(file.bytes, 25, seconds);
    EXPECT_LT(seconds, kHangGuardSeconds);
    EXPECT_EQ(-200, result.temperature);
    EXPECT_NE(std::string::npos, result.diagnostics.find("more IFD entries than the file holds\n"))
        << result.diagnostics;
}

// 2,000 XMP tags naming the same 512 KB packet: the packets read together are held to one file
// length, and the first one still gives its values.
TEST(CRawFileReader, RepeatedXmpPacketsAreReadWithinTheFileSize)
{
    const uint16_t tags = 2000;
    HostileTiff file(tags);
    // 10 + 24,000 + 4 gives 24,014. With the packet the file is 548,302 bytes long, so one packet
    // fits within that length and two do not. Reading all 2,000 would take about a gigabyte.
    const uint32_t packet = 8 + 2 + tags * 12 + 4;
    const uint32_t size = 512 * 1024;
    for (int i = 0; i < tags; ++i)
        file.Entry(kXmp, 7, size, packet);
    file.Put4(0);
    const std::string serial = "<aux:SerialNumber>083021001234</aux:SerialNumber>";
    file.bytes.insert(file.bytes.end(), serial.begin(), serial.end());
    // Pads with spaces to the declared size, so the packet ends with the file and is not cut
    // short.
    file.bytes.resize(packet + size, ' ');
    double seconds = 0;
    const ReadResult result = TimedRead(file.bytes, 25, seconds);
    EXPECT_LT(seconds, kHangGuardSeconds);
    EXPECT_EQ(-200, result.temperature);
    EXPECT_EQ("083021001234", result.record.serialNumber);
}
