/*
 * Checks that CBuiltInPlans::Fill gives a DSLR or CCD plan exactly one step of one frame, with the
 * plan's name and type set, and that filling twice still leaves one step.
 */
#include "CBuiltInPlans.h"

#include <gtest/gtest.h>

TEST(CBuiltInPlans, OneLightFrameWithEveryStepNumberSet)
{
    CPlan bulb;
    CBuiltInPlans::Fill(bulb, "Bulb Shoot", 1, "0");
    EXPECT_EQ(bulb.m_Name, "Bulb Shoot");
    EXPECT_EQ(bulb.m_PlanType, 1);
    EXPECT_EQ(bulb.m_DontDither, 1);
    EXPECT_EQ(bulb.m_TotalFrames, 1);
    // Stops the test here on a wrong count, because the next line indexes the first step.
    ASSERT_EQ(bulb.m_Steps.GetSize(), 1);
    const CPlanStep& step = *bulb.m_Steps[0];
    EXPECT_EQ(step.m_Exp, "0");
    EXPECT_EQ(step.m_Count, 1);
    EXPECT_EQ(step.m_Pause, 0.0);
    EXPECT_EQ(step.m_Filter, -1);
    EXPECT_EQ(step.m_Quality, 1);
    EXPECT_EQ(step.m_ISO, 0);
    EXPECT_EQ(step.m_WaitCommand, 0);
    // Compares addresses: the step must point back at the very plan object that was filled, not at
    // a copy.
    EXPECT_EQ(step.m_pPlan, &bulb);

    CPlanCCD tortilla;
    CBuiltInPlans::Fill(tortilla, "Sys:AstroTortillaCCD", 1, "");
    CBuiltInPlans::Fill(tortilla, "Sys:AstroTortillaCCD", 1, "");
    ASSERT_EQ(tortilla.m_Steps.GetSize(), 1) << "filling again replaces the step";
    const CPlanStepCCD& ccd = *tortilla.m_Steps[0];
    EXPECT_EQ(ccd.m_Exp, "");
    EXPECT_EQ(ccd.m_Bin, "1x1");
    EXPECT_EQ(ccd.m_Count, 1);
    EXPECT_EQ(ccd.m_Filter, -1);
    EXPECT_EQ(ccd.m_pPlan, &tortilla);
}
