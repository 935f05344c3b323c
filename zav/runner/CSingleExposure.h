#pragma once
// One exposure outside any plan, with the settings of the active camera panel (the Shoot button and
// Ctrl+S). The DSLR takes one of two roads: at the Bulb shutter speed the entered seconds go into the
// built-in one-step plan "Bulb Shoot" and the plan runner runs it as a plan of one frame, with the
// controls locked; at any other speed the camera takes the picture itself at once and the download
// names it. The CCD camera always runs its own one-step plan.
#include "CString.h"
#include "ISingleExposureHost.h"

class CSingleExposure {
public:
    static constexpr const char* kBulbMissing = "Please set exposure duration for Bulb mode.";
    static constexpr const char* kDialMode = "Please set the camera in dial mode M (or B)";
    static constexpr const char* kAntiVibration =
        "Anti-vibration pause is compatible only with 'Bulb' mode. If you don't want to use 'Bulb' set "
        "Anti-vibration pause to 0s.";
    static constexpr const char* kKindTag = "Single_";

    explicit CSingleExposure(ISingleExposureHost& host) : m_Host(host) {}
    CSingleExposure(const CSingleExposure&) = delete;
    CSingleExposure& operator=(const CSingleExposure&) = delete;

    // The Shoot command: the CCD shot for the ASCOM camera kind, else the DSLR's.
    void OnShoot();
    void ShootCcd();

    // Seconds of an exposure text: "a/b" is a divided by b, anything else its decimal value. False
    // when the result is no finite number ("1/0").
    static bool ParseSeconds(const CString& text, double& seconds);
    // The time-stamp format of the image-name prefix setting 0 to 3; null for other values.
    static const char* TimeFormat(int setting);
    // The countdown of the status strip for a shutter-speed code: the table row's seconds truncated
    // (Bulb -2, 1/30 s and faster -1, other fractions 0); 0 for an unknown code.
    static int ShotSecondsFor(int shutterCode);

private:
    void ShootBulb(const CString& isoText);
    void ShootDirect();
    void MarkApiBusy();

    ISingleExposureHost& m_Host;
};
