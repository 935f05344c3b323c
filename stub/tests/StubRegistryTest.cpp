/*
 * Checks the registry and ini functions against real data: root names, splitting of paths, values
 * read as text, and defaults for what is missing. The registry tests share one key under
 * HKEY_CURRENT_USER, which the fixture removes after each test, while the ini test works in a
 * folder of its own.
 */
#include <gtest/gtest.h>

#include "StubRegistry.h"
#include "StubTestFolder.h"

namespace {

const char kTestKey[] = "HKCU\\Software\\ZavStubTests";

class StubRegistry : public ::testing::Test {
protected:
    // Runs even after a failed assertion, so no value leaks into the next test. In tests that
    // never made the key there is nothing to delete, and the result is ignored.
    void TearDown() override { RegDeleteTreeA(HKEY_CURRENT_USER, "Software\\ZavStubTests"); }

    // Writes through the Windows API, so that the reading functions are checked against data their
    // own module didn't write. The size is in bytes and includes the ending NUL of a text.
    void SetValue(const char* name, DWORD type, const void* data, DWORD size)
    {
        HKEY key;
        ASSERT_EQ(RegCreateKeyExA(HKEY_CURRENT_USER, "Software\\ZavStubTests", 0, nullptr, 0, KEY_WRITE, nullptr,
                                  &key, nullptr),
                  ERROR_SUCCESS);
        RegSetValueExA(key, name, 0, type, static_cast<const BYTE*>(data), size);
        RegCloseKey(key);
    }
};

}  // namespace

TEST_F(StubRegistry, RootNamesLongShortAndUnknown)
{
    struct Case {
        const char* name;
        HKEY key;
    } cases[] = {
        {"HKEY_CLASSES_ROOT", HKEY_CLASSES_ROOT}, {"hkcr", HKEY_CLASSES_ROOT},
        {"HKCU", HKEY_CURRENT_USER},              {"hklm", HKEY_LOCAL_MACHINE},
        {"HKEY_LOCAL_MACHINE", HKEY_LOCAL_MACHINE}, {"HKU", HKEY_USERS},
        {"HKCC", HKEY_CURRENT_CONFIG},            {"HKEY_DYN_DATA", HKEY_DYN_DATA},
        {"HKXX", HKEY_CURRENT_USER},              {"", HKEY_CURRENT_USER},
    };
    // An unknown or empty name falls back to HKEY_CURRENT_USER instead of failing.
    for (const Case& c : cases)
        EXPECT_EQ(RegistryRootKey(c.name), c.key) << c.name;
}

TEST_F(StubRegistry, PathsSplitIntoRootAndSubKey)
{
    RegistryPath plain = SplitRegistryPath(" Software\\X ");
    EXPECT_EQ(plain.root, HKEY_CURRENT_USER);
    EXPECT_EQ(plain.subKey, "Software\\X");
    RegistryPath rootOnly = SplitRegistryPath("HKLM");
    EXPECT_EQ(rootOnly.root, HKEY_LOCAL_MACHINE);
    EXPECT_EQ(rootOnly.subKey, "");
    RegistryPath full = SplitRegistryPath("hkey_local_machine\\SOFTWARE\\Microsoft");
    EXPECT_EQ(full.root, HKEY_LOCAL_MACHINE);
    EXPECT_EQ(full.subKey, "SOFTWARE\\Microsoft");
}

TEST_F(StubRegistry, ValuesReadAsTextByType)
{
    DWORD number = 4096;
    SetValue("Number", REG_DWORD, &number, 4);
    const char multi[] = "a\0b\0\0";
    // The literal takes 6 bytes with the NUL the compiler adds. One less leaves a, NUL, b, NUL,
    // NUL: two strings and the end of the list.
    SetValue("Multi", REG_MULTI_SZ, multi, sizeof multi - 1);
    const char text[] = "hello";
    SetValue("Text", REG_SZ, text, sizeof text);
    const char expanded[] = "%TEMP%\\x";
    SetValue("Expand", REG_EXPAND_SZ, expanded, sizeof expanded);

    EXPECT_EQ(ReadRegistryString(kTestKey, "Number", "d"), "4096");
    // The NUL between the strings shows as <0>, and those at the end are dropped.
    EXPECT_EQ(ReadRegistryString(kTestKey, "Multi", "d"), "a<0>b");
    EXPECT_EQ(ReadRegistryString(kTestKey, "Text", "d"), "hello");
    EXPECT_EQ(ReadRegistryString(kTestKey, "Expand", "d"), "%TEMP%\\x");
    EXPECT_EQ(ReadRegistryString(kTestKey, "Missing", "d"), "d");
    EXPECT_EQ(ReadRegistryString("HKCU\\Software\\NoSuchKeyForZav", "Text", "d"), "d");
    // Without a root name the path goes to HKEY_CURRENT_USER, so this writes to the same key that
    // kTestKey names.
    EXPECT_TRUE(WriteRegistryString("Software\\ZavStubTests", "Written", "w"));
    EXPECT_EQ(ReadRegistryString(kTestKey, "Written", "d"), "w");
}

TEST_F(StubRegistry, IniValuesWithDefaultsAndNumbers)
{
    StubTestFolder folder("stub ini");
    const std::string file = folder / "settings.ini";
    EXPECT_EQ(ReadIniString(file, "S", "K", "dflt"), "dflt");
    EXPECT_EQ(ReadIniInt64(file, "S", "N", 7), 7);
    ASSERT_TRUE(WriteIniString(file, "S", "K", "value"));
    // The number doesn't fit in 32 bits: cut down to them it would read back as 705032704.
    ASSERT_TRUE(WriteIniInt64(file, "S", "N", 5000000000LL));
    WriteIniString(file, "S", "Bad", "12x");
    EXPECT_EQ(ReadIniString(file, "S", "K", "dflt"), "value");
    EXPECT_EQ(ReadIniInt64(file, "S", "N", 7), 5000000000LL);
    // Text that is only partly a number gives the default, not the 12 at its start.
    EXPECT_EQ(ReadIniInt64(file, "S", "Bad", 7), 7);
}
