#pragma once
// What the UI kit needs of the program around it: the skin palette, the font-size step, the sound
// player, the module holding the skin's resources and the tooltip switch. The application object
// derives from this class and installs itself once at start-up; until then (and in tests that install
// nothing) a built-in host answers with skin 0, font step 0, the real sound player and the running
// executable's resources.
//
// The kit sits below the program, so it reaches the program through this one interface instead of
// naming the application object.
#include "CSkinPalette.h"

class CUiHost {
public:
    CUiHost() = default;
    virtual ~CUiHost();
    CUiHost(const CUiHost&) = delete;
    CUiHost& operator=(const CUiHost&) = delete;

    // The host in effect: the installed one, or the built-in one.
    static CUiHost& Current();
    // Installs `host` (null: the built-in one again). The host must outlive every window of the kit.
    static void Install(CUiHost* host);

    virtual const CSkinPalette& Palette() const;
    // The font-size step g (0 for the smallest UI); read when a control or font is created.
    virtual int FontScaleMode() const;
    // Plays a sound through the multimedia PlaySound call and returns its result; a host may keep
    // quiet (the application does at volume 0) and return 1.
    virtual int PlayAppSound(const char* sound, HMODULE module, DWORD flags);
    // The module whose resources hold the skin's cursors and bitmaps.
    virtual HINSTANCE ResourceModule() const;
    // True while dialogs relay mouse messages to their tooltips.
    virtual bool ToolTipsActive() const;
    // The refusal sound of the controls (a typed character they do not take).
    virtual void Beep();

private:
    CSkinPalette m_BuiltInPalette;
};
