/*
 * Edits exposure plans on private copies of the live lists, with one class template serving both
 * the DSLR and the CCD step types. CopyFrom fills five lists of owned plans; ChoosePlan, NewPlan
 * and CloneChosen set the chosen plan, and the row commands change its steps. Data moves between a
 * step and the field texts through ShowRow one way and TakeFields the other, and UpdateRow and
 * AddRow let Validate check the texts before a step takes them. The chosen plan, its type and the
 * shown row are shared state that these operations must keep in agreement. CommitOnOk writes fresh
 * copies to the configuration, and both it and Discard leave the model empty.
 */
#include "CPlansEditorModel.h"

#include <cmath>
#include <cstdlib>
#include <type_traits>

const char* const kImageQualityLabels[7] = {"R+L", "L", "M", "S", "Raw", "R1L", "R2L"};

namespace {

struct Category {
    const char* header;
    const char* addRow;
    const char* newName;
};

// By plan type 1 to 5.
constexpr Category kCategories[5] = {
    {"LIGHT PLANS", "Add New Light Frames Plan", "Light Frames Plan (New)"},
    {"DARK FRAME PLANS", "Add New Dark Frames Plan", "Dark Frames Plan (New)"},
    {"FLAT FRAME PLANS", "Add New Flat Frames Plan", "Flat Frames Plan (New)"},
    {"BIAS FRAME PLANS", "Add New Bias Frames Plan", "Bias Frames Plan (New)"},
    {"FOCUSING PLANS", "Add New Focusing Plan", "Focusing Plan (New)"},
};
constexpr int kQualityCount = 7;
// Rows run from 0 to 13, so the last one, labelled "12", stands for a stored filter number of 11.
constexpr int kFilterRows = 14;  // header, "No Change", "1" to "12"

CString Number(int value)
{
    CString text;
    text.Format("%d", value);
    return text;
}

// The working plans of one kind and the operations whose steps differ between the kinds.
template <class TPlan, class TStep>
class PlansOf : public CPlansEditorModel {
public:
    // Drives the "if constexpr" branches. Inside this template the branch not taken is discarded,
    // so code may name m_Bin or m_ISO although only one of the two step types has it.
    static constexpr bool kCcd = std::is_same_v<TPlan, CPlanCCD>;
    using List = CTypedPtrArray<CPtrArray, TPlan*>;

    PlansOf(bool advancedFlatBias) : CPlansEditorModel(kCcd ? KIND_CCD : KIND_DSLR, advancedFlatBias) {}
    ~PlansOf() override { FreeCopies(); }

    // Appends to the working lists without clearing them, so it expects a model just created or
    // emptied by Discard or a commit.
    void CopyFrom(const CConfiguration& live, const void* livePlan) override
    {
        for (int type = PLAN_LIGHT; type <= PLAN_FOCUS; ++type) {
            const List& source = LiveList(live, type);
            for (INT_PTR i = 0; i < source.GetSize(); ++i) {
                TPlan* copy = new TPlan;
                copy->CopyFrom(*source[i]);
                m_Lists[type - 1].Add(copy);
                // The match is by address, not by name, so two plans with the same name are told
                // apart.
                if (source[i] == livePlan)
                    m_pInitial = copy;
            }
        }
    }

    void* InitialPlan() const override { return m_pInitial; }

    std::vector<CChooserRow> ChooserRows() override
    {
        std::vector<CChooserRow> rows;
        for (int type = PLAN_LIGHT; type <= PLAN_FOCUS; ++type) {
            List& list = m_Lists[type - 1];
            // Sorts the working list itself, so this is also the order in which CommitCopies fills
            // the live list. Only pointers move: plan handles stay valid across a sort, list
            // indexes do not.
            if (list.GetSize() > 1)
                qsort(list.GetData(), static_cast<size_t>(list.GetSize()), sizeof(TPlan*), Compare());
            const Category& category = kCategories[type - 1];
            // Header and "Add New" rows carry a null handle. ChoosePlan ignores it, so the caller
            // has to tell an "Add New" row by its kind and call NewPlan.
            rows.push_back({CChooserRow::Header, type, category.header, nullptr});
            rows.push_back({CChooserRow::AddNew, type, category.addRow, nullptr});
            for (INT_PTR i = 0; i < list.GetSize(); ++i)
                rows.push_back({CChooserRow::Plan, type, list[i]->m_Name, list[i]});
        }
        return rows;
    }

