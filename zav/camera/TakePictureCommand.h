#pragma once
// Takes one picture: on a newer body a full press without autofocus, 300 ms, release; otherwise the
// take-picture command. Sets the requester's exposure-end timer whatever happened, and is never repeated.
#include "Command.h"
#include "TimerRequest.h"

class TakePictureCommand : public Command {
public:
    TakePictureCommand(CameraModel* model, TimerRequest* timer, bool newerBody)
        : Command(model), m_pTimer(timer), m_bNewerBody(newerBody) {}
    ~TakePictureCommand() override { delete m_pTimer; }
    bool Execute() override;

    TimerRequest* m_pTimer;     // owned
    bool m_bNewerBody;
};
