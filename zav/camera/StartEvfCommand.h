#pragma once
// Starts live view to the computer: live-view mode on when it is off, then the PC bit in the output
// device. Sets the requester's frame timer once (a repeated execution sets no second one).
#include "Command.h"
#include "TimerRequest.h"

class StartEvfCommand : public Command {
public:
    StartEvfCommand(CameraModel* model, TimerRequest* timer) : Command(model), m_pTimer(timer) {}
    ~StartEvfCommand() override { delete m_pTimer; }
    bool Execute() override;

    TimerRequest* m_pTimer;     // owned
};
