/*
 * Builds packages in memory with BuildPackage, writes them to a test folder and reads them back
 * through TGFileInfo, so the writer and the reader check each other. A full package is the stub
 * image, three header blocks that each follow a 4-byte length, the entries and a trailer of fixed
 * length, with an optional tail behind it. The checksum test puts its images together by hand, so
 * that the sums can be worked out on paper. The damage tests patch single fields of a good image,
 * at offsets counted from the end of the stub image or back from the end of the file.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "ChildProcess.h"
#include "PackageBuilder.h"
#include "PackageFormat.h"
#include "StubTestFolder.h"
#include "TGFileInfo.h"

namespace {

// Appends the memory of each word as it stands, low byte first on Windows, so {1} becomes 01 00 00
// 00. The result is a multiple of 4 bytes long, which keeps the words aligned with the steps of
// the checksum.
std::string Words(std::initializer_list<uint32_t> words)
{
    std::string bytes;
    for (uint32_t word : words)
        bytes.append(reinterpret_cast<const char*>(&word), 4);
    return bytes;
}

// The recipe shared by the round trip and damage tests. It sets all three header blocks, so the
// block count is 3, and it needs stub.exe beside the test program.
PackageRecipe FullSpec()
{
    PackageRecipe recipe;
    recipe.stubImage = ReadBytes(ChildProcess::BesideMe("stub.exe"));
    recipe.languageTable = "~|English|s0=Test Suite|s1=Extracting|Charset=0|~|German|s0=Testpaket|~";
    recipe.autoUpdate = {"http://127.0.0.1/up", "upd\\Product.info", "X_setup.exe", BuilderToken("PKG-7"), "1"};
    recipe.hasWebBlock = true;
    recipe.webStub = {"http://127.0.0.1/web", "setup_full.exe", "1", BuilderToken("WEB42"), "123456"};
    // The entries cover the awkward forms: a name with arguments after a star, an entry with
    // neither name nor data, which still counts towards the four, and data with a zero byte, which
    // needs the explicit length 3.
    recipe.entries = {{"readme.txt", "hello", 0x3A651234, false},
                    {"Engine.exe*/S /v", std::string(5000, 'E'), 0, true},
                    {"", "", 0, false},
                    {"data.bin", std::string("a\0b", 3), 0, false}};
    recipe.flags = kFlagTempDriveNote | kFlagShowActivityBar | kFlagAgentLog;
    recipe.isWebStub = 1;
    recipe.confirmDownload = 1;
    recipe.writeAgentCopy = 1;
    recipe.isAgent = 0;
    // Each slot holds 1000 times its index plus one, so the value read back tells which slot was
    // chosen: 5000 can only be index 4.
    for (int i = 0; i < 9; ++i)
        recipe.space[i] = 1000u * (i + 1);
    recipe.tail = "SIGNATURE";
    return recipe;
}

}  // namespace

