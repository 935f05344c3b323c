#pragma once
// What the DSLR plan (CPlan) and the CCD plan (CPlanCCD) share: the same fields and the same
// arithmetic; they differ only in the class of their steps. A plan owns its steps and deletes them;
// plans are never copied implicitly, only deeply through CopyFrom.
//
// Run-time estimate: ComputeTotals seeds the per-frame download mean with one sample of 5 seconds;
// the first measurement of a run replaces that seed and later ones are averaged in (UpdateRemaining).
#include "CArray.h"
#include "CString.h"

template <class TPlan, class TStep>
class CPlanBase {
public:
    CString m_Name;
    CTypedPtrArray<CPtrArray, TStep*> m_Steps;  // owned, in execution order
    int m_PlanType = 0;                         // 1 light, 2 dark, 3 flat, 4 bias, 5 focus
    int m_DontDither = 0;
    int m_TotalFrames = 0;
    int m_TotalSeconds = 0;
    int m_LightSeconds = 0;                     // light plans only
    int m_RemainingExposure = 0;
    int m_RemainingOverhead = 0;
    int m_MeanDownload = 0;
    int m_DownloadSamples = 0;

    CPlanBase() = default;
    ~CPlanBase() { ClearSteps(); }
    CPlanBase(const CPlanBase&) = delete;
    CPlanBase& operator=(const CPlanBase&) = delete;

    // Deletes every step and empties the list.
    void ClearSteps();
    // Name, type, DontDither and the two totals, and a new copy of every step owned by this plan.
    // The light seconds, the remaining counters and the download mean are not copied.
    void CopyFrom(const TPlan& source);
    // Frames, light seconds and the whole run's seconds with `overheadSeconds` extra per frame.
    void ComputeTotals(int overheadSeconds);
    // Updates the download mean and the remaining seconds from step `stepIndex` with `framesDone`
    // of its frames taken. stepIndex must lie within the steps when there are any (the array's
    // bounds check raises the invalid-argument error otherwise).
    void UpdateRemaining(int overheadSeconds, int stepIndex, int framesDone, int downloadSeconds, bool noSample);
    // True when some step is shorter than 1 s and another is 1 s or longer.
    bool HasMixedExposures() const;
};
