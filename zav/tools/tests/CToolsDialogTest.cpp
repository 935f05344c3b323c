/*
 * Drives the tools tab through window messages and checks what it asks of its host. The recording
 * host writes each request down as text, and a test takes the list after a step, which also
 * empties it for the next one. The layout table and the settings are real objects, so slot
 * positions and stored values can be checked after a click. Every test starts from a tab already
 * placed in a 1000 by 900 window, with the calls made during set-up thrown away.
 */
#include <gtest/gtest.h>

#include "CAppSettings.h"
#include "CFocalLengthProfile.h"
#include "CLayoutTable.h"
#include "CToolsDialog.h"
#include "TempFolder.h"
#include "CUiHost.h"
#include "ZavMessages.h"

#include <map>
#include <string>
#include <vector>

namespace {

// Records every operation the tab asks of the view.
class RecordingHost : public CToolsHost {
public:
    void OnHistogram() override { Note("OnHistogram"); }
    void OnSettings() override { Note("OnSettings"); }
    void OnFocusAid() override { Note("OnFocusAid"); }
    void ToggleBahtinovAid() override { Note("ToggleBahtinovAid"); }
    void ToggleMagnifier() override { Note("ToggleMagnifier"); }
    void OnLensControl() override { Note("OnLensControl"); }
    void ToggleCollimationAid() override { Note("ToggleCollimationAid"); }
    void TogglePlanetary() override { Note("TogglePlanetary"); }
    void OnLvPlus() override { Note("OnLvPlus"); }
    void OnLvStack() override { Note("OnLvStack"); }
    void OnSharpen() override { Note("OnSharpen"); }
    void OnFlipHorizontal() override { Note("OnFlipHorizontal"); }
    void OnFlipVertical() override { Note("OnFlipVertical"); }
    void OnNegative() override { Note("OnNegative"); }
    void StepGamma() override { Note("StepGamma"); }
    void ResetGamma() override { Note("ResetGamma"); }
    void StepBrightness() override { Note("StepBrightness"); }
    void ResetBrightness() override { Note("ResetBrightness"); }
    void StepRotation() override { Note("StepRotation"); }
    void ResetRotation() override { Note("ResetRotation"); }
    void OnFov() override { Note("OnFov"); }
    void OnObjectBrowser() override { Note("OnObjectBrowser"); }
    // The control id and the row go into the text, so a test can check both values with one
    // comparison.
    void OnDropListSelect(UINT id, int index) override
    {
        Note("OnDropListSelect " + std::to_string(id) + " " + std::to_string(index));
    }
    CLayoutTable& Layout() override { return layout; }
    CAppSettings& Settings() override { return settings; }
    const CTypedPtrArray<CPtrArray, CFocalLengthProfile*>& FocalLengthProfiles() override { return profiles; }
    CString ToolTipText(int) override { return "tip"; }
    void SaveProfileSettings() override { Note("SaveProfileSettings"); }
    void SaveConfiguration() override { Note("SaveConfiguration"); }
    // Besides recording the request it runs the real layout. Without that the slots would keep
    // their old positions and the collapse tests would have nothing to measure.
    void RelayoutMain() override
    {
        Note("RelayoutMain");
        layout.Relayout(true);
    }
    CString GetImageFolder() override { return imageFolder; }
    void LogScreen(const char* text) override { Note(std::string("log ") + text); }
    void ShowImageFile(const CString& path) override { Note(std::string("show ") + path.GetString()); }
    void FocalLengthChosen(const CString& length) override { Note(std::string("focal ") + length.GetString()); }
    void OpenFocalLengthProfiles(const CRect&) override { Note("OpenFocalLengthProfiles"); }
    // Behaves like a folder dialog that was cancelled and leaves the string untouched.
    bool ChooseFolder(const char*, CString&) override { return false; }
    CWnd* CameraChoiceBlocker() override { return blocker; }

    // Swapping hands over the calls and leaves the record empty, so each check sees only what
    // happened since the last one. A test that skips it carries old calls into its next
    // comparison.
    std::vector<std::string> TakeCalls()
    {
        std::vector<std::string> taken;
        taken.swap(calls);
        return taken;
    }

