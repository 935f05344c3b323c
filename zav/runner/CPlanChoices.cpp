/*
 * Translates between what the panel shows and what the camera and the plans hold: a chosen row
 * becomes an action value, and plans and steps become list rows, cells and a log line. No state is
 * kept between calls, but building plan rows sorts the configuration's lists and a duration line
 * recomputes the plan's totals. The rows point at the configuration's own plans, so they hold only
 * as long as those plans do.
 */
#include "CPlanChoices.h"

#include "CConfiguration.h"
#include "CPlan.h"
#include "CPlanCCD.h"
#include "CPlanStepCCD.h"
#include "CameraTables.h"

#include <cmath>
#include <cstdlib>

namespace {
const CPlanChoices::SettingChoice kSettingChoices[] = {
    {10010, "set_Tv", "Exp: "},
    {10011, "set_ISOSpeed", "ISO: "},
    {10029, "set_ImageQuality", "Qlty: "},
    {10043, "set_WhiteBalance", "White Balance: "},
    {10059, "set_Av", "AV: "},
};
// Indexed by plan type minus 1, so the order must follow the types 1 to 5.
const char* const kPlanHeadings[] = {"LIGHT PLANS", "DARK FRAME PLANS", "FLAT FRAME PLANS", "BIAS FRAME PLANS",
                                     "FOCUSING PLANS"};
// Must stay equal to the id of the set_ImageQuality entry above, or the quality's row index would
// go out as if it were a camera code.
constexpr UINT kQualityId = 10029;
}  // namespace

const CPlanChoices::SettingChoice* CPlanChoices::FindSettingChoice(UINT id)
{
    for (const SettingChoice& choice : kSettingChoices)
        if (choice.id == id)
            return &choice;
    return nullptr;
}

bool CPlanChoices::ActionValue(UINT id, LONG_PTR rowData, bool legacyBody, uint32_t& value)
{
    // A heading row carries -1: it chooses nothing, and 0xFFFFFFFF must never reach the camera.
    if (rowData == -1)
        return false;
    if (id != kQualityId) {
        value = static_cast<uint32_t>(rowData);
        return true;
    }
    // For the quality the row data is an index into the table, so it is checked against the
    // table's size before the lookup.
    if (rowData < 0 || rowData >= kImageQualityRows)
        return false;
    value = ImageQualityCode(static_cast<int>(rowData), legacyBody);
    // The table can hold 0xFFFFFFFF for a row. The result is then false, although `value` has been
    // overwritten, so callers must test the result first.
    return value != 0xFFFFFFFFu;
}

namespace {
// Every type has its heading, an empty one too, so that the list always shows the same five groups.
template <class TRow, class TList>
std::vector<TRow> RowsUnderHeadings(TList* (CConfiguration::*listOf)(int), CConfiguration& configuration)
{
    std::vector<TRow> rows;
    for (int type = 1; type <= 5; ++type) {
        rows.push_back({kPlanHeadings[type - 1], nullptr});
        const TList* list = (configuration.*listOf)(type);
        // A null list adds no plans and leaves its heading standing alone.
        for (int i = 0; list && i < list->GetSize(); ++i)
            rows.push_back({list->GetAt(i)->m_Name.GetString(), list->GetAt(i)});
    }
    return rows;
}

template <class TPlan>
CString DurationLineOf(TPlan& plan, int overheadSeconds, bool withLightTotal)
{
    // The totals must be computed first, because the line prints the fields this call fills in. A
    // total of 90 seconds reads "90s (1.5min)".
    plan.ComputeTotals(overheadSeconds);
    CString line;
    if (withLightTotal && plan.m_PlanType == 1)
        line.Format("Plan expected duration : %ds (%.1fmin) in %d exposures [Total light %ds (%.1fmin)]",
                    plan.m_TotalSeconds, plan.m_TotalSeconds / 60.0, plan.m_TotalFrames, plan.m_LightSeconds,
                    plan.m_LightSeconds / 60.0);
    else
        line.Format("Plan expected duration : %ds (%.1fmin) in %d exposures", plan.m_TotalSeconds,
                    plan.m_TotalSeconds / 60.0, plan.m_TotalFrames);
    return line;
}
}  // namespace

std::vector<CPlanChoices::PlanRow> CPlanChoices::PlanRows(CConfiguration& configuration)
{
    configuration.SortPlans(-1, KIND_DSLR);
    return RowsUnderHeadings<PlanRow, CPlanList>(&CConfiguration::PlanList, configuration);
}

std::vector<CPlanChoices::PlanRowCCD> CPlanChoices::PlanRowsCCD(CConfiguration& configuration)
{
    configuration.SortPlans(-1, KIND_BOTH);
    return RowsUnderHeadings<PlanRowCCD, CPlanCCDList>(&CConfiguration::CCDPlanList, configuration);
}

namespace {
// A pause with a fraction shows one decimal, a whole pause none.
CString PauseCell(double pause)
{
    CString cell;
    double whole = 0;
    // 2.5 has the fraction 0.5 and shows "2.5"; 3.0 has none and shows "3".
    if (std::modf(pause, &whole) != 0.0)
        cell.Format("%.1f", pause);
    else
        cell.Format("%d", static_cast<int>(whole));
    return cell;
}
}  // namespace

std::array<CString, 6> CPlanChoices::StepCellsCCD(const CPlanStepCCD& step)
{
    std::array<CString, 6> cells;
    cells[0].Format("%d", step.m_Order);
    cells[1] = step.m_Exp;
    cells[2] = step.m_Bin;
    cells[3] = PauseCell(step.m_Pause);
    cells[4].Format("%d", step.m_Count);
    // The slot is stored from 0 and shown from 1, so slot 0 reads "1"; -1 leaves the wheel where
    // it is.
    if (step.m_Filter == -1)
        cells[5] = "NoCh";
    else
        cells[5].Format("%d", step.m_Filter + 1);
    return cells;
}

std::array<CString, 6> CPlanChoices::StepCells(const CPlanStep& step, int planType, bool advancedFlatBias)
{
    std::array<CString, 6> cells;
    cells[0].Format("%d", step.m_Order);
    cells[1] = step.m_Exp;
    // Without the advanced option, flat and bias steps show a fixed mark in place of the exposure
    // stored in the step.
    if (!advancedFlatBias && planType == 3)
        cells[1] = "AV";
    else if (!advancedFlatBias && planType == 4)
        cells[1] = "F";
    cells[2].Format("%d", step.m_ISO);
    cells[3] = PauseCell(step.m_Pause);
    cells[4].Format("%d", step.m_Count);
    // The stored quality counts from 1, so 1 takes the label at index 0. A value outside the table
    // leaves the cell empty.
    if (step.m_Quality >= 1 && step.m_Quality <= kImageQualityRows)
        cells[5] = ImageQualityTable[step.m_Quality - 1].label;
    return cells;
}

CString CPlanChoices::DurationLine(CPlan& plan, int antiVibrationSeconds, bool withLightTotal)
{
    // Only the size of the pause counts here: -3 and 3 give the same totals.
    return DurationLineOf(plan, std::abs(antiVibrationSeconds), withLightTotal);
}

CString CPlanChoices::DurationLine(CPlanCCD& plan)
{
    return DurationLineOf(plan, 0, true);
}
