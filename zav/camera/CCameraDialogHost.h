#pragma once
// What the DSLR camera panel needs of the main view besides what both camera panels need (the layout
// table, tooltip texts and the plan runner's running step): the splash window, the stored choices it
// starts from, the commands its buttons and drop-downs forward, and the committed texts of its two
// edits. The view implements it; tests use a fake that records the calls.
#include "CCameraPanelHost.h"
#include "CString.h"

#include <windows.h>

class CCameraDialogHost : public CCameraPanelHost {
public:
    virtual void SplashText(const char* text) = 0;

    // The stored choices: anti-vibration seconds, image destination, preview mode, the long-exposure
    // control's row text, the single shot's seconds and the object name.
    virtual int AntiVibrationSetting() = 0;
    virtual int ImageDestSetting() = 0;
    virtual int PreviewSetting() = 0;
    virtual CString LongExposureSetting() = 0;
    virtual CString BulbSecondsSetting() = 0;
    virtual CString ObjectNameSetting() = 0;
    // The status strip is expanded while the preview is on.
    virtual void SetStatusExpanded(bool expanded) = 0;

    // The view's commands behind the buttons, and every drop-down choice (id, row; row -1 applies a
    // stored choice without a user's action).
    virtual void OnConnectCamera() = 0;
    virtual void OnStartPlan() = 0;
    virtual void OnStop() = 0;
    virtual void OnPlansEditor() = 0;
    virtual void OnDropListSelect(UINT id, int index) = 0;
    // Fills the panel's plan list (the view owns the plans).
    virtual void FillPlanList() = 0;

    // The object name and the single shot's seconds as committed (stored and mirrored to the CCD panel).
    virtual void ObjectNameCommitted(const CString& text) = 0;
    virtual void BulbSecondsCommitted(const CString& text) = 0;

protected:
    ~CCameraDialogHost() = default;
};
