/*
 * Checks how CImageFolder::Resolve turns an images path, a camera kind and an instance number into
 * a folder that exists on return. A usable path gets the camera's folder appended; otherwise that
 * folder is made under the working folder. Each case checks both the returned text and the disk.
 */
#include "CImageFolder.h"

#include "ShellTestSupport.h"

#include <gtest/gtest.h>

namespace {
bool IsFolder(const CString& path)
{
    const DWORD attributes = GetFileAttributesA(path);
    // The failure value has all bits set, so testing the directory bit alone would report a
    // missing path as a folder.
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY);
}
}  // namespace

TEST(CImageFolder, AppendsTheCameraFolderAndCreatesItWithItsParents)
{
    TempFolder folder;
    struct Case {
        CString imagesPath;
        bool ccd;
        int instance;
        CString expected;
    };
    const CString base = folder.Path() + "Images";
    // The path works with or without its trailing backslash, and the last case needs two missing
    // parent levels created as well.
    const Case cases[] = {
        {base + "\\", false, 2, base + "\\Camera_2"},
        {base, false, 2, base + "\\Camera_2"},
        {base + "\\deep\\er\\", true, 1, base + "\\deep\\er\\CameraCCD_1"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(CImageFolder::Resolve(c.imagesPath, c.ccd, c.instance), c.expected) << c.imagesPath.GetString();
        EXPECT_TRUE(IsFolder(c.expected)) << c.expected.GetString();
    }
    // Already there: the same path again.
    EXPECT_EQ(CImageFolder::Resolve(base, false, 2), base + "\\Camera_2");
}

TEST(CImageFolder, FallsBackToTheWorkingFolder)
{
    TempFolder folder;
    folder.Enter();
    // Path() ends with a backslash; it is cut here because the expected strings bring their own.
    const CString working = folder.Path().Left(folder.Path().GetLength() - 1);
    struct Case {
        const char* imagesPath;
        bool ccd;
        CString expected;
    };
    // The third case relies on the machine having no usable Q: drive. The relative path is not
    // joined to the working folder but dropped, so relative\images does not appear in the result.
    const Case cases[] = {
        {"", false, working + "\\Camera_1"},
        {"", true, working + "\\CameraCCD_1"},
        {"Q:\\nope\\", false, working + "\\Camera_1"},
        {"relative\\images", false, working + "\\Camera_1"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(CImageFolder::Resolve(c.imagesPath, c.ccd, 1), c.expected) << c.imagesPath;
        EXPECT_TRUE(IsFolder(c.expected)) << c.expected.GetString();
    }
}
