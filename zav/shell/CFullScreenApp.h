#pragma once
// ZAV's application object `theApp`: it lives from static construction to process exit and owns
// everything not tied to a window: every setting (the INI profile values and the general values of
// "ZAV.xml", as the fields of CAppSettings), the skin palette, the tooltip texts, the three shared
// round-button looks, the splash screen and the connected DSLR's camera model. Every part of the
// program reads and writes these fields directly.
//
// Start-up (InitInstance): COM, GDI+, the splash screen, the profile, the looks, the tooltip texts
// (which fix the program folder), the document template, then the frame and the view, whose initial
// update does the rest and ends the splash; only then is the main window shown.
#include "CAppSettings.h"
#include "CRoundButtonLook.h"
#include "CSkinPalette.h"
#include "CSplashScreen.h"
#include "CToolTipTexts.h"
#include "CUiHost.h"
#include "CWinApp.h"

#include <functional>

namespace Gdiplus {
class Image;
}
class CameraModel;

class CFullScreenApp : public CWinApp, public CAppSettings, public CUiHost {
public:
    static constexpr const char* kProfileSection = "Zavora";
    static constexpr UINT kDocumentResource = 128;
    static constexpr int kLookCount = 3;

    CFullScreenApp();
    ~CFullScreenApp() override;

    BOOL InitInstance() override;
    int ExitInstance() override;

    CameraModel* GetCameraModel() const { return m_pCameraModel; }

    // Plays through PlaySound only while m_SoundVolume is exactly 0.0; otherwise returns 1 silently.
    int PlayAppSound(const char* sound, HMODULE module, DWORD flags) override;
    // Tests listen in place of the sound device (null: the real PlaySound).
    using SoundPlayer = std::function<int(const char* sound, HMODULE module, DWORD flags)>;
    void SetSoundPlayer(SoundPlayer player) { m_SoundPlayer = std::move(player); }

    // What the UI kit asks of the program.
    const CSkinPalette& Palette() const override { return m_Palette; }
    int FontScaleMode() const override { return m_FontScaleMode; }
    bool ToolTipsActive() const override { return m_AppActive && m_ToolTips; }

    // The 43 profile values of section "Zavora", with the defaults of a fresh installation.
    void LoadProfileSettings();
    // Looks 1 and 3 get the geometry 1.5 / 0.75, look 2 gets 10.0 / 0.25 (second and third values).
    void PrepareButtonLooks();
    // Each look's colours from the palette, the first four of its first group from word 2 (looks 1
    // and 2) or word 1 (look 3).
    void ColourButtonLooks();

    ULONG_PTR m_GdiplusToken = 0;
    CSplashScreen m_Splash;
    CameraModel* m_pCameraModel = nullptr;
    CSkinPalette m_Palette;
    CToolTipTexts m_ToolTipTexts;
    // Looks 1, 2 and 3 at indexes 0, 1 and 2.
    CRoundButtonLook m_ButtonLooks[kLookCount];

    // Run-time switches, kept in no store.
    int m_SkinIndex = 0;
    int m_SoundsOn = 0;
    int m_RefocusEvery = 0;
    int m_DewPointWithin = 0;
    double m_SoundVolume = 0.0;
    int m_AppActive = 0;

private:
    void StartSplashScreen();
    // The profile named after the executable without a folder, which the system resolves to its
    // Windows folder: the place ZAV's settings have always been kept.
    static CString DefaultProfileName();

    SoundPlayer m_SoundPlayer;
};

extern CFullScreenApp theApp;

// A GDI+ image loaded from a file; null only when it cannot be allocated (a file that does not load
// gives an image without a picture: its GetLastStatus() is not Ok).
Gdiplus::Image* LoadGdiplusImage(const wchar_t* fileName, bool useEmbeddedColourManagement);
