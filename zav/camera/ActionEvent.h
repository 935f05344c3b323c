#pragma once
// An action towards the camera: an action string ("set_Tv", "TakePicture" ...) and one argument whose
// type and ownership depend on the action (see CameraController). The event never frees the argument.
#include <string>

class ActionEvent {
public:
    ActionEvent(std::string command, void* arg) : m_strCommand(std::move(command)), m_pArg(arg) {}
    virtual ~ActionEvent() = default;

    std::string m_strCommand;
    void* m_pArg;
};
