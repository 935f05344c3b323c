/*
 * Exercises the model behind the plans editor without a window. A model copies the live plans of
 * one kind with CopyFrom, edits the copies through the chosen plan, m_Row and m_Fields, and then
 * either drops them with Discard or puts them into the live configuration with CommitOnOk.
 * UpdateRow and AddRow check m_Fields first and return the field at fault, or None once the step
 * is stored. Tests find the working copies by name in the chooser rows, since the live pointers
 * don't belong to the model. The remaining tests cover the text rules for fields, binning and
 * pauses.
 */
#include <gtest/gtest.h>

#include "CPlansEditorModel.h"

#include <string>
#include <vector>

namespace {

using Field = CPlansEditorModel::Field;

// Builds a plan of either kind with one step per exposure text, numbered from 1, and adds it to
// the list. The returned pointer stays usable for as long as the list keeps the plan.
template <class TPlan, class TStep>
TPlan* AddPlan(CTypedPtrArray<CPtrArray, TPlan*>& list, const char* name, int type, std::vector<const char*> exposures)
{
    auto* plan = new TPlan;
    plan->m_Name = name;
    plan->m_PlanType = type;
    int order = 1;
    for (const char* exposure : exposures) {
        auto* step = new TStep();
        step->m_Order = order++;
        step->m_Exp = exposure;
        step->m_ExpSeconds = atof(exposure);
        step->m_Pause = 0;
        step->m_Count = 1;
        step->m_PlanType = type;
        step->m_pPlan = plan;
        step->m_Filter = -1;
        // ISO and quality exist for DSLR steps and binning for CCD steps. The branch that doesn't
        // apply is discarded at compile time, which lets one template serve both types.
        if constexpr (std::is_same_v<TStep, CPlanStep>) {
            step->m_ISO = 800;
            step->m_Quality = 5;
        } else {
            step->m_Bin = "1x1";
        }
        plan->m_Steps.Add(step);
    }
    list.Add(plan);
    return plan;
}

CPlan* AddDslr(CConfiguration& c, const char* name, int type, std::vector<const char*> exposures)
{
    return AddPlan<CPlan, CPlanStep>(*c.PlanList(type), name, type, exposures);
}

CPlanCCD* AddCcd(CConfiguration& c, const char* name, int type, std::vector<const char*> exposures)
{
    return AddPlan<CPlanCCD, CPlanStepCCD>(*c.CCDPlanList(type), name, type, exposures);
}

std::vector<std::string> RowTexts(const std::vector<CChooserRow>& rows)
{
    std::vector<std::string> texts;
    for (const CChooserRow& row : rows)
        texts.push_back(row.m_Text.Str());
    return texts;
}

// Finds a working copy by its displayed name; headings and add rows are passed over by their kind.
// nth counts from 0 among plans of the same name and drops only on a match. Gives null when there
// is no such plan, which tests use to prove a deletion.
void* PlanNamed(CPlansEditorModel& model, const char* name, int nth = 0)
{
    for (const CChooserRow& row : model.ChooserRows())
        if (row.m_Kind == CChooserRow::Plan && row.m_Text == name && nth-- == 0)
            return row.m_pPlan;
    return nullptr;
}

// Joins number and exposure of each step, as in "2:60", so one comparison covers both the sequence
// of the steps and their numbering.
std::vector<std::string> Orders(CPlansEditorModel& model)
{
    std::vector<std::string> orders;
    for (int row = 0; row < model.StepCount(); ++row) {
        auto texts = model.StepRow(row);
        orders.push_back((texts[0] + ":" + texts[1]).Str());
    }
    return orders;
}

// Writes to m_Fields alone; the step changes when UpdateRow, AddRow or CommitOnOk takes the fields
// over. choiceRow is the quality row in a DSLR model and the filter row in a CCD model.
void SetFields(CPlansEditorModel& model, const char* exposure, const char* iso, const char* pause, const char* count,
               int choiceRow)
{
    model.m_Fields.m_Exposure = exposure;
    model.m_Fields.m_IsoOrBin = iso;
    model.m_Fields.m_Pause = pause;
    model.m_Fields.m_Count = count;
    model.m_Fields.m_ChoiceRow = choiceRow;
}

class PlansEditor : public ::testing::Test {
protected:
    // "M31" is added before "andromeda" on purpose for the sorting checks: the live list starts
    // with M31, while the chooser must show andromeda first.
    void SetUp() override
    {
        m31 = AddDslr(live, "M31", PLAN_LIGHT, {"30", "60", "120"});
        AddDslr(live, "andromeda", PLAN_LIGHT, {"1/100"});
        darks = AddDslr(live, "Darks", PLAN_DARK, {"30"});
        ccdPlan = AddCcd(live, "CCD Lights", PLAN_LIGHT, {"10"});
    }
    // preselect is a live plan; the model answers with the matching working copy through
    // InitialPlan.
    void Open(const void* preselect = nullptr)
    {
        dslr->CopyFrom(live, preselect);
        dslr->ChooserRows();
    }

