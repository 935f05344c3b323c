/*
 * Checks the HTTP download functions and a packaged web stub against a local server, which a
 * harness announces through two environment variables. The fixture puts files into the folder that
 * server serves, builds packages around stub.exe and starts them as child processes. What a child
 * did is read from its message boxes, which a BoxDriver answers, from a log whose path is handed
 * on through the environment, and from the files left behind. Without the two variables the
 * fixture's tests are skipped; the progress arithmetic needs no server.
 */
#include <gtest/gtest.h>

#include "BoxDriver.h"
#include "ChildProcess.h"
#include "FileDigest.h"
#include "HttpClient.h"
#include "PackageBuilder.h"
#include "StubTestFolder.h"

namespace {

// GetEnvironmentVariableA returns 0 for an unset variable and the needed size when the buffer is
// too small, so unset, empty and overlong values (1024 characters or more) come back as an empty
// string.
std::string Environment(const char* name)
{
    char value[1024] = {};
    DWORD length = GetEnvironmentVariableA(name, value, sizeof value);
    return length > 0 && length < sizeof value ? std::string(value, length) : std::string();
}

// The local HTTP server the harness started: its address and the folder it serves.
class WebServer : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_url = Environment("STUB_TEST_HTTP_URL");
        m_root = Environment("STUB_TEST_HTTP_ROOT");
        // GTEST_SKIP returns from SetUp, so m_folder stays null; the test body does not run after
        // it, but TearDown does.
        if (m_url.empty() || m_root.empty())
            GTEST_SKIP() << "no local HTTP server (run through the stub_web_tests harness)";
        m_folder = std::make_unique<StubTestFolder>("stub web");
        m_log = *m_folder / "engine.log";
        // A child inherits this process's environment when it starts, so the variable has to be
        // set before any test calls Start.
        SetEnvironmentVariableA("FAKE_ENGINE_LOG", m_log.c_str());
    }
    void TearDown() override { SetEnvironmentVariableA("FAKE_ENGINE_LOG", nullptr); }

    // A failed ASSERT leaves only this helper: the failure is recorded, but the calling test goes
    // on.
    void Serve(const std::string& name, const std::string& bytes) { ASSERT_TRUE(WriteBytes(m_root + "\\" + name, bytes)); }

    // Builds the setup that the web stub is to fetch: stub.exe with one entry, the fake engine,
    // whose arguments follow the star in its name. Of the web block only the token is filled in,
    // and isWebStub stays 0. The bytes are returned rather than written, so that a test can both
    // serve and hash them.
    std::string RealSetup(const std::string& token)
    {
        PackageRecipe recipe;
        recipe.stubImage = ReadBytes(ChildProcess::BesideMe("stub.exe"));
        recipe.hasWebBlock = true;
        recipe.webStub = {"", "", "", BuilderToken(token), ""};
        recipe.entries = {{"Engine.exe*--exit=0", ReadBytes(ChildProcess::BesideMe("fakeengine.exe")), 0, false}};
        return BuildPackage(recipe);
    }

    // Writes the downloading side as web.exe and returns its path. The block's fields go by
    // position, with the expected digest as the sixth; "1000" is a fixed text, not the size of
    // what is served. EXPECT is used because ASSERT cannot stand in a function that returns a
    // value.
    std::string WebStub(const std::string& token, const std::string& sha, const char* alwaysDownload = "1")
    {
        PackageRecipe recipe;
        recipe.stubImage = ReadBytes(ChildProcess::BesideMe("stub.exe"));
        recipe.hasWebBlock = true;
        recipe.webStub = {m_url, "realsetup.exe", alwaysDownload, BuilderToken(token), "1000", sha};
        recipe.isWebStub = 1;
        const std::string path = *m_folder / "web.exe";
        EXPECT_TRUE(WriteBytes(path, BuildPackage(recipe)));
        return path;
    }

    // Tests append "/name" to m_url and Serve appends "\name" to m_root, so both are expected
    // without a closing separator.
    std::string m_url, m_root, m_log;
    std::unique_ptr<StubTestFolder> m_folder;
};

}  // namespace

