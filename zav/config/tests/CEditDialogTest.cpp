/*
 * Drives a real CEditDialog window with the messages a user's clicks would cause, then checks its
 * controls, its closing message, the configuration and the bytes of ZAV.xml. The fixture writes a
 * golden file to a temporary folder, loads it and creates a popup that acts as both parent window
 * and editor host. Open stores a new editor in view.editor, and Command, Choose and SetFields work
 * through that pointer, so they need an Open first. Closing comes back as a message to the view,
 * which parks the editor and clears the pointer.
 */
#include <gtest/gtest.h>

#include "CAppSettings.h"
#include "CConfigurationFile.h"
#include "CEditDialog.h"
#include "CProfile.h"
#include "ConfigFixtures.h"
#include "ConfigTestSupport.h"
#include "CUiHost.h"
#include "ZavMessages.h"

#include <memory>
#include <string>
#include <vector>

namespace {

// Counts the refusal beeps.
class BeepCounter : public CUiHost {
public:
    void Beep() override { ++beeps; }
    int beeps = 0;
};

// The main view's side: the editor's host, and the window that takes its closing message, deletes
// the editor and, after OK, saves "ZAV.xml".
class FakeView : public CWnd, public CPlansEditorHost {
public:
    CConfiguration& Configuration() override { return configuration; }
    bool AdvancedFlatBias() override { return settings.m_AdvancedFlatBias != 0; }
    CString ToolTipText(int) override { return "tip"; }
    CRoundButtonLook* CheckLook() override { return nullptr; }

    // Messages other than the closing one go on to CWnd. In the closing message wParam is the
    // committed plan's pointer after an OK, as the tests compare it, and 0 after a cancel.
    bool OnMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result) override
    {
        if (message != WM_ZAV_PLANS_EDITED)
            return CWnd::OnMessage(message, wParam, lParam, result);
        closings.push_back(wParam);
        // Still inside the editor's own handler: it goes once the test's command has returned.
        closed.reset(editor);
        // Ownership has passed to closed, so this pointer must be cleared or TearDown would delete
        // the editor twice. Tests also read null here as the sign that the editor has closed.
        editor = nullptr;
        if (wParam != 0)
            file.SaveConfiguration();
        result = 1;
        return true;
    }

    TempFolder folder;
    CConfiguration configuration;
    CAppSettings settings;
    CProfile profile;
    FakeLog log;
    // Declared after the four objects passed to it, because members are initialised in declaration
    // order and destroyed in reverse.
    CConfigurationFile file{configuration, settings, profile, log};
    // Owns the open editor as a raw pointer until the closing message arrives; null at all other
    // times.
    CEditDialog* editor = nullptr;
    std::unique_ptr<CEditDialog> closed;
    std::vector<WPARAM> closings;
};