    void ChoosePlan(void* plan) override
    {
        // The handle is looked up before it is used, so null or an address not in the lists leaves
        // the current choice as it was.
        TPlan* chosen = Find(plan);
        if (!chosen)
            return;
        m_pChosen = chosen;
        // Must be set before ShowFirstRow, because ExposureEnabled reads it to decide whether the
        // exposure text is shown.
        m_PlanType = chosen->m_PlanType;
        m_DontDitherEnabled = m_PlanType == PLAN_LIGHT;
        // For types other than light the box shows unchecked whatever the plan holds; the plan's
        // own flag is not changed by this.
        m_DontDitherChecked = m_DontDitherEnabled && chosen->m_DontDither != 0;
        ShowFirstRow();
    }

    void NewPlan(int type) override
    {
        // Type minus one indexes both kCategories and m_Lists, so a type outside 1 to 5 must stop
        // here.
        if (type < PLAN_LIGHT || type > PLAN_FOCUS)
            return;
        TPlan* plan = new TPlan;
        plan->m_Name = kCategories[type - 1].newName;
        plan->m_PlanType = type;
        m_Lists[type - 1].Add(plan);
        m_pChosen = plan;
        m_PlanType = type;
        // A new light plan starts with dithering; other types leave the box as it stands.
        if (type == PLAN_LIGHT) {
            m_DontDitherEnabled = true;
            m_DontDitherChecked = false;
        }
        // The new plan has no steps, so no row is shown and the field texts stay. The next
        // UpdateRow then turns them into its first step.
        ShowFirstRow();
    }

    void RenameChosen(const CString& name) override
    {
        if (TPlan* plan = ChosenPlan()) {
            plan->m_Name = name;
            // Goes back to the first step and reloads the fields from it, so texts typed but not
            // stored in a step are replaced.
            ShowFirstRow();
        }
    }

    void CloneChosen() override
    {
        TPlan* source = ChosenPlan();
        if (!source)
            return;
        TPlan* clone = new TPlan;
        clone->CopyFrom(*source);
        clone->m_Name = source->m_Name + " (Clone)";
        // The clone joins the list of its source's type, so m_PlanType and the dither box already
        // fit it and are not set again.
        ListOf(source->m_PlanType).Add(clone);
        m_pChosen = clone;
        ShowFirstRow();
    }

    void DeleteChosen() override
    {
        TPlan* plan = ChosenPlan();
        if (!plan)
            return;
        List& list = ListOf(plan->m_PlanType);
        for (INT_PTR i = 0; i < list.GetSize(); ++i) {
            if (list[i] == plan) {
                // The pointer leaves the list before the plan is freed, so that FreeCopies does
                // not delete it a second time.
                list.RemoveAt(i);
                break;
            }
        }
        delete plan;
        m_pChosen = nullptr;
        m_Row = -1;
        // The box keeps its state; every field is emptied and the filter chooser goes back to its first row.
        const int quality = m_Fields.m_ChoiceRow;
        // A fresh CStepFields has the chooser on -1. The DSLR quality row was saved above for this
        // reason and is put back; the filter chooser gets row 0.
        m_Fields = CStepFields();
        m_Fields.m_ChoiceRow = kCcd ? 0 : quality;
    }

    void SetDontDither(bool on) override
    {
        m_DontDitherChecked = on;
        if (TPlan* plan = ChosenPlan())
            plan->m_DontDither = on ? 1 : 0;
    }

    CString ChosenName() const override { return ChosenPlan() ? ChosenPlan()->m_Name : CString(); }