TEST_F(WebServer, DownloadsToFilesAndMemoryAndRestartsAStalePartialFile)
{
    std::string body(50000, '\0');
    // 13 is odd, so i * 13 runs through all 256 byte values, zero bytes and line ends included; a
    // transfer that treats the body as text would show up.
    for (size_t i = 0; i < body.size(); ++i)
        body[i] = static_cast<char>(i * 13);
    Serve("data.bin", body);
    std::string error;
    const std::string target = *m_folder / "data.bin";
    EXPECT_TRUE(HTTP_DownloadFile_Incremental(nullptr, m_url + "/data.bin", target, error, false, nullptr)) << error;
    EXPECT_EQ(ReadBytes(target), body);
    std::string memory;
    EXPECT_TRUE(HTTP_DownloadFile_Incremental(nullptr, m_url + "/data.bin", "", error, false, &memory));
    EXPECT_EQ(memory, body);
    EXPECT_EQ(HTTP_GetFileSize(m_url + "/data.bin"), 50000);

    // An interrupted run left part of the file: it is used only when the server can continue there,
    // which this one cannot, so the download starts again and the result is whole.
    FILETIME written{};
    // The partial file's name contains the full size and the served file's write time, so the time
    // is taken from that file. It is not converted to local time, and date and time are packed
    // with the date in the upper 16 bits.
    HANDLE served = CreateFileA((m_root + "\\data.bin").c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                                0, nullptr);
    GetFileTime(served, nullptr, nullptr, &written);
    CloseHandle(served);
    WORD date = 0, time = 0;
    FileTimeToDosDateTime(&written, &date, &time);
    // Otherwise the complete file of the first download could satisfy the comparison below.
    DeleteFileA(target.c_str());
    const std::string partial = PartialFileName(target, 50000, (static_cast<DWORD>(date) << 16) | time);
    WriteBytes(partial, body.substr(0, 20000));
    EXPECT_TRUE(HTTP_DownloadFile_Incremental(nullptr, m_url + "/data.bin", target, error, false, nullptr));
    EXPECT_EQ(ReadBytes(target), body);
    EXPECT_FALSE(FileExists(partial));

    // Only an answer without content is "not found" here; a server's error page arrives like a file.
    Serve("empty.bin", "");
    EXPECT_FALSE(HTTP_DownloadFile_Incremental(nullptr, m_url + "/empty.bin", target + "2", error, false, nullptr));
    EXPECT_EQ(error, m_url + "/empty.bin<P><P>File Not Found !");
    EXPECT_FALSE(FileExists(target + "2"));
    EXPECT_TRUE(HTTP_DownloadFile_Incremental(nullptr, m_url + "/missing.bin", target + "3", error, false, nullptr));
    // The string still held the message of the failed download above, so this also shows that a
    // successful call clears it.
    EXPECT_EQ(error, "");
    EXPECT_NE(ReadBytes(target + "3").find("<title>404 File not found</title>"), std::string::npos);
    EXPECT_EQ(HTTP_GetFileSize(m_url + "/missing.bin"), static_cast<int64_t>(ReadBytes(target + "3").size()))
        << "the size of the server's error page";
}

// The served copy is deleted first because other tests leave one in the shared folder. The
// server's error page counts as a downloaded file, so the box must not carry "File Not Found !",
// the download function's message for an answer without content.
TEST_F(WebServer, AMissingSetupShowsTheServersNotFoundPage)
{
    DeleteFileA((m_root + "\\realsetup.exe").c_str());
    ChildProcess run;
    ASSERT_TRUE(run.Start(WebStub("WEB1", std::string(64, 'a')), "/hide"));
    // The driver needs the child's id and so comes after Start. Its click closes the box; with
    // nobody to answer it, the child would wait and WaitForExit would time out.
    BoxDriver driver([](const BoxView& view) { PostMessageA(view.buttons.at(0), BM_CLICK, 0, 0); }, run.Id());
    ASSERT_TRUE(run.WaitForExit(60000));
    EXPECT_NE(driver.seen.body.find("404 File Not Found"), std::string::npos) << driver.seen.body;
    EXPECT_EQ(driver.seen.body.find("File Not Found !"), std::string::npos) << driver.seen.body;
    EXPECT_FALSE(FileExists(TempFolder(true) + "realsetup.exe"));
}

