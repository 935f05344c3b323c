#pragma once
// What the two drift-alignment (DARV) panels need of the program around them: the run's start, stop
// and "next" step, the drift setting, their own closing, and the layout table's fonts and tooltip
// texts. The run answers the panels back through its own host (CDarvRunHost): the prompt, the
// countdown line and the buttons' states. The main view implements it; tests use a recording fake.
#include "CString.h"

class CUiFont;

class CDarvPanelHost {
public:
    // A run of the panel's kind from its first step.
    virtual void StartDarv(bool manual) = 0;
    // The panels' Stop: the run in progress stops (a mount drive included) and reports it.
    virtual void StopDarv() = 0;
    // The manual panel's "next": the user has started or stopped the mount by hand.
    virtual void NextDarvStep() = 0;
    // The drift D in whole seconds (the `DARVDriftSec` setting); the setter stores and saves it.
    virtual int DarvDriftSeconds() = 0;
    virtual void SetDarvDriftSeconds(int seconds) = 0;
    // The "X" or Escape: the owner closes the panel once the command has returned.
    virtual void CloseDarvPanel(bool manual) = 0;
    virtual CString ToolTipText(int slot) = 0;
    virtual CUiFont* LayoutFont(int index) = 0;

protected:
    ~CDarvPanelHost() = default;
};
