#include "CRawFileReader.h"
#include "TiffFixtureWriter.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <cstdio>
#include <functional>
#include <string>

namespace {

std::string TempFilePath(const std::string& name)
{
    char folder[MAX_PATH];
    GetTempPathA(MAX_PATH, folder);
    return std::string(folder) + "zav_raw_" + std::to_string(GetCurrentProcessId()) + "_" + name;
}

bool WriteBytes(const std::string& path, const std::vector<uint8_t>& bytes)
{
    FILE* file = fopen(path.c_str(), "wb");
    if (!file)
        return false;
    fwrite(bytes.data(), 1, bytes.size(), file);
    return fclose(file) == 0;
}

// A 60D file: raw temperature index 25, the sensor at 22 degrees (stored 150).
TiffFixtureWriter SixtyD()
{
    TiffFixtureWriter fixture;
    fixture.SetTemperature(25, 22);
    return fixture;
}

struct ReadResult {
    int temperature;
    std::string diagnostics;
    RawParseRecord record;
};

ReadResult ReadTemperature(const std::vector<uint8_t>& bytes, int index)
{
    const std::string path = TempFilePath("case.cr2");
    EXPECT_TRUE(WriteBytes(path, bytes));
    CRawFileReader::ResetReadFailureCount();
    ReadResult result;
    CRawFileReader reader([&](const std::string& line) { result.diagnostics += line; });
    result.temperature = reader.GetRawSensorTemperature(path, index);
    result.record = reader.GetParseRecord();
    DeleteFileA(path.c_str());
    return result;
}

struct TemperatureCase {
    const char* name;
    std::function<std::vector<uint8_t>()> file;
    int index;
    int expected;
    const char* diagnostic;  // a line the reader must have written, or ""
};

std::vector<uint8_t> Built(const std::function<void(TiffFixtureWriter&)>& change)
{
    TiffFixtureWriter fixture = SixtyD();
    change(fixture);
    return fixture.Build();
}

std::vector<uint8_t> TruncatedInsideMakerNote()
{
    TiffFixtureWriter fixture = SixtyD();
    TiffFixtureWriter::Layout layout;
    fixture.Build(&layout);
    // Cut in the middle of the second maker-note entry: the camera information is gone.
    fixture.truncateAt = layout.makerNote + 2 + 12 + 5;
    return fixture.Build();
}

std::vector<uint8_t> TruncatedInsideCameraInformation()
{
    TiffFixtureWriter fixture = SixtyD();
    TiffFixtureWriter::Layout layout;
    fixture.Build(&layout);
    fixture.truncateAt = layout.cameraInfo + 10;
    return fixture.Build();
}

}  // namespace

TEST(CRawFileReader, ReadsTemperatureAndRejectsBadFiles)
{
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
                 f.stripRgb.assign(12, 0x80);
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
        {"truncated inside the maker note", TruncatedInsideMakerNote, 25, -200, "can't Get2F()\n"},
        {"truncated inside the camera information", TruncatedInsideCameraInformation, 25, -200, ""},
        {"camera information in the value field",
         [] { return Built([](TiffFixtureWriter& f) { f.cameraInfo = {128, 129, 130, 131}; }); }, 2, 2, ""},
        {"index beyond a short camera information",
         [] { return Built([](TiffFixtureWriter& f) { f.cameraInfo = {128, 129, 130, 131}; }); }, 25, -200, ""},
        {"huge XMP size", [] {
             return Built([](TiffFixtureWriter& f) {
                 f.xmpSerial = "083021001234";
                 f.xmpDeclaredSize = 0x7FFFFFF0;
             });
         },
         25, 22, ""},
    };
    for (const TemperatureCase& c : cases) {
        SCOPED_TRACE(c.name);
        const ReadResult result = ReadTemperature(c.file(), c.index);
        EXPECT_EQ(c.expected, result.temperature);
        EXPECT_NE(std::string::npos, result.diagnostics.find(c.diagnostic)) << result.diagnostics;
    }
}

TEST(CRawFileReader, BothByteOrdersGiveTheSameRecord)
{
    for (bool bigEndian : {false, true}) {
        SCOPED_TRACE(bigEndian ? "MM" : "II");
        TiffFixtureWriter fixture = SixtyD();
        fixture.bigEndian = bigEndian;
        fixture.stripWidth = 3;
        fixture.stripHeight = 2;
        fixture.stripRgb.assign(18, 7);
        TiffFixtureWriter::Layout layout;
        const std::vector<uint8_t> bytes = fixture.Build(&layout);
        const ReadResult result = ReadTemperature(bytes, 25);
        EXPECT_EQ(22, result.temperature);
        EXPECT_EQ("", result.diagnostics);
        const RawParseRecord& r = result.record;
        EXPECT_EQ("Canon", r.make);
        EXPECT_EQ("Canon EOS 60D", r.model);
        EXPECT_EQ("2026:12:17 03:00:00", r.dateTime);
        EXPECT_EQ(3u, r.width);
        EXPECT_EQ(2u, r.height);
        EXPECT_EQ(8u, r.bitsPerSample[2]);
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

TEST(CRawFileReader, TakesSerialNumberFromClosedXmpElementOnly)
{
    TiffFixtureWriter fixture = SixtyD();
    fixture.makerNoteSerial = 0;
    fixture.xmpSerial = "083021001234";
    EXPECT_EQ("083021001234", ReadTemperature(fixture.Build(), 25).record.serialNumber);

    fixture.xmpSerial = "0830<b>21</b>";
    EXPECT_EQ("", ReadTemperature(fixture.Build(), 25).record.serialNumber);
}

TEST(CRawFileReader, ReportsOnlyTheFirstEightReadFailuresOfAProcess)
{
    TiffFixtureWriter fixture = SixtyD();
    TiffFixtureWriter::Layout layout;
    fixture.Build(&layout);
    fixture.truncateAt = layout.makerNote + 2;  // the maker note promises four entries: a dozen failing reads
    const std::string path = TempFilePath("truncated.cr2");
    ASSERT_TRUE(fixture.Write(path));
    CRawFileReader::ResetReadFailureCount();
    std::string diagnostics;
    CRawFileReader reader([&](const std::string& line) { diagnostics += line; });
    EXPECT_EQ(-200, reader.GetRawSensorTemperature(path, 25));
    EXPECT_EQ(-200, reader.GetRawSensorTemperature(path, 25));
    DeleteFileA(path.c_str());

    size_t lines = 0;
    for (size_t at = diagnostics.find("can't "); at != std::string::npos; at = diagnostics.find("can't ", at + 1))
        ++lines;
    EXPECT_EQ(8u, lines) << diagnostics;
}

TEST(CRawFileReader, MissingFileIsNotRead)
{
    std::string diagnostics;
    CRawFileReader reader([&](const std::string& line) { diagnostics += line; });
    EXPECT_EQ(-200, reader.GetRawSensorTemperature(TempFilePath("does-not-exist.cr2"), 25));
    EXPECT_EQ(-200, GetRawSensorTemperature(TempFilePath("does-not-exist.cr2"), 25));
}
