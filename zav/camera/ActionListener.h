#pragma once
// Receives actions fired by an ActionSource (the camera controller is the one listener).
class ActionEvent;

class ActionListener {
public:
    virtual void OnAction(ActionEvent* event) = 0;

protected:
    ~ActionListener() = default;
};
