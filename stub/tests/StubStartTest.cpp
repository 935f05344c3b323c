#include <gtest/gtest.h>

#include "BoxDriver.h"
#include "ChildProcess.h"

// stub.exe as built carries no package: it says the setup file is damaged and ends once answered.
TEST(StubStart, WithoutAPackageItReportsBadCrcAndEnds)
{
    ChildProcess stub;
    ASSERT_TRUE(stub.Start(ChildProcess::BesideMe("stub.exe")));
    BoxDriver driver([](const BoxView& view) { PostMessageA(view.buttons.at(0), BM_CLICK, 0, 0); }, stub.Id());
    ASSERT_TRUE(stub.WaitForExit(60000));
    EXPECT_EQ(stub.ExitCode(), 0u);
    EXPECT_NE(driver.seen.body.find("Bad CRC!"), std::string::npos) << driver.seen.body;
}
