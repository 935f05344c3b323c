/*
 * Drives the profile popup through its handlers against a real configuration and a temporary
 * folder, then checks the list, the edit fields, the stored records and the XML text. A test opens
 * the popup, picks a row, perhaps edits the fields, and then saves, deletes or confirms. The save
 * callback given to the selector counts the call and writes the configuration to disk, while the
 * callback set on opening records what OK hands back. The list starts with a heading and an add
 * row, so the profile at index i sits in row i + 2.
 */
#include "CConfigurationFile.h"
#include "CProfileSelector.h"
#include "ConfigTestSupport.h"

#include <gtest/gtest.h>

namespace {

// A plain top-level window that owns the popup, as the telescope panel or the tools tab does.
class Opener : public CWnd {
public:
    Opener() { CreateEx(0, nullptr, "opener", WS_POPUP | WS_VISIBLE, 10, 10, 300, 200, nullptr, nullptr); }
};

class ProfileSelectorTest : public testing::Test {
protected:
    void SetUp() override
    {
        settings.m_ProgramFolder = folder.Path();
        profile.SetPath(folder.File("ZAV.INI"));
        // The records go in unsorted, so the order seen after opening comes from the popup's own
        // sort. As text "200" would precede "35"; the tests expect C/35 first, which takes a
        // numeric comparison.
        AddFocuser("B", "200");
        AddFocuser("A", "200");
        AddFocuser("C", "35");
    }

    void AddFocuser(const char* name, const char* step)
    {
        auto* record = new CFocuserProfile;
        record->m_Name = name;
        record->m_Step = step;
        configuration.m_FocuserProfiles.Add(record);
    }

    void Open(int mode = CProfileSelector::kFocuserMode)
    {
        // A failed ASSERT leaves this helper but not the calling test, which would then run on
        // without m_OnChosen set.
        ASSERT_TRUE(selector.Open(&opener, mode, 20, 20));
        selector.m_OnChosen = [this](const CString& value, int index) {
            chosenValue = value.GetString();
            chosenIndex = index;
        };
    }

    std::vector<std::string> Rows()
    {
        std::vector<std::string> rows;
        CDropList* list = selector.m_ProfileButton.GetList();
        for (int i = 0; i < list->GetCount(); ++i) {
            CString text;
            list->GetText(i, text);
            rows.push_back(text.GetString());
        }
        return rows;
    }

    std::vector<std::string> Names()
    {
        std::vector<std::string> names;
        for (INT_PTR i = 0; i < configuration.m_FocuserProfiles.GetSize(); ++i)
            names.push_back(std::string(configuration.m_FocuserProfiles[i]->m_Name.GetString()) + "/" +
                            configuration.m_FocuserProfiles[i]->m_Step.GetString());
        return names;
    }

    std::string XmlText() { return FileBytes(folder.File("ZAV.xml")); }

