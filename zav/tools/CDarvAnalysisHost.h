#pragma once
// What the drift-alignment analysis asks of the view: its log and the next step of the run.

class CDarvAnalysisHost {
public:
    virtual void Log(const char* text, int level) = 0;
    // A position is fixed (the state is 3, 9, 14 or 19): the run moves on.
    virtual void StepAutoDarv() = 0;

protected:
    ~CDarvAnalysisHost() = default;
};
