/*
 * Checks the time totals, download mean and copying of plans, then the defaults, sorting and
 * clearing of the configuration's plan lists. Plans are built in memory, without files or windows.
 * A frame costs its exposure plus its pause, the mean download time and the extra seconds given to
 * ComputeTotals. UpdateRemaining carries the mean and its sample count from one call to the next,
 * so the order of calls inside a test matters.
 */
#include "CConfiguration.h"
#include "CConfigurationReader.h"

#include <gtest/gtest.h>

#include <climits>
#include <initializer_list>
#include <memory>

namespace {
struct StepShape {
    int count;
    const char* exp;
    double pause;
};

// A plan of `type` with one step per shape, built the way the file reader builds it.
template <class TPlan = CPlan>
std::unique_ptr<TPlan> Plan(int type, std::initializer_list<StepShape> steps, const char* name = "plan")
{
    auto plan = std::make_unique<TPlan>();
    plan->m_Name = name;
    plan->m_PlanType = type;
    int order = 0;
    for (const StepShape& shape : steps) {
        // The step type is taken from the plan's own array, so a CPlanCCD gets CCD steps from the
        // same code.
        auto* step = new typename std::remove_pointer_t<decltype(plan->m_Steps.GetAt(0))>();
        step->m_Order = ++order;
        step->m_Exp = shape.exp;
        // Uses the reader's own conversion, so "1/100" gives the same number of seconds as a step
        // loaded from a file.
        step->m_ExpSeconds = CConfigurationReader::ExposureSeconds(shape.exp);
        step->m_Pause = shape.pause;
        step->m_Count = shape.count;
        step->m_PlanType = type;
        step->m_Filter = -1;
        step->m_WaitCommand = 0;
        step->m_pPlan = plan.get();
        plan->m_Steps.Add(step);
    }
    return plan;
}
}  // namespace

TEST(CPlan, TotalsOfAMixedLightPlan)
{
    // 10 x 30 s is 300 s of light, and 5 x 1/100 s adds nothing in whole seconds. With the initial
    // download time of 5 s the overhead is (2 + 5) * 10 + (0 + 5) * 5 = 95, hence 395.
    auto plan = Plan(PLAN_LIGHT, {{10, "30", 2}, {5, "1/100", 0}});
    plan->ComputeTotals(0);
    EXPECT_EQ(plan->m_TotalFrames, 15);
    EXPECT_EQ(plan->m_LightSeconds, 300);
    EXPECT_EQ(plan->m_MeanDownload, 5);
    EXPECT_EQ(plan->m_TotalSeconds, 395);
    EXPECT_TRUE(plan->HasMixedExposures());

    plan->ComputeTotals(3);
    EXPECT_EQ(plan->m_TotalSeconds, 300 + (2 + 5 + 3) * 10 + (0 + 5 + 3) * 5);
}

TEST(CPlan, DarkPlanHasNoLightSecondsAndEmptyPlanNothing)
{
    // The 300 s of dark exposure count towards the total time but not as light.
    auto dark = Plan(PLAN_DARK, {{10, "30", 0}});
    dark->ComputeTotals(0);
    EXPECT_EQ(dark->m_LightSeconds, 0);
    EXPECT_EQ(dark->m_TotalSeconds, 300 + 5 * 10);

    auto empty = Plan(PLAN_LIGHT, {});
    empty->m_MeanDownload = 7;
    empty->ComputeTotals(2);
    EXPECT_EQ(empty->m_TotalFrames, 0);
    EXPECT_EQ(empty->m_TotalSeconds, 0);
    // With no steps, index 0 isn't treated as an error, and the measured 9 is ignored: the mean
    // stays at 7.
    empty->UpdateRemaining(0, 0, 0, 9, false);
    EXPECT_EQ(empty->m_RemainingExposure, 0);
    EXPECT_EQ(empty->m_RemainingOverhead, 0);
    EXPECT_EQ(empty->m_MeanDownload, 7);
    EXPECT_FALSE(empty->HasMixedExposures());
}

