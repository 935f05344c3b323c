#include <gtest/gtest.h>

#include "ChildProcess.h"

TEST(StubStart, StartsAndEndsOnItsOwn)
{
    ChildProcess stub;
    ASSERT_TRUE(stub.Start(ChildProcess::BesideMe("stub.exe")));
    ASSERT_TRUE(stub.WaitForExit(20000));
    EXPECT_EQ(stub.ExitCode(), 0u);
}
