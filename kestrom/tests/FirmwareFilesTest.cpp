/*
 * Writes small firmware images and text record files into a temporary folder, loads them through
 * loadFirmware and readFwInfo, and checks the result codes and the values stored. The two halves
 * meet in the image id: firmwareImageId adds up the bytes of the loaded program memory, and
 * readFwInfo looks for the record that carries that id. Each test makes its own folder and memory,
 * so no state passes between them. The last test uses both halves on a prepared image.
 */
#include "FirmwareImage.h"
#include "FirmwareInfo.h"
#include "TestFiles.h"

#include <gtest/gtest.h>

namespace {

// Builds one record in the order the reader takes its lines: separator, id, version, twelve
// addresses, flags, model. The count line is not part of it, so callers put "1\n" or "2\n" in
// front. Only the tenth address can be chosen; the other eleven are 0xffffffff, which reads as
// absent.
std::string record(const char* id, const char* version, int flags, int model, const char* a10 = "0xffffffff")
{
    std::string text = "----\n";
    text += std::string(id) + "\n" + version + "\n";
    for (int i = 1; i <= 12; ++i)
        text += i == 10 ? std::string(a10) + "\n" : "0xffffffff\n";
    text += std::to_string(flags) + "\n" + std::to_string(model) + "\n";
    return text;
}

}

TEST(FirmwareImage, PlacesFileWordsInTheOtherHalfOfTheBank)
{
    TempFolder folder;
    // The image has 0x8002 words, just enough to cross the half-bank boundary. File word n lands
    // at n with bit 0x8000 flipped, low byte first: bytes 34 12 at word 0 become 0x1234 at 0x8000,
    // and word 0x8000 goes to address 0.
    std::string bytes(0x8002 * 2, '\0');
    bytes[0] = 0x34;
    bytes[1] = 0x12;
    bytes[0x8000 * 2] = 0x78;
    bytes[0x8000 * 2 + 1] = 0x56;
    writeFile(folder.file("fw.bin"), bytes);
    ProgramMemory program;
    ASSERT_EQ(loadFirmware(program, folder.file("fw.bin").c_str()), kFirmwareLoaded);
    EXPECT_EQ(program[0x8000], 0x1234);
    EXPECT_EQ(program[0x0000], 0x5678);
    EXPECT_EQ(firmwareImageId(program), 0x12u + 0x34u + 0x56u + 0x78u);
}

TEST(FirmwareImage, ThreeBytesLoadOneWord)
{
    TempFolder folder;
    // The explicit length fixes the file at three bytes. The first two make 0x0201; the odd third
    // byte is dropped, so the id is 1 + 2 = 3 and not 6.
    writeFile(folder.file("fw.bin"), std::string("\x01\x02\x03", 3));
    ProgramMemory program;
    ASSERT_EQ(loadFirmware(program, folder.file("fw.bin").c_str()), kFirmwareLoaded);
    EXPECT_EQ(program[0x8000], 0x0201);
    EXPECT_EQ(program[0x8001], 0);
    EXPECT_EQ(firmwareImageId(program), 3u);
}

TEST(FirmwareImage, RefusesTooLargeMissingAndWordlessFiles)
{
    TempFolder folder;
    writeFile(folder.file("empty.bin"), "");
    writeFile(folder.file("one.bin"), std::string("\x01", 1));
    // One word over the limit, the smallest size that must be refused. Files of zero or one byte
    // hold no whole word and give a different code.
    writeFile(folder.file("big.bin"), std::string((kMaxFirmwareWords + 1) * 2, '\0'));
    ProgramMemory program;
    EXPECT_EQ(loadFirmware(program, folder.file("big.bin").c_str()), kFirmwareTooLarge);
    EXPECT_EQ(loadFirmware(program, folder.file("missing.bin").c_str()), kFirmwareNotOpened);
    EXPECT_EQ(loadFirmware(program, folder.file("empty.bin").c_str()), kFirmwareTruncated);
    EXPECT_EQ(loadFirmware(program, folder.file("one.bin").c_str()), kFirmwareTruncated);
}

TEST(FirmwareImage, LoadingDoesNotClearWordsASmallerImageLeavesAlone)
{
    TempFolder folder;
    writeFile(folder.file("small.bin"), std::string("\x01\x00", 2));
    ProgramMemory program;
    // This word lies beyond the one-word image, so loading leaves it in place and it still counts
    // in the id: 1 from the file plus 7 from 0x0700.
    program[0x8005] = 0x0700;
    ASSERT_EQ(loadFirmware(program, folder.file("small.bin").c_str()), kFirmwareLoaded);
    EXPECT_EQ(firmwareImageId(program), 1u + 7u);
}

