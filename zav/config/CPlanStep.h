#pragma once
// One exposure step of a DSLR plan. The constructor makes the texts empty and leaves the numbers to
// whoever creates the step (the file reader, the plans editor, the deep copy): each sets every field,
// the owner pointer and the plan type included. Copying copies every field, the owner too.
#include "CString.h"

class CPlan;

class CPlanStep {
public:
    int m_Order;          // 1-based position as stored in the file; the list order is what runs
    CString m_Exp;        // as the user entered it: "1/100" or "30"
    double m_ExpSeconds;  // m_Exp in seconds
    int m_ISO;
    double m_Pause;       // seconds after each frame
    int m_Count;          // frames
    int m_PlanType;       // copy of the owner plan's type
    int m_Quality;        // row id of the camera's image-quality table; 1 when not given
    CPlan* m_pPlan;       // the owner plan, not owned
    CString m_RunCommand; // run after each frame; empty for none
    int m_WaitCommand;    // 1: wait for the command, 0: run it on a thread of its own
    int m_Filter;         // filter-wheel slot; -1: no change
};