    CConfiguration live;
    CPlan* m31 = nullptr;
    CPlan* darks = nullptr;
    CPlanCCD* ccdPlan = nullptr;
    std::unique_ptr<CPlansEditorModel> dslr = CPlansEditorModel::Create(KIND_DSLR, false);
    std::unique_ptr<CPlansEditorModel> ccd = CPlansEditorModel::Create(KIND_CCD, false);
};

}  // namespace

TEST_F(PlansEditor, ChooserListsCategoriesWithAddRowsAndSortedCopies)
{
    Open(m31);
    // Categories without plans still show their heading and add row. Plans sort without regard to
    // letter case, otherwise "M31" would come before "andromeda".
    const std::vector<std::string> expected = {
        "LIGHT PLANS", "Add New Light Frames Plan", "andromeda", "M31",
        "DARK FRAME PLANS", "Add New Dark Frames Plan", "Darks",
        "FLAT FRAME PLANS", "Add New Flat Frames Plan",
        "BIAS FRAME PLANS", "Add New Bias Frames Plan",
        "FOCUSING PLANS", "Add New Focusing Plan"};
    EXPECT_EQ(RowTexts(dslr->ChooserRows()), expected);
    // Working copies, never the live plans.
    EXPECT_NE(dslr->InitialPlan(), nullptr);
    EXPECT_NE(dslr->InitialPlan(), static_cast<void*>(m31));
    EXPECT_EQ(dslr->InitialPlan(), PlanNamed(*dslr, "M31"));
}

TEST_F(PlansEditor, ChoosingShowsTheFirstStepAndSetsTheDontDitherBox)
{
    m31->m_DontDither = 1;
    Open();
    dslr->ChoosePlan(PlanNamed(*dslr, "M31"));
    EXPECT_EQ(dslr->m_PlanType, PLAN_LIGHT);
    EXPECT_EQ(dslr->m_Row, 0);
    EXPECT_EQ(dslr->m_Fields.m_Exposure, "30");
    EXPECT_EQ(dslr->m_Fields.m_IsoOrBin, "800");
    EXPECT_EQ(dslr->m_Fields.m_ChoiceRow, 5);
    EXPECT_TRUE(dslr->m_DontDitherEnabled);
    EXPECT_TRUE(dslr->m_DontDitherChecked);
    // Choosing a dark plan must clear the tick as well as disable the box, or the light plan's
    // setting would stay visible.
    dslr->ChoosePlan(PlanNamed(*dslr, "Darks"));
    EXPECT_FALSE(dslr->m_DontDitherEnabled);
    EXPECT_FALSE(dslr->m_DontDitherChecked);
}

TEST_F(PlansEditor, OkWithoutChangesReplacesOnlyTheEditedKind)
{
    m31->m_LightSeconds = 12345;  // not copied: marks the old object
    Open(m31);
    dslr->ChoosePlan(dslr->InitialPlan());
    Field refused;
    // Returns the chosen plan as it now stands in the live configuration, and reports through
    // refused which field stopped the last step from being stored.
    void* chosen = dslr->CommitOnOk(live, refused);
    EXPECT_EQ(refused, Field::None);
    ASSERT_EQ(live.m_LightPlans.GetSize(), 2);
    CPlan* newM31 = static_cast<CPlan*>(chosen);
    ASSERT_NE(newM31, nullptr);
    EXPECT_EQ(newM31->m_Name, "M31");
    // The marker 12345 is gone, so the live list holds a new object and m31 must not be used from
    // here on.
    EXPECT_EQ(newM31->m_LightSeconds, 0);
    ASSERT_EQ(newM31->m_Steps.GetSize(), 3);
    EXPECT_EQ(newM31->m_Steps[2]->m_Exp, "120");
    EXPECT_EQ(newM31->m_Steps[2]->m_pPlan, newM31);
    // The same pointer as before: a DSLR commit doesn't rebuild the CCD lists.
    EXPECT_EQ(live.m_CCDLightPlans[0], ccdPlan);
    EXPECT_EQ(dslr->InitialPlan(), nullptr);
}

