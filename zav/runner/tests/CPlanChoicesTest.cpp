/*
 * Checks the helpers that turn a chosen row into a camera value, and plans into list rows, step
 * cells and a duration line. They are called without an object and work on what the caller passes
 * in, so each test builds its plan, step or configuration in memory and compares the resulting
 * text or value. Rows and cells are joined into plain strings first, so that one comparison covers
 * both content and order.
 */
#include <gtest/gtest.h>

#include "CConfiguration.h"
#include "CPlan.h"
#include "CPlanCCD.h"
#include "CPlanChoices.h"
#include "CPlanStepCCD.h"
#include "RunnerFakes.h"

TEST(CPlanChoices, SettingChoicesFireTheRowDataAndHeadingsFireNothing)
{
    const CPlanChoices::SettingChoice* iso = CPlanChoices::FindSettingChoice(10011);
    ASSERT_NE(iso, nullptr);
    EXPECT_STREQ(iso->action, "set_ISOSpeed");
    EXPECT_STREQ(iso->caption, "ISO: ");
    EXPECT_EQ(CPlanChoices::FindSettingChoice(10017), nullptr);
    uint32_t value = 0;
    EXPECT_TRUE(CPlanChoices::ActionValue(10010, 0x6D, false, value));
    EXPECT_EQ(value, 0x6Du);
    EXPECT_FALSE(CPlanChoices::ActionValue(10010, -1, false, value)) << "a heading row";
    // For 10010 the row data is the value itself, but for 10029 it is a table index. Index 4 gives
    // 0x0064FF0F, or 0x00240000 when the flag asks for the legacy code.
    EXPECT_TRUE(CPlanChoices::ActionValue(10029, 4, false, value));
    EXPECT_EQ(value, 0x0064FF0Fu);
    EXPECT_TRUE(CPlanChoices::ActionValue(10029, 4, true, value));
    EXPECT_EQ(value, 0x00240000u);
    // An index can be valid in one table and have no legacy code, so callers must check the result
    // before using the value.
    EXPECT_FALSE(CPlanChoices::ActionValue(10029, 6, true, value)) << "R2L does not exist on legacy bodies";
}

TEST(CPlanChoices, StepCells)
{
    struct Case {
        const char* exp;
        double pause;
        int quality;
        int planType;
        bool advanced;
        const char* cells;
    };
    // Quality counts from 1 here, one more than the table index: 5 is Raw, which is index 4. Plan
    // type 3 shows AV instead of the stored exposure unless advanced is set, and type 4 shows F. A
    // whole pause prints without decimals.
    const Case cases[] = {
        {"1/100", 2.5, 1, 1, false, "3|1/100|800|2.5|4|R+L"},
        {"30", 3, 5, 1, false, "3|30|800|3|4|Raw"},
        {"1/100", 0, 2, 3, false, "3|AV|800|0|4|L"},
        {"1/100", 0, 2, 3, true, "3|1/100|800|0|4|L"},
        {"1/4000", 0, 7, 4, false, "3|F|800|0|4|R2L"},
    };
    for (const Case& c : cases) {
        CPlanStep step{};
        step.m_Order = 3;
        step.m_Exp = c.exp;
        step.m_ISO = 800;
        step.m_Pause = c.pause;
        step.m_Count = 4;
        step.m_Quality = c.quality;
        std::string joined;
        // The separator depends on the text so far and not on the cell's position, so an empty
        // first cell would leave no mark.
        for (const CString& cell : CPlanChoices::StepCells(step, c.planType, c.advanced))
            joined += std::string(joined.empty() ? "" : "|") + cell.GetString();
        EXPECT_EQ(joined, c.cells);
    }
}

