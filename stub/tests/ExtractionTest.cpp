/*
 * Builds packages in memory, writes them to a temporary folder, unpacks them and compares the
 * files on disk with what went in. The first tests cover the rules for names and command lines
 * without any package; the others cover appended entries, damage, large entries, the agent copy
 * and packages split into volumes. An entry whose name contains a star is the program to run, and
 * its name is handed back only when unpacking succeeds. Where a volume is missing, Unpack blocks
 * on a message box that a BoxDriver answers from its own thread.
 */
#include <gtest/gtest.h>

#include <cstddef>
#include <cstring>

#include "BoxDriver.h"
#include "ChildProcess.h"
#include "Extraction.h"
#include "Inflate.h"
#include "PackageBuilder.h"
#include "SetupRun.h"
#include "StubTestFolder.h"

namespace {

// Leaves all other recipe fields at their defaults; callers change fields such as the checksum
// mode afterwards.
PackageRecipe EntriesRecipe(std::vector<BuilderEntry> entries)
{
    PackageRecipe recipe;
    recipe.entries = std::move(entries);
    return recipe;
}

// Without an agent name the request carries an empty one, as in the tests that do not look at the
// agent copy.
UnpackResult Unpack(const std::string& package, const std::string& destination, const std::string& agent = "")
{
    UnpackRequest request;
    request.package = package;
    request.destination = destination;
    request.agentName = agent;
    return UnpackFiles(request);
}

}  // namespace

TEST(Extraction, NamesAndFormats)
{
    // A name already ending in .001 is cut back first, so both ways of starting lead to the same
    // set. Numbers are padded to three digits, and 1000 simply takes four.
    EXPECT_EQ(VolumeName(VolumeBase("C:\\x.exe"), 2), "C:\\x.exe.002");
    EXPECT_EQ(VolumeName(VolumeBase("C:\\x.exe.001"), 2), "C:\\x.exe.002");
    EXPECT_EQ(VolumeName("x.exe", 10), "x.exe.010");
    EXPECT_EQ(VolumeName("x.exe", 1000), "x.exe.1000");
    // Refused are names that leave the destination, name a drive, share or stream, or contain a
    // device name in any case and with any extension. Parts ending in a dot or blank are refused
    // as well, because Windows strips these and would write a file of another name.
    for (const char* bad : {"..\\evil.dll", "a\\..\\..\\b", "C:\\x", "\\\\host\\s\\x", "\\x", "a:b", "/etc/x", "a\\\\b", "",
                            "NUL.txt", "CON", "con.tar.gz", "sub\\Aux", "COM1 .log", "lpt9.x", "COM\xB9", "conin$",
                            "name.", "name ", "sub.\\x", "sub\\. .\\x", "...", " "})
        EXPECT_FALSE(IsSafeEntryName(bad)) << bad;
    // Near misses that must pass: dots inside a name do not climb, COM10 and LPT0 are not among
    // the refused device names, and a leading dot or blank is kept by Windows.
    for (const char* good : {"setup.exe", "sub\\file.txt", "00012#a.dat.00002", "a..b", "CONFIG.SYS", "COM10", "LPT0",
                             "nul2.txt", "console.log", " lead.txt", ".hidden"})
        EXPECT_TRUE(IsSafeEntryName(good)) << good;

    // Bytes are divided by 1048576. Below 1 there are three decimals, from 1 up to 10 two, and 11
    // has one; a negative count reads as zero.
    struct Case {
        double bytes;
        const char* text;
    } sizes[] = {{-5, "0.000"}, {0, "0.000"}, {524288, "0.500"}, {1048576, "1.00"}, {10485760, "10.00"},
                 {11534336, "11.0"}, {1572864, "1.50"}};
    for (const Case& c : sizes)
        EXPECT_EQ(FormatMegabytes(c.bytes), c.text) << c.bytes;
    // The switch goes together with its value and the blank after it, so one blank stays between
    // the neighbours. A quoted value is removed up to its closing quote, and the name must match
    // in case.
    EXPECT_EQ(RemoveSwitch("a /SpanCdLvl=2 /x", "/SpanCdLvl="), "a /x");
    EXPECT_EQ(RemoveSwitch("a /SpanDiskFName1=\"C:\\s.exe.001\"", "/SpanDiskFName1="), "a ");
    EXPECT_EQ(RemoveSwitch("a /spancdlvl=2", "/SpanCdLvl="), "a /spancdlvl=2");
    EXPECT_EQ(ZLibErrorText(-3), "data error");
    EXPECT_EQ(ZLibErrorText(2), "need dictionary");
}

