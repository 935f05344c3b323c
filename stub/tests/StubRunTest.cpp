/*
 * Builds complete stub executables from a recipe, runs them as child processes and judges them
 * from outside. The engine tests pack a fake engine that logs its command line, and the tests read
 * that log along with message boxes, exit codes and leftover folders. The agent tests pack no
 * engine and talk to the agent's window by messages. Settings reach the stub through ini files in
 * the folder where it lies, so these are written before it starts.
 */
#include <gtest/gtest.h>

#include "BoxDriver.h"
#include "ChildProcess.h"
#include "PackageBuilder.h"
#include "StubMainWindow.h"
#include "StubRegistry.h"
#include "StubSettings.h"
#include "StubTestFolder.h"

namespace {

// A stub file carrying the fake engine, written into a test folder; the engine logs how it was run.
class StubFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_folder = std::make_unique<StubTestFolder>("stub run");
        m_log = *m_folder / "engine.log";
        // A child process gets a copy of the environment when it is created, so the variable must
        // be set before any stub starts. The engine inherits it through the stub.
        SetEnvironmentVariableA("FAKE_ENGINE_LOG", m_log.c_str());
    }
    // A null value removes the variable, so programs started later don't log into a folder that is
    // gone.
    void TearDown() override { SetEnvironmentVariableA("FAKE_ENGINE_LOG", nullptr); }

    PackageRecipe EngineSpec(const std::string& engineArguments)
    {
        PackageRecipe recipe;
        recipe.stubImage = ReadBytes(ChildProcess::BesideMe("stub.exe"));
        recipe.autoUpdate = {"", "Product.info", "", "", "0"};
        // The text after the star in an entry's name isn't part of the file name: it ends up on
        // the command line with which the stub runs the engine.
        recipe.entries = {{"readme.txt", "read me", 0, false},
                        {"Engine.exe*" + engineArguments, ReadBytes(ChildProcess::BesideMe("fakeengine.exe")), 0,
                         false}};
        return recipe;
    }

    std::string WriteStub(const std::string& name, const PackageRecipe& recipe)
    {
        const std::string path = *m_folder / name;
        // An ASSERT would not compile here, because it returns without a value. A failed write is
        // recorded and the test goes on.
        EXPECT_TRUE(WriteBytes(path, BuildPackage(recipe)));
        return path;
    }

    // Returns the rest of each log line that starts with the prefix, in the order written. An
    // empty log gives an empty list.
    std::vector<std::string> LogLines(const char* prefix)
    {
        std::vector<std::string> lines;
        const std::string log = ReadFileSlice(m_log, 0, 0);
        size_t start = 0;
        while (start < log.size()) {
            size_t end = log.find("\r\n", start);
            // On a last line without a line break, end is npos. The length is then still larger
            // than what remains, and substr stops at the end of the text.
            const std::string line = log.substr(start, end - start);
            if (line.rfind(prefix, 0) == 0)
                lines.push_back(line.substr(strlen(prefix)));
            if (end == std::string::npos)
                break;
            start = end + 2;
        }
        return lines;
    }

    // Counts the engine starts since the test began, not since the call, so a test waiting for a
    // second start must ask for 2.
    bool WaitForLog(size_t lines, DWORD timeoutMs)
    {
        const ULONGLONG end = GetTickCount64() + timeoutMs;
        while (LogLines("CMD=").size() < lines) {
            if (GetTickCount64() > end)
                return false;
            Sleep(50);
        }
        return true;
    }

    // Filled in SetUp and destroyed with the fixture, which removes the folder after TearDown.
    // GoogleTest makes a new fixture for each test, so no two tests share a folder.
    std::unique_ptr<StubTestFolder> m_folder;
    std::string m_log;
};

}  // namespace