TEST(CPlanChoices, PlanRowsAreSortedUnderTheirHeadings)
{
    CConfiguration configuration;
    auto add = [&](int type, const char* name) {
        CPlan* plan = new CPlan;
        plan->m_Name = name;
        plan->m_PlanType = type;
        configuration.PlanList(type)->Add(plan);
        return plan;
    };
    // Added in reverse, so that insertion order cannot pass for sorting.
    add(1, "zeta");
    CPlan* alpha = add(1, "Alpha");
    add(3, "flat");
    std::vector<std::string> texts;
    // A heading is a row whose plan is null; the "#" makes that visible in the compared text.
    for (const CPlanChoices::PlanRow& row : CPlanChoices::PlanRows(configuration))
        texts.push_back((row.plan ? "" : "#") + row.text);
    EXPECT_EQ(texts, (std::vector<std::string>{"#LIGHT PLANS", "Alpha", "zeta", "#DARK FRAME PLANS",
                                               "#FLAT FRAME PLANS", "flat", "#BIAS FRAME PLANS", "#FOCUSING PLANS"}));
    // Row 0 is the heading, so row 1 is the first plan, and it points to the added object itself
    // rather than a copy.
    EXPECT_EQ(CPlanChoices::PlanRows(configuration)[1].plan, alpha);
}

TEST(CPlanChoices, CcdPlanRowsHaveEveryHeadingAndSortedNames)
{
    CConfiguration configuration;
    auto add = [&](int type, const char* name) {
        CPlanCCD* plan = new CPlanCCD;
        plan->m_Name = name;
        plan->m_PlanType = type;
        configuration.CCDPlanList(type)->Add(plan);
        return plan;
    };
    add(1, "m 42");
    CPlanCCD* first = add(1, "Andromeda");
    add(5, "focus");
    // This goes into the other camera kind's list of type 2, so a mix-up would show "b" as an
    // extra row.
    CPlan* dslr = new CPlan;
    dslr->m_Name = "b";
    configuration.PlanList(2)->Add(dslr);
    std::vector<std::string> texts;
    for (const CPlanChoices::PlanRowCCD& row : CPlanChoices::PlanRowsCCD(configuration))
        texts.push_back((row.plan ? "" : "#") + row.text);
    EXPECT_EQ(texts, (std::vector<std::string>{"#LIGHT PLANS", "Andromeda", "m 42", "#DARK FRAME PLANS",
                                               "#FLAT FRAME PLANS", "#BIAS FRAME PLANS", "#FOCUSING PLANS",
                                               "focus"}))
        << "the DSLR's plans stay out of the CCD list";
    EXPECT_EQ(CPlanChoices::PlanRowsCCD(configuration)[1].plan, first);
}

TEST(CPlanChoices, DurationLineCountsTheAntiVibrationPause)
{
    FakeRunnerHost host;
    host.AddStep("30", 30, 800, 2);
    // Searching backwards from position 0 can match only at the start, so this tests for a prefix.
    EXPECT_EQ(std::string(CPlanChoices::DurationLine(host.plan, 0, true).GetString()).rfind(
                  "Plan expected duration : ", 0),
              0u);
    const CString withPause = CPlanChoices::DurationLine(host.plan, -5, false);
    EXPECT_EQ(host.plan.m_TotalFrames, 2);
    EXPECT_EQ(std::string(withPause.GetString()).find("[Total light"), std::string::npos);
    CString expected;
    expected.Format("Plan expected duration : %ds (%.1fmin) in 2 exposures", host.plan.m_TotalSeconds,
                    host.plan.m_TotalSeconds / 60.0);
    EXPECT_EQ(withPause, expected);
    // Two frames of 30 s make 60 s of light, which is 1.0 min.
    EXPECT_NE(std::string(CPlanChoices::DurationLine(host.plan, 0, true).GetString()).find("[Total light 60s (1.0min)]"),
              std::string::npos);
}

TEST(CPlanChoices, CcdStepCellsShowBinningAndTheFilterSlot)
{
    CPlanStepCCD step{};
    step.m_Order = 2;
    step.m_Exp = "30";
    step.m_Bin = "2x2";
    step.m_Pause = 1.5;
    step.m_Count = 5;
    step.m_Filter = -1;
    // Captures the step by reference, so the second call sees the changed filter and pause.
    auto joined = [&step] {
        std::string text;
        for (const CString& cell : CPlanChoices::StepCellsCCD(step))
            text += std::string(text.empty() ? "" : "|") + cell.GetString();
        return text;
    };
    // Filter -1 means no change of filter and shows as NoCh; slots are stored from 0 but shown
    // from 1, so slot 0 reads "1" below.
    EXPECT_EQ(joined(), "2|30|2x2|1.5|5|NoCh");
    step.m_Filter = 0;
    step.m_Pause = 4;
    EXPECT_EQ(joined(), "2|30|2x2|4|5|1");
}
