#include <gtest/gtest.h>

#include "ChildProcess.h"

TEST(KestromLibrary, LoadsAndUnloadsLikeAHostDoes)
{
    HMODULE library = LoadLibraryA(ChildProcess::BesideMe("kestrom.dll").c_str());
    ASSERT_NE(library, nullptr) << "LoadLibrary failed with " << GetLastError();
    EXPECT_TRUE(FreeLibrary(library));
}