TEST(Extraction, EngineCommandLine)
{
    // The text before the star is the program, the text after it its arguments. The folder may
    // come with or without a closing backslash, and the path is quoted because it can contain
    // blanks.
    EXPECT_EQ(BuildEngineCommand("C:\\T\\SETUP_1\\", "Engine.exe*", "", "_12", "C:\\A B\\s.exe", false),
              "\"C:\\T\\SETUP_1\\Engine.exe\" /TH_ID=_12 /OriginExe=\"C:\\A B\\s.exe\"");
    // The caller's switches come before those of the entry, and the last argument adds
    // /AutoUpdateProg.
    EXPECT_EQ(BuildEngineCommand("C:\\W", "setup.exe*/S /v", "/hide", "_7", "C:\\s.exe", true),
              "\"C:\\W\\setup.exe\" /hide /S /v /TH_ID=_7 /OriginExe=\"C:\\s.exe\" /AutoUpdateProg");
    // An /OriginExe already passed in is kept and not added a second time, so the first origin
    // survives.
    EXPECT_EQ(BuildEngineCommand("C:\\W", "Engine.exe", "/OriginExe=\"C:\\o.exe\"", "_7", "C:\\s.exe", false),
              "\"C:\\W\\Engine.exe\" /OriginExe=\"C:\\o.exe\" /TH_ID=_7");
}

TEST(Extraction, StoredCompressedDuplicateAndEmptyEntries)
{
    StubTestFolder folder("stub extract");
    std::string big(300000, '\0');
    for (size_t i = 0; i < big.size(); ++i)
        big[i] = static_cast<char>((i * 7) ^ (i >> 9));
    // A DOS date in the high word and a DOS time in the low one: year 1980 + 29, month 3, day 5,
    // 13:45 and 15 units of two seconds, so 2009-03-05 13:45:30.
    const DWORD date = ((29u << 9 | 3u << 5 | 5u) << 16) | (13u << 11 | 45u << 5 | 15u);
    // The second a.txt is appended to the first, even though one is stored and the other
    // compressed. The entry without a name is passed over and does not spoil the verdict.
    PackageRecipe recipe = EntriesRecipe({{"a.txt", "stored ", 0, true},
                                    {"sub\\big.bin", big, date, false},
                                    {"", "", 0, false},
                                    {"a.txt", "and compressed", 0, false},
                                    {"setup.exe*/S /v", "MZ", 0, true}});
    recipe.checksum = ChecksumMode::NotTested;
    WriteBytes(folder / "pkg.exe", BuildPackage(recipe));
    // Made beforehand here; other tests leave the destination folder to Unpack.
    CreateDirectoryA((folder / "out").c_str(), nullptr);
    CreateDirectoryA((folder / "out\\sub").c_str(), nullptr);
    const UnpackResult result = Unpack(folder / "pkg.exe", folder / "out");
    EXPECT_TRUE(result.verdict);
    EXPECT_EQ(result.entryToRun, "setup.exe*/S /v");
    EXPECT_EQ(ReadFileSlice(folder / "out\\a.txt", 0, 0), "stored and compressed");
    EXPECT_EQ(ReadFileSlice(folder / "out\\sub\\big.bin", 0, 0), big);
    EXPECT_EQ(ReadFileSlice(folder / "out\\setup.exe", 0, 0), "MZ");
    WIN32_FILE_ATTRIBUTE_DATA attributes;
    ASSERT_TRUE(GetFileAttributesExA((folder / "out\\sub\\big.bin").c_str(), GetFileExInfoStandard, &attributes));
    FILETIME local;
    WORD dosDate = 0, dosTime = 0;
    // Windows keeps file times in UTC while DOS dates hold local time, so the time is converted
    // before it is compared.
    FileTimeToLocalFileTime(&attributes.ftLastWriteTime, &local);
    FileTimeToDosDateTime(&local, &dosDate, &dosTime);
    EXPECT_EQ((static_cast<DWORD>(dosDate) << 16) | dosTime, date);
}