TEST(CPlan, FirstMeasurementReplacesTheSeedAndLaterOnesAverage)
{
    auto plan = Plan(PLAN_LIGHT, {{10, "30", 2}, {5, "1/100", 0}});
    plan->ComputeTotals(0);
    // One frame of step 0 is done, so 9 x 30 s remain. The measured 3 replaces the initial 5
    // completely, yet the sample count becomes 2.
    plan->UpdateRemaining(0, 0, 1, 3, false);
    EXPECT_EQ(plan->m_MeanDownload, 3);
    EXPECT_EQ(plan->m_DownloadSamples, 2);
    EXPECT_EQ(plan->m_RemainingExposure, 9 * 30);
    EXPECT_EQ(plan->m_RemainingOverhead, (2 + 3) * 9 + 3 * 5);

    // The new mean weights the old one by its samples: (3 * 2 + 6) / 3 = 4.
    plan->UpdateRemaining(0, 0, 2, 6, false);
    EXPECT_EQ(plan->m_MeanDownload, 4);
    EXPECT_EQ(plan->m_DownloadSamples, 3);

    // The 8 is ignored because the last argument marks the sample as missing, but the sample count
    // still rises. Two of the five frames in step 1 are done, which leaves 3 frames of 4 s
    // overhead.
    plan->UpdateRemaining(0, 1, 2, 8, true);
    EXPECT_EQ(plan->m_MeanDownload, 4) << "a missing sample keeps a set mean";
    EXPECT_EQ(plan->m_DownloadSamples, 4);
    EXPECT_EQ(plan->m_RemainingExposure, 0) << "3 x 1/100 s truncates to 0";
    EXPECT_EQ(plan->m_RemainingOverhead, 4 * 3);

    plan->UpdateRemaining(0, 0, 0, 9, false);
    EXPECT_EQ(plan->m_MeanDownload, 9) << "the start of the plan starts the mean afresh";
    EXPECT_EQ(plan->m_DownloadSamples, 1);
}

TEST(CPlan, MissingSampleWithoutMeanSeedsFive)
{
    auto plan = Plan(PLAN_LIGHT, {{4, "10", 0}});
    plan->UpdateRemaining(0, 0, 0, 0, true);
    EXPECT_EQ(plan->m_MeanDownload, 5);
    EXPECT_EQ(plan->m_DownloadSamples, 1);
    EXPECT_EQ(plan->m_RemainingOverhead, 20);
}

TEST(CPlan, StepIndexOutsideTheStepsRaisesTheInvalidArgumentError)
{
    auto plan = Plan(PLAN_LIGHT, {{1, "1", 0}});
    bool raised = false;
    try {
        plan->UpdateRemaining(0, 1, 0, 5, false);
    } catch (CInvalidArgException* e) {
        // The exception is thrown as a pointer in the MFC way, so the handler has to release it
        // with Delete.
        raised = true;
        e->Delete();
    }
    EXPECT_TRUE(raised);
}

TEST(CPlan, AbsurdCountsSaturateInsteadOfOverflowing)
{
    // 2000000000 x 3600 s is far beyond a 32-bit int, and even the 4000000000 frames exceed
    // INT_MAX, so all three sums must stop at that limit.
    auto plan = Plan(PLAN_LIGHT, {{2000000000, "3600", 0}, {2000000000, "1", 0}});
    plan->ComputeTotals(0);
    EXPECT_EQ(plan->m_LightSeconds, INT_MAX);
    EXPECT_EQ(plan->m_TotalSeconds, INT_MAX);
    EXPECT_EQ(plan->m_TotalFrames, INT_MAX);
}

TEST(CPlan, MixedExposuresNeedBothSidesOfOneSecond)
{
    // Exactly one second belongs to the long side: 1 with 30 isn't mixed, but 1/2 with 1 is.
    EXPECT_FALSE(Plan(PLAN_LIGHT, {{1, "1", 0}, {1, "30", 0}})->HasMixedExposures());
    EXPECT_FALSE(Plan(PLAN_LIGHT, {{1, "1/2", 0}, {1, "0.9", 0}})->HasMixedExposures());
    EXPECT_TRUE(Plan(PLAN_LIGHT, {{1, "1/2", 0}, {1, "1", 0}})->HasMixedExposures());
}

