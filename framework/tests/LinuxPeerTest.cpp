// The Windows half of the checks that tests/linux_peer.py runs from the Linux side. The script starts
// this executable with a filter and ZAV_PEER_DIR set to a folder it reads afterwards; in the ordinary
// test run these tests skip.
#include "CProfile.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace {
CString PeerFolder()
{
    const char* folder = getenv("ZAV_PEER_DIR");
    return folder ? CString(folder) : CString();
}
}  // namespace

TEST(LinuxPeer, WritesProfileThroughExplicitPath)
{
    const CString folder = PeerFolder();
    if (folder.IsEmpty())
        GTEST_SKIP() << "run by linux_peer.py";
    CProfile profile(folder + "\\peer.INI");
    ASSERT_TRUE(profile.WriteString("Zavora", "ImagesPath", "C:\\ZAV_Images\\"));
    ASSERT_TRUE(profile.WriteInt("Zavora", "TempCal", 9750));
    ASSERT_TRUE(profile.WriteInt("Zavora", "Offset", -5));
    ASSERT_TRUE(profile.WriteString("Zavora", "MainPrefix", "M 31 °"));
    ASSERT_TRUE(profile.WriteInt("Zavora", "TempCal", 11500));  // rewritten in place
    ASSERT_TRUE(profile.WriteInt("Other", "WindowW", 950));
}
