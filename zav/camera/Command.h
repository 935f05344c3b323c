#pragma once
// One unit of work for the camera worker (Processor): a camera operation, or a short fixed series of
// them, on the camera of its model. Results and failures leave as events of the model.
#include <cstdint>

class CameraModel;

class Command {
public:
    explicit Command(CameraModel* model) : m_pModel(model) {}
    // Commands are deleted through this base (the worker owns them), and some own SDK references or
    // timer requests that their own destructors free.
    virtual ~Command() = default;
    Command(const Command&) = delete;
    Command& operator=(const Command&) = delete;

    // True when finished (the worker deletes the command), false to be run again: the worker re-queues
    // it after 500 ms, at most four executions in all. Runs on the camera worker thread.
    virtual bool Execute() = 0;

    CameraModel* m_pModel;
    // Executions so far; the worker adds one after each. Inside Execute it is the number of earlier
    // executions (0 to 3), which failure events report.
    int32_t m_nAttempts = 0;
};