TEST_F(StubFixture, RunsTheEngineWithItsCommandLineWaitsForItsDialogAndCleansUp)
{
    const std::string stub = WriteStub("my setup.exe", EngineSpec("--exit=3 --delete-atom --spawn-dialog --dialog-ms=1500"));
    const std::string link = *m_folder / "startup.lnk";
    WriteFileChunked(link, "link", 0, false);
    // The link's path and the request to remove it lie in two different files, and the stub has to
    // bring them together.
    WriteIniString(*m_folder / "Product.original", "UnInstall", "StartUpLink", link);
    WriteIniString(*m_folder / "Product.info", "NewSetup", "RemoveStartUpShortcut", "1");
    // The folder name depends on the file's write time, so it can only be worked out once the stub
    // has been written.
    const std::string work = TempFolder(true) + WorkFolderNameFor(stub);

    ChildProcess run;
    ASSERT_TRUE(run.Start(stub, "/hide"));
    ASSERT_TRUE(run.WaitForExit(60000));
    // The engine ends with 3, but the stub doesn't pass that on.
    EXPECT_EQ(run.ExitCode(), 0u);

    const std::vector<std::string> commands = LogLines("CMD=");
    ASSERT_EQ(commands.size(), 1u);
    const std::string& command = commands[0];
    const size_t token = command.find("/TH_ID=_");
    ASSERT_NE(token, std::string::npos) << command;
    // The searched text is 8 characters long, so the number starts at token + 8 and runs up to the
    // next blank. If that blank is at token + 12, the length is 12 - 8 = 4 digits.
    const std::string threadId = command.substr(token + 8, command.find(' ', token) - token - 8);
    // The order is fixed: the stub's own switches, the arguments from the entry's name, and then
    // the two switches the stub adds.
    EXPECT_EQ(command, "\"" + work + "\\Engine.exe\" /hide --exit=3 --delete-atom --spawn-dialog --dialog-ms=1500 "
                       "/TH_ID=_" + threadId + " /OriginExe=\"" + stub + "\"");
    // The stub waited for the dialog that outlived the engine, and the engine's signal removed the link.
    EXPECT_EQ(FindWindowA((".SDialog_Class_Name._" + threadId).c_str(), nullptr), nullptr);
    EXPECT_FALSE(FileExists(link));
    EXPECT_FALSE(FolderExists(work));
}

TEST_F(StubFixture, ABadChecksumShowsBadCrcEvenWhenHiddenAndRunsNothing)
{
    PackageRecipe recipe = EngineSpec("");
    recipe.checksum = ChecksumMode::Wrong;
    const std::string stub = WriteStub("bad.exe", recipe);
    ChildProcess run;
    ASSERT_TRUE(run.Start(stub, "/hide"));
    // The box holds up the stub until it is answered, so the driver presses its first button. It
    // needs the id of the running process and can't be made earlier.
    BoxDriver driver([](const BoxView& view) { PostMessageA(view.buttons.at(0), BM_CLICK, 0, 0); }, run.Id());
    ASSERT_TRUE(run.WaitForExit(60000));
    EXPECT_NE(driver.seen.body.find("Bad CRC!"), std::string::npos) << driver.seen.body;
    EXPECT_EQ(driver.seen.title, "Error");
    EXPECT_TRUE(LogLines("CMD=").empty());
}

TEST_F(StubFixture, UnsafeOrUnsavableEntriesShowWhyRunNothingAndLeaveNoWorkFolder)
{
    struct Case {
        const char* entry;
        const char* message;
    } cases[] = {{"NUL.txt", "Bad CRC!"}, {"missing folder\\file.txt", "Unable to save Extracted File!"}};
    // NUL is a device name in Windows, even with an extension, so it must not be unpacked as a
    // file. The other entry names a folder that doesn't exist.
    for (const Case& c : cases) {
        PackageRecipe recipe = EngineSpec("");
        // The bad entry goes in front, so the stub meets it before the readme and the engine.
        recipe.entries.insert(recipe.entries.begin(), BuilderEntry{c.entry, "data", 0, false});
        const std::string stub = WriteStub("entries.exe", recipe);
        const std::string work = TempFolder(true) + WorkFolderNameFor(stub);
        ChildProcess run;
        ASSERT_TRUE(run.Start(stub, "/hide"));
        BoxDriver driver([](const BoxView& view) { PostMessageA(view.buttons.at(0), BM_CLICK, 0, 0); }, run.Id());
        ASSERT_TRUE(run.WaitForExit(60000)) << c.entry;
        EXPECT_NE(driver.seen.body.find(c.message), std::string::npos) << driver.seen.body;
        EXPECT_TRUE(LogLines("CMD=").empty()) << c.entry;
        EXPECT_FALSE(FolderExists(work)) << c.entry;
        // The next round uses the same file name again.
        DeleteFileA(stub.c_str());
    }
}

