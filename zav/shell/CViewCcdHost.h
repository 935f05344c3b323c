#pragma once
// The main view as the CCD camera's host: what the CCD camera controller and its images ask of the
// program (settings, the saved driver, the image folder, the telescope, the filter and the clock) and
// what the CCD panel asks (the layout, the controller, the view's commands and the running step) come
// from the view's fields and its neighbours; the fields both camera panels have are mirrored into the
// DSLR panel.
#include "CCameraCCDDialogHost.h"
#include "CCameraCCDHost.h"

class CFullScreenView;

class CViewCcdHost : public CCameraCCDHost, public CCameraCCDDialogHost {
public:
    explicit CViewCcdHost(CFullScreenView& view) : m_View(view) {}
    CViewCcdHost(const CViewCcdHost&) = delete;
    CViewCcdHost& operator=(const CViewCcdHost&) = delete;

    // Both hosts.
    void SaveConfiguration() override;

    // CCameraCCDHost and its images.
    const CAppSettings& Settings() const override;
    bool ConnectedTelescope(CString& name, CString& rightAscension, CString& declination) const override;
    const CCameraCCDState* CcdCamera() const override;
    bool CurrentFilter(CString& name) const override;
    bool Humidity(double& percent) const override;
    void Log(CString message, int level) override;
    void SetLastCamera(const CString& progId) override;
    CString GetImageFolder() override;
    void ShowCcdImage(CImageCCD* image) override;
    time_t Now() override;

    // CCameraCCDDialogHost
    CAppSettings& Settings() override;
    void SaveProfileSettings() override;
    CLayoutTable& Layout() override;
    CString ToolTipText(const char* key) override;
    CCameraCCD* CcdCamera() override;
    bool CcdConnected() override;
    void OnConnectCamera() override;
    void OnStartPlan() override;
    void OnStop() override;
    void OnPlansEditor() override;
    LRESULT OnDropListSelect(UINT id, int index) override;
    void OnDriverSettingsOpen(bool open) override;
    int PreviewModeSetting() override;
    void SetPreviewMode(int mode) override;
    void SetDslrObjectName(const CString& text) override;
    void SetDslrBulbSeconds(const CString& text) override;
    bool RunnerIdle() override;
    bool RunningStepFrames(int& done, int& count) override;
    void SelectCurrentPlanRow() override;

private:
    CFullScreenView& m_View;
};
