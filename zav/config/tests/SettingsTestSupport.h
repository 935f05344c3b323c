#pragma once
// What the settings dialogs' tests share: a host with its own settings and configuration whose
// window records the closing messages, a UI host that counts refusal sounds, and the small moves a
// user makes (type a text, tick a check, choose a row).
#include "CAppSettings.h"
#include "CConfiguration.h"
#include "CDropButton.h"
#include "CMyEdit.h"
#include "CRoundButton2.h"
#include "CSettingsHost.h"
#include "CUiHost.h"
#include "ZavMessages.h"

#include <gtest/gtest.h>

#include <vector>

class FakeSettingsHost : public CSettingsHost {
public:
    struct Closed {
        UINT message;
        WPARAM ok;
    };

    FakeSettingsHost()
    {
        WNDCLASSA windowClass{};
        windowClass.lpfnWndProc = Proc;
        windowClass.hInstance = GetModuleHandleA(nullptr);
        windowClass.lpszClassName = "ZavSettingsTestHost";
        RegisterClassA(&windowClass);
        m_window = CreateWindowExA(0, windowClass.lpszClassName, "", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr,
                                   windowClass.hInstance, nullptr);
        SetWindowLongPtrA(m_window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
    }
    ~FakeSettingsHost() { DestroyWindow(m_window); }

    CAppSettings& Settings() override { return settings; }
    CConfiguration& Configuration() override { return configuration; }
    CViewEffectState EffectState() override { return effects; }
    bool ChooseFolder(const char*, CString& folder) override
    {
        ++folderChoices;
        if (chosenFolder.IsEmpty())
            return false;
        folder = chosenFolder;
        return true;
    }
    CString ToolTipText(int) override { return "tip"; }
    HWND NotifyWindow() override { return m_window; }

    CAppSettings settings;
    CConfiguration configuration;
    CViewEffectState effects;
    CString chosenFolder;
    int folderChoices = 0;
    std::vector<Closed> closed;

private:
    static LRESULT CALLBACK Proc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
    {
        auto* self = reinterpret_cast<FakeSettingsHost*>(GetWindowLongPtrA(window, GWLP_USERDATA));
        if (self && (message == WM_ZAV_SETTINGS_CLOSED || message == WM_ZAV_GUIDE_SETTINGS_CLOSED)) {
            self->closed.push_back({message, wParam});
            return 1;
        }
        return DefWindowProcA(window, message, wParam, lParam);
    }
    HWND m_window = nullptr;
};

// Installed for its lifetime: counts the refusal sounds and plays nothing.
class QuietUiHost : public CUiHost {
public:
    QuietUiHost() { CUiHost::Install(this); }
    ~QuietUiHost() override { CUiHost::Install(nullptr); }
    int PlayAppSound(const char*, HMODULE, DWORD) override { return 1; }
    void Beep() override { ++beeps; }
    int beeps = 0;
};

// Typing: the text and the edit's modified flag, as the user's keys leave them.
inline void Type(CMyEdit& edit, const char* text)
{
    edit.SetWindowText(text);
    edit.SetModify(TRUE);
}

inline void Tick(CRoundButton2& button)
{
    button.SendMessage(BM_CLICK);
}

// The drop-down's popup reports a chosen row to the button's parent.
inline void Choose(CDropButton& button, int row)
{
    button.GetParent()->SendMessage(WM_ZAV_DROPLIST_SELECT, button.GetDlgCtrlID(), row);
}

inline CString Caption(const CWnd& window)
{
    return window.GetWindowText();
}

inline int SelectedRow(const CDropButton& button)
{
    return button.GetList()->GetCurSel();
}
