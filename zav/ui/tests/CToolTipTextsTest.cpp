/*
 * Checks how tooltip texts are loaded from a user file and an English file into numbered slots,
 * and how they are cleaned and looked up. Each loading test but the last writes both files, or
 * leaves one out on purpose, in a ScratchFolder, which is also the working folder that Load reads
 * from. The folder must therefore exist before Load runs and stay until it returns. The order of
 * keys within a file matters as much as their names, so the sample documents are built from
 * ordered lists that may repeat a key.
 */
#include "CToolTipTexts.h"

#include "CFile.h"
#include "UiTestSupport.h"

#include <utility>

namespace {

using Entries = std::vector<std::pair<std::string, std::string>>;

// Writes the entries in the order given, duplicates included, and puts keys and texts in
// unescaped, so a text must already be valid XML content. Another root name gives a well-formed
// document that Load turns down.
std::string Document(const Entries& entries, const char* root = "ZAV")
{
    std::string xml = "<?xml version=\"1.0\" encoding=\"windows-1252\"?>\r\n<" + std::string(root) + ">\r\n";
    for (const auto& [key, text] : entries)
        xml += "\t<" + key + ">" + text + "</" + key + ">\r\n";
    return xml + "</" + root + ">\r\n";
}

// The same text as UTF-16LE with the FF FE mark, as an editor saves "Unicode" files.
std::string Utf16(const std::string& ansi)
{
    // The first call only measures. With an explicit length the count covers no terminator, so
    // none ends up in the file.
    const int count = MultiByteToWideChar(1252, 0, ansi.data(), static_cast<int>(ansi.size()), nullptr, 0);
    std::wstring wide(count, L'\0');
    MultiByteToWideChar(1252, 0, ansi.data(), static_cast<int>(ansi.size()), wide.data(), count);
    std::string bytes = "\xFF\xFE";
    bytes.append(reinterpret_cast<const char*>(wide.data()), wide.size() * 2);
    return bytes;
}

// The entries stand in ascending slot order: 0, 1, 17, 26, 84, 174, 207, 208, 213. Temperature
// comes twice, and its second element fills slot 26. Moving an entry can leave its slot empty,
// because the search goes forward through the file.
const Entries kEnglish = {
    {"Temperature", "Sensor temperature"}, {"Humidity", "Relative humidity"}, {"ImagePreview", "Preview."},
    {"Temperature", "Camera temperature"}, {"GuideProgram2", "Guiding program."}, {"CCDBin", "Binning"},
    {"GuideProgram2_Append", " More on guiding."}, {"ImagePreview_Append", " More on previews."},
    {"SetMainML", "Last key"},
};

}  // namespace

TEST(CToolTipTexts, FillsSlotsByKeyOrderAndJoinsTheAppendedTexts)
{
    ScratchFolder folder("tips1_");
    folder.Write("ToolTips.xml", Document(kEnglish));
    folder.Write("ToolTipsEn.xml", Document({}));
    CToolTipTexts texts;
    CString programFolder;
    texts.Load(programFolder);

    EXPECT_STREQ("Sensor temperature", texts[0]);
    EXPECT_STREQ("Relative humidity", texts[1]);
    EXPECT_STREQ("Camera temperature", texts[26]);
    EXPECT_STREQ("Binning", texts[174]);
    EXPECT_STREQ("Last key", texts[213]);
    // Slot 84 gets its own text followed by that of slot 207. Nothing is put between them, so the
    // space comes from the start of the appended text. Slot 207 keeps its part.
    EXPECT_STREQ("Guiding program. More on guiding.", texts[84]);
    EXPECT_STREQ(" More on guiding.", texts[207]);
    EXPECT_STREQ("Preview. More on previews.", texts[17]);
    EXPECT_STREQ(" More on previews.", texts[208]);
    EXPECT_STREQ("", texts[145]);
    // Slot 2 belongs to DewPoint, which neither file holds here, so it stays empty without
    // disturbing the slots after it.
    EXPECT_STREQ("", texts[2]);
    EXPECT_STREQ(folder.Path().c_str(), programFolder);
}

