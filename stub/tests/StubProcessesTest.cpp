/*
 * Runs real copies of fakeproduct.exe through ChildProcess and checks how the process functions
 * find, recognise, close and wait for a program. A test starts the copies, waits until they are
 * idle or show a known window, and then compares the answer with ids, windows and exit codes it
 * knows by itself. The searches cover the whole system, so another running copy of the same
 * program would change the results.
 */
#include <gtest/gtest.h>

#include <windows.h>

#include <psapi.h>

#include <vector>

#include "ChildProcess.h"
#include "StubProcesses.h"

namespace {

std::string ProductPath()
{
    return ChildProcess::BesideMe("fakeproduct.exe");
}

// The product's main window as soon as its windows are up (the search is the thing under test).
HWND WaitForMainWindow(const std::string& program, DWORD timeoutMs)
{
    // The search runs before the deadline is checked, so even a timeout of 0 makes one attempt.
    const ULONGLONG end = GetTickCount64() + timeoutMs;
    for (;;) {
        HWND window = FindProcessMainWindow(program, true);
        if (window || GetTickCount64() > end)
            return window;
        Sleep(50);
    }
}

bool WaitForIdle(DWORD processId)
{
    HANDLE process = OpenProcess(SYNCHRONIZE | PROCESS_QUERY_INFORMATION, FALSE, processId);
    if (!process)
        return false;
    // Zero means the process has finished its start and waits for input. A timeout or a failed
    // wait gives another value, so both count as not idle.
    DWORD waited = WaitForInputIdle(process, 10000);
    CloseHandle(process);
    return waited == 0;
}

// Which of two process ids the system lists later.
DWORD ListedLast(DWORD a, DWORD b)
{
    std::vector<DWORD> ids(4096);
    DWORD bytes = 0;
    EnumProcesses(ids.data(), static_cast<DWORD>(ids.size() * sizeof(DWORD)), &bytes);
    DWORD last = 0;
    // The system reports the filled part in bytes, hence the division. The result stays 0 when
    // neither id is listed.
    for (DWORD i = 0; i < bytes / sizeof(DWORD); ++i) {
        if (ids[i] == a || ids[i] == b)
            last = ids[i];
    }
    return last;
}

}  // namespace

TEST(StubProcesses, MatchRulesForPathsAndNames)
{
    // The last argument asks for a match on the full path. Case and surrounding blanks don't
    // matter, but a bare name then never matches, and an empty program matches nothing, not even
    // empty names.
    EXPECT_TRUE(ProcessMatchesProgram("C:\\App\\prog.exe", "prog.exe", " c:\\app\\PROG.EXE ", true));
    EXPECT_TRUE(ProcessMatchesProgram("C:\\App\\prog.exe", "prog.exe", "PROG.exe", false));
    EXPECT_FALSE(ProcessMatchesProgram("C:\\App\\prog.exe", "prog.exe", "prog.exe", true));
    EXPECT_FALSE(ProcessMatchesProgram("", "", "", false));
    EXPECT_FALSE(ProcessMatchesProgram("C:\\App\\prog.exe", "prog.exe", "other.exe", false));
}

TEST(StubProcesses, FindsTheInstanceListedLast)
{
    ChildProcess first;
    ChildProcess second;
    ASSERT_TRUE(first.Start(ProductPath(), "/life=20000"));
    ASSERT_TRUE(second.Start(ProductPath(), "/life=20000"));
    ASSERT_TRUE(WaitForIdle(first.Id()));
    ASSERT_TRUE(WaitForIdle(second.Id()));

    // Process ids need not be listed in the order of the starts, so the expected copy is taken
    // from the system's own list.
    const DWORD expected = ListedLast(first.Id(), second.Id());
    EXPECT_EQ(FindProgramProcess(ProductPath(), true), expected);
    EXPECT_EQ(FindProgramProcess("  \"" + ProductPath() + "\"  ", true), expected);
    EXPECT_EQ(FindProgramProcess("FAKEPRODUCT.EXE", false), expected);
    EXPECT_EQ(FindProgramProcess("fakeproduct.exe", true), 0u);
    EXPECT_TRUE(IsProgramRunning(ProductPath()));
    EXPECT_FALSE(IsProgramRunning(ProductPath() + ".none"));
}

TEST(StubProcesses, MainWindowIsTheOwnerOfTheToolWindows)
{
    ChildProcess product;
    ASSERT_TRUE(product.Start(ProductPath(), "/owned=2"));
    // The program makes its main window, then its tools: once the last tool is there, every window is.
    HWND tool = product.WaitForWindow("Tool 1", 10000);
    ASSERT_NE(tool, nullptr);
    ASSERT_NE(product.WaitForWindow("Tool 2", 10000), nullptr);
    HWND main = WaitForMainWindow(ProductPath(), 10000);
    ASSERT_NE(main, nullptr);
    // The main window is hidden here, so the search can't depend on visible windows.
    EXPECT_FALSE(IsWindowVisible(main));
    EXPECT_EQ(RootOwner(tool), main);
    EXPECT_EQ(RootOwner(main), nullptr);
}

TEST(StubProcesses, ShutDownByCloseQuitAndTerminate)
{
    struct Case {
        bool (*shutDown)(const std::string&, bool);
        DWORD exitCode;
    } cases[] = {{CloseProgram, 1015}, {QuitProgram, 15}, {TerminateProgram, 0}};
    // Each way of shutting down leaves its own exit code, which shows that the program ended by
    // that way and not by another.
    for (const Case& c : cases) {
        ChildProcess product;
        ASSERT_TRUE(product.Start(ProductPath(), "/title=\"Fake Product\""));
        ASSERT_NE(product.WaitForWindow("Fake Product", 10000), nullptr);
        ASSERT_TRUE(c.shutDown(ProductPath(), true));
        ASSERT_TRUE(product.WaitForExit(10000));
        EXPECT_EQ(product.ExitCode(), c.exitCode);
    }
    // All copies from the loop have ended, so there is nothing left to act on and the calls report
    // false.
    EXPECT_FALSE(CloseProgram(ProductPath(), true));
    EXPECT_FALSE(TerminateProgram(ProductPath(), true));
}

TEST(StubProcesses, WaitForProgramEndReturnsOnceItHasEnded)
{
    ChildProcess product;
    ASSERT_TRUE(product.Start(ProductPath(), "/life=1500"));
    ASSERT_TRUE(WaitForIdle(product.Id()));
    WaitForProgramEnd(ProductPath());
    // A timeout of 0 only looks at the state, so this holds only if the call above really blocked
    // until the process was gone.
    EXPECT_TRUE(product.WaitForExit(0));
    EXPECT_EQ(product.ExitCode(), 2u);
}