    int StepCount() const override
    {
        return ChosenPlan() ? static_cast<int>(ChosenPlan()->m_Steps.GetSize()) : 0;
    }

    // Needs a chosen plan and a row below StepCount; neither is checked. The cells are order,
    // exposure, ISO or binning, pause, count, and quality or filter.
    RowTexts StepRow(int row) const override
    {
        const TStep& step = *ChosenPlan()->m_Steps.GetAt(row);
        RowTexts texts;
        texts[0] = Number(step.m_Order);
        texts[1] = step.m_Exp;
        // ExposureEnabled is false only for DSLR flat and bias plans, so "AV" marks a flat and "F"
        // a bias.
        if (!kCcd && !ExposureEnabled())
            texts[1] = m_PlanType == PLAN_FLAT ? "AV" : "F";
        texts[3] = PauseText(step.m_Pause);
        texts[4] = Number(step.m_Count);
        if constexpr (kCcd) {
            texts[2] = step.m_Bin;
            // Filters are stored from 0 and listed from 1: a stored 0 reads "1", and -1 reads
            // "NoCh".
            texts[5] = step.m_Filter == -1 ? CString("NoCh") : Number(step.m_Filter + 1);
        } else {
            texts[2] = Number(step.m_ISO);
            // Ids outside 1 to 7 leave the cell empty and keep the label index in range; id 5
            // takes index 4, "Raw".
            if (step.m_Quality >= 1 && step.m_Quality <= kQualityCount)
                texts[5] = kImageQualityLabels[step.m_Quality - 1];
        }
        return texts;
    }

    void DeleteRow() override
    {
        TPlan* plan = ChosenPlan();
        if (!plan || m_Row < 0 || m_Row >= plan->m_Steps.GetSize())
            return;
        // Closes the gap in the numbering before the step goes: with orders 1, 2, 3, 4 and row 1
        // deleted, the last two become 2 and 3.
        for (INT_PTR i = m_Row + 1; i < plan->m_Steps.GetSize(); ++i)
            --plan->m_Steps[i]->m_Order;
        delete plan->m_Steps[m_Row];
        plan->m_Steps.RemoveAt(m_Row);
        const int last = static_cast<int>(plan->m_Steps.GetSize()) - 1;
        // Shows the step that moved into the gap, or the new last one. Of three steps, deleting
        // row 2 shows row 1; deleting a sole step gives -1 and the fields keep their texts.
        ShowRow(m_Row > last ? last : m_Row);
    }

    void RowUp() override
    {
        TPlan* plan = ChosenPlan();
        if (plan && m_Row >= 1 && m_Row < plan->m_Steps.GetSize()) {
            // The step objects stay in place and exchange their data. The mark then follows the
            // moved step, so the fields still belong to the shown row and are not reloaded.
            SwapContents(*plan->m_Steps[m_Row], *plan->m_Steps[m_Row - 1]);
            --m_Row;
        }
    }

    void RowDown() override
    {
        TPlan* plan = ChosenPlan();
        if (plan && m_Row >= 0 && m_Row + 1 < plan->m_Steps.GetSize()) {
            SwapContents(*plan->m_Steps[m_Row], *plan->m_Steps[m_Row + 1]);
            ++m_Row;
        }
    }

    void Discard() override { FreeCopies(); }

protected:
    // UpdateRow calls this only with a chosen plan and a shown row. Order number, plan type and
    // owner of the step stay as they are.
    void StoreFields(int row) override { TakeFields(*ChosenPlan()->m_Steps[row]); }

