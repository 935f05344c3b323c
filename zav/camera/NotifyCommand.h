#pragma once
// Passes a camera state event ("shutDown", "WillSoonShutDown") to the model's observers on the worker.
#include "Command.h"

#include <string>

class NotifyCommand : public Command {
public:
    NotifyCommand(CameraModel* model, std::string event) : Command(model), m_strEvent(std::move(event)) {}
    bool Execute() override
    {
        Notify(m_strEvent.c_str());
        return true;
    }

    std::string m_strEvent;
};