TEST(Extraction, DamagedPackagesStopWithoutAnEntryToRun)
{
    StubTestFolder folder("stub damaged run");
    struct Case {
        const char* what;
        PackageRecipe recipe;
    };
    BuilderEntry corrupt{"Engine.exe*", std::string(2000, 'x'), 0, false};
    // A good program entry stands before the bad one, so entryToRun would be filled if unpacking
    // did not clear or withhold it on failure.
    PackageRecipe badZlib = EntriesRecipe({{"Engine.exe*", "engine", 0, true}, corrupt});
    PackageRecipe traversal = EntriesRecipe({{"Engine.exe*", "engine", 0, true}, {"..\\evil.txt", "evil", 0, true}});
    PackageRecipe drive = EntriesRecipe({{"Engine.exe*", "engine", 0, true}, {"C:\\evil.txt", "evil", 0, true}});
    PackageRecipe device = EntriesRecipe({{"Engine.exe*", "engine", 0, true}, {"NUL.txt", "gone", 0, false}});
    // Here the refused name comes first, so the good entry after it must not rescue the run.
    PackageRecipe console = EntriesRecipe({{"CON", "shown", 0, true}, {"Engine.exe*", "engine", 0, true}});
    PackageRecipe dot = EntriesRecipe({{"Engine.exe*", "engine", 0, true}, {"name.", "renamed", 0, true}});
    PackageRecipe wrongSum = EntriesRecipe({{"Engine.exe*", "engine", 0, true}});
    wrongSum.checksum = ChecksumMode::Wrong;
    const Case cases[] = {{"zlib", badZlib}, {"traversal", traversal}, {"drive", drive}, {"device", device},
                          {"console", console}, {"dot", dot}, {"checksum", wrongSum}};
    for (const Case& c : cases) {
        std::string image = BuildPackage(c.recipe);
        if (std::string(c.what) == "zlib") {
            // Damage the middle of the compressed stream and sign the result, so only inflate can tell.
            const size_t at = image.find("engine") + 40;
            // The search respects case, so it passes over the name Engine.exe* and stops at the
            // stored content "engine"; 40 bytes further lies the next record.
            image[at] ^= 0x55;
            image[at + 1] ^= 0x55;
            // Without a new checksum the package could be rejected for its sum, and the damaged
            // stream would go untested.
            const uint32_t sum = PackageChecksumOfImage(image, kTrailerLength);
            memcpy(&image[image.size() - kTrailerLength + 16], &sum, 4);
        }
        const std::string out = folder / (std::string("out_") + c.what);
        WriteBytes(folder / "pkg.exe", image);
        const UnpackResult result = Unpack(folder / "pkg.exe", out);
        EXPECT_FALSE(result.verdict) << c.what;
        EXPECT_EQ(result.entryToRun, "") << c.what;
        // This is where "..\\evil.txt" would land, one level above the destination.
        EXPECT_FALSE(FileExists(folder / "evil.txt"));
        // "name." would appear on disk as "name", so that is the file to look for.
        EXPECT_FALSE(FileExists(out + "\\name"));
    }
    // A header offset past the end of the file: a seek there succeeds, the size tells.
    std::string image = BuildPackage(EntriesRecipe({{"Engine.exe*", "engine", 0, true}}));
    const uint32_t beyond = static_cast<uint32_t>(image.size()) + 1000;
    memcpy(&image[image.size() - kTrailerLength + offsetof(PackageTrailer, headerOffset)], &beyond, 4);
    // Computed after the offset was changed, so that the offset is the only thing wrong with the
    // package.
    const uint32_t sum = PackageChecksumOfImage(image, kTrailerLength);
    memcpy(&image[image.size() - kTrailerLength + offsetof(PackageTrailer, checksum)], &sum, 4);
    WriteBytes(folder / "pkg.exe", image);
    EXPECT_FALSE(Unpack(folder / "pkg.exe", folder / "out_offset").verdict);
    EXPECT_FALSE(FileExists("C:\\evil.txt"));
    // Damaged zlib data comes back as zlib's error, not as an exception.
    InflateResult inflated = InflateBytes("not a zlib stream");
    EXPECT_FALSE(inflated.ok);
    EXPECT_EQ(ZLibErrorText(inflated.code), "data error");
}

