#pragma once
// The main view's guiding link and API server, and the host both of them talk to. The guiding link's
// questions are answered by their owners in the view: the plan runner (DSLR and CCD), the telescope
// panel's mount, the tools tab's focal length, camera model and CCD fields, the connected cameras.
#include "CApiServer.h"
#include "CAppSettings.h"
#include "CConfiguration.h"
#include "CGuideLink.h"

#include <functional>
#include <utility>

class CCameraLog;
class CFullScreenView;

class CViewLinks : public CGuideLinkHost, public CApiServerHost {
public:
    // Everything given is the view's and outlives this object. `log` is the view's log pointer, read at
    // each message (it is cleared before the log goes); the plans are the view's built-in plans of a
    // capture request; `minimize` minimises ZAV the way the view's Minimize command does.
    struct ViewParts {
        HWND view;
        CCameraLog* const& log;
        const CConfiguration& configuration;
        const CAppSettings& settings;
        int instance;
        CPlan& apiPlan;
        CPlanCCD& apiPlanCCD;
        std::function<void()> minimize;
        CFullScreenView& owner;
    };
    explicit CViewLinks(const ViewParts& parts);
    ~CViewLinks() override;
    CViewLinks(const CViewLinks&) = delete;
    CViewLinks& operator=(const CViewLinks&) = delete;

    CGuideLink& Guide() { return m_Guide; }
    CApiServer& Api() { return m_Api; }
    // The timer ids whose expiry goes to the guiding link.
    static constexpr UINT kGuideTimers[] = {CGuideLink::TIMER_PHD_CONNECT, CGuideLink::TIMER_PHD_POLL,
                                            CGuideLink::TIMER_DITHER_REPLY, CGuideLink::TIMER_DITHER_SETTLE,
                                            CGuideLink::TIMER_DITHER_TIMEOUT};

    // Both hosts.
    HWND NotifyWindow() const override { return m_View; }
    void Log(const CString& message, int level) override;
    int CameraKind() const override;
    bool HasReadyCamera() const override;
    bool RunnerBusy() const override { return m_PlanStart.busy && m_PlanStart.busy(); }

    // The guiding link's host.
    void StartTimer(UINT id, UINT milliseconds) override;
    void StopTimer(UINT id) override;
    const CConfiguration& Configuration() const override { return m_Configuration; }
    int InstanceNumber() const override { return m_Instance; }
    int RunnerState() const override;
    int RunningPlanType() const override;
    void StepRunner(int event) override;
    void MarkExposureAborted() override;
    bool TelescopeConnected() const override;
    CString FocalLengthText() const override;
    bool CameraModelSensor(double& widthMm, int& widthPixels) const override;
    CString CcdPixelSizeText() const override;
    CString CcdSizeText() const override;
    void DitherMount(float arcSecondsPerPixel) override;
    void StopMountSlew() override;
    void MinimizeMainWindow() override { m_Minimize(); }

    // The API server's host.
    CString LastFile() const override { return m_PlanStart.lastFile ? m_PlanStart.lastFile() : CString(); }
    void ClearLastFile() override
    {
        if (m_PlanStart.clearLastFile)
            m_PlanStart.clearLastFile();
    }
    CPlan& ApiPlan() override { return m_ApiPlan; }
    CPlanCCD& ApiPlanCCD() override { return m_ApiPlanCCD; }
    int ApiIso() const override;
    bool CanStartPlan() override { return m_PlanStart.canStart && m_PlanStart.canStart(); }
    void StartPlan() override
    {
        if (m_PlanStart.start)
            m_PlanStart.start();
    }

    // The plan runner's side of a capture request and the last stored frame, given by the view once
    // they exist. What is not given answers as before: no plan runs or starts, no frame is stored.
    struct PlanStart {
        std::function<bool()> busy;
        std::function<bool()> canStart;
        std::function<void()> start;
        std::function<CString()> lastFile;
        std::function<void()> clearLastFile;
    };
    void SetPlanStart(PlanStart start) { m_PlanStart = std::move(start); }

private:
    CFullScreenView& m_Owner;
    HWND m_View;
    CCameraLog* const& m_Log;
    const CConfiguration& m_Configuration;
    const CAppSettings& m_Settings;
    int m_Instance;
    std::function<void()> m_Minimize;
    CPlan& m_ApiPlan;
    CPlanCCD& m_ApiPlanCCD;
    CGuideLink m_Guide;
    CApiServer m_Api;
    PlanStart m_PlanStart;
};
