/*
 * Refills a caller's plan in place: FillPlan empties it and sets the plan-wide values, NewStep
 * adds the single step, and each Fill then sets what only its camera kind has.
 */
#include "CBuiltInPlans.h"

namespace {
constexpr int kLightPlan = 1;

template <class TPlan>
void FillPlan(TPlan& plan, const char* name, int dontDither)
{
    plan.ClearSteps();
    plan.m_Name = name;
    plan.m_PlanType = kLightPlan;
    plan.m_DontDither = dontDither;
    plan.m_TotalFrames = 1;
}

// The step is already in the plan when it is returned, so the caller's further writes reach that
// same object. It points back at `plan`, which must therefore stay at its address.
template <class TStep, class TPlan>
TStep* NewStep(TPlan& plan, const char* exposure)
{
    auto* step = new TStep;
    step->m_Order = 1;
    step->m_Exp = exposure;
    step->m_ExpSeconds = 0.0;
    step->m_Pause = 0.0;
    step->m_Count = 1;
    step->m_PlanType = kLightPlan;
    step->m_Filter = -1;
    step->m_pPlan = &plan;
    step->m_WaitCommand = 0;
    plan.m_Steps.Add(step);
    return step;
}
}  // namespace

void CBuiltInPlans::Fill(CPlan& plan, const char* name, int dontDither, const char* exposure)
{
    FillPlan(plan, name, dontDither);
    CPlanStep* step = NewStep<CPlanStep>(plan, exposure);
    step->m_ISO = 0;
    step->m_Quality = 1;
}

void CBuiltInPlans::Fill(CPlanCCD& plan, const char* name, int dontDither, const char* exposure)
{
    FillPlan(plan, name, dontDither);
    CPlanStepCCD* step = NewStep<CPlanStepCCD>(plan, exposure);
    step->m_Bin = "1x1";
}