// A header is only looked at up to a bound; a record whose header runs past it names no file and is
// passed over like any record without a name, stored or compressed, and the records after it still count.
TEST(Extraction, ARecordWhoseHeaderHasNoEndWithinTheBoundIsSkipped)
{
    StubTestFolder folder("stub endless header");
    // The entry's name is part of its header, so a name this long pushes the header's end past the
    // bound.
    const std::string endless(200000, 'h');
    PackageRecipe recipe = EntriesRecipe({{"a.txt", "first", 0, true},
                                          {endless, "lost", 0, true},
                                          {endless, "lost too", 0, false},
                                          {"b.txt", "second", 0, false},
                                          {"Engine.exe*", "engine", 0, true}});
    WriteBytes(folder / "pkg.exe", BuildPackage(recipe));
    const UnpackResult result = Unpack(folder / "pkg.exe", folder / "out");
    EXPECT_TRUE(result.verdict) << result.problem;
    EXPECT_EQ(result.entryToRun, "Engine.exe*");
    EXPECT_EQ(ReadFileSlice(folder / "out\\a.txt", 0, 0), "first");
    EXPECT_EQ(ReadFileSlice(folder / "out\\b.txt", 0, 0), "second");
    EXPECT_EQ(ReadFileSlice(folder / "out\\Engine.exe", 0, 0), "engine");
}

TEST(Extraction, EntriesLargerThanTheWriteBuffersArriveWholeAndInOrder)
{
    StubTestFolder folder("stub big entries");
    // Several write buffers each; incompressible halves so that inflate output arrives in odd pieces.
    std::string big(3 * 1048576 + 12345, '\0');
    // A fixed start value gives the same bytes on every run, so a failure can be repeated.
    uint32_t state = 12345;
    for (size_t i = 0; i < big.size(); ++i) {
        state = state * 1103515245u + 12345u;
        // Odd positions are pseudo-random, even ones change every 4096 bytes, so a block that is
        // lost or misplaced shows up in the comparison.
        big[i] = i % 2 ? static_cast<char>(state >> 24) : static_cast<char>(i / 4096);
    }
    const std::string tail = big.substr(0, 777);
    // Returning to big.bin after other.bin forces the output to switch files and append: the
    // pending bytes of one entry must be written before the next one to the same file.
    PackageRecipe recipe = EntriesRecipe({{"big.bin", big, 0, false},
                                          {"other.bin", tail, 0, false},
                                          {"big.bin", tail, 0, true},
                                          {"big.bin", big, 0, true},
                                          {"Engine.exe*", "", 0, false}});
    recipe.checksum = ChecksumMode::NotTested;
    WriteBytes(folder / "pkg.exe", BuildPackage(recipe));
    const UnpackResult result = Unpack(folder / "pkg.exe", folder / "out");
    EXPECT_TRUE(result.verdict);
    EXPECT_EQ(result.entryToRun, "Engine.exe*");
    // Compared inside EXPECT_TRUE so that a failure does not print megabytes of binary data.
    EXPECT_TRUE(ReadFileSlice(folder / "out\\big.bin", 0, 0) == big + tail + big);
    EXPECT_EQ(ReadFileSlice(folder / "out\\other.bin", 0, 0), tail);
    EXPECT_TRUE(FileExists(folder / "out\\Engine.exe"));
    // An empty entry still creates its file, otherwise there would be no program to start.
    EXPECT_EQ(FileSize64ByName(folder / "out\\Engine.exe"), 0);
}