TEST(FwInfo, FindsTheMatchInTheSecondRecordOnlyWhenCounted)
{
    TempFolder folder;
    const std::string records = record("0x1111", "V1", 0, 1) + record("0x1234", "V2.05 extra words", 16, 2, "0x0145");
    writeFile(folder.file("two.dat"), "2\n" + records);
    // Both records are in this file too, but its count says 1, so the search ends before it
    // reaches 0x1234.
    writeFile(folder.file("one.dat"), "1\n" + records);

    FirmwareInfo info;
    ASSERT_TRUE(readFwInfo(folder.file("two.dat").c_str(), 0x1234, 0, info));
    // The version ends at the first space of its line.
    EXPECT_EQ(info.version, "V2.05");
    EXPECT_EQ(info.flags, 16);
    EXPECT_EQ(info.model, 2);
    EXPECT_EQ(info.a(10), 0x0145u);
    EXPECT_FALSE(info.has(1));

    FirmwareInfo none;
    EXPECT_FALSE(readFwInfo(folder.file("one.dat").c_str(), 0x1234, 0, none));
    EXPECT_FALSE(readFwInfo(folder.file("two.dat").c_str(), 0x9999, 0, none));
    EXPECT_FALSE(readFwInfo(folder.file("missing.dat").c_str(), 0x1234, 0, none));
}

TEST(FwInfo, ModelArgumentReplacesTheRecordsModel)
{
    TempFolder folder;
    writeFile(folder.file("fw.dat"), "1\n" + record("0x1234", "V1", 0, 2));
    FirmwareInfo info;
    // A nonzero model argument wins over the 2 in the record; the other tests pass 0, which keeps
    // the record's own model.
    ASSERT_TRUE(readFwInfo(folder.file("fw.dat").c_str(), 0x1234, 5, info));
    EXPECT_EQ(info.model, 5);
}

TEST(FwInfo, MalformedOrLongLinesEndTheSearch)
{
    TempFolder folder;
    writeFile(folder.file("bad.dat"), "1\n----\nnot a number\nV1\n");
    // substr(5) cuts the record's own "----\n", so the long line stands in its place.
    writeFile(folder.file("long.dat"), "1\n" + std::string(150, '-') + "\n" + record("0x1234", "V1", 0, 1).substr(5));
    writeFile(folder.file("empty.dat"), "");
    FirmwareInfo info;
    EXPECT_FALSE(readFwInfo(folder.file("bad.dat").c_str(), 0x1234, 0, info));
    EXPECT_FALSE(readFwInfo(folder.file("long.dat").c_str(), 0x1234, 0, info))
        << "a separator of 150 characters counts as two lines";
    EXPECT_FALSE(readFwInfo(folder.file("empty.dat").c_str(), 0x1234, 0, info));
}

TEST(FwInfo, HexadecimalFieldsTakeDigitsOnly)
{
    TempFolder folder;
    // Text after a space is ignored, but a sign, a space after 0x, no digits or more than 32 bits
    // end the search. A parser that took signs would turn 0x-1 into 0xFFFFFFFF and pass it off as
    // an absent address.
    struct Case {
        const char* id;
        const char* a10;
        bool found;
        uint32_t address;
    } cases[] = {{"0x1234", "0xFfFfFfFf", true, FirmwareInfo::kAbsent}, {"0x1234", "0x0145 rest", true, 0x145},
                 {"0x1234", "0x-1", false, 0},  {"0x1234", "0x+145", false, 0}, {"0x1234", "0x 145", false, 0},
                 {"0x1234", "0x100000000", false, 0}, {"0x-edcc", "0x0145", false, 0}, {"0x", "0x0145", false, 0}};
    for (const Case& c : cases) {
        writeFile(folder.file("fw.dat"), "1\n" + record(c.id, "V1", 0, 1, c.a10));
        FirmwareInfo info;
        const uint32_t id = c.id[2] == '-' ? 0xFFFFEDCCu : 0x1234u;
        EXPECT_EQ(readFwInfo(folder.file("fw.dat").c_str(), id, 0, info), c.found) << c.id << " " << c.a10;
        if (c.found) {
            EXPECT_EQ(info.a(10), c.address) << c.a10;
        }
    }
}

TEST(FwInfo, GeneratedRecordMatchesTheCasesFirmware)
{
    FirmwareInfo info;
    const uint32_t id = firmwareImageId(casesFirmware());
    EXPECT_TRUE(readFwInfo(ChildProcess::BesideMe("kestrom_cases.fwinfo").c_str(), id, 0, info));
}
