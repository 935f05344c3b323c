#pragma once
// The plan runner's record of a run: where it stands (state, wait kind, step, frame), what was asked
// of it (stop, hold) and the counters the status strip reads. The step machines of both camera kinds
// advance the same record; the runner owns it.
#include <ctime>

class CPlanCCD;

struct CPlanRunFields {
    bool IsIdle() const { return m_State == 0 && m_Wait == 0; }

    int m_State = 0;
    int m_Wait = 0;  // 0 none, 12 run on, 13 an event, 14 the download
    bool m_StopRequested = false;
    bool m_HoldRequested = false;
    bool m_Bulb = false;
    CPlanCCD* m_pPlanCCD = nullptr;  // not owned
    int m_Step = 0;
    int m_Frame = 0;
    int m_FramesDone = 0;
    int m_PhaseSeconds = 0;
    int m_BulbSeconds = 0;
    int m_PlanSecondsLeft = 0;
    time_t m_LastExposureStart = 0;
    bool m_Resumed = false;
    // The last run ended with its last frame, not by a stop or a failure.
    bool m_Finished = false;
};
