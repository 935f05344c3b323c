#pragma once
// What the two camera panels (DSLR and CCD) need alike of the main view: the layout table and the
// tooltip texts their controls go into, and the plan runner's running step for their step lists.
// Each panel's own host adds the rest.
#include "CString.h"

class CLayoutTable;

class CCameraPanelHost {
public:
    virtual CLayoutTable& Layout() = 0;
    // The tooltip text of a key (empty when it has none).
    virtual CString ToolTipText(const char* key) = 0;

    // The plan runner: idle or not, and the running step's frames (done = frame index + 1, count =
    // the step's Count); false when no step of the running plan is current.
    virtual bool RunnerIdle() = 0;
    virtual bool RunningStepFrames(int& done, int& count) = 0;
    virtual void SelectCurrentPlanRow() = 0;

protected:
    ~CCameraPanelHost() = default;
};