TEST_F(PlansEditor, OkWithNoChosenPlanGivesNoPlanAndDiscardKeepsTheLivePlans)
{
    Open();
    Field refused;
    EXPECT_EQ(dslr->CommitOnOk(live, refused), nullptr);

    auto again = CPlansEditorModel::Create(KIND_DSLR, false);
    // Read after the commit above, because that commit has replaced the live plan objects.
    CPlan* firstLive = live.m_LightPlans[0];
    again->CopyFrom(live, nullptr);
    again->ChoosePlan(PlanNamed(*again, "M31"));
    again->DeleteChosen();
    EXPECT_EQ(PlanNamed(*again, "M31"), nullptr);
    again->Discard();
    EXPECT_EQ(live.m_LightPlans.GetSize(), 2);
    EXPECT_EQ(live.m_LightPlans[0], firstLive);
}

TEST_F(PlansEditor, DeleteThenOkRemovesTheLivePlan)
{
    Open();
    dslr->ChoosePlan(PlanNamed(*dslr, "Darks"));
    dslr->DeleteChosen();
    EXPECT_EQ(dslr->Chosen(), nullptr);
    EXPECT_TRUE(dslr->m_Fields.m_Exposure.IsEmpty());
    EXPECT_TRUE(dslr->m_Fields.m_Count.IsEmpty());
    Field refused;
    // With nothing chosen OK returns null, yet it still carries the deletion over to the live
    // lists.
    EXPECT_EQ(dslr->CommitOnOk(live, refused), nullptr);
    EXPECT_EQ(live.m_DarkPlans.GetSize(), 0);
    EXPECT_EQ(live.m_LightPlans.GetSize(), 2);
}

TEST_F(PlansEditor, NewPlansAreNamedByCategoryTwiceOver)
{
    Open();
    dslr->NewPlan(PLAN_DARK);
    dslr->NewPlan(PLAN_DARK);
    EXPECT_EQ(dslr->m_PlanType, PLAN_DARK);
    EXPECT_EQ(dslr->ChosenName(), "Dark Frames Plan (New)");
    const std::vector<std::string> rows = RowTexts(dslr->ChooserRows());
    // The light category takes rows 0 to 3: heading, add row and two plans. The dark one therefore
    // starts at row 4 and has five rows, including two plans with the same name.
    const std::vector<std::string> darkRows(rows.begin() + 4, rows.begin() + 9);
    EXPECT_EQ(darkRows, (std::vector<std::string>{"DARK FRAME PLANS", "Add New Dark Frames Plan",
                                                  "Dark Frames Plan (New)", "Dark Frames Plan (New)", "Darks"}));
}

// Looks the plan up by name because its position in the list depends on the sorting; the first
// match wins and null means there is none.
static CPlan* LivePlanNamed(CConfiguration& live, int type, const char* name)
{
    CTypedPtrArray<CPtrArray, CPlan*>& list = *live.PlanList(type);
    for (INT_PTR i = 0; i < list.GetSize(); ++i)
        if (list[i]->m_Name == name)
            return list[i];
    return nullptr;
}

