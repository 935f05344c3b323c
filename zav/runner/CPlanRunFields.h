#pragma once
// The plan runner's record of a run: where it stands (state, wait kind, step, frame), what was asked
// of it (stop, hold) and the counters the status strip reads. The step machines of both camera kinds
// advance the same record; the runner owns it.
#include <ctime>

class CPlanCCD;

struct CPlanRunFields {
    // The wait kind while an after-frame command with Wait set runs: no event moves the machine until
    // the command has ended, then the event it stopped at runs again (m_ResumeEvent, with the wait kind
    // it had), the command counted as run. -1 is the continuation after the frame's image.
    static constexpr int kWaitCommand = 15;
    static constexpr int kResumeAfterImage = -1;

    bool IsIdle() const { return m_State == 0 && m_Wait == 0; }
    void WaitForCommand(int resumeEvent)
    {
        m_ResumeEvent = resumeEvent;
        m_ResumeWait = m_Wait;
        m_Wait = kWaitCommand;
    }
    // Whether the command of this point has run already (the machine came back after waiting for it).
    bool TakeCommandRan()
    {
        const bool ran = m_CommandRan;
        m_CommandRan = false;
        return ran;
    }

    int m_State = 0;
    int m_Wait = 0;  // 0 none, 12 run on, 13 an event, 14 the download, 15 the after-frame command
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
    int m_ResumeEvent = 0;
    int m_ResumeWait = 0;
    bool m_CommandRan = false;
};