    void InsertStepAfter(int row) override
    {
        TPlan* plan = ChosenPlan();
        TStep* step = nullptr;
        int index = 0;
        if (plan->m_Steps.IsEmpty()) {
            // There is no step to copy from, so the order, type and owner are set here and
            // TakeFields supplies the rest.
            step = new TStep();
            step->m_Order = 1;
            step->m_PlanType = plan->m_PlanType;
            step->m_pPlan = plan;
        } else {
            // Without a shown row the new step follows the last one.
            const int after = row < 0 ? static_cast<int>(plan->m_Steps.GetSize()) - 1 : row;
            // Copying the neighbour brings along the owner, the plan type and whatever else the
            // fields do not cover; TakeFields then overwrites what they do.
            step = new TStep(*plan->m_Steps[after]);
            ++step->m_Order;
            index = after + 1;
        }
        TakeFields(*step);
        if constexpr (!kCcd)
            step->m_Filter = -1;
        plan->m_Steps.InsertAt(index, step);
        // Renumbers the steps behind the new one by their distance from it. With orders 1, 2, 3
        // and an insertion after row 0, the new step has 2 and the others become 3 and 4.
        for (INT_PTR i = index + 1; i < plan->m_Steps.GetSize(); ++i)
            plan->m_Steps[i]->m_Order = step->m_Order + static_cast<int>(i - index);
        ShowRow(index);
    }

    void* CommitCopies(CConfiguration& live) override
    {
        live.ClearPlans(m_Kind);
        void* chosen = nullptr;
        for (int type = PLAN_LIGHT; type <= PLAN_FOCUS; ++type) {
            List& list = m_Lists[type - 1];
            for (INT_PTR i = 0; i < list.GetSize(); ++i) {
                // The live list gets copies of its own because FreeCopies below deletes the
                // working plans. The chosen plan must be matched before that call, which also
                // clears m_pChosen.
                TPlan* copy = new TPlan;
                copy->CopyFrom(*list[i]);
                LiveList(live, type).Add(copy);
                if (list[i] == m_pChosen)
                    chosen = copy;
            }
        }
        FreeCopies();
        return chosen;
    }

    void ShowRow(int row) override
    {
        // A row past the end counts as no row. The early return then leaves the field texts alone,
        // which lets them become a new step later.
        m_Row = row < StepCount() ? row : -1;
        if (m_Row < 0)
            return;
        const TStep& step = *ChosenPlan()->m_Steps.GetAt(m_Row);
        m_Fields.m_Exposure = ExposureEnabled() ? step.m_Exp : CString();
        m_Fields.m_Pause = PauseFieldText(step.m_Pause);
        m_Fields.m_Count = Number(step.m_Count);
        m_Fields.m_Script = step.m_RunCommand;
        m_Fields.m_Wait = step.m_WaitCommand != 0;
        if constexpr (kCcd) {
            m_Fields.m_IsoOrBin = step.m_Bin;
            // Stored -1 gives row 1, "No Change", and stored 11 gives row 13; TakeFields reverses
            // this. Values outside give -1, which Validate refuses until a row is chosen.
            const int filterRow = step.m_Filter + 2;
            m_Fields.m_ChoiceRow = filterRow >= 1 && filterRow < kFilterRows ? filterRow : -1;
        } else {
            m_Fields.m_IsoOrBin = Number(step.m_ISO);
            m_Fields.m_ChoiceRow = step.m_Quality >= 1 && step.m_Quality <= kQualityCount ? step.m_Quality : -1;
        }
    }

private:
    static auto Compare() { return kCcd ? ComparePlanNamesCCD : ComparePlanNames; }

    // TConfiguration is deduced as const in CopyFrom and as non-const in CommitCopies, so one
    // function serves reading and writing.
    template <class TConfiguration>
    static auto& LiveList(TConfiguration& live, int type)
    {
        if constexpr (kCcd)
            return *live.CCDPlanList(type);
        else
            return *live.PlanList(type);
    }

    // A type outside 1 to 5 falls back to the light list, which keeps the index within the array.
    List& ListOf(int type) { return m_Lists[(type >= PLAN_LIGHT && type <= PLAN_FOCUS ? type : PLAN_LIGHT) - 1]; }

    TPlan* ChosenPlan() const { return static_cast<TPlan*>(m_pChosen); }

