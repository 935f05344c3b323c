/*
 * Starts each built updater as a real process, waits up to 20 s for its captioned dialog, cancels
 * it and expects the process to end with exit code 0.
 */
#include <gtest/gtest.h>

#include "ChildProcess.h"

namespace {
struct Configuration {
    const char* exe;
    const char* caption;
};

class UpdaterStart : public ::testing::TestWithParam<Configuration> {};
}  // namespace

TEST_P(UpdaterStart, ShowsItsDialogAndEndsWhenCancelled)
{
    ChildProcess updater;
    ASSERT_TRUE(updater.Start(ChildProcess::BesideMe(GetParam().exe)));
    HWND dialog = updater.WaitForWindow(GetParam().caption, 20000);
    ASSERT_NE(dialog, nullptr);

    // Posted rather than sent, so the test does not block in the other process's handler while the
    // dialog closes.
    PostMessageA(dialog, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0);
    ASSERT_TRUE(updater.WaitForExit(20000));
    EXPECT_EQ(updater.ExitCode(), 0u);
}

INSTANTIATE_TEST_SUITE_P(BothModels, UpdaterStart,
                         ::testing::Values(Configuration{"update.exe", "Update Orbilumen"},
                                           Configuration{"olmupdate.exe", "Update Orbilumen-s"}));