TEST_F(PlansEditor, OkOnANewPlanTakesTheStepFieldsLeftInTheEditor)
{
    Open();
    dslr->ChoosePlan(PlanNamed(*dslr, "M31"));
    dslr->NewPlan(PLAN_DARK);
    EXPECT_EQ(dslr->m_Fields.m_Exposure, "30");  // the fields keep the step shown before
    // A row of -1 says that the plan has no step yet, although the fields are still filled from
    // the plan shown before.
    EXPECT_EQ(dslr->m_Row, -1);
    Field refused;
    CPlan* created = static_cast<CPlan*>(dslr->CommitOnOk(live, refused));
    EXPECT_EQ(refused, Field::None);
    ASSERT_NE(created, nullptr);
    EXPECT_EQ(created, LivePlanNamed(live, PLAN_DARK, "Dark Frames Plan (New)"));
    ASSERT_EQ(created->m_Steps.GetSize(), 1);
    const CPlanStep& step = *created->m_Steps[0];
    EXPECT_EQ(step.m_Order, 1);
    EXPECT_EQ(step.m_Exp, "30");
    EXPECT_EQ(step.m_ISO, 800);
    EXPECT_EQ(step.m_Quality, 5);
    // The step takes the type of the plan it is stored in, not that of the light plan its fields
    // came from.
    EXPECT_EQ(step.m_PlanType, PLAN_DARK);
    EXPECT_EQ(step.m_pPlan, created);
    // The plan the fields came from keeps its own three steps.
    EXPECT_EQ(LivePlanNamed(live, PLAN_LIGHT, "M31")->m_Steps.GetSize(), 3);
}

TEST_F(PlansEditor, OkOnANewPlanWithEmptyFieldsRefusesAndStoresNoStep)
{
    Open();
    dslr->NewPlan(PLAN_LIGHT);
    Field refused;
    CPlan* created = static_cast<CPlan*>(dslr->CommitOnOk(live, refused));
    EXPECT_EQ(refused, Field::Exposure);
    // A refusal still returns the plan, just without a step, so a caller has to look at refused
    // and can't rely on a null result.
    ASSERT_NE(created, nullptr);
    EXPECT_EQ(created->m_Steps.GetSize(), 0);
}

TEST_F(PlansEditor, OkOnANewPlanStoresFieldsTheUserEntered)
{
    Open();
    dslr->NewPlan(PLAN_LIGHT);
    SetFields(*dslr, "1/100", "400", "2", "5", 3);
    Field refused;
    CPlan* created = static_cast<CPlan*>(dslr->CommitOnOk(live, refused));
    ASSERT_NE(created, nullptr);
    ASSERT_EQ(created->m_Steps.GetSize(), 1);
    const CPlanStep& step = *created->m_Steps[0];
    EXPECT_EQ(step.m_Order, 1);
    EXPECT_DOUBLE_EQ(step.m_ExpSeconds, 0.01);
    EXPECT_EQ(step.m_ISO, 400);
    EXPECT_EQ(step.m_Quality, 3);
    EXPECT_EQ(step.m_Filter, -1);
    EXPECT_EQ(step.m_PlanType, PLAN_LIGHT);
    EXPECT_EQ(step.m_pPlan, created);
}

TEST_F(PlansEditor, RenameKeepsThePlanChosenAndShowsItsFirstStep)
{
    Open();
    dslr->ChoosePlan(PlanNamed(*dslr, "M31"));
    // Moves away from the first row so that the return to row 0 after the rename can be seen.
    dslr->m_Row = 2;
    dslr->RenameChosen("Zeta");
    EXPECT_EQ(dslr->m_Row, 0);
    const auto rows = RowTexts(dslr->ChooserRows());
    EXPECT_EQ(rows[2], "andromeda");
    EXPECT_EQ(rows[3], "Zeta");
    EXPECT_EQ(dslr->ChosenName(), "Zeta");
}

TEST_F(PlansEditor, CloneIsADeepCopyInTheSameCategory)
{
    // Set on the live plan before Open, since the model works on what CopyFrom took at that time.
    m31->m_DontDither = 1;
    Open();
    dslr->ChoosePlan(PlanNamed(*dslr, "M31"));
    dslr->CloneChosen();
    EXPECT_EQ(dslr->ChosenName(), "M31 (Clone)");
    SetFields(*dslr, "5", "100", "0", "2", 1);
    ASSERT_EQ(dslr->UpdateRow(), Field::None);
    Field refused;
    dslr->CommitOnOk(live, refused);
    ASSERT_EQ(live.m_LightPlans.GetSize(), 3);
    // After the commit the list is in name order: andromeda, M31, M31 (Clone). Changing the
    // clone's first step to 5 must leave the 30 of its source alone.
    const CPlan* source = live.m_LightPlans[1];
    const CPlan* clone = live.m_LightPlans[2];
    EXPECT_EQ(source->m_Name, "M31");
    EXPECT_EQ(clone->m_Name, "M31 (Clone)");
    EXPECT_EQ(clone->m_DontDither, 1);
    EXPECT_EQ(source->m_Steps[0]->m_Exp, "30");
    EXPECT_EQ(clone->m_Steps[0]->m_Exp, "5");
    EXPECT_EQ(clone->m_Steps.GetSize(), 3);
}