    TPlan* Find(void* handle)
    {
        for (List& list : m_Lists)
            for (INT_PTR i = 0; i < list.GetSize(); ++i)
                if (list[i] == handle)
                    return list[i];
        return nullptr;
    }

    // The step data moves; each position keeps its order number.
    static void SwapContents(TStep& a, TStep& b)
    {
        // Exchanging the orders first makes the full exchange below put them back. With a at 2 and
        // b at 1, a ends with b's data and order 2, b with a's data and order 1.
        std::swap(a.m_Order, b.m_Order);
        TStep held = a;
        a = b;
        b = held;
    }

    void TakeFields(TStep& step) const
    {
        if (ExposureEnabled()) {
            step.m_Exp = m_Fields.m_Exposure;
            step.m_ExpSeconds = ExposureSeconds(m_Fields.m_Exposure);
        } else {
            // Clears an exposure that a copied step may have brought along, so text and seconds
            // agree.
            step.m_Exp = "";
            step.m_ExpSeconds = 0;
        }
        step.m_Pause = atof(m_Fields.m_Pause);
        step.m_Count = atoi(m_Fields.m_Count);
        step.m_RunCommand = m_Fields.m_Script;
        step.m_WaitCommand = m_Fields.m_Wait ? 1 : 0;
        if constexpr (kCcd) {
            step.m_Bin = m_Fields.m_IsoOrBin;
            // The header and "No Change" both mean no change.
            step.m_Filter = (m_Fields.m_ChoiceRow > 1 ? m_Fields.m_ChoiceRow - 1 : 0) - 1;
        } else {
            step.m_ISO = atoi(m_Fields.m_IsoOrBin);
            // The chooser row is the quality id itself; Validate has limited it to 1 to 7.
            step.m_Quality = m_Fields.m_ChoiceRow;
        }
    }

    // Emptying the lists and clearing the handles makes a repeated call harmless, as when the
    // destructor runs after Discard or a commit.
    void FreeCopies()
    {
        for (List& list : m_Lists) {
            for (INT_PTR i = 0; i < list.GetSize(); ++i)
                delete list[i];
            list.RemoveAll();
        }
        m_pChosen = nullptr;
        m_pInitial = nullptr;
        m_Row = -1;
    }

    // Indexed by plan type minus one; the lists own their plans.
    List m_Lists[5];
    TPlan* m_pInitial = nullptr;
};

CString Trimmed(const CString& text)
{
    CString trimmed = text;
    trimmed.Trim();
    return trimmed;
}

}  // namespace

std::unique_ptr<CPlansEditorModel> CPlansEditorModel::Create(int kind, bool advancedFlatBias)
{
    if (kind == KIND_CCD)
        return std::make_unique<PlansOf<CPlanCCD, CPlanStepCCD>>(advancedFlatBias);
    return std::make_unique<PlansOf<CPlan, CPlanStep>>(advancedFlatBias);
}

bool CPlansEditorModel::ExposureEnabled() const
{
    // Before the first choice m_PlanType is 0, neither flat nor bias, so the field counts as
    // enabled.
    return IsCcd() || m_AdvancedFlatBias || (m_PlanType != PLAN_FLAT && m_PlanType != PLAN_BIAS);
}

void CPlansEditorModel::ShowFirstRow()
{
    ShowRow(StepCount() > 0 ? 0 : -1);
}

