/*
 * Keeps a plan's owned steps and estimates its frames and running time. ComputeTotals gets the
 * whole-run figure by calling UpdateRemaining as if nothing had been taken yet, so it also resets
 * the download mean and the remaining counters. Sums run in long long and are clamped when stored,
 * so long plans do not overflow an int.
 */
#include "CPlanBase.h"

#include "CPlan.h"
#include "CPlanCCD.h"
#include "Truncation.h"

namespace {
constexpr int kSeedDownloadSeconds = 5;
constexpr int kLightPlan = 1;
}  // namespace

template <class TPlan, class TStep>
void CPlanBase<TPlan, TStep>::ClearSteps()
{
    for (INT_PTR i = 0; i < m_Steps.GetSize(); ++i)
        delete m_Steps[i];
    m_Steps.RemoveAll();
}

// The self-check is essential: ClearSteps would otherwise delete the very steps about to be
// copied.
template <class TPlan, class TStep>
void CPlanBase<TPlan, TStep>::CopyFrom(const TPlan& source)
{
    if (&source == this)
        return;
    m_Name = source.m_Name;
    m_PlanType = source.m_PlanType;
    m_DontDither = source.m_DontDither;
    m_TotalFrames = source.m_TotalFrames;
    m_TotalSeconds = source.m_TotalSeconds;
    ClearSteps();
    for (INT_PTR i = 0; i < source.m_Steps.GetSize(); ++i) {
        TStep* step = new TStep(*source.m_Steps[i]);
        // The step's copy still points to the source plan, so the owner must be set anew.
        step->m_pPlan = static_cast<TPlan*>(this);
        m_Steps.Add(step);
    }
}

// Ten light frames of 30 s with a 2 s pause and 1 s overhead give 300 s of exposure and (2 + 5 +
// 1) * 10 = 80 s of overhead, 380 s in all. A plan without steps gives zeros.
template <class TPlan, class TStep>
void CPlanBase<TPlan, TStep>::ComputeTotals(int overheadSeconds)
{
    m_TotalFrames = 0;
    m_TotalSeconds = 0;
    long long frames = 0;
    long long lightSeconds = 0;
    for (INT_PTR i = 0; i < m_Steps.GetSize(); ++i) {
        const TStep& step = *m_Steps[i];
        frames += step.m_Count;
        if (m_PlanType == kLightPlan)
            lightSeconds += TruncateToInt(step.m_Count * step.m_ExpSeconds);
    }
    m_TotalFrames = ClampToInt(frames);
    m_LightSeconds = ClampToInt(lightSeconds);
    UpdateRemaining(overheadSeconds, 0, 0, kSeedDownloadSeconds, false);
    m_TotalSeconds = ClampToInt(static_cast<long long>(m_RemainingExposure) + m_RemainingOverhead);
}

template <class TPlan, class TStep>
void CPlanBase<TPlan, TStep>::UpdateRemaining(int overheadSeconds, int stepIndex, int framesDone,
                                               int downloadSeconds, bool noSample)
{
    m_RemainingExposure = 0;
    m_RemainingOverhead = 0;
    if (m_Steps.IsEmpty())
        return;
    // The start of a run forgets the earlier mean, so this call's sample becomes the first one.
    if (stepIndex == 0 && framesDone == 0) {
        m_MeanDownload = 0;
        m_DownloadSamples = 0;
    }
    if (noSample) {
        if (m_MeanDownload == 0)
            m_MeanDownload = kSeedDownloadSeconds;
    } else if (m_DownloadSamples == 1) {
        m_MeanDownload = downloadSeconds;
    } else {
        // The old mean is weighted by the sample count: a mean of 8 with a count of 2 and a new 11
        // give 27 / 3 = 9. The division drops any fraction.
        const long long n = m_DownloadSamples;
        m_MeanDownload = ClampToInt((m_MeanDownload * n + downloadSeconds) / (n + 1));
    }
    ++m_DownloadSamples;

    const TStep& current = *m_Steps.GetAt(stepIndex);
    const int framesLeft = current.m_Count - framesDone;
    long long exposure = TruncateToInt(framesLeft * current.m_ExpSeconds);
    long long overhead = TruncateToInt((current.m_Pause + m_MeanDownload + overheadSeconds) * framesLeft);
    // Later steps count in full; only the current one is reduced by the frames already done.
    for (INT_PTR i = stepIndex + 1; i < m_Steps.GetSize(); ++i) {
        const TStep& step = *m_Steps[i];
        exposure += TruncateToInt(step.m_Count * step.m_ExpSeconds);
        overhead += TruncateToInt((step.m_Pause + m_MeanDownload + overheadSeconds) * step.m_Count);
    }
    m_RemainingExposure = ClampToInt(exposure);
    m_RemainingOverhead = ClampToInt(overhead);
}

// A plan without steps, or with a single one, is never mixed.
template <class TPlan, class TStep>
bool CPlanBase<TPlan, TStep>::HasMixedExposures() const
{
    int shortSteps = 0;
    int longSteps = 0;
    for (INT_PTR i = 0; i < m_Steps.GetSize(); ++i) {
        // A NaN compares unordered and counts as short, as "not 1 s or more".
        if (m_Steps[i]->m_ExpSeconds >= 1.0)
            ++longSteps;
        else
            ++shortSteps;
    }
    return shortSteps != 0 && longSteps != 0;
}

// The member bodies are visible only in this file, so each plan class needs its instantiation here
// or its callers will not link.
template class CPlanBase<CPlan, CPlanStep>;
template class CPlanBase<CPlanCCD, CPlanStepCCD>;
