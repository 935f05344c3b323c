#pragma once
// Opens the shutter for a bulb exposure: a full press without autofocus on a newer body, the bulb-start
// command otherwise, then 1 s for the shutter to open. The exposure's end is driven by the camera's bulb
// time reports, so the timer request that comes with the action is freed unused.
#include "Command.h"
#include "TimerRequest.h"

class BulbStartCommand : public Command {
public:
    BulbStartCommand(CameraModel* model, TimerRequest* arg, bool newerBody)
        : Command(model), m_pArg(arg), m_bNewerBody(newerBody) {}
    ~BulbStartCommand() override { delete m_pArg; }
    bool Execute() override;

    TimerRequest* m_pArg;       // owned
    bool m_bNewerBody;
};