TEST(CToolTipTexts, PanelsFindTheirTextsByKey)
{
    ScratchFolder folder("tips6_");
    folder.Write("ToolTips.xml", Document(kEnglish));
    folder.Write("ToolTipsEn.xml", Document({}));
    CToolTipTexts texts;
    CString programFolder;
    texts.Load(programFolder);

    // A key that fills two slots is its first; a name that is no key has no slot and no text.
    EXPECT_EQ(0, CToolTipTexts::SlotOf("Temperature"));
    // SlotOf is static and answers without a loaded file, while TextOf reads the slots that Load
    // filled.
    EXPECT_EQ(174, CToolTipTexts::SlotOf("CCDBin"));
    EXPECT_EQ(-1, CToolTipTexts::SlotOf("NoSuchKey"));
    EXPECT_STREQ("Binning", texts.TextOf("CCDBin"));
    EXPECT_STREQ("", texts.TextOf("NoSuchKey"));
}

TEST(CToolTipTexts, Utf16AndAnsiFilesGiveTheSameSlots)
{
    const Entries entries = {{"Temperature", "-25.5 °C at the sensor"}, {"DewPoint", "Dew point — ±2°"}};
    CToolTipTexts ansi;
    CToolTipTexts wide;
    CString programFolder;
    {
        // The inner scope ends the folder's life, which deletes its files and restores the working
        // folder before the second pair is written. The loaded texts live on outside it for the
        // comparison.
        ScratchFolder folder("tips2_");
        folder.Write("ToolTips.xml", Document(entries));
        folder.Write("ToolTipsEn.xml", Document({}));
        ansi.Load(programFolder);
    }
    {
        ScratchFolder folder("tips3_");
        folder.Write("ToolTips.xml", Utf16(Document(entries)));
        folder.Write("ToolTipsEn.xml", Utf16(Document({})));
        wide.Load(programFolder);
    }
    // The literal checks come first because two objects that both failed to load would have equal,
    // empty slots and pass the loop below.
    EXPECT_STREQ("-25.5 °C at the sensor", ansi[0]);
    EXPECT_STREQ("Dew point — ±2°", ansi[2]);
    for (int slot = 0; slot < CToolTipTexts::kSlotCount; ++slot)
        EXPECT_EQ(ansi[slot], wide[slot]) << "slot " << slot;
}

TEST(CToolTipTexts, TheUserFileDecidesAndOrderMatters)
{
    ScratchFolder folder("tips4_");
    // The user's file holds DewPoint before Humidity and an empty Exposure.
    folder.Write("ToolTips.xml", Document({{"Temperature", "T user"}, {"DewPoint", "D user"}, {"Humidity", "H user"},
                                           {"Exposure", ""}}));
    folder.Write("ToolTipsEn.xml", Document({{"Temperature", "T en"}, {"Humidity", "H en"}, {"DewPoint", "D en"},
                                             {"Exposure", "E en"}, {"ISO", "I en"}}));
    CToolTipTexts texts;
    CString programFolder;
    texts.Load(programFolder);
    EXPECT_STREQ("T user", texts[0]);
    // Humidity is searched first and found in the user's file (after Temperature), which moves that
    // file's position past DewPoint: DewPoint then comes from the English file.
    EXPECT_STREQ("H user", texts[1]);
    EXPECT_STREQ("D en", texts[2]);
    // An element that is present but empty counts as found, so the user's empty Exposure wins over
    // "E en".
    EXPECT_STREQ("", texts[3]);
    // ISO is missing from the user's file, so the English text fills the slot.
    EXPECT_STREQ("I en", texts[4]);
}

