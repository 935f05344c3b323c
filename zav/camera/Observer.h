#pragma once
// Receives the camera model's events, on the thread that notifies them (usually the camera worker):
// an observer must hand window work to the user-interface thread.
class Observable;
class ModelEvent;

class Observer {
public:
    virtual void OnModelEvent(Observable* source, ModelEvent* event) = 0;

protected:
    ~Observer() = default;
};
