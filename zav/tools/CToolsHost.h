#pragma once
// What the tools tab needs of the main view: the operations its buttons start, the layout table it
// places its controls in, the settings it reads and writes, and the log, the picture box and the
// profile popup it hands work to. The view implements it; tests use a recording fake.
#include "CArray.h"
#include "CRect.h"
#include "CString.h"

class CAppSettings;
class CWnd;
class CFocalLengthProfile;
class CLayoutTable;

class CToolsHost {
public:
    // Tool windows and the settings dialog.
    virtual void OnHistogram() = 0;
    virtual void OnSettings() = 0;
    virtual void OnFocusAid() = 0;
    virtual void ToggleBahtinovAid() = 0;
    virtual void ToggleMagnifier() = 0;
    virtual void OnLensControl() = 0;
    virtual void ToggleCollimationAid() = 0;
    virtual void TogglePlanetary() = 0;
    // Display effects.
    virtual void OnLvPlus() = 0;
    virtual void OnLvStack() = 0;
    virtual void OnSharpen() = 0;
    virtual void OnFlipHorizontal() = 0;
    virtual void OnFlipVertical() = 0;
    virtual void OnNegative() = 0;
    virtual void StepGamma() = 0;
    virtual void ResetGamma() = 0;
    virtual void StepBrightness() = 0;
    virtual void ResetBrightness() = 0;
    virtual void StepRotation() = 0;
    virtual void ResetRotation() = 0;
    // Object calculator.
    virtual void OnFov() = 0;
    virtual void OnObjectBrowser() = 0;
    virtual void OnDropListSelect(UINT controlId, int index) = 0;

    virtual CLayoutTable& Layout() = 0;
    virtual CAppSettings& Settings() = 0;
    virtual const CTypedPtrArray<CPtrArray, CFocalLengthProfile*>& FocalLengthProfiles() = 0;
    virtual CString ToolTipText(int slot) = 0;
    virtual void SaveProfileSettings() = 0;
    virtual void SaveConfiguration() = 0;
    // Lays the main window out again after a section changed its height.
    virtual void RelayoutMain() = 0;
    virtual CString GetImageFolder() = 0;
    // A line of the on-screen log only.
    virtual void LogScreen(const char* text) = 0;
    virtual void ShowImageFile(const CString& path) = 0;
    // The focal length changed by a profile: an open Bahtinov aid takes it and recalibrates.
    virtual void FocalLengthChosen(const CString& length) = 0;
    // Opens the focal-length profile popup under the edit at `editRect` (screen coordinates).
    virtual void OpenFocalLengthProfiles(const CRect& editRect) = 0;
    // The shell's folder chooser; false when cancelled.
    virtual bool ChooseFolder(const char* title, CString& folder) = 0;
    // The open settings dialog or shown object browser, which takes the camera drop-down's clicks
    // while it is up; null when neither is.
    virtual CWnd* CameraChoiceBlocker() = 0;

protected:
    ~CToolsHost() = default;
};
