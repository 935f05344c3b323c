#pragma once
// The one main view. It owns the per-camera objects; here it opens the camera log, reads the
// configuration, places the frame and ends the splash screen during its initial update, and takes the
// log down again when its window goes.
#include "CConfiguration.h"
#include "CRect.h"
#include "CString.h"
#include "CView.h"

#include <memory>

class CCameraLog;

class CFullScreenView : public CView {
public:
    CFullScreenView();
    ~CFullScreenView() override;

    void OnInitialUpdate() override;
    void OnDestroy() override;
    BOOL OnEraseBkgnd(CDC* dc) override;

    // Lays the main screen out for a new client area (called by the frame).
    void Relayout(bool fullScreen, const CRect& area);
    // Toggles between full screen and window mode and remembers the choice in the profile.
    void OnWindowMode();
    // The status strip replaces the main window while it is minimised; it does not exist yet.
    bool IsStatusStripVisible() const { return false; }

    // The camera instance number from the first command-line argument (its leading digits as atoi
    // reads them): 1 when absent, 0 or 1.
    static int InstanceFromCommandLine(const char* commandLine);

    CCameraLog* m_pCameraLog = nullptr;
    int m_Instance = 1;
    CString m_InstanceText = "1";
    // Set the first time the frame enters window mode; until then size changes are not remembered.
    BYTE m_WindowModeEntered = 0;

private:
    void LoadConfiguration();
    void SaveProfileSettings();
    void CheckImagesPath();

    std::unique_ptr<CConfiguration> m_pConfiguration;
};