TEST(CPlan, CopyFromReplacesStepsWithOwnedCopies)
{
    auto source = Plan<CPlanCCD>(PLAN_FLAT, {{3, "2", 1}, {4, "1/10", 0}}, "Flats");
    source->m_DontDither = 1;
    source->ComputeTotals(0);
    source->m_Steps[0]->m_Bin = "2x2";
    // The target starts with a step, a name and a type of its own, so the test would notice
    // anything CopyFrom failed to replace.
    auto copy = Plan<CPlanCCD>(PLAN_DARK, {{9, "9", 9}}, "old");
    copy->m_MeanDownload = 8;

    copy->CopyFrom(*source);
    EXPECT_EQ(copy->m_Name, "Flats");
    EXPECT_EQ(copy->m_PlanType, PLAN_FLAT);
    EXPECT_EQ(copy->m_DontDither, 1);
    EXPECT_EQ(copy->m_TotalFrames, 7);
    EXPECT_EQ(copy->m_TotalSeconds, source->m_TotalSeconds);
    EXPECT_EQ(copy->m_MeanDownload, 8) << "the download mean is not copied";
    ASSERT_EQ(copy->m_Steps.GetSize(), 2);
    for (INT_PTR i = 0; i < 2; ++i) {
        EXPECT_NE(copy->m_Steps[i], source->m_Steps[i]);
        // The back pointer must name the copy; pointing at the source would leave it dangling once
        // the source is gone.
        EXPECT_EQ(copy->m_Steps[i]->m_pPlan, copy.get());
    }
    EXPECT_EQ(copy->m_Steps[0]->m_Bin, "2x2");
    copy->m_Steps[1]->m_Exp = "5";
    EXPECT_EQ(source->m_Steps[1]->m_Exp, "1/10");
}

TEST(CConfiguration, ConstructionDefaults)
{
    CConfiguration configuration;
    EXPECT_EQ(configuration.m_PhdIpAddress, "127.0.0.1");
    EXPECT_EQ(configuration.m_GuideProgram, 0);
    EXPECT_EQ(configuration.m_DitherSettleDistance, 0);
    EXPECT_EQ(configuration.m_SelectedLocation, 0);
    for (int i = 0; i < LOCATION_COUNT; ++i) {
        EXPECT_EQ(configuration.m_Locations[i].m_SiteName, CString("Location ") + CString(std::to_string(i + 1)));
        EXPECT_EQ(configuration.m_Locations[i].m_Latitude, 0.0);
    }
}

TEST(CConfiguration, ClearAndSortTouchOnlyTheChosenKindAndType)
{
    CConfiguration configuration;
    for (int type = PLAN_LIGHT; type <= PLAN_FOCUS; ++type) {
        for (const char* name : {"b", "C", "a"}) {
            // release hands the plan to the configuration's list; otherwise the temporary
            // unique_ptr would delete it at the end of the statement.
            configuration.PlanList(type)->Add(Plan(type, {}, name).release());
            configuration.CCDPlanList(type)->Add(Plan<CPlanCCD>(type, {}, name).release());
        }
    }
    auto names = [](const auto& list) {
        std::string joined;
        for (INT_PTR i = 0; i < list.GetSize(); ++i)
            joined += list[i]->m_Name.Str();
        return joined;
    };

    configuration.SortPlans(PLAN_DARK, KIND_CCD);
    // The order ignores letter case; comparing bytes would give "Cab". The unsorted "bCa" below
    // shows that the other lists weren't touched.
    EXPECT_EQ(names(configuration.m_CCDDarkPlans), "abC");
    EXPECT_EQ(names(configuration.m_DarkPlans), "bCa");
    EXPECT_EQ(names(configuration.m_CCDLightPlans), "bCa");

    // A type of -1 means all plan types, and KIND_BOTH covers the DSLR and the CCD lists.
    configuration.SortPlans(-1, KIND_BOTH);
    for (int type = PLAN_LIGHT; type <= PLAN_FOCUS; ++type) {
        EXPECT_EQ(names(*configuration.PlanList(type)), "abC");
        EXPECT_EQ(names(*configuration.CCDPlanList(type)), "abC");
    }

    configuration.ClearPlans(KIND_DSLR);
    EXPECT_EQ(configuration.m_FocusPlans.GetSize(), 0);
    EXPECT_EQ(configuration.m_CCDFocusPlans.GetSize(), 3);
    configuration.ClearPlans(KIND_CCD);
    EXPECT_EQ(configuration.m_CCDLightPlans.GetSize(), 0);
}

TEST(CConfiguration, NamesDifferingInLetterCaseCompareEqual)
{
    auto upper = Plan(PLAN_LIGHT, {}, "M31 ÉTÉ");
    auto lower = Plan(PLAN_LIGHT, {}, "m31 été");
    // ComparePlanNames takes the addresses of plan pointers, as a qsort comparison does, so the
    // pointers need variables of their own.
    CPlan* a = upper.get();
    CPlan* b = lower.get();
    EXPECT_EQ(ComparePlanNames(&a, &b), 0);
}
