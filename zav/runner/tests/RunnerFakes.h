/*
 * Runs a CPlanRunner and a CCameraEventHandler against one object that plays all their host
 * interfaces. A test sets the plain fields, starts the runner and then reads calls, logs, timers
 * or boxes. With scripted set, FireAction hands on to Answer, which changes the camera model and
 * sends model events to the handler, so the runner's next action can be fired before the first one
 * has returned. The call and log lists share one mutex; the other fields have none and belong to
 * the test's thread.
 */
#pragma once
// Fakes around the plan runner: a view host that records every call as one text line in order
// (actions with their decoded value, timers, trigger calls, view operations), a camera model with
// allowed-value lists, and an optional scripted camera that answers the fired actions through the
// camera-event handler as the real command layer would (PropertyChanged, ExecutePendingPlanAction,
// TransferCompleted), synchronously inside FireAction.
#include "CAppSettings.h"
#include "CCameraEventHandler.h"
#include "CPlan.h"
#include "CPlanCCD.h"
#include "CPlanRunner.h"
#include "CameraModel.h"
#include "ICameraEventHost.h"
#include "IPlanRunnerHost.h"
#include "ModelEvent.h"
#include "TimerRequest.h"

#include <cstdio>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

struct LogLine {
    std::string text;
    int level;
};

// numElements is both the fill index and the final count; it starts at 0 because desc is
// value-initialized. The codes given must fit in desc.elements, as no bound is checked here.
inline CamSdkPropertyDesc MakeDesc(std::initializer_list<int32_t> codes)
{
    CamSdkPropertyDesc desc{};
    for (int32_t code : codes)
        desc.elements[desc.numElements++] = code;
    return desc;
}

// Appends a step to a CCD plan built in code, as the plans file would give it: no wait command, and
// the plan's frame total grown by its count.
inline CPlanStepCCD& AddCcdStep(CPlanCCD& plan, const char* exp, double seconds, const char* bin, double pause,
                                int count, int filter)
{
    auto* step = new CPlanStepCCD();
    // The size is read before Add, so the first step gets order 0 and the second order 1.
    step->m_Order = static_cast<int>(plan.m_Steps.GetSize());
    step->m_Exp = exp;
    step->m_ExpSeconds = seconds;
    step->m_Bin = bin;
    step->m_Pause = pause;
    step->m_Count = count;
    step->m_PlanType = plan.m_PlanType;
    step->m_Filter = filter;
    step->m_pPlan = &plan;
    step->m_WaitCommand = 0;
    plan.m_Steps.Add(step);
    // The total is raised by the count given here. Changing m_Count later through the returned
    // reference does not carry over to m_TotalFrames.
    plan.m_TotalFrames += count;
    return *step;
}

// Stands in for a drop-down by keeping its rows in a vector. RowData and RowText index it
// directly, so a caller must pass 0 to RowCount() - 1 and not the -1 that SelectedRow gives when
// nothing is selected. ResetRows drops the rows and the selection but keeps the caption.
class FakeSelector : public ICameraSelector {
public:
    struct Row {
        std::string text;
        LONG_PTR data;
        bool heading;
    };
    void ResetRows() override { rows.clear(), selected = -1; }
    void AddRow(const char* text, LONG_PTR data, bool heading) override { rows.push_back({text, data, heading}); }
    int RowCount() override { return static_cast<int>(rows.size()); }
    LONG_PTR RowData(int row) override { return rows[row].data; }
    CString RowText(int row) override { return rows[row].text.c_str(); }
    void SelectRow(int row) override { selected = row; }
    int SelectedRow() override { return selected; }
    void SetCaption(const CString& text) override { caption = static_cast<const char*>(text); }

    std::vector<Row> rows;
    int selected = -1;
    std::string caption;
};

class FakeRunnerHost : public IPlanRunnerHost, public IShutterTriggers, public ICameraEventHost {
public:
    // The runner and the handler receive this object while members declared after them, such as
    // calls and logs, are not built yet. Their constructors may therefore keep the reference but
    // must not call methods that record.
    FakeRunnerHost() : camera(nullptr), runner(*this), events(*this, runner)
    {
        settings.m_CameraType = 0;
        settings.m_ImageNameSuffix = 0;
        settings.m_ImageNamePrefix = 0;
        settings.m_AdvancedFlatBias = 1;
        settings.m_MLockAutomation = 0;
        // The current ISO, shutter speed and quality set below are taken from these lists, so the
        // camera starts in a state it allows itself. A step whose code is missing here asks for
        // something this camera does not offer: ISO 400 is 0x58 and 1/100 is 0x6D, both present.
        camera.m_ISOSpeedDesc = MakeDesc({0x48, 0x50, 0x58, 0x60, 0x68});
        camera.m_TvDesc = MakeDesc({0x0C, 0x10, 0x38, 0x60, 0x6D, 0x70, 0xA0});
        camera.m_ImageQualityDesc = MakeDesc({0x00640013, 0x0013FF0F, 0x0064FF0F});
        camera.m_ISOSpeed = 0x60;
        camera.m_Tv = 0x38;
        camera.m_ImageQuality = 0x0013FF0F;
        camera.m_AEMode = 3;
        camera.m_captureSettings.m_nMirrorLockValue = 0;
        plan.m_Name = "Lights";
        plan.m_PlanType = 1;
    }
    ~FakeRunnerHost() { delete pendingRequest; }

