#include <gtest/gtest.h>

#include "ChildProcess.h"

TEST(ZavStartup, OpensItsMainWindowAndExitsCleanlyWhenClosed)
{
    ChildProcess zav;
    ASSERT_TRUE(zav.Start(ChildProcess::BesideMe("ZAV.exe")));
    HWND frame = zav.WaitForWindow("ZAV", 20000);
    ASSERT_NE(frame, nullptr) << "no visible window captioned ZAV";

    PostMessageA(frame, WM_CLOSE, 0, 0);
    ASSERT_TRUE(zav.WaitForExit(20000));
    EXPECT_EQ(zav.ExitCode(), 0u);
}

TEST(ZavStartup, RunsInTheWesternAnsiCodePage)
{
    // The program's texts and files are code page 1252; the runner fixes it for every test.
    EXPECT_EQ(GetACP(), 1252u);
    EXPECT_EQ(static_cast<unsigned char>("°"[0]), 0xB0);
}