TEST(PackageFormat, BuiltPackagesRoundTripThroughTheReader)
{
    StubTestFolder folder("stub package");
    const PackageRecipe recipe = FullSpec();
    // 258 bytes reach just far enough to include the two signature bytes at offsets 256 and 257.
    ASSERT_TRUE(IsStubExecutableImage(recipe.stubImage.substr(0, 258))) << "stub.exe keeps its PE header at 0x100";
    const std::string path = folder / "setup.exe";
    const std::string image = BuildPackage(recipe);
    ASSERT_TRUE(WriteBytes(path, image));

    TGFileInfo info(path);
    ASSERT_TRUE(info.HasPackage());
    EXPECT_EQ(info.Trailer().magic, kPackageMagic);
    EXPECT_EQ(info.Trailer().entryCount, 4u);
    EXPECT_EQ(info.Trailer().blockCount, 3);
    EXPECT_EQ(info.Trailer().length, kTrailerLength);
    EXPECT_EQ(info.Block(0), recipe.languageTable);
    // The 12 is three 4-byte length fields, one in front of each header block.
    EXPECT_EQ(info.FirstEntryOffset(), recipe.stubImage.size() + 12 + info.Block(0).size() + info.Block(1).size() +
                                           info.Block(2).size());
    EXPECT_EQ(info.InfoUrl(), "http://127.0.0.1/up");
    // Only the last part of "upd\\Product.info" is returned, and the original file name is made
    // from it by changing the extension.
    EXPECT_EQ(info.InfoFileName(), "Product.info");
    EXPECT_EQ(info.OriginalFileName(), "Product.original");
    EXPECT_EQ(info.AgentFileName(), "X_setup.exe");
    EXPECT_EQ(info.PackageToken(true), "PKG-7");
    EXPECT_TRUE(info.RunHidden());
    EXPECT_EQ(info.SetupUrl(), "http://127.0.0.1/web");
    EXPECT_EQ(info.SetupFileName(), "setup_full.exe");
    EXPECT_TRUE(info.AlwaysDownload());
    EXPECT_EQ(info.WebToken(true), "WEB42");
    EXPECT_EQ(info.SetupSize(), "123456");
    EXPECT_TRUE(info.TempDriveNote());
    EXPECT_FALSE(info.SpanVolumes());
    EXPECT_FALSE(info.SpanCd());
    EXPECT_TRUE(info.ShowActivityBar());
    EXPECT_TRUE(info.AgentLogFlag());
    EXPECT_TRUE(info.IsWebStub());
    EXPECT_TRUE(info.ConfirmDownload());
    EXPECT_TRUE(info.WriteAgentCopy());
    EXPECT_FALSE(info.IsAgent());
    EXPECT_TRUE(info.WebTokensMatch(info));
    const DWORD cluster = ClusterSize(path);
    // The expected slot depends on the drive the test runs on: a 4096-byte cluster selects index 4
    // and so 5000.
    EXPECT_EQ(info.SpaceNeeded(path), 1000.0 * (SpaceIndexForCluster(cluster) + 1));

    // The package ends before the appended signature, and the checksum covers only the package.
    EXPECT_TRUE(IsStubExecutable(path));
    EXPECT_EQ(PackageEndOfBuffer(image), image.size() - recipe.tail.size());
    EXPECT_EQ(GetPackageChecksum(path, kTrailerLength), info.Trailer().checksum);
    // Without this check the line above could pass with two untested values.
    EXPECT_NE(info.Trailer().checksum, kChecksumNotTested);
}