TEST(CToolTipTexts, CleaningRemovesTabsSpacePairsAndLineEnds)
{
    // Spaces go in pairs: three leave one, two leave none and join the words. A carriage return
    // with its line feed is removed as a unit, while a lone line feed stays.
    const std::pair<const char*, const char*> cases[] = {
        {"a   b", "a b"},        {"a  b", "ab"},      {"a\tb", "ab"},      {"a\r\nb", "ab"},
        {"a\nb", "a\nb"},        {"one two", "one two"}, {"\r\n\t\tText\r\n\t", "Text"},
        {"a                 b", "a b"},
    };
    for (const auto& [raw, clean] : cases)
        EXPECT_STREQ(clean, CToolTipTexts::CleanToolTipText(raw)) << raw;
}

TEST(CToolTipTexts, FailuresLeaveEverySlotEmpty)
{
    // The two flags tell whether a file is written at all; where one is false, its text is
    // ignored.
    struct Case {
        const char* name;
        bool user;
        bool english;
        std::string userText;
        std::string englishText;
    };
    const std::string good = Document(kEnglish);
    // In each case one file is good or would be, yet its texts must not show up: a failure in
    // either file empties the whole set.
    const Case cases[] = {
        {"no user file", false, true, "", good},
        {"no English file", true, false, good, ""},
        {"user file not XML", true, true, "<ZAV><Temperature>x</ZAV>", good},
        {"English file not XML", true, true, good, "not xml at all <"},
        {"wrong root", true, true, Document(kEnglish, "Tips"), good},
    };
    for (const Case& c : cases) {
        // The same folder name serves each pass, since the destructor removes the folder and its
        // files at the end of the loop body.
        ScratchFolder folder("tips5_");
        if (c.user)
            folder.Write("ToolTips.xml", c.userText);
        if (c.english)
            folder.Write("ToolTipsEn.xml", c.englishText);
        CToolTipTexts texts;
        // The stale value shows that Load sets the folder even when it fails to load the texts.
        CString programFolder = "stale";
        texts.Load(programFolder);
        for (int slot = 0; slot < CToolTipTexts::kSlotCount; ++slot)
            EXPECT_STREQ("", texts[slot]) << c.name << ", slot " << slot;
        // The folder is the working folder's, the tooltip file there or not.
        EXPECT_EQ(folder.Path(), std::string(programFolder)) << c.name;
    }
}

TEST(CToolTipTexts, ShippedFilesHaveATextForEveryKey)
{
    // The + 1 keeps the trailing backslash, which the comparison with programFolder and the file
    // paths built below both need.
    const CString exeFolder = CSeams::ExecutablePath().Left(CSeams::ExecutablePath().ReverseFind('\\') + 1);
    char previous[MAX_PATH];
    GetCurrentDirectoryA(MAX_PATH, previous);
    ASSERT_TRUE(SetCurrentDirectoryA(exeFolder));
    CToolTipTexts texts;
    CString programFolder;
    texts.Load(programFolder);
    // The working folder belongs to the whole process, so it is put back before the checks, and
    // later tests start from the old one.
    SetCurrentDirectoryA(previous);

    EXPECT_EQ(exeFolder, programFolder);
    for (int slot = 0; slot < CToolTipTexts::kSlotCount; ++slot) {
        // Slot 145 is the one slot expected to be empty even with the full files.
        if (slot == 145)
            EXPECT_STREQ("", texts[slot]);
        else
            EXPECT_FALSE(texts[slot].IsEmpty()) << "slot " << slot;
    }
    // The user's file is the English one here: both must stand in the same order.
    CMarkup user;
    CMarkup english;
    std::vector<char> a;
    std::vector<char> b;
    // Reading must succeed before the comparison, as two vectors left empty would compare equal.
    ASSERT_TRUE(CFile::ReadAll(exeFolder + "ToolTips.xml", a));
    ASSERT_TRUE(CFile::ReadAll(exeFolder + "ToolTipsEn.xml", b));
    EXPECT_EQ(a, b);
}