    // The exposure text and its seconds are stored as given and not compared, so a test must keep
    // them in step, as with "1/100" and 0.01. The totals are computed after the fields are filled
    // because they are derived from them.
    CPlanStep& AddStep(const char* exp, double seconds, int iso, int count, int quality = 1, double pause = 0)
    {
        CPlanStep& step = AddBuiltInStep(plan);
        step.m_Exp = exp;
        step.m_ExpSeconds = seconds;
        step.m_ISO = iso;
        step.m_Count = count;
        step.m_Quality = quality;
        step.m_Pause = pause;
        plan.ComputeTotals(0);
        return step;
    }

    // ---- IPlanRunnerHost
    void Log(const CString& text, int level) override
    {
        LogLine line{static_cast<const char*>(text), level};
        {
            // The guard ends before onLog runs. The callback may call Logged or CountLogs, which
            // take the same non-recursive mutex and would otherwise deadlock.
            std::lock_guard guard(lock);
            logs.push_back(line);
        }
        if (onLog)
            onLog(line);
    }
    void FireAction(const char* action, void* arg) override
    {
        std::string call = std::string("fire ") + action;
        const std::string name = action;
        // The type behind arg depends on the action name: a uint32_t for set_ actions, a
        // TimerRequest for TakePicture and startEVF. Setting ISO 400 is recorded as "fire
        // set_ISOSpeed 0x58", and a TakePicture without a request as plain "fire TakePicture".
        if (arg && name.rfind("set_", 0) == 0) {
            char value[32];
            std::snprintf(value, sizeof value, " 0x%X", *static_cast<uint32_t*>(arg));
            call += value;
        } else if (arg && (name == "TakePicture" || name == "startEVF")) {
            TimerRequest* request = static_cast<TimerRequest*>(arg);
            call += " timer " + std::to_string(request->timerId) + " " + std::to_string(request->periodMs);
            // The host takes ownership of the request and keeps just the latest one, so a pointer
            // to an earlier request is dead after the next timed action. The destructor frees the
            // last.
            delete pendingRequest;
            pendingRequest = request;
        }
        // Recorded before the answer, because Answer can lead the runner to fire again inside this
        // call. The other way round, the follow-up actions would stand in calls ahead of their
        // cause.
        Record(call);
        if (scripted)
            Answer(name, arg);
    }
    HWND ViewWindow() override { return nullptr; }
    void SetViewTimer(UINT_PTR id, UINT ms) override
    {
        // No real timer starts; a second call for the same id replaces its period. KillViewTimer
        // erases the entry without a call line, so a stopped timer shows in timers and not in
        // calls.
        timers[id] = ms;
        Record("set timer " + std::to_string(id) + " " + std::to_string(ms));
    }
    void KillViewTimer(UINT_PTR id) override { timers.erase(id); }
    bool SkinMessageBox(const char* caption, const char* text, int style) override
    {
        boxes.push_back(std::string(caption) + "|" + text + "|" + std::to_string(style));
        return boxAnswer;
    }
    // Returns at once, so waits appear in the call order without slowing the tests.
    void Sleep(DWORD ms) override { Record("sleep " + std::to_string(ms)); }
    time_t Now() override { return now; }
    const CAppSettings& Settings() override { return settings; }
    CameraModel* Camera() override { return &camera; }
    CameraGeneration Generation() override { return generation; }
    bool CameraConnected() override { return connected; }
    bool CameraReady() override { return ready; }
    bool CameraHasLiveView() override { return hasLiveView; }
    uint32_t ReadAEModeDirect() override { return directAEMode; }
    CPlan* SelectedPlan() override { return planSelected ? &plan : nullptr; }
    int AntiVibrationSeconds() override { return av; }
    int LongExposureChoice() override { return choice; }
    int DitherState() override { return ditherState; }
    int ApiState() override { return apiState; }
    void SetApiState(int state) override { apiState = state; }
    // The start request can be taken once: exchange hands it out and clears it, so the next call
    // gives false.
    bool TakeApiStart() override { return std::exchange(apiStart, false); }
    CPlan& AstroTortillaPlan() override { return apiPlan; }
    CPlan& BulbShootPlan() override { return bulbPlan; }
    int ImageDst() override { return imageDst; }
    int ImagePreview() override { return imagePreview; }
    bool SensorTemperature(double& value, CString& unit) override
    {
        // The value and unit are filled in even when hasSensor is false; the return value alone
        // tells whether they count.
        value = sensorTemperature;
        unit = "°C";
        return hasSensor;
    }
    void RestartPlan() override
    {
        Record("RestartPlan");
        if (onRestart)
            onRestart();
    }
    void SelectCurrentPlanRow() override {}
    void RedrawCurrentPlanRow() override {}
    void StartDither() override { Record("StartDither"); }
    bool RunAfterFrameCommand() override
    {
        Record("RunAfterFrameCommand");
        return commandWaits;
    }
    IShutterTriggers& Triggers() override { return *this; }