class PlansEditorWindow : public ::testing::Test {
protected:
    // The golden file has to be on disk before LoadConfiguration runs. A failed ASSERT here makes
    // googletest skip the test body, so the tests may take a loaded configuration and a created
    // view for granted.
    void SetUp() override
    {
        CUiHost::Install(&ui);
        view.settings.m_ProgramFolder = view.folder.Path();
        view.profile.SetPath(view.folder.File("ZAV.INI"));
        ASSERT_TRUE(WriteBytes(XmlPath(), kZavGolden));
        view.file.LoadConfiguration();
        ASSERT_TRUE(view.CreateEx(0, nullptr, "view", WS_POPUP, 0, 0, 800, 700, nullptr, nullptr));
    }
    // Frees the editor of a test that ended without closing it, or the parked one of a test that
    // did; the other pointer is null and does nothing. The editor goes before its parent window,
    // and the beep counter is uninstalled last because it dies with the fixture.
    void TearDown() override
    {
        delete view.editor;
        view.closed.reset();
        view.DestroyWindow();
        CUiHost::Install(nullptr);
    }
    CString XmlPath() const { return view.folder.File("ZAV.xml"); }
    // Opens an editor of 540 by 540 pixels; a null livePlan means none is preselected. The
    // previous editor must already be closed, since view.editor is simply overwritten. The parked
    // editor is destroyed here, so references from an earlier Open end with this call.
    CEditDialog& Open(int kind, const void* livePlan)
    {
        view.closed.reset();
        view.editor = new CEditDialog(view, kind);
        EXPECT_TRUE(view.editor->OpenFor(&view, livePlan, CRect(100, 50, 100 + 540, 50 + 540)));
        return *view.editor;
    }
    // SendMessage returns after the handler has run, so results can be checked at once. After IDOK
    // or IDCANCEL has closed the editor, view.editor is null and another Command needs a new Open.
    void Command(UINT id) { view.editor->SendMessage(WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), 0); }
    void Choose(int row) { view.editor->SendMessage(WM_ZAV_DROPLIST_SELECT, CEditDialog::PlanChooserId, row); }
    // Gives the index of the first row with exactly this text, in the form Choose expects, or -1
    // when there is none.
    int RowOf(const char* text)
    {
        const auto& rows = view.editor->m_ChooserRows;
        for (size_t i = 0; i < rows.size(); ++i)
            if (rows[i].m_Text == text)
                return static_cast<int>(i);
        return -1;
    }
    static CString Text(const CWnd& window)
    {
        char text[256] = {};
        ::GetWindowTextA(window.GetSafeHwnd(), text, sizeof text);
        return text;
    }
    // GetWindowRect answers in screen coordinates. Mapping the rectangle as two points moves both
    // corners into the editor's client area, so the expected values don't depend on where the
    // editor was opened.
    CRect ClientRectOf(const CWnd& control)
    {
        CRect rect;
        ::GetWindowRect(control.GetSafeHwnd(), &rect);
        ::MapWindowPoints(nullptr, view.editor->GetSafeHwnd(), reinterpret_cast<POINT*>(&rect), 2);
        return rect;
    }
    // Fills the edit boxes without storing a step; that takes an Update, Add or OK command. The
    // quality and filter choosers keep what they had.
    void SetFields(const char* exposure, const char* iso, const char* pause, const char* count)
    {
        CEditDialog& e = *view.editor;
        e.m_ExposureEdit.SetWindowText(exposure);
        e.m_IsoBinEdit.SetWindowText(iso);
        e.m_PauseEdit.SetWindowText(pause);
        e.m_CountEdit.SetWindowText(count);
    }

    BeepCounter ui;
    FakeView view;
};

}  // namespace

// Terms such as 540 - 50 are distances from the right or bottom edge of the 540 pixel editor: the
// OK button runs from 320 to 420 across and from 490 to 530 down.
TEST_F(PlansEditorWindow, ControlsSitWhereTheKindPutsThem)
{
    for (int kind : {KIND_DSLR, KIND_CCD}) {
        CEditDialog& e = Open(kind, nullptr);
        const bool ccd = kind == KIND_CCD;
        EXPECT_EQ(ClientRectOf(e.m_PlanChooser), CRect(10, 40, 334, 64));
        EXPECT_EQ(ClientRectOf(e.m_OkButton), CRect(540 - 220, 540 - 50, 540 - 120, 540 - 10));
        EXPECT_EQ(ClientRectOf(e.m_CancelButton), CRect(540 - 110, 540 - 50, 540 - 10, 540 - 10));
        EXPECT_EQ(ClientRectOf(e.m_StepList).TopLeft(), CPoint(20, 132));
        // For CCD, where no quality chooser is created, the filter chooser and the update button
        // sit 34 pixels higher: 236 against 270, and 280 against 314.
        EXPECT_EQ(ClientRectOf(e.m_FilterChooser), ccd ? CRect(364, 236, 514, 260) : CRect(364, 270, 514, 294));
        EXPECT_EQ(ClientRectOf(e.m_UpdateButton).top, ccd ? 280 : 314);
        EXPECT_EQ(ClientRectOf(e.m_ScriptEdit).top, (ccd ? 392 : 398) + 21);
        EXPECT_EQ(ClientRectOf(e.m_WaitCheck), CRect(540 - 42, (ccd ? 392 : 398) + 43, 540 - 20, (ccd ? 392 : 398) + 65));
        EXPECT_EQ(e.m_QualityChooser.GetSafeHwnd() != nullptr, !ccd);
        EXPECT_EQ(Text(e.m_PlanChooser), "Plan to Edit : No selected plan!");
        EXPECT_EQ(Text(e.m_FilterChooser), "Filter: No Change");
        for (CWnd* enabled : std::initializer_list<CWnd*>{&e.m_PlanChooser, &e.m_StepList, &e.m_OkButton, &e.m_CancelButton})
            EXPECT_TRUE(enabled->IsWindowEnabled());
        // With no plan chosen there is nothing to edit, so these stay disabled while the plan
        // chooser, the step list, OK and Cancel remain usable.
        for (CWnd* disabled : std::initializer_list<CWnd*>{&e.m_NameEdit, &e.m_DeletePlanButton, &e.m_CloneButton,
                                                           &e.m_UpButton, &e.m_DownButton, &e.m_DelButton,
                                                           &e.m_UpdateButton, &e.m_AddButton, &e.m_ExposureEdit,
                                                           &e.m_IsoBinEdit, &e.m_FilterChooser, &e.m_DontDitherCheck})
            EXPECT_FALSE(disabled->IsWindowEnabled());
        // Closing here lets the next pass open the other kind; the assertion below stops the test
        // before Open could overwrite a live editor.
        Command(IDCANCEL);
        ASSERT_EQ(view.editor, nullptr);
    }
}