TEST_F(PlansEditor, DontDitherGoesToTheChosenPlan)
{
    Open();
    dslr->ChoosePlan(PlanNamed(*dslr, "M31"));
    dslr->SetDontDither(true);
    Field refused;
    CPlan* plan = static_cast<CPlan*>(dslr->CommitOnOk(live, refused));
    EXPECT_EQ(plan->m_DontDither, 1);
}

TEST(PlansEditorFields, ValidationTable)
{
    struct Case {
        const char* exposure;
        const char* iso;
        const char* pause;
        const char* count;
        int quality;
        Field expected;
    };
    // Each refused case has one faulty field and expects that one to be named. Spaces and quotes
    // around an exposure are tolerated; a fraction needs both parts, and "1/0.5" fails where
    // "1/2.5" passes. Quality rows -1, 0 and 8 are refused.
    const Case cases[] = {
        {"1/100", "800", "0", "1", 1, Field::None},   {"  \"1/4\" ", "800", "0", "1", 1, Field::None},
        {"1/2.5", "800", "0", "1", 1, Field::None},   {"/5", "800", "0", "1", 1, Field::Exposure},
        {"5/", "800", "0", "1", 1, Field::Exposure},  {"1/0", "800", "0", "1", 1, Field::Exposure},
        {"1/0.5", "800", "0", "1", 1, Field::Exposure}, {"", "800", "0", "1", 1, Field::Exposure},
        {"30", "0", "0", "1", 1, Field::IsoOrBin},    {"30", "", "0", "1", 1, Field::IsoOrBin},
        {"30", "800", "", "1", 1, Field::Pause},      {"30", "800", "0", "0", 1, Field::Count},
        {"30", "800", "0", "", 1, Field::Count},      {"30", "800", "0", "1", 0, Field::Chooser},
        {"30", "800", "0", "1", -1, Field::Chooser},  {"30", "800", "0", "1", 8, Field::Chooser},
    };
    auto model = CPlansEditorModel::Create(KIND_DSLR, false);
    // The rules depend on the type of the plan being edited, as flat and bias plans may take no
    // exposure, so a light plan is made first.
    model->NewPlan(PLAN_LIGHT);
    for (const Case& c : cases) {
        CStepFields fields;
        fields.m_Exposure = c.exposure;
        fields.m_IsoOrBin = c.iso;
        fields.m_Pause = c.pause;
        fields.m_Count = c.count;
        fields.m_ChoiceRow = c.quality;
        EXPECT_EQ(model->Validate(fields), c.expected) << c.exposure << " " << c.iso << " " << c.count;
    }
    // Validate changes its argument: the cleaned exposure replaces the typed one, which is how the
    // editor can show the trimmed text.
    CStepFields trimmed;
    trimmed.m_Exposure = " \"1/4\"  ";
    model->Validate(trimmed);
    EXPECT_EQ(trimmed.m_Exposure, "1/4");
    EXPECT_DOUBLE_EQ(CPlansEditorModel::ExposureSeconds("1/100"), 0.01);
    EXPECT_DOUBLE_EQ(CPlansEditorModel::ExposureSeconds("1/2.5"), 0.4);
    EXPECT_DOUBLE_EQ(CPlansEditorModel::ExposureSeconds("2.5"), 2.5);
}