    CLayoutTable layout;
    CAppSettings settings;
    // The array holds plain pointers and does not delete them; TearDown does.
    CTypedPtrArray<CPtrArray, CFocalLengthProfile*> profiles;
    CString imageFolder = "C:\\ZAV_Images\\Camera_1";
    CWnd* blocker = nullptr;
    std::vector<std::string> calls;

private:
    void Note(const std::string& call) { calls.push_back(call); }
};

class ToolsTab : public ::testing::Test {
protected:
    // The order matters: the tab needs its parent window, and the controls need the tab's window.
    // The container is set to the parent's size before the tab is entered in the layout.
    void SetUp() override
    {
        ASSERT_TRUE(parent.CreateEx(0, nullptr, "tools test", WS_POPUP | WS_VISIBLE | WS_CLIPCHILDREN, 0, 0, 1000, 900,
                                    nullptr, nullptr));
        host.layout.m_Container = CRect(0, 0, 1000, 900);
        ASSERT_TRUE(tab.CreateIn(&parent));
        host.layout.SetAnchors(CToolsDialog::kPanelSlot, -1, 3, 0, -1, -1, -1, -1);
        host.layout.AddExistingWindow(CToolsDialog::kPanelSlot, &tab, 298, 800, 1);
        tab.CreateControls();
        // Drops whatever creation recorded, so tests can compare complete call lists.
        host.TakeCalls();
    }
    void TearDown() override
    {
        for (INT_PTR i = 0; i < host.profiles.GetSize(); ++i)
            delete host.profiles[i];
    }
    // The notification code is a parameter because a double click on some buttons means something
    // different from a single one.
    void Click(UINT id, UINT code = BN_CLICKED)
    {
        tab.SendMessage(WM_COMMAND, MAKEWPARAM(id, code), reinterpret_cast<LPARAM>(::GetDlgItem(tab, id)));
    }
    // The new profile belongs to the array from here on and is freed in TearDown.
    void AddProfile(const char* name, const char* length)
    {
        auto* profile = new CFocalLengthProfile;
        profile->m_Name = name;
        profile->m_Length = length;
        host.profiles.Add(profile);
    }
    // Sends what the edit reports for an arrow key: its own address, by which the tab can tell the
    // edits apart, and the key.
    void PressInFocalEdit(UINT key)
    {
        tab.SendMessage(WM_ZAV_EDIT_UPDOWN, reinterpret_cast<WPARAM>(&tab.m_FocalEdit), key);
    }

    // The tab keeps a reference to the host, so the host is declared before it and destroyed after
    // it. The parent window outlives both.
    CWnd parent;
    RecordingHost host;
    CToolsDialog tab{host};
};

using Calls = std::vector<std::string>;

}  // namespace

TEST_F(ToolsTab, EachButtonCallsItsViewOperationOnce)
{
    const std::map<UINT, std::string> table = {
        {10047, "OnHistogram"},       {10028, "OnSettings"},        {10046, "OnFocusAid"},
        {10060, "ToggleBahtinovAid"}, {10056, "ToggleMagnifier"},   {10036, "OnLensControl"},
        {10051, "ToggleCollimationAid"}, {10050, "TogglePlanetary"}, {10044, "OnLvPlus"},
        {10045, "OnLvStack"},         {10042, "OnSharpen"},         {10039, "OnFlipHorizontal"},
        {10040, "OnFlipVertical"},    {10041, "OnNegative"},        {10053, "StepGamma"},
        {10054, "StepBrightness"},    {10055, "StepRotation"},      {10026, "OnFov"},
        {10027, "OnObjectBrowser"},   {10029, "OpenFocalLengthProfiles"},
    };
    // Comparing the complete list catches a missing call, a wrong one and a second one alike.
    for (const auto& [id, operation] : table) {
        Click(id);
        EXPECT_EQ(host.TakeCalls(), Calls{operation}) << id;
    }
    // These three buttons step on a click and reset on a double click. The double-click code alone
    // must reset without adding a step.
    Click(10053, BN_DOUBLECLICKED);
    Click(10054, BN_DOUBLECLICKED);
    Click(10055, BN_DOUBLECLICKED);
    EXPECT_EQ(host.TakeCalls(), (Calls{"ResetGamma", "ResetBrightness", "ResetRotation"}));

    // One heading row, then every body of the camera table as a row that can be chosen.
    CDropList* cameras = tab.m_CameraDrop.GetList();
    ASSERT_NE(cameras, nullptr);
    EXPECT_TRUE(cameras->IsHeader(0));
    EXPECT_FALSE(cameras->IsHeader(1));
    // The heading takes row 0, so row 1 carries data 0: the data counts from the first row that
    // can be chosen, not from the top of the list.
    EXPECT_EQ(cameras->GetItemData(1), 0u);
    // The row index is passed on unchanged, heading included; it is up to the host to allow for
    // it.
    tab.SendMessage(WM_ZAV_DROPLIST_SELECT, 10023, 5);
    EXPECT_EQ(host.TakeCalls(), Calls{"OnDropListSelect 10023 5"});
    EXPECT_FALSE(tab.Button(178).IsWindowEnabled());
}