TEST_F(StubFixture, OneInstancePerStubFileButDifferentFilesSideBySide)
{
    // The engine sleeps so that the first stub is still running while the others start.
    const PackageRecipe recipe = EngineSpec("--sleep-ms=4000");
    const std::string first = WriteStub("first.exe", recipe);
    const std::string second = WriteStub("second.exe", recipe);
    ChildProcess a, again, b;
    ASSERT_TRUE(a.Start(first, "/hide"));
    // The log line proves that the first stub has got as far as its engine before the same file is
    // started again.
    ASSERT_TRUE(WaitForLog(1, 30000));
    ASSERT_TRUE(again.Start(first, "/hide"));
    ASSERT_TRUE(again.WaitForExit(15000));
    // The second start must give up by itself. Had it waited for the first one to finish, the
    // first would no longer be running here.
    EXPECT_FALSE(a.WaitForExit(0));
    ASSERT_TRUE(b.Start(second, "/hide"));
    EXPECT_TRUE(WaitForLog(2, 30000));
    EXPECT_TRUE(a.WaitForExit(60000));
    EXPECT_TRUE(b.WaitForExit(60000));
    // Two lines for three starts: the repeated one never ran an engine.
    EXPECT_EQ(LogLines("CMD=").size(), 2u);
}

TEST_F(StubFixture, AgentWindowAnswersItsMessagesAndNeedsTwoCloses)
{
    PackageRecipe recipe;
    recipe.stubImage = ReadBytes(ChildProcess::BesideMe("stub.exe"));
    recipe.autoUpdate = {"", "Product.info", "AutoUpd.exe", "", "0"};
    recipe.isAgent = 1;
    const std::string agent = WriteStub("ThirdName.exe", recipe);
    WriteIniString(*m_folder / "Product.original", "OriginalSetup", "VersionOriginal", "41");
    ChildProcess run;
    ASSERT_TRUE(run.Start(agent, ""));
    HWND window = nullptr;
    const ULONGLONG end = GetTickCount64() + 20000;
    // The window class is built from the agent's file name without its extension, here ThirdName,
    // and not from the AutoUpd.exe in the recipe.
    while (!(window = FindWindowA(".AutoUpdate.ThirdName", nullptr)) && GetTickCount64() < end)
        Sleep(50);
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(SendMessageA(window, wm_AgentMsg, 7, 0), 0);
    EXPECT_EQ(SendMessageA(window, wm_AgentMsg, 4, 0), 41);
    EXPECT_EQ(SendMessageA(window, wm_AgentMsg, 99, 5), 0);
    // SendMessage returns only when the agent has handled the message, so the new interval can be
    // read back at once, both from the window and from the file.
    SendMessageA(window, wm_AgentMsg, 12, 3600);
    EXPECT_EQ(SendMessageA(window, wm_AgentMsg, 8, 0), 3600);
    EXPECT_EQ(ReadIniInt64(*m_folder / "Product.original", "OriginalSetup", "ProbeSecondsInterval", 0), 3600);

    SendMessageA(window, WM_CLOSE, 0, 0);
    // The first close leaves the window and the process alive. Only the second one ends the agent.
    EXPECT_TRUE(IsWindow(window));
    EXPECT_FALSE(run.WaitForExit(0));
    SendMessageA(window, WM_CLOSE, 0, 0);
    EXPECT_TRUE(run.WaitForExit(20000));
}

TEST_F(StubFixture, AnAgentQuitsWhenItsCountdownRunsOut)
{
    PackageRecipe recipe;
    recipe.stubImage = ReadBytes(ChildProcess::BesideMe("stub.exe"));
    recipe.autoUpdate = {"", "Product.info", "AutoUpd.exe", "", "0"};
    recipe.isAgent = 1;
    const std::string agent = WriteStub("Countdown.exe", recipe);
    WriteIniString(*m_folder / "Product.original", "OriginalSetup", "ProbeSecondsInterval", "-1");
    ChildProcess run;
    ASSERT_TRUE(run.Start(agent, ""));
    HWND window = nullptr;
    const ULONGLONG end = GetTickCount64() + 20000;
    while (!(window = FindWindowA(".AutoUpdate.Countdown", nullptr)) && GetTickCount64() < end)
        Sleep(50);
    ASSERT_NE(window, nullptr);
    // Posting returns at once, so the two waits below measure from here: the agent must still run
    // after 1.5 seconds and be gone within 10 more.
    PostMessageA(window, wm_ShutDown, 2, 0);
    EXPECT_FALSE(run.WaitForExit(1500));
    EXPECT_TRUE(run.WaitForExit(10000));
}