TEST(PackageFormat, ChecksumVectors)
{
    StubTestFolder folder("stub checksum");
    // A bare package: the words up to 8 bytes before the trailer are added.
    const std::string small = Words({1, 2, 3, 4}) + std::string(kTrailerLength, '\x11');
    // The words 3 and 4 are the 8 bytes before the trailer, so only 1 + 2 is summed. The 0x11
    // filler would show up if the trailer were read.
    EXPECT_EQ(PackageChecksumOfImage(small, kTrailerLength), 3u);

    // 8,200 bytes of range: 2,048 words, and 1234 after each 4 KiB block that leaves more than 4 bytes.
    std::string ones;
    for (int i = 0; i < 8200 / 4; ++i)
        ones += Words({1});
    // Of the 2,050 words the last two are not added. After the second block 8 bytes are still
    // left, which is more than 4, so 1234 is added twice: 2048 + 2468 = 4516.
    EXPECT_EQ(PackageChecksumOfImage(ones + std::string(kTrailerLength, '\0'), kTrailerLength), 2048u + 2 * 1234u);

    // A stub executable with a recorded package end: the range starts at 512 and ends at that end.
    std::string stub(512, '\0');
    stub[0] = 'M';
    stub[1] = 'Z';
    stub[256] = 'P';
    stub[257] = 'E';
    std::string image = stub + Words({5, 7, 9, 9}) + std::string(kTrailerLength, '\x22');
    const uint32_t end = static_cast<uint32_t>(image.size());
    // The end is recorded before the two words of 100 are appended, so they lie outside the
    // package. From 512 on, 5 and 7 are added, and the two nines are the skipped last 8 bytes,
    // which gives 12.
    memcpy(&image[kPackageEndLowOffset], &end, 4);
    image += Words({100, 100});
    EXPECT_EQ(PackageChecksumOfImage(image, kTrailerLength), 12u);
    ASSERT_TRUE(WriteBytes(folder / "stub.bin", image));
    EXPECT_EQ(GetPackageChecksum(folder / "stub.bin", kTrailerLength), 12u);

    // The same header with offsets 248..255 zero: the package ends at the file end, counted from 0.
    std::string zeroEnd = stub + Words({5, 7}) + std::string(kTrailerLength, '\0');
    uint32_t expected = 0;
    // The limit is 520, so i stops at 508. The header words are summed this time, and 5 and 7 are
    // now the skipped last 8 bytes. The range is shorter than 4 KiB, so no 1234 is added.
    for (size_t i = 0; i + 8 < zeroEnd.size() - kTrailerLength; i += 4) {
        uint32_t word;
        memcpy(&word, &zeroEnd[i], 4);
        expected += word;
    }
    EXPECT_EQ(PackageChecksumOfImage(zeroEnd, kTrailerLength), expected);

    // Over 50 MiB nothing is read: the "not tested" value, which always passes.
    const std::string large = folder / "large.bin";
    HANDLE file = CreateFileA(large.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    ASSERT_NE(file, INVALID_HANDLE_VALUE);
    LARGE_INTEGER size;
    // One byte over the limit is enough. Moving the file end sets the size without writing 50 MiB
    // of data.
    size.QuadPart = kChecksumSizeLimit + 1;
    SetFilePointerEx(file, size, nullptr, FILE_BEGIN);
    SetEndOfFile(file);
    // The handle was opened without sharing, so it must be closed before the checksum function can
    // open the file.
    CloseHandle(file);
    EXPECT_EQ(GetPackageChecksum(large, kTrailerLength), kChecksumNotTested);
    EXPECT_TRUE(ChecksumPasses(kChecksumNotTested, 77));
    EXPECT_TRUE(ChecksumPasses(77, kChecksumNotTested));
    EXPECT_FALSE(ChecksumPasses(76, 77));
}

TEST(PackageFormat, ClusterSizesSelectTheSpaceIndex)
{
    // Below 512 the index is 0. From there each doubling adds one, so 4096, three doublings up,
    // gives 4. It stops at 8, the last of the nine slots in the recipe's space array.
    struct Case {
        DWORD cluster;
        int index;
    } cases[] = {{0, 0}, {511, 0}, {512, 1}, {1024, 2}, {4096, 4}, {32768, 7}, {65536, 8}, {1u << 20, 8}};
    for (const Case& c : cases)
        EXPECT_EQ(SpaceIndexForCluster(c.cluster), c.index) << c.cluster;
}

TEST(PackageFormat, TokensDecodeOnlyWhenWellFormed)
{
    EXPECT_EQ(DecodeToken(EncodeToken("abc|def")), "abc|def");
    // The encoded form must be free of '|' because tokens are stored as fields of texts separated
    // by that character.
    EXPECT_EQ(EncodeToken("abc").find('|'), std::string::npos);
    // A malformed token does not decode to an empty text or an error but to a decimal number from
    // 0 to 99998. The bad forms are an empty text, plain text, a scrambled text of the wrong form
    // and a token cut short.
    for (const std::string& bad : {std::string(), std::string("plain"), ScrambleString("TK:41:0000", true),
                                   EncodeToken("abc").substr(0, 20)}) {
        const std::string decoded = DecodeToken(bad);
        int64_t value = -1;
        EXPECT_TRUE(TryParseInt64(decoded, value)) << decoded;
        EXPECT_GE(value, 0);
        EXPECT_LT(value, 99999);
    }
    // The token is the second field and the body starts after the fourth separator, so a '|'
    // inside the body is kept. The text may come scrambled, as here, or plain, as in the last
    // check.
    const InformText inform = ParseInformText(ScrambleString("head|" + EncodeToken("T1") + "|a|b|The body|x", true));
    EXPECT_EQ(inform.token, "T1");
    EXPECT_EQ(inform.body, "The body|x");
    EXPECT_EQ(ParseInformText("x|" + EncodeToken("T2") + "|a|b|plain").body, "plain");
}

TEST(PackageFormat, DamagedPackagesAreRefusedWithoutReadingPastTheEnd)
{
    StubTestFolder folder("stub damaged");
    PackageRecipe recipe = FullSpec();
    // Without a tail the trailer is the very end of the image, which the offsets below rely on.
    recipe.tail.clear();
    const std::string image = BuildPackage(recipe);
    const std::string path = folder / "bad.exe";
    // Each call overwrites the same file, so a later read of path sees the bytes of the latest
    // call.
    auto check = [&](const std::string& bytes) {
        WriteBytes(path, bytes);
        return TGFileInfo(path);
    };

    // Cut inside the trailer: the length field is gone, so there is no package.
    EXPECT_FALSE(check(image.substr(0, image.size() - 10)).HasPackage());
    // Trailer lengths that cannot be: tiny, or larger than the file.
    for (uint32_t length : {0u, 3u, 0x7FFFFFFFu}) {
        std::string bytes = image;
        // The trailer length is stored in the last 4 bytes of the package. The value 3 is even
        // smaller than this field itself.
        memcpy(&bytes[bytes.size() - 4], &length, 4);
        TGFileInfo info = check(bytes);
        EXPECT_FALSE(info.HasPackage()) << length;
    }
    // A header block whose length runs past the trailer.
    std::string hugeBlock = image;
    const uint32_t huge = 0x7FFFFFF0u;
    // The length of the first header block comes directly after the stub image.
    memcpy(&hugeBlock[recipe.stubImage.size()], &huge, 4);
    TGFileInfo damaged = check(hugeBlock);
    EXPECT_FALSE(damaged.HasPackage());
    // The trailer is intact here, so the object reports damage and not merely that there is no
    // package.
    EXPECT_TRUE(damaged.IsDamaged());
    // A header offset beyond the file.
    std::string badOffset = image;
    const uint32_t beyond = static_cast<uint32_t>(image.size() + 100);
    memcpy(&badOffset[image.size() - kTrailerLength + 4], &beyond, 4);
    EXPECT_TRUE(check(badOffset).IsDamaged());
    // One flipped byte in an entry: the package still reads, the checksum no longer matches.
    std::string flipped = image;
    // Ten bytes back is outside the last 8 bytes before the trailer, which the checksum leaves
    // out.
    flipped[image.size() - kTrailerLength - 10] ^= 0x40;
    TGFileInfo info = check(flipped);
    ASSERT_TRUE(info.HasPackage());
    EXPECT_FALSE(ChecksumPasses(GetPackageChecksum(path, kTrailerLength), info.Trailer().checksum));
    // A missing file gives an empty object.
    TGFileInfo missing(folder / "none.exe");
    EXPECT_FALSE(missing.HasPackage());
    EXPECT_EQ(missing.Trailer().magic, 0u);
    EXPECT_EQ(missing.InfoUrl(), "");
}

TEST(PackageFormat, ShortTrailersAndZeroBlockCount)
{
    PackageRecipe recipe;
    recipe.entries = {{"a.txt", "a", 0, true}};
    std::string image = BuildPackage(recipe);
    // Byte 1 of the trailer is the block count. A zero there must be read as two blocks.
    image[image.size() - kTrailerLength + 1] = 0;
    StubTestFolder folder("stub trailer");
    WriteBytes(folder / "p.bin", image);
    TGFileInfo info(folder / "p.bin");
    ASSERT_TRUE(info.HasPackage());
    EXPECT_EQ(info.Trailer().blockCount, 2);
    // There is no stub image, so the first entry follows two blocks of one byte, each with its
    // 4-byte length: offset 10.
    EXPECT_EQ(info.FirstEntryOffset(), 4u + 1 + 4 + 1);
}