TEST_F(ToolsTab, CollapsingASectionMovesTheNextOneUpAndBack)
{
    // Section heights depend on the font scale, so the expected distance is computed from it and
    // not written as a fixed number.
    const int g = CUiHost::Current().FontScaleMode();
    const int browserTop = host.layout.Slot(194).m_Top;
    const int calculatorTop = host.layout.Slot(204).m_Top;

    Click(CToolsDialog::EffectsToggleId);
    EXPECT_EQ(host.settings.m_HideEffects, 1);
    EXPECT_EQ(host.TakeCalls(), (Calls{"SaveProfileSettings", "RelayoutMain"}));
    // The next section moves up by the open height less the collapsed one. With g at 0 that is 131
    // - 10 = 121, with g at 1 it is 146 - 10 = 136.
    EXPECT_EQ(browserTop - host.layout.Slot(194).m_Top, (15 * g + 131) - 10);
    EXPECT_STREQ(tab.Button(184).GetWindowText(), "+");
    EXPECT_GT(host.layout.Slot(185).m_Top, 100000);     // the effect buttons are out of sight

    Click(CToolsDialog::BrowserToggleId);
    EXPECT_EQ(host.settings.m_HideImgBrowser, 1);
    // With both sections closed the calculator follows the browser heading at a gap of 13,
    // wherever that heading has moved to.
    EXPECT_EQ(host.layout.Slot(204).m_Top, host.layout.Slot(195).m_Bottom + 13);

    // Opening both again has to restore the exact starting positions. An error in either direction
    // would make the sections drift with every pair of clicks.
    Click(CToolsDialog::EffectsToggleId);
    Click(CToolsDialog::BrowserToggleId);
    EXPECT_EQ(host.layout.Slot(194).m_Top, browserTop);
    EXPECT_EQ(host.layout.Slot(204).m_Top, calculatorTop);
    EXPECT_EQ(host.layout.Slot(182).m_MarginY, 13);
    EXPECT_STREQ(tab.Button(196).GetWindowText(), "-");
}

TEST_F(ToolsTab, BothSectionsCollapsedAtStartUp)
{
    host.settings.m_HideEffects = 1;
    host.settings.m_HideImgBrowser = 1;
    // The settings were changed behind the tab's back, as if loaded from a file, so they have to
    // be applied explicitly. One layout pass serves both sections, and nothing is saved because
    // the user changed nothing.
    tab.ApplySectionStates();
    EXPECT_EQ(host.TakeCalls(), Calls{"RelayoutMain"});
    // The gap below the effects heading is 15, while the one below the browser heading is 13.
    EXPECT_EQ(host.layout.Slot(195).m_Top, host.layout.Slot(183).m_Bottom + 15);
    EXPECT_EQ(host.layout.Slot(204).m_Top, host.layout.Slot(195).m_Bottom + 13);
}

TEST_F(ToolsTab, FocalLengthProfilesCycleWithTheArrowKeys)
{
    PressInFocalEdit(VK_DOWN);                  // no profiles: nothing
    EXPECT_TRUE(host.TakeCalls().empty());

    AddProfile("Refractor", "480");
    AddProfile("Reducer", "360");
    AddProfile("Barlow", "960");
    std::vector<std::string> shown;
    // Four presses over three profiles: the fourth wraps round to 480. The order is that of the
    // array, not of the lengths.
    for (int press = 0; press < 4; ++press) {
        PressInFocalEdit(VK_DOWN);
        shown.push_back(tab.m_FocalEdit.GetWindowText().GetString());
    }
    EXPECT_EQ(shown, (std::vector<std::string>{"480", "360", "960", "480"}));
    EXPECT_STREQ(host.settings.m_FocalL, "480");
    // Looks at the last call only, but empties the whole record, so the check after the Up key
    // starts clean.
    EXPECT_EQ(host.TakeCalls().back(), "SaveProfileSettings");

    // An index of -1 means no profile has been picked yet. Up from there must land on the last
    // one, 960, and not on a negative index.
    tab.m_FocalProfileIndex = -1;
    PressInFocalEdit(VK_UP);
    EXPECT_STREQ(tab.m_FocalEdit.GetWindowText(), "960");
    EXPECT_EQ(host.TakeCalls(), (Calls{"focal 960", "SaveProfileSettings"}));
}