    TempFolder folder;
    CConfiguration configuration;
    CAppSettings settings;
    CProfile profile;
    FakeLog log;
    CConfigurationFile file{configuration, settings, profile, log};
    int saves = 0;
    Opener opener;
    // Members are destroyed in reverse order, so the popup goes before its owner window and before
    // the file object that its save callback uses. Keep it declared after both.
    CProfileSelector selector{configuration, [this] {
                                  ++saves;
                                  file.SaveConfiguration();
                              }};
    std::string chosenValue;
    // -100 is neither a list index nor LB_ERR, so a callback that never ran can be told from one
    // that passed 0 or -1.
    int chosenIndex = -100;
};

TEST_F(ProfileSelectorTest, OpeningSortsTheListByValueThenByName)
{
    AddFocuser("a", "200");
    Open();
    // The three steps of 200 tie and fall back to the name. That comparison respects case: "A" and
    // "B" come before "a" because capitals have lower character codes.
    EXPECT_EQ(Names(), (std::vector<std::string>{"C/35", "A/200", "B/200", "a/200"}));
    EXPECT_EQ(Rows(), (std::vector<std::string>{"FOCUSER PROFILES", "Add New Focuser Profile", "C (35)", "A (200)",
                                                "B (200)", "a (200)"}));
    EXPECT_EQ(selector.m_ProfileButton.GetWindowText(), "Profile: No selected Profile!");
    EXPECT_FALSE(selector.m_SaveButton.IsWindowEnabled());
    EXPECT_FALSE(selector.m_NameEdit.IsWindowEnabled());
    EXPECT_EQ(saves, 0) << "sorting alone writes nothing";
    // "12abc" counts as the number 12, so the values tie and the names decide: x before y gives
    // -1.
    EXPECT_EQ(CProfileSelector::CompareProfiles("x", "12abc", "y", "12"), -1);
}

TEST_F(ProfileSelectorTest, AddingAndSavingWritesTheNewProfileToTheFile)
{
    Open();
    selector.OnDropListSelect(1);
    EXPECT_EQ(selector.m_ProfileButton.GetWindowText(), "Profile : New Profile");
    EXPECT_EQ(selector.m_NameEdit.GetWindowText(), "New profile");
    EXPECT_EQ(selector.m_ValueEdit.GetWindowText(), "10");
    EXPECT_TRUE(selector.m_SaveButton.IsWindowEnabled());
    selector.OnSave();
    // 10 is below 35, so saving sorts the new record to index 0. The selection has to follow it
    // there, which is why row 2 is expected as current below.
    EXPECT_EQ(Names(), (std::vector<std::string>{"New profile/10", "C/35", "A/200", "B/200"}));
    EXPECT_EQ(saves, 1);
    EXPECT_NE(XmlText().find("New profile"), std::string::npos);
    EXPECT_EQ(selector.m_ProfileButton.GetWindowText(), "New profile (10)");
    EXPECT_EQ(selector.m_ProfileButton.GetList()->GetCurSel(), 2);
}

TEST_F(ProfileSelectorTest, ChangingAProfileRewritesItAndKeepsItChosen)
{
    Open();
    selector.OnDropListSelect(3);  // A (200)
    EXPECT_EQ(selector.m_ProfileButton.GetWindowText(), "Profile : A (200)");
    selector.m_NameEdit.SetWindowText("Guide scope");
    selector.m_ValueEdit.SetWindowText("20");
    selector.OnSave();
    // The step of 20 moves the renamed record from index 1 to index 0. OK must therefore report
    // the index after the sort, not the one that was picked.
    EXPECT_EQ(Names(), (std::vector<std::string>{"Guide scope/20", "C/35", "B/200"}));
    EXPECT_NE(XmlText().find("Guide scope"), std::string::npos);
    selector.OnOK();
    EXPECT_EQ(chosenValue, "20");
    EXPECT_EQ(chosenIndex, 0);
    EXPECT_EQ(saves, 2) << "OK saves the fields first";
}

TEST_F(ProfileSelectorTest, DeletingRemovesTheProfileFromTheFile)
{
    Open();
    selector.OnDropListSelect(4);  // B (200)
    selector.OnDelete();
    EXPECT_EQ(Names(), (std::vector<std::string>{"C/35", "A/200"}));
    EXPECT_EQ(saves, 1);
    const std::string xml = XmlText();
    // The name is searched between tag brackets because a bare A or B could turn up inside other
    // XML text. Finding A also shows that the file was rewritten with the surviving records, not
    // emptied.
    EXPECT_NE(xml.find(">A<"), std::string::npos);
    EXPECT_EQ(xml.find(">B<"), std::string::npos);
    EXPECT_EQ(selector.m_ProfileButton.GetWindowText(), "Profile: No selected Profile!");
    EXPECT_FALSE(selector.m_DeleteButton.IsWindowEnabled());
    EXPECT_EQ(selector.m_ProfileButton.GetList()->GetCurSel(), LB_ERR);
}

TEST_F(ProfileSelectorTest, AnUnsavedNewProfileLeavesWithItsRow)
{
    Open(CProfileSelector::kFocalLengthMode);
    selector.OnDropListSelect(1);
    EXPECT_EQ(selector.m_ValueEdit.GetWindowText(), "100");
    selector.OnDropListSelect(1);
    EXPECT_EQ(Rows(), (std::vector<std::string>{"FOCAL LENGTH PROFILES", "Add New Focal Length Profile",
                                                "New profile"}))
        << "choosing the add row again replaces the unsaved row";
    selector.OnDropListSelect(0);
    EXPECT_EQ(selector.m_NameEdit.GetWindowText(), "New profile") << "the header changes nothing";
    // Deleting a row that was never saved just drops it: the heading and the add row remain, and
    // the save callback is not called.
    selector.OnDelete();
    EXPECT_EQ(Rows().size(), 2u);
    EXPECT_EQ(saves, 0);
    EXPECT_EQ(configuration.m_FocalLengthProfiles.GetSize(), 0);
}

TEST_F(ProfileSelectorTest, OkOnTheSecondProfileHandsBackItsValueAndIndex)
{
    Open();
    // Row 3 is index 1, which is A/200 after the sort.
    selector.OnDropListSelect(3);
    selector.OnOK();
    EXPECT_EQ(chosenValue, "200");
    EXPECT_EQ(chosenIndex, 1);
    EXPECT_FALSE(selector.IsWindowVisible());

    // A second popup on the same configuration starts with no row chosen, whatever was picked in
    // the first one.
    CProfileSelector second{configuration, [] {}};
    ASSERT_TRUE(second.Open(&opener, CProfileSelector::kFocuserMode, 0, 0));
    bool called = false;
    second.m_OnChosen = [&](const CString&, int) { called = true; };
    second.OnOK();
    EXPECT_FALSE(called) << "no row chosen: the popup only closes";
}

}  // namespace
