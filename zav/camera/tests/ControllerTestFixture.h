#pragma once
// A camera controller on a simulated body, listening to an action source as the view's is: tests fire
// action strings and read the simulated SDK's call log.
#include "CameraTestFixture.h"

#include "ActionSource.h"
#include "CameraController.h"

#include <functional>

namespace {

// A command that runs a function on the worker: a marker that everything queued before it has run.
class CallCommand : public Command {
public:
    CallCommand(CameraModel* model, std::function<void()> call) : Command(model), m_call(std::move(call)) {}
    bool Execute() override
    {
        m_call();
        return true;
    }

private:
    std::function<void()> m_call;
};

class ControllerTest : public CameraTest {
protected:
    void ConnectNewer()
    {
        Connect("Canon EOS 60D", 1);
        OpenSession();
        model->SetWaitFunction([](DWORD) {});
        model->m_captureSettings.m_nMirrorLockFunction = 1551;
        controller.m_pModel = model.get();
        controller.SetGeneration(4);
        source.AddActionListener(&controller);
    }
    void TearDown() override
    {
        controller.Close();
        CameraTest::TearDown();
    }
    // Waits until every command queued so far has run.
    bool Sync(DWORD timeoutMs = 5000)
    {
        HANDLE done = CreateEventA(nullptr, TRUE, FALSE, nullptr);
        controller.Post(new CallCommand(model.get(), [done] { SetEvent(done); }));
        const bool ok = WaitForSingleObject(done, timeoutMs) == WAIT_OBJECT_0;
        CloseHandle(done);
        return ok;
    }
    void Fire(const std::string& action, void* arg)
    {
        source.FireAction(action, arg);
    }

    CameraController controller;
    ActionSource source;
};

}  // namespace