TEST_F(PlansEditorWindow, ThePanelsPlanIsShownWithItsSteps)
{
    CPlan* live = view.configuration.m_LightPlans[0];
    CEditDialog& e = Open(KIND_DSLR, live);
    EXPECT_EQ(Text(e.m_PlanChooser), "Plan : M42 & M43 <test>");
    EXPECT_EQ(Text(e.m_NameEdit), "M42 & M43 <test>");
    ASSERT_EQ(e.m_StepList.GetItemCount(), 2);
    EXPECT_EQ(e.m_StepList.GetItemText(1, 1), "1/100");
    EXPECT_EQ(e.m_StepList.GetItemText(0, 5), "Raw");
    EXPECT_EQ(e.m_StepList.GetItemText(1, 5), "R+L");
    EXPECT_EQ(Text(e.m_ExposureEdit), "30");
    EXPECT_EQ(Text(e.m_QualityChooser), "Quality: Raw");
    EXPECT_TRUE(e.m_DontDitherCheck.IsWindowEnabled());
    EXPECT_TRUE(e.m_DontDitherCheck.m_GlyphOn);
    // The first of two rows is selected, so there is nowhere to go up but one place to go down.
    EXPECT_FALSE(e.m_UpButton.IsWindowEnabled());
    EXPECT_TRUE(e.m_DownButton.IsWindowEnabled());
    EXPECT_FALSE(e.m_FilterChooser.IsWindowEnabled());
}

TEST_F(PlansEditorWindow, RefusedFieldsBeepAndStoreNothing)
{
    CEditDialog& e = Open(KIND_DSLR, view.configuration.m_LightPlans[0]);
    struct Case {
        const char* exposure;
        const char* iso;
        const char* count;
        CWnd* focus;
    };
    // Each case spoils one field and names the control that must receive the focus. "1/0.5" is
    // refused although it divides to 2.
    const Case refused[] = {
        {"/5", "800", "1", &e.m_ExposureEdit},  {"5/", "800", "1", &e.m_ExposureEdit},
        {"1/0", "800", "1", &e.m_ExposureEdit}, {"1/0.5", "800", "1", &e.m_ExposureEdit},
        {"30", "0", "1", &e.m_IsoBinEdit},      {"30", "800", "0", &e.m_CountEdit},
    };
    for (const Case& c : refused) {
        const int beeps = ui.beeps;
        SetFields(c.exposure, c.iso, "0", c.count);
        Command(CEditDialog::UpdateId);
        EXPECT_EQ(ui.beeps, beeps + 1) << c.exposure;
        EXPECT_EQ(::GetFocus(), c.focus->GetSafeHwnd()) << c.exposure;
        // Row 0 still shows the loaded exposure, so nothing of the refused input reached the step.
        EXPECT_EQ(e.m_StepList.GetItemText(0, 1), "30") << c.exposure;
    }
    const int beeps = ui.beeps;
    // The surrounding spaces are accepted, and the trimmed text is written back into the edit box
    // as well as into the step.
    SetFields(" 1/100 ", "400", "0", "3");
    Command(CEditDialog::UpdateId);
    EXPECT_EQ(ui.beeps, beeps);
    EXPECT_EQ(Text(e.m_ExposureEdit), "1/100");
    EXPECT_EQ(e.m_StepList.GetItemText(0, 1), "1/100");
    EXPECT_EQ(e.m_StepList.GetItemText(0, 2), "400");
    EXPECT_EQ(e.m_StepList.GetItemText(0, 4), "3");
}