TEST(Extraction, AgentCopyIsTheStubAndBlocksMarkedAsAgent)
{
    StubTestFolder folder("stub agent copy");
    PackageRecipe recipe = EntriesRecipe({{"Engine.exe*", "engine", 0, true}});
    recipe.stubImage = ReadBytes(ChildProcess::BesideMe("stub.exe"));
    recipe.autoUpdate = {"http://h/u", "Product.info", "AutoUpd.exe", BuilderToken("T"), "0"};
    const std::string image = BuildPackage(recipe);
    WriteBytes(folder / "Setup.EXE", image);
    // Only the file name of the agent path is used: the copy lands directly in the destination,
    // not in sub.
    const UnpackResult result = Unpack(folder / "Setup.EXE", folder / "out", "sub\\AutoUpd.exe");
    ASSERT_TRUE(result.verdict);
    const std::string copy = ReadBytes(folder / "out\\AutoUpd.exe");
    // The copy consists of everything before the first entry followed by a trailer of its own.
    ASSERT_EQ(copy.size(), result.firstEntryOffset + kTrailerLength);
    std::string expected = image.substr(0, result.firstEntryOffset);
    // These four bytes are zero in the copy; all others before the first entry are taken over
    // unchanged.
    memset(&expected[kPackageEndLowOffset], 0, 4);
    EXPECT_EQ(copy.substr(0, result.firstEntryOffset), expected);
    TGFileInfo agent(folder / "out\\AutoUpd.exe");
    ASSERT_TRUE(agent.HasPackage());
    // The recipe did not set isAgent, so the mark was made while copying.
    EXPECT_TRUE(agent.IsAgent());
    EXPECT_EQ(agent.AgentFileName(), "AutoUpd.exe");

    // The same image under a name that does not end in .exe yields no agent copy; the upper-case
    // .EXE above did.
    WriteBytes(folder / "setup.bin", image);
    Unpack(folder / "setup.bin", folder / "out2", "AutoUpd.exe");
    EXPECT_FALSE(FileExists(folder / "out2\\AutoUpd.exe"));
}

TEST(Extraction, SpanVolumesAreJoinedAndAMissingOneIsAskedFor)
{
    StubTestFolder folder("stub span");
    std::vector<BuilderEntry> entries;
    for (int i = 0; i < 6; ++i)
        entries.push_back({"part.bin", std::string(1000, static_cast<char>('a' + i)), 0, true});
    entries.push_back({"Engine.exe*", "engine", 0, true});
    // More than 6000 bytes of data in volumes of 2500 need three files, which the steps below
    // count on.
    const std::vector<std::string> volumes = BuildSpanVolumes(EntriesRecipe(entries), 2500);
    ASSERT_EQ(volumes.size(), 3u);
    WriteBytes(folder / "set.exe", volumes[0]);
    WriteBytes(folder / "set.exe.002", volumes[1]);
    WriteBytes(folder / "set.exe.003", volumes[2]);
    UnpackResult joined = Unpack(folder / "set.exe", folder / "all");
    EXPECT_TRUE(joined.verdict);
    EXPECT_EQ(joined.entryToRun, "Engine.exe*");
    std::string expected;
    for (int i = 0; i < 6; ++i)
        expected += std::string(1000, static_cast<char>('a' + i));
    EXPECT_EQ(ReadFileSlice(folder / "all\\part.bin", 0, 0), expected);

    // Volume 3 missing: Cancel leaves what was written and nothing to run.
    DeleteFileA((folder / "set.exe.003").c_str());
    {
        // BoxDriver sorts the buttons from left to right, so 0 is OK and 1 is Cancel. The driver
        // has to exist before Unpack, which does not return until the box is answered.
        BoxDriver driver([](const BoxView& view) { PostMessageA(view.buttons.at(1), BM_CLICK, 0, 0); });
        UnpackResult cancelled = Unpack(folder / "set.exe", folder / "cancel");
        EXPECT_TRUE(cancelled.cancelled);
        EXPECT_EQ(cancelled.entryToRun, "");
        // seen can be read here, as the driver fills it before it clicks, and Unpack returns only
        // after the click.
        EXPECT_NE(driver.seen.body.find("DISK #3"), std::string::npos) << driver.seen.body;
        EXPECT_TRUE(FileExists(folder / "cancel\\part.bin"));
    }
    // OK after the disk is in: extraction goes on.
    {
        BoxDriver driver([&](const BoxView& view) {
            // The volume must be in place before OK is pressed, because unpacking then looks for
            // it again.
            WriteBytes(folder / "set.exe.003", volumes[2]);
            PostMessageA(view.buttons.at(0), BM_CLICK, 0, 0);
        });
        UnpackResult resumed = Unpack(folder / "set.exe", folder / "ok");
        EXPECT_TRUE(resumed.verdict);
        EXPECT_EQ(resumed.entryToRun, "Engine.exe*");
        // The content equals that of the undisturbed run, so nothing was lost or written twice
        // around the pause.
        EXPECT_EQ(ReadFileSlice(folder / "ok\\part.bin", 0, 0), expected);
    }
}