TEST(PlansEditorFields, FlatAndBiasWithoutAdvancedEntryTakeNoExposure)
{
    CConfiguration live;
    AddDslr(live, "Flats", PLAN_FLAT, {"1/50"});
    AddDslr(live, "Bias", PLAN_BIAS, {"1/4000"});
    auto model = CPlansEditorModel::Create(KIND_DSLR, false);
    model->CopyFrom(live, nullptr);
    model->ChoosePlan(PlanNamed(*model, "Flats"));
    EXPECT_FALSE(model->ExposureEnabled());
    // Without advanced entry the list shows "AV" for flat steps and "F" for bias steps in place of
    // the stored exposure, and the exposure field stays empty.
    EXPECT_EQ(model->StepRow(0)[1], "AV");
    EXPECT_TRUE(model->m_Fields.m_Exposure.IsEmpty());
    // Text that would fail for a light plan passes here, because the exposure isn't taken from the
    // field at all. The updated step ends up with an empty exposure and 0 seconds, losing its
    // earlier 1/50.
    model->m_Fields.m_Exposure = "garbage/";
    ASSERT_EQ(model->UpdateRow(), Field::None);
    model->ChoosePlan(PlanNamed(*model, "Bias"));
    EXPECT_EQ(model->StepRow(0)[1], "F");
    model->ChoosePlan(PlanNamed(*model, "Flats"));
    Field refused;
    model->CommitOnOk(live, refused);
    EXPECT_EQ(live.m_FlatPlans[0]->m_Steps[0]->m_Exp, "");
    EXPECT_EQ(live.m_FlatPlans[0]->m_Steps[0]->m_ExpSeconds, 0);

    auto advanced = CPlansEditorModel::Create(KIND_DSLR, true);
    advanced->CopyFrom(live, nullptr);
    advanced->ChoosePlan(PlanNamed(*advanced, "Bias"));
    EXPECT_TRUE(advanced->ExposureEnabled());
    // The bias step was chosen but never updated, so its exposure has survived the commit and
    // shows again in advanced mode.
    EXPECT_EQ(advanced->StepRow(0)[1], "1/4000");
}

TEST(PlansEditorFields, BinIsNormalised)
{
    // A single number counts for both directions, whichever side of the x it stands on, and an
    // empty text means "1x1". A lone "x" has no number to copy and stays as it is.
    const std::pair<const char*, const char*> cases[] = {
        {"", "1x1"}, {"2", "2x2"}, {"2x", "2x2"}, {"x2", "2x2"}, {"3x1", "3x1"}, {"x", "x"}};
    for (const auto& [text, expected] : cases)
        EXPECT_EQ(CPlansEditorModel::NormaliseBin(text), expected) << text;
}

TEST(PlansEditorFields, PauseTexts)
{
    EXPECT_EQ(CPlansEditorModel::PauseText(2.5), "2.5");
    EXPECT_EQ(CPlansEditorModel::PauseText(3), "3");
    EXPECT_EQ(CPlansEditorModel::PauseFieldText(2.5), "2.5");
    EXPECT_EQ(CPlansEditorModel::PauseFieldText(3), "3");
}

TEST_F(PlansEditor, AddInsertsAfterTheShownRowAndRenumbers)
{
    Open();
    dslr->ChoosePlan(PlanNamed(*dslr, "M31"));
    // Row 1 is the 60 s step, so the new 90 s step lands in row 2 and the 120 s step moves from
    // number 3 to 4.
    dslr->m_Row = 1;
    SetFields(*dslr, "90", "800", "0", "1", 5);
    ASSERT_EQ(dslr->AddRow(), Field::None);
    EXPECT_EQ(dslr->m_Row, 2);
    EXPECT_EQ(Orders(*dslr), (std::vector<std::string>{"1:30", "2:60", "3:90", "4:120"}));
}

TEST_F(PlansEditor, AddToAnEmptyPlanAndUpdateWithoutARow)
{
    Open();
    dslr->NewPlan(PLAN_LIGHT);
    SetFields(*dslr, "10", "800", "0", "1", 5);
    // With no row shown, UpdateRow adds the step and selects row 0. The second call then finds a
    // row and overwrites it, so one step of 20 s remains.
    ASSERT_EQ(dslr->UpdateRow(), Field::None);
    EXPECT_EQ(dslr->m_Row, 0);
    SetFields(*dslr, "20", "800", "0", "1", 5);
    ASSERT_EQ(dslr->UpdateRow(), Field::None);
    EXPECT_EQ(Orders(*dslr), (std::vector<std::string>{"1:20"}));
    SetFields(*dslr, "0", "800", "0", "0", 5);
    EXPECT_EQ(dslr->AddRow(), Field::Count);
    EXPECT_EQ(dslr->StepCount(), 1);
}