TEST_F(ToolsTab, CameraChoiceRowsTakeTheListColoursAndAnOpenDialogTakesItsClicks)
{
    CDropList* list = tab.m_CameraDrop.GetList();
    ASSERT_NE(list, nullptr);
    // At least one row besides the heading is needed, or the loop would prove nothing about
    // ordinary rows.
    ASSERT_GT(list->GetCount(), 1);
    const CSkinPalette& palette = CUiHost::Current().Palette();
    for (size_t i = 0; i < list->m_Items.size(); ++i) {
        const CDropItem& row = *list->m_Items[i];
        EXPECT_EQ(row.m_IsHeader, i == 0);
        // The heading uses palette entry 41 and the other rows entry 40. When selected, all of
        // them use 41.
        EXPECT_EQ(row.m_TextColour, palette[i == 0 ? 41 : 40]) << "row " << i;
        EXPECT_EQ(row.m_SelTextColour, palette[41]) << "row " << i;
    }

    // With a dialog up, a click brings it forward and leaves the list closed.
    CWnd dialog;
    ASSERT_TRUE(dialog.CreateEx(0, nullptr, "blocking dialog", WS_POPUP | WS_VISIBLE, 0, 0, 100, 100, nullptr, nullptr));
    host.blocker = &dialog;
    tab.m_CameraDrop.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(5, 5));
    EXPECT_FALSE(tab.m_CameraDrop.IsPopupShown());
    host.blocker = nullptr;
    // The same click at the same point now opens the list, which shows that the blocker alone had
    // held it back.
    tab.m_CameraDrop.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(5, 5));
    EXPECT_TRUE(tab.m_CameraDrop.IsPopupShown());
    // Closes the list again, so no popup is left on screen when the test ends.
    tab.m_CameraDrop.m_pPopup->ShowWindow(SW_HIDE);
    dialog.DestroyWindow();
}

TEST_F(ToolsTab, CcdEditsAreCommittedToTheSettings)
{
    tab.m_CcdPixelEdit.SetWindowText("5.4");
    // Text set by the program does not count as a user's change, so the flag is raised by hand.
    // The later check can then show that committing clears it.
    tab.m_CcdPixelEdit.SetModify(TRUE);
    tab.SendMessage(WM_ZAV_EDIT_COMMITTED, reinterpret_cast<WPARAM>(&tab.m_CcdPixelEdit), 0);
    tab.m_CcdSizeEdit.SetWindowText("17.96x13.52");
    // No flag is set for this edit, and its text is stored all the same: the commit message
    // decides, not the flag.
    tab.SendMessage(WM_ZAV_EDIT_COMMITTED, reinterpret_cast<WPARAM>(&tab.m_CcdSizeEdit), 0);
    EXPECT_STREQ(host.settings.m_CCDPixel, "5.4");
    EXPECT_STREQ(host.settings.m_CCDSize, "17.96x13.52");
    EXPECT_FALSE(tab.m_CcdPixelEdit.SendMessage(EM_GETMODIFY));
    EXPECT_EQ(host.TakeCalls(), (Calls{"SaveConfiguration", "SaveConfiguration"}));

    // The object size is not kept in the configuration, so committing it asks nothing of the host.
    tab.SendMessage(WM_ZAV_EDIT_COMMITTED, reinterpret_cast<WPARAM>(&tab.m_ObjectSizeEdit), 0);
    EXPECT_TRUE(host.TakeCalls().empty());
}

TEST_F(ToolsTab, ImageBrowserShowsTheFolderImages)
{
    EXPECT_STREQ(tab.m_FolderEdit.GetWindowText(), "C:\\ZAV_Images\\Camera_1");
    TempFolder empty;
    // The path ends in a backslash, which is cut off here. The tab puts its own between folder and
    // file name, as the expected path below shows.
    CString folder = empty.Path().Left(empty.Path().GetLength() - 1);
    tab.m_FolderEdit.SetWindowText(folder);
    Click(CToolsDialog::FirstId);
    EXPECT_EQ(host.TakeCalls(), Calls{"log Can't load image. The path is invalid or the folder is empty."});

    // The file can stay empty because the host merely records the path and does not open the
    // image.
    HANDLE file = CreateFileA(empty.File("M42.jpg"), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    CloseHandle(file);
    // The image appeared after the first click had found nothing, so the tab has to read the
    // folder again on this one. With a single file, the last image is that file.
    Click(CToolsDialog::LastId);
    std::string path = std::string(folder.GetString()) + "\\M42.jpg";
    EXPECT_EQ(host.TakeCalls(), (Calls{"log Loading image : " + path, "show " + path}));
}