TEST_F(PlansEditorWindow, CancelLeavesTheFileAndOkRewritesIt)
{
    CPlan* live = view.configuration.m_LightPlans[0];
    CEditDialog& e = Open(KIND_DSLR, live);
    // Deletes the editor's working copy. After the cancel the configuration still holds the very
    // same plan object, which is why live can be passed to Open again below.
    Command(CEditDialog::DeletePlanId);
    EXPECT_EQ(Text(e.m_PlanChooser), "Plan to Edit : No selected plan!");
    Command(IDCANCEL);
    EXPECT_EQ(view.closings, std::vector<WPARAM>{0});
    EXPECT_EQ(view.configuration.m_LightPlans[0], live);
    EXPECT_EQ(FileBytes(XmlPath()), kZavGolden);

    CEditDialog& again = Open(KIND_DSLR, live);
    // Changing the text is enough to rename the plan: the chooser's caption follows without any
    // command being sent.
    again.m_NameEdit.SetWindowText("M42");
    EXPECT_EQ(Text(again.m_PlanChooser), "Plan : M42");
    Command(IDOK);
    ASSERT_EQ(view.closings.size(), 2u);
    ASSERT_EQ(view.configuration.m_LightPlans.GetSize(), 1);
    // Read from the list again, because OK puts the edited copies in place of the old objects and
    // live must not be used any more.
    CPlan* renamed = view.configuration.m_LightPlans[0];
    EXPECT_EQ(view.closings[1], reinterpret_cast<WPARAM>(renamed));
    EXPECT_EQ(renamed->m_Name, "M42");
    EXPECT_EQ(renamed->m_Steps.GetSize(), 2);
    EXPECT_EQ(view.configuration.m_CCDLightPlans[0]->m_Name, "Ha test");
    const std::string written = FileBytes(XmlPath());
    EXPECT_NE(written.find("<Name>M42</Name>"), std::string::npos);
    EXPECT_EQ(written.find("M43"), std::string::npos);
}

// No Add command is sent. OK itself turns the fields left over from the light plan's first step,
// 30 s at ISO 800 with quality 5, into step 1 of the new dark plan.
TEST_F(PlansEditorWindow, ANewPlanTakesTheStepLeftInTheFieldsAtOk)
{
    CEditDialog& e = Open(KIND_DSLR, view.configuration.m_LightPlans[0]);
    Choose(RowOf("Add New Dark Frames Plan"));
    EXPECT_EQ(Text(e.m_PlanChooser), "Plan : Dark Frames Plan (New)");
    EXPECT_EQ(Text(e.m_NameEdit), "Dark Frames Plan (New)");
    EXPECT_EQ(e.m_StepList.GetItemCount(), 0);
    EXPECT_EQ(Text(e.m_ExposureEdit), "30");  // the fields keep the step shown before
    EXPECT_TRUE(e.m_ExposureEdit.IsWindowEnabled());
    Command(IDOK);
    EXPECT_EQ(ui.beeps, 0);
    ASSERT_EQ(view.configuration.m_DarkPlans.GetSize(), 1);
    CPlan* created = view.configuration.m_DarkPlans[0];
    EXPECT_EQ(view.closings, std::vector<WPARAM>{reinterpret_cast<WPARAM>(created)});
    ASSERT_EQ(created->m_Steps.GetSize(), 1);
    EXPECT_EQ(created->m_Steps[0]->m_Order, 1);
    EXPECT_EQ(created->m_Steps[0]->m_Exp, "30");
    EXPECT_EQ(created->m_Steps[0]->m_ISO, 800);
    EXPECT_EQ(created->m_Steps[0]->m_Quality, 5);
    EXPECT_EQ(view.configuration.m_LightPlans[0]->m_Steps.GetSize(), 2);
    EXPECT_NE(FileBytes(XmlPath()).find("<Name>Dark Frames Plan (New)</Name>"), std::string::npos);
}