TEST_F(PlansEditor, DeleteSelectsTheNewLastRowAndEmptiesThePlan)
{
    Open();
    dslr->ChoosePlan(PlanNamed(*dslr, "M31"));
    // Deleting row 0 of 30, 60, 120 keeps row 0, which now holds 60. Deleting the last row moves
    // the selection up to row 0 and reloads its fields, and deleting the only step left gives -1.
    dslr->m_Row = 0;
    dslr->DeleteRow();
    EXPECT_EQ(Orders(*dslr), (std::vector<std::string>{"1:60", "2:120"}));
    EXPECT_EQ(dslr->m_Row, 0);
    dslr->m_Row = 1;
    dslr->DeleteRow();
    EXPECT_EQ(dslr->m_Row, 0);
    EXPECT_EQ(dslr->m_Fields.m_Exposure, "60");
    dslr->DeleteRow();
    EXPECT_EQ(dslr->m_Row, -1);
    EXPECT_EQ(dslr->StepCount(), 0);
}

// Traces 30, 60, 120: Up from row 1 gives 60, 30, 120, a second Up changes nothing, and two Downs
// carry the 60 to the end. The numbers 1 to 3 stay with the positions while the exposures move.
TEST_F(PlansEditor, UpAndDownMoveTheDataAndKeepTheNumbering)
{
    Open();
    dslr->ChoosePlan(PlanNamed(*dslr, "M31"));
    dslr->m_Row = 1;
    dslr->RowUp();
    EXPECT_EQ(dslr->m_Row, 0);
    EXPECT_EQ(Orders(*dslr), (std::vector<std::string>{"1:60", "2:30", "3:120"}));
    dslr->RowUp();  // already first
    EXPECT_EQ(dslr->m_Row, 0);
    dslr->RowDown();
    dslr->RowDown();
    EXPECT_EQ(dslr->m_Row, 2);
    EXPECT_EQ(Orders(*dslr), (std::vector<std::string>{"1:30", "2:120", "3:60"}));
}

TEST_F(PlansEditor, CcdStepsCarryBinningAndFilter)
{
    ccd->CopyFrom(live, ccdPlan);
    ccd->ChoosePlan(ccd->InitialPlan());
    EXPECT_EQ(ccd->m_Fields.m_ChoiceRow, 1);  // "No Change"
    auto texts = ccd->StepRow(0);
    EXPECT_EQ(texts[2], "1x1");
    EXPECT_EQ(texts[5], "NoCh");
    // The filter list begins with the header and "No Change", so row 2 is the first real filter:
    // it is displayed as 1 and stored as 0.
    SetFields(*ccd, "10", "2", "0", "3", 2);  // filter row "1"
    ASSERT_EQ(ccd->UpdateRow(), Field::None);
    EXPECT_EQ(ccd->m_Fields.m_IsoOrBin, "2x2");
    texts = ccd->StepRow(0);
    EXPECT_EQ(texts[2], "2x2");
    EXPECT_EQ(texts[5], "1");
    // Row 0 is accepted here and stored as -1, unlike row 0 of the quality list, which is refused
    // for DSLR steps.
    SetFields(*ccd, "10", "", "0", "3", 0);  // the header means no change
    ASSERT_EQ(ccd->AddRow(), Field::None);
    Field refused;
    CPlanCCD* plan = static_cast<CPlanCCD*>(ccd->CommitOnOk(live, refused));
    ASSERT_EQ(plan->m_Steps.GetSize(), 2);
    EXPECT_EQ(plan->m_Steps[0]->m_Filter, 0);
    EXPECT_EQ(plan->m_Steps[1]->m_Filter, -1);
    EXPECT_EQ(plan->m_Steps[1]->m_Bin, "1x1");
    EXPECT_EQ(live.m_LightPlans[0], m31);  // the DSLR plans stay
}

TEST_F(PlansEditor, AQualityOutsideTheTableShowsNoRow)
{
    // A quality without a table entry leaves the choice empty and the cell blank. UpdateRow then
    // refuses the step until a valid row is chosen, so the unknown value isn't silently replaced.
    m31->m_Steps[0]->m_Quality = 9;
    Open();
    dslr->ChoosePlan(PlanNamed(*dslr, "M31"));
    EXPECT_EQ(dslr->m_Fields.m_ChoiceRow, -1);
    EXPECT_EQ(dslr->StepRow(0)[5], "");
    EXPECT_EQ(dslr->UpdateRow(), Field::Chooser);
}
