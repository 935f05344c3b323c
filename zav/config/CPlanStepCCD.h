#pragma once
// One exposure step of a CCD plan: as a DSLR step, with a binning in place of ISO and quality.
// The constructor makes the texts empty; the creator sets every number and the owner.
#include "CString.h"

class CPlanCCD;

class CPlanStepCCD {
public:
    int m_Order;
    CString m_Exp;
    double m_ExpSeconds;
    CString m_Bin;        // two numbers joined by x: "1x1", "2x2"
    double m_Pause;
    int m_Count;
    int m_PlanType;
    int m_Filter;         // -1: no change
    CPlanCCD* m_pPlan;    // the owner plan, not owned
    CString m_RunCommand;
    int m_WaitCommand;
};
