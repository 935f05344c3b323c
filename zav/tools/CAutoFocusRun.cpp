/*
 * Steers the lens by batch averages of a star's FWHM, as a small state machine that OnStep
 * advances. Each full batch goes to the evaluator of the current pass, and Continue turns the
 * verdict into a lens step followed by a wait, the second pass or the end. Messages are dropped
 * while m_Waiting is set, so EndWait must follow StartWaitTimer before measuring resumes. The sum
 * and frame count restart with each batch, while m_PrevAvg and m_Best carry over.
 */
#include "CAutoFocusRun.h"

namespace {
constexpr int kLogAlways = -1;
// A batch counts as wider only above this much more than the previous one.
constexpr double kWider = 0.1;
// The second pass ends once the average is this close to the best.
constexpr double kCloseToBest = 0.2;
constexpr int kMinFirstPassSteps = 5;
constexpr int kLogEvery = 5;
}  // namespace

void CAutoFocusRun::Start()
{
    m_Running = true;
    m_Waiting = false;
    m_Frames = 0;
    m_Sum = 0.0;
    m_PrevAvg = 0.0;
    m_Best = 0.0;
    // Together with pass 0, -1 marks the baseline batch, which has nothing to be compared with.
    m_Steps = -1;
    m_Far = false;
    m_Pass = 0;
    m_Reversals = 0;
}

void CAutoFocusRun::Stop()
{
    m_Running = false;
    m_Waiting = false;
}

unsigned CAutoFocusRun::WaitMs(int stackSize)
{
    return static_cast<unsigned>(stackSize * 1500.0 / 5.0);
}

void CAutoFocusRun::OnStep()
{
    if (!m_Running || m_Waiting)
        return;
    if (m_Frames == 0 && m_Pass == 0 && m_Steps == -1)
        m_Host.Log("Starting Auto-focusing. Please be patient and don't move the Focusing Aid panel!", kLogAlways);
    if (!m_Host.FocusAidOpen())
        return;
    if (m_Frames < kBatch) {
        m_Sum += m_Host.AidFwhm();
        ++m_Frames;
        return;
    }
    // The 12th message only evaluates; its own measurement is not used.
    const double average = m_Sum / static_cast<double>(kBatch);
    if (m_Pass == 0 && m_Steps == -1) {
        m_PrevAvg = average;
        // Replaces the aid's earlier best with its latest FWHM, so the comparisons with m_Best
        // concern this run only.
        m_Host.SetAidBest(m_Host.AidFwhm());
        m_Best = m_Host.AidBest();
        m_Host.LensStep(true);
        m_Steps = 0;
        m_Far = true;
        m_Sum = 0.0;
        m_Frames = 0;
        return;
    }
    const Verdict verdict = m_Pass == 0 ? EvaluateFirstPass(average) : EvaluateSecondPass(average);
    if (verdict == Verdict::Done) {
        Finish();
        return;
    }
    Continue(average, verdict == Verdict::PassEnded);
}

CAutoFocusRun::Verdict CAutoFocusRun::EvaluateFirstPass(double average)
{
    if (average - m_PrevAvg > kWider) {
        if (m_Steps % kLogEvery == 0)
            m_Host.Log("Focusing..", kLogAlways);
        // Exact equality works because m_Best is a copy of the aid's value: it holds when this
        // batch brought no new best. A wider star at step 5 or earlier only turns the lens; from
        // step 6 on it ends the pass.
        if (m_Host.AidBest() == m_Best && m_Steps > kMinFirstPassSteps) {
            m_Far = !m_Far;
            return Verdict::PassEnded;
        }
        m_Far = !m_Far;
        m_Host.LensStep(m_Far);
        return Verdict::StepOn;
    }
    if (m_Steps % kLogEvery == 0)
        m_Host.Log("Focusing...", kLogAlways);
    return Verdict::StepOn;
}

CAutoFocusRun::Verdict CAutoFocusRun::EvaluateSecondPass(double average)
{
    if (m_Steps % kLogEvery == 0)
        m_Host.Log("Focusing...", kLogAlways);
    if (average - m_Host.AidBest() < kCloseToBest && m_Host.AidBest() == m_Best)
        return Verdict::Done;
    if (average - m_PrevAvg > kWider) {
        ++m_Reversals;
        m_Far = !m_Far;
    }
    return Verdict::StepOn;
}

void CAutoFocusRun::Continue(double average, bool passEnded)
{
    m_PrevAvg = average;
    ++m_Steps;
    if (m_Host.AidBest() < m_Best)
        m_Best = m_Host.AidBest();
    // After an ended pass the step goes toward near, whatever m_Far says.
    m_Host.LensStep(m_Far && !passEnded);
    m_Waiting = true;
    if (!passEnded && m_Reversals <= kMaxReversals) {
        m_Host.StartWaitTimer(WaitMs(m_Host.FocusAidStackSize()));
        m_Sum = 0.0;
        m_Frames = 0;
        return;
    }
    if (m_Pass == 0) {
        m_Reversals = 0;
        m_Steps = -1;
        m_Pass = 1;
        // No timer was started on this path, so nothing else would end the wait.
        m_Waiting = false;
        m_Host.Log("Pass 2", kLogAlways);
    } else {
        Finish();
    }
    m_Sum = 0.0;
    m_Frames = 0;
}

void CAutoFocusRun::Finish()
{
    m_Running = false;
    m_Host.Log("Auto focusing finished!", kLogAlways);
    m_Host.AutoFocusEnded();
}
