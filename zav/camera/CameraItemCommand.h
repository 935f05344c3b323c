#pragma once
// The part of an SDK object event that needs the SDK, done on the camera worker: the callback itself
// makes no SDK call and never touches the references the model keeps, which only the worker releases
// and replaces.
//
// - Release: gives back an item the program does not want.
// - ForgetLastItem: releases the model's last item, so that the "ShowLastImage" queued behind it looks
//   the newest picture up on the card.
// - ShowIfWanted: destination camera only; a JPEG (".jpg" after the first character), or any other file
//   while the plan shoots raw only, is handed to "ShowLastImage" at the listener, everything else is
//   released.
// An item that is never handed on is released, also when the command is dropped unexecuted.
#include "Command.h"

class ActionListener;

class CameraItemCommand : public Command {
public:
    enum class Action { Release, ForgetLastItem, ShowIfWanted };

    CameraItemCommand(CameraModel* model, ActionListener* listener, Action action, CamSdkRef item)
        : Command(model), m_pListener(listener), m_action(action), m_item(item)
    {
    }
    ~CameraItemCommand() override;
    bool Execute() override;

private:
    bool Wanted();

    ActionListener* m_pListener;
    Action m_action;
    CamSdkRef m_item;
};