// Half a chunk or more counts as a whole step: 104 / 10 gives 10, 105 / 10 gives 11, and 1000000 /
// 10240 is about 97.66 and gives 98. Less than half a chunk gives no step at all.
TEST(DownloadProgress, ReadsAreCountedToTheNearestWholeRead)
{
    const struct {
        int64_t bytes, chunk;
        int steps;
    } cases[] = {
        {100, 10, 10}, {109, 10, 11}, {104, 10, 10}, {105, 10, 11}, {0, 10, 0},
        {4, 10, 0},    {5, 10, 1},    {50000, 5000, 10}, {1000000, 10240, 98},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ProgressSteps(c.bytes, c.chunk), c.steps) << c.bytes << " / " << c.chunk;
}

TEST_F(WebServer, WebStubRunsADownloadedSetupOnlyWhenItsDigestMatches)
{
    const std::string setup = RealSetup("WEB1");
    Serve("realsetup.exe", setup);
    {
        ChildProcess run;
        ASSERT_TRUE(run.Start(WebStub("WEB1", BytesSha256(setup)), "/hide"));
        ASSERT_TRUE(run.WaitForExit(60000));
        EXPECT_NE(ReadFileSlice(m_log, 0, 0).find("Engine.exe"), std::string::npos);
        EXPECT_FALSE(FileExists(TempFolder(true) + "realsetup.exe"));
    }
    // The log of the good run has to go, since its absence is the proof below that the engine did
    // not start.
    DeleteFileA(m_log.c_str());
    for (const std::string& sha : {std::string(64, '0'), std::string()}) {
        ChildProcess run;
        ASSERT_TRUE(run.Start(WebStub("WEB1", sha), "/hide"));
        BoxDriver driver([](const BoxView& view) { PostMessageA(view.buttons.at(0), BM_CLICK, 0, 0); }, run.Id());
        ASSERT_TRUE(run.WaitForExit(60000));
        EXPECT_NE(driver.seen.body.find("Bad Secret Token!"), std::string::npos) << driver.seen.body;
        EXPECT_FALSE(FileExists(m_log));
        EXPECT_FALSE(FileExists(TempFolder(true) + "realsetup.exe"));
    }
}

// The page does not match the digest either, yet the box has to report a missing file.
TEST_F(WebServer, AnHtmlErrorPageIsReportedAsSuch)
{
    Serve("realsetup.exe", "<html><head><title>Sign in</title></head><body>login</body></html>");
    ChildProcess run;
    ASSERT_TRUE(run.Start(WebStub("WEB1", std::string(64, 'a')), "/hide"));
    BoxDriver driver([](const BoxView& view) { PostMessageA(view.buttons.at(0), BM_CLICK, 0, 0); }, run.Id());
    ASSERT_TRUE(run.WaitForExit(60000));
    EXPECT_NE(driver.seen.body.find("404 File Not Found"), std::string::npos) << driver.seen.body;
    EXPECT_FALSE(FileExists(m_log));
}

// The copy lies in the folder of web.exe, and alwaysDownload is "0". The digest belongs to a WEB2
// setup, so a WEB1 setup left on the server by another test could not pass for it.
TEST_F(WebServer, ACopyBesideTheWebStubIsUsedWithoutDownloadAndKept)
{
    const std::string setup = RealSetup("WEB2");
    const std::string beside = *m_folder / "realsetup.exe";
    WriteBytes(beside, setup);
    ChildProcess run;
    ASSERT_TRUE(run.Start(WebStub("WEB2", BytesSha256(setup), "0"), "/hide"));
    ASSERT_TRUE(run.WaitForExit(60000));
    EXPECT_NE(ReadFileSlice(m_log, 0, 0).find("Engine.exe"), std::string::npos);
    EXPECT_TRUE(FileExists(beside));
}
