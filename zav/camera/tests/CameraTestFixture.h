#pragma once
// A camera model on a simulated body, with a recorder of the model's events and of the commands'
// pauses. Every test ends with the SDK ended and checks that no reference was released twice or left.
#include <gtest/gtest.h>

#include "CameraModel.h"
#include "CameraSdk.h"
#include "Command.h"
#include "ModelEvent.h"
#include "SimCamHarness.h"

#include <algorithm>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

struct RecordedEvent {
    std::string event;
    std::string source;
    int32_t param;
    int32_t attempts;
    uint32_t value;     // the code of a failure, the property id of a property event
    const void* requester;
};

class EventRecorder : public Observer {
public:
    void OnModelEvent(Observable*, ModelEvent* event) override
    {
        uint32_t value = 0;
        const std::string& name = event->m_strEvent;
        if (event->m_pArg && (name == "DeviceBusy" || name == "error" || name == "PropertyChanged" ||
                              name == "PropertyDescChanged" || name == "BulbExposureTime" ||
                              name == "RecordingON" || name == "RecordingOFF"))
            value = *static_cast<uint32_t*>(event->m_pArg);
        std::lock_guard guard(m_lock);
        m_events.push_back({name, event->m_strSource, event->m_nParam, event->m_nAttempts, value, event->m_pRequester});
    }
    std::vector<RecordedEvent> Events()
    {
        std::lock_guard guard(m_lock);
        return m_events;
    }
    std::vector<std::string> Names()
    {
        std::vector<std::string> names;
        for (const RecordedEvent& e : Events())
            names.push_back(e.event);
        return names;
    }
    void Clear()
    {
        std::lock_guard guard(m_lock);
        m_events.clear();
    }

private:
    std::mutex m_lock;
    std::vector<RecordedEvent> m_events;
};

class CameraTest : public ::testing::Test {
protected:
    void Connect(const char* description, uint32_t subType)
    {
        cam = sim.AddCamera(description, subType);
        ASSERT_EQ(sdk.Initialize(), CamSdkOk);
        CamSdkRef list = nullptr;
        ASSERT_EQ(sdk.GetCameraList(&list), CamSdkOk);
        ASSERT_EQ(sdk.GetChildAtIndex(list, cam - 1, &camera), CamSdkOk);
        CamSdkDeviceInfo info{};
        sdk.GetDeviceInfo(camera, &info);
        sdk.Release(list);
        model.reset(CreateCameraModel(camera, info));
        model->AddObserver(&events);
        model->SetWaitFunction([this](DWORD ms) {
            std::lock_guard guard(waitsLock);
            waits.push_back(ms);
        });
    }
    // Opens the session directly, without the open-session command's reads.
    void OpenSession()
    {
        ASSERT_EQ(sdk.OpenSession(camera), CamSdkOk);
        sim.ClearLog();
    }
    void TearDown() override
    {
        if (model)
            model->ReleaseSdkReferences();
        if (camera)
            sdk.Release(camera);
        sdk.Terminate();
        EXPECT_EQ(sim.DoubleReleases(), 0);
        EXPECT_EQ(sim.LeakedAtTerminate(), 0);
    }

    // Executes a command as the worker would, without the worker's pauses: again while it asks, at most
    // four times. Returns the number of executions.
    static int RunLikeTheWorker(Command& command)
    {
        for (;;) {
            const bool finished = command.Execute();
            ++command.m_nAttempts;
            if (!finished && command.m_nAttempts >= 4)
                command.Dropped();
            if (finished || command.m_nAttempts >= 4)
                return command.m_nAttempts;
        }
    }
    // The SDK calls since the last ClearLog, "-> code" left out.
    std::vector<std::string> Calls() { return sim.Calls(false); }
    static std::vector<std::string> Filter(const std::vector<std::string>& calls, const std::string& part)
    {
        std::vector<std::string> kept;
        for (const std::string& c : calls)
            if (c.find(part) != std::string::npos)
                kept.push_back(c);
        return kept;
    }
    // Each expected part must appear in the calls, in this order (other calls may come in between).
    static ::testing::AssertionResult InOrder(const std::vector<std::string>& calls,
                                              const std::vector<std::string>& parts)
    {
        size_t at = 0;
        for (const std::string& part : parts) {
            while (at < calls.size() && calls[at].find(part) == std::string::npos)
                ++at;
            if (at == calls.size()) {
                std::string all;
                for (const std::string& c : calls)
                    all += "\n  " + c;
                return ::testing::AssertionFailure() << "missing in order: " << part << "\ncalls:" << all;
            }
            ++at;
        }
        return ::testing::AssertionSuccess();
    }
    std::vector<DWORD> Waits()
    {
        std::lock_guard guard(waitsLock);
        return waits;
    }

    SimCamHarness sim;
    CameraSdk& sdk = CameraSdk::Instance();
    int cam = 0;
    CamSdkRef camera = nullptr;
    std::unique_ptr<CameraModel> model;
    EventRecorder events;
    std::mutex waitsLock;
    std::vector<DWORD> waits;
};