TEST_F(PlansEditorWindow, ANewPlanTakesWhatIsEnteredForIt)
{
    Open(KIND_DSLR, view.configuration.m_LightPlans[0]);
    Choose(RowOf("Add New Light Frames Plan"));
    SetFields("60", "1600", "1", "20");
    Command(IDOK);
    ASSERT_EQ(view.configuration.m_LightPlans.GetSize(), 2);
    CPlan* created = reinterpret_cast<CPlan*>(view.closings.at(0));
    EXPECT_EQ(created->m_Name, "Light Frames Plan (New)");
    ASSERT_EQ(created->m_Steps.GetSize(), 1);
    EXPECT_EQ(created->m_Steps[0]->m_ISO, 1600);
    // SetFields doesn't touch the quality chooser, so the 5 of the step shown earlier is carried
    // into the new plan.
    EXPECT_EQ(created->m_Steps[0]->m_Quality, 5);
}

// Traces the exposures: 30, 1/100 becomes 30, 45, 1/100 by Add after row 0, then 45, 30, 1/100 by
// Up. Deleting row 2 leaves 45, 30 with the selection on the new last row, 1.
TEST_F(PlansEditorWindow, StepCommandsKeepTheListInOrder)
{
    CEditDialog& e = Open(KIND_DSLR, view.configuration.m_LightPlans[0]);
    SetFields("45", "800", "0", "2");
    Command(CEditDialog::AddId);
    ASSERT_EQ(e.m_StepList.GetItemCount(), 3);
    EXPECT_EQ(e.m_StepList.GetItemText(1, 0), "2");
    EXPECT_EQ(e.m_StepList.GetItemText(1, 1), "45");
    EXPECT_EQ(e.m_StepList.GetItemText(2, 0), "3");
    EXPECT_EQ(e.m_StepList.GetSelectionMark(), 1);
    Command(CEditDialog::UpId);
    EXPECT_EQ(e.m_StepList.GetItemText(0, 1), "45");
    EXPECT_EQ(e.m_StepList.GetItemText(0, 0), "1");
    EXPECT_FALSE(e.m_UpButton.IsWindowEnabled());
    // Setting the selected state stands for a click on the row and makes the editor load that step
    // into the fields.
    e.m_StepList.SetItemState(2, LVIS_SELECTED, LVIS_SELECTED);
    EXPECT_EQ(Text(e.m_ExposureEdit), "1/100");
    Command(CEditDialog::DelId);
    EXPECT_EQ(e.m_StepList.GetItemCount(), 2);
    EXPECT_EQ(e.m_StepList.GetSelectionMark(), 1);
    EXPECT_FALSE(e.m_DownButton.IsWindowEnabled());
    Command(CEditDialog::CloneId);
    EXPECT_EQ(Text(e.m_NameEdit), "M42 & M43 <test> (Clone)");
    EXPECT_EQ(e.m_StepList.GetItemCount(), 2);
    Command(IDCANCEL);
}

TEST_F(PlansEditorWindow, CcdStepsShowBinningAndFilter)
{
    CEditDialog& e = Open(KIND_CCD, view.configuration.m_CCDLightPlans[0]);
    EXPECT_EQ(e.m_StepList.GetItemText(0, 2), "2x2");
    EXPECT_EQ(e.m_StepList.GetItemText(0, 5), "3");
    EXPECT_EQ(Text(e.m_FilterChooser), "Filter: 3");
    EXPECT_TRUE(e.m_FilterChooser.IsWindowEnabled());
    // Row 1 of the filter list is "No Change", which the step list shows as "NoCh" and OK stores
    // as -1. The empty binning field becomes "1x1".
    e.SendMessage(WM_ZAV_DROPLIST_SELECT, CEditDialog::FilterId, 1);
    EXPECT_EQ(Text(e.m_FilterChooser), "Filter: No Change");
    SetFields("300", "", "0", "3");
    Command(CEditDialog::UpdateId);
    EXPECT_EQ(Text(e.m_IsoBinEdit), "1x1");
    EXPECT_EQ(e.m_StepList.GetItemText(0, 5), "NoCh");
    Command(IDOK);
    EXPECT_EQ(view.configuration.m_CCDLightPlans[0]->m_Steps[0]->m_Filter, -1);
    EXPECT_EQ(view.configuration.m_LightPlans[0]->m_Name, "M42 & M43 <test>");
}