// Trimmed and normalised texts stay in the caller's fields even when a later field is refused.
CPlansEditorModel::Field CPlansEditorModel::Validate(CStepFields& fields) const
{
    fields.m_Exposure = Trimmed(fields.m_Exposure);
    // A seconds mark goes too: 30" becomes 30.
    fields.m_Exposure.Trim('"');
    if (ExposureEnabled()) {
        const CString& exposure = fields.m_Exposure;
        const int slash = exposure.Find('/');
        // Refuses "/100", "1/" and "1/0". The zero test keeps ExposureSeconds from dividing by
        // zero; since atoi drops fractions, "1/0.5" is refused as well.
        if (exposure.IsEmpty() || exposure[0] == '/' || exposure[exposure.GetLength() - 1] == '/' ||
            (slash >= 0 && atoi(exposure.Mid(slash + 1)) == 0))
            return Field::Exposure;
    }
    fields.m_IsoOrBin = Trimmed(fields.m_IsoOrBin);
    if (IsCcd())
        fields.m_IsoOrBin = NormaliseBin(fields.m_IsoOrBin);
    else if (fields.m_IsoOrBin.IsEmpty() || atoi(fields.m_IsoOrBin) == 0)
        return Field::IsoOrBin;
    fields.m_Pause = Trimmed(fields.m_Pause);
    // Only an empty text is refused, because a pause of 0 is allowed.
    if (fields.m_Pause.IsEmpty())
        return Field::Pause;
    fields.m_Count = Trimmed(fields.m_Count);
    if (fields.m_Count.IsEmpty() || atoi(fields.m_Count) == 0)
        return Field::Count;
    // The quality chooser's header carries no quality: it counts as no row.
    const int firstRow = IsCcd() ? 0 : 1;
    const int lastRow = IsCcd() ? kFilterRows - 1 : kQualityCount;
    if (fields.m_ChoiceRow < firstRow || fields.m_ChoiceRow > lastRow)
        return Field::Chooser;
    return Field::None;
}

CPlansEditorModel::Field CPlansEditorModel::UpdateRow()
{
    const Field refused = Validate(m_Fields);
    // With valid fields but no chosen plan nothing is stored and the result is still None, so None
    // does not prove that a step changed.
    if (refused != Field::None || !m_pChosen)
        return refused;
    if (m_Row < 0)
        InsertStepAfter(-1);
    else
        StoreFields(m_Row);
    return Field::None;
}

CPlansEditorModel::Field CPlansEditorModel::AddRow()
{
    const Field refused = Validate(m_Fields);
    if (refused != Field::None || !m_pChosen)
        return refused;
    InsertStepAfter(m_Row);
    return Field::None;
}

void* CPlansEditorModel::CommitOnOk(CConfiguration& live, Field& refused)
{
    refused = Field::None;
    // The fields stand enabled beside the chosen plan whatever row they came from, so what they show
    // is what OK stores.
    if (m_pChosen)
        refused = UpdateRow();
    // Runs even after a refusal: only the field texts are left out, and the other edits of the
    // plans are still committed. It has to come last because it frees the working plans.
    return CommitCopies(live);
}

CString CPlansEditorModel::NormaliseBin(const CString& text)
{
    if (text.IsEmpty())
        return "1x1";
    const int x = text.Find('x');
    if (x < 0)
        return text + "x" + text;
    const CString before = text.Left(x);
    const CString after = text.Mid(x + 1);
    if (before.IsEmpty() && !after.IsEmpty())
        return after + "x" + after;
    if (after.IsEmpty() && !before.IsEmpty())
        return before + "x" + before;
    return text;
}

double CPlansEditorModel::ExposureSeconds(const CString& text)
{
    const int slash = text.Find('/');
    if (slash < 0)
        return atof(text);
    // "1/100" splits at index 1 into 1 and 100. The divisor is not checked here; the model's own
    // calls come after Validate.
    return atof(text.Left(slash)) / atof(text.Mid(slash + 1));
}

CString CPlansEditorModel::PauseText(double pause)
{
    CString text;
    // One decimal is shown only when there is a fraction, so 2.04 reads "2.0" and 3 reads "3".
    if (pause - std::trunc(pause) > 0)
        text.Format("%.1f", pause);
    else
        text.Format("%d", static_cast<int>(pause));
    return text;
}

CString CPlansEditorModel::PauseFieldText(double pause)
{
    CString text;
    // Both formats take a double, so one argument fits either choice. TakeFields reads this text
    // back, so one decimal is the precision an update keeps.
    text.Format(pause - std::trunc(pause) > 0 ? "%.1f" : "%.0f", pause);
    return text;
}