    // ---- IShutterTriggers
    void SerialPulse(int port, DWORD ms) override
    {
        Record("SerialPulse " + std::to_string(port) + " " + std::to_string(ms));
    }
    bool SerialOpenRaised(int port) override
    {
        Record("SerialOpenRaised " + std::to_string(port));
        return true;
    }
    void SerialDropAndClose() override { Record("SerialDropAndClose"); }
    void AudioPulse() override { Record("AudioPulse"); }
    void StartAudioTrigger() override { Record("StartAudioTrigger"); }
    void StopAudioTrigger() override { Record("StopAudioTrigger"); }
    bool CableHasKind() override { return cableKind; }
    bool CableOpen(int kind) override
    {
        Record("CableOpen " + std::to_string(kind));
        // A failed open also clears the kind, so after cableOpens = false CableHasKind answers
        // false whatever it said before.
        cableKind = cableOpens;
        return cableOpens;
    }
    void CablePulse() override { Record("CablePulse"); }
    void CablePress() override { Record("CablePress"); }
    void CableRelease() override { Record("CableRelease"); }
    void CableConnect() override { Record("CableConnect"); }
    void CableReopen() override { Record("CableReopen"); }

    // ---- ICameraEventHost (the rest)
    void SendPlanContinue(WPARAM wParam, LPARAM lParam) override
    {
        // The handler runs inside this call, on the caller's thread, with no window message
        // between. Whatever it makes the runner do is recorded after this line and before the
        // sender goes on.
        Record("plan continue " + std::to_string(wParam));
        events.OnPlanContinue(wParam, lParam);
    }
    int CameraType() override { return settings.m_CameraType; }
    // This number is fixed and does not follow the generation field, so a test that changes the
    // flags there leaves it at 5.
    int CameraGenerationNumber() override { return 5; }
    void SetCameraDisconnected() override { Record("SetCameraDisconnected"); }
    void EndLiveViewFromCamera() override { Record("EndLiveViewFromCamera"); }
    ICameraSelector* Selector(uint32_t propertyId) override
    {
        auto found = selectors.find(propertyId);
        // The pointer goes into the map's node, which stays in place when other selectors are
        // added. A property without an entry gives null.
        return found == selectors.end() ? nullptr : &found->second;
    }
    IPlanetaryWindow* Planetary() override { return nullptr; }
    void EnablePlanetaryButton(bool) override {}
    void DrawBatteryLine() override { Record("DrawBatteryLine"); }
    void DrawCameraLine() override { Record("DrawCameraLine"); }
    void SetMirrorLockText(const CString& text) override { mirrorLockText = static_cast<const char*>(text); }
    // The test's thread is the user-interface thread: the update is shown at once.
    bool PostViewUpdate(CCameraViewUpdate* update) override
    {
        events.OnViewUpdate(update);
        return true;
    }
    void SendApiDone() override { Record("DON"); }

    // ---- ICcdStepHost (the rest): no CCD camera, filter wheel or CCD plan unless a test gives them.
    CCameraCCD* CcdCamera() override { return ccdCamera; }
    bool WheelConnected() override { return false; }
    int GetFilterCount() override { return 0; }
    int GetWheelPosition() override { return 0; }
    CString GetFilterName(int) override { return CString(); }
    bool ChangeFilter(int, int) override { return false; }
    bool IsFocuserMoving() override { return false; }
    CPlanCCD* SelectedPlanCCD() override { return selectedPlanCCD; }
    CPlanCCD& AstroTortillaPlanCCD() override { return apiPlanCCD; }
    CPlanCCD& BulbShootPlanCCD() override { return bulbPlanCCD; }
    void OnCcdFrameStored() override { Record("OnCcdFrameStored"); }

