#pragma once
// The one object through which ZAV drives a connected DSLR. The view, the plan runner, the picture box
// and the SDK callbacks fire action strings at it; each known string becomes one command at the back of
// the queue of its embedded Processor, whose worker talks to the camera. Results come back only as
// events of the CameraModel.
//
// Lifecycle: constructed (nothing runs), Run (worker started; session opened, product name read),
// Close (the session is closed by the worker as its final command after every queued command has been
// dropped; returns when the worker has ended), then deleted.
#include "ActionListener.h"
#include "Processor.h"

#include <cstdint>

class CameraModel;

class CameraController : public ActionListener {
public:
    CameraController() = default;
    virtual ~CameraController();

    void OnAction(ActionEvent* event) override;
    void Run();
    // Battery level and storage (with the card's capacity and free space).
    void RefreshStatus();
    void Post(Command* command);
    // Must not be called on the worker. Waits for the worker, letting messages sent to the calling
    // thread through, so an observer inside a synchronous message to this thread cannot deadlock it.
    void Close();

    // From the camera-model table's processor generation: 1 -> (1, 0, 0), 2 -> (0, 1, 0),
    // 4 or 5 -> (0, 0, 1), any other -> (0, 0, 0).
    void SetGeneration(int generation);
    int32_t IsDigic4OrNewer() const { return m_nIsDigic4OrNewer; }
    // The flag the commands that behave differently on newer bodies get.
    bool NewerBody() const { return m_nIsDigic4OrNewer == 1; }
    bool WorkerRunning() const { return m_processor.IsActive(); }

    Processor m_processor;
    int32_t m_nIsDigic1 = 0;
    int32_t m_nIsDigic2 = -1;
    int32_t m_nIsDigic4OrNewer = -1;
    CameraModel* m_pModel = nullptr;    // not owned

private:
    void Closing(bool clearQueue);
};
