#pragma once
// What the settings dialog and the guide settings dialog need of the main view: the settings and the
// configuration they edit, the view's current display effects (remembered at OK), the shell's folder
// chooser, the tooltip texts and the window that receives their closing messages. The view implements
// it; tests use a fake.
#include "CString.h"

#include <windows.h>

class CAppSettings;
class CConfiguration;

// The live-view effect state as the view shows it now.
struct CViewEffectState {
    bool lvPlus = false;
    bool lvStack = false;
    bool sharp = false;
    bool flipHorizontal = false;
    bool flipVertical = false;
    bool negative = false;
    double gamma = 1.0;
    double brightness = 100.0;
    double rotation = 0.0;
};

class CSettingsHost {
public:
    virtual CAppSettings& Settings() = 0;
    virtual CConfiguration& Configuration() = 0;
    virtual CViewEffectState EffectState() = 0;
    // The shell's folder chooser; false (folder unchanged) when cancelled or no folder was chosen.
    virtual bool ChooseFolder(const char* title, CString& folder) = 0;
    virtual CString ToolTipText(int slot) = 0;
    // The receiver of WM_ZAV_SETTINGS_CLOSED and WM_ZAV_GUIDE_SETTINGS_CLOSED.
    virtual HWND NotifyWindow() = 0;

protected:
    ~CSettingsHost() = default;
};