    // ---- the scripted camera
    void Notify(const char* name, uint32_t value)
    {
        // The event carries the address of the parameter, which is gone once Notify returns. That
        // holds because OnModelEvent is called directly and not queued.
        ModelEvent event(name, &value);
        events.OnModelEvent(&camera, &event);
    }
    void ReportProperty(uint32_t id, uint32_t value)
    {
        // The model gets the value before the event goes out, so a handler that reads the model on
        // PropertyChanged finds the new one. The pending flag is looked at after that event and so
        // reflects what the handler did with it.
        camera.SetPropertyValue(id, value);
        Notify("PropertyChanged", id);
        if (camera.m_captureSettings.m_bPendingPlanAction)
            Notify("ExecutePendingPlanAction", 0);
    }
    void Answer(const std::string& action, void* arg)
    {
        // With settingAnswers at 2, two set_ actions are answered and the third is dropped. That
        // third test also takes the count from 0 to -1, so set_ actions after it are answered
        // again.
        if (action.rfind("set_", 0) == 0 && settingAnswers >= 0 && settingAnswers-- == 0)
            return;
        // TakePicture is answered just when it comes without a timer request, and like StopBulb
        // just while transfers is set. Actions not named here are recorded and get no reply, so
        // the runner stays in the state it was in.
        if (action == "set_ISOSpeed")
            ReportProperty(0x402, *static_cast<uint32_t*>(arg));
        else if (action == "set_ImageQuality")
            ReportProperty(0x100, *static_cast<uint32_t*>(arg));
        else if (action == "set_Tv")
            ReportProperty(0x406, *static_cast<uint32_t*>(arg));
        else if (action == "TakePicture" && !arg && transfers)
            Notify("TransferCompleted", 0);
        else if (action == "StopBulb" && transfers)
            Notify("TransferCompleted", 0);
    }

    // Calls and log lines may come from the camera thread too (the simulated camera).
    void Record(std::string call)
    {
        std::lock_guard guard(lock);
        calls.push_back(std::move(call));
    }

    // Only the calls whose text starts with one of the prefixes.
    std::vector<std::string> Calls(std::initializer_list<const char*> prefixes) const
    {
        std::lock_guard guard(lock);
        std::vector<std::string> out;
        for (const std::string& call : calls)
            for (const char* prefix : prefixes)
                if (call.rfind(prefix, 0) == 0) {
                    // The break leaves the prefix loop, so a call that fits two prefixes is listed
                    // once, in its original place.
                    out.push_back(call);
                    break;
                }
        return out;
    }
    bool Logged(const std::string& text, int level) const
    {
        std::lock_guard guard(lock);
        for (const LogLine& line : logs)
            if (line.text == text && line.level == level)
                return true;
        return false;
    }
    int CountLogs(const std::string& text) const
    {
        std::lock_guard guard(lock);
        int count = 0;
        for (const LogLine& line : logs)
            count += line.text == text;
        return count;
    }

    // Mutable because the const readers Calls, Logged and CountLogs lock it too.
    mutable std::mutex lock;
    CAppSettings settings;
    CameraModel camera;
    CPlan plan;
    CPlan apiPlan;
    CPlan bulbPlan;
    CCameraCCD* ccdCamera = nullptr;
    CPlanCCD* selectedPlanCCD = nullptr;
    CPlanCCD apiPlanCCD;
    CPlanCCD bulbPlanCCD;
    // Declared after the settings, camera and plans and before the handler, which is built with a
    // reference to it. Destruction runs backwards, so the handler goes first.
    CPlanRunner runner;
    CCameraEventHandler events;
    std::map<uint32_t, FakeSelector> selectors;
    CameraGeneration generation{false, false, true};
    std::vector<std::string> calls;
    std::vector<LogLine> logs;
    std::vector<std::string> boxes;
    std::string mirrorLockText;
    std::map<UINT_PTR, UINT> timers;
    // Runs on whichever thread logged the line, so a callback must allow for the camera thread in
    // tests that use one.
    std::function<void(const LogLine&)> onLog;
    std::function<void()> onRestart;
    TimerRequest* pendingRequest = nullptr;
    bool scripted = false;
    bool transfers = true;
    int settingAnswers = -1;    // how many set_ actions the scripted camera answers; -1 all
    bool connected = true;
    bool ready = true;
    bool hasLiveView = true;
    bool planSelected = true;
    bool boxAnswer = true;
    bool cableKind = false;
    bool cableOpens = true;
    bool apiStart = false;
    bool commandWaits = false;  // the after-frame command runs on with Wait set
    bool hasSensor = false;
    double sensorTemperature = 21.4;
    uint32_t directAEMode = 0;
    // Time stands still until a test changes this field; Now() does not advance it.
    time_t now = 1000;
    int av = 0;
    int choice = 0;
    int ditherState = 0;
    int apiState = 1;
    int imageDst = 1;
    int imagePreview = 0;
};
