/*
 * Answers an image's questions about settings and devices straight from public fields, so a change
 * made by the test shows at the next query. Log messages go the other way and pile up in lines
 * with their level. By default no device is present.
 */
#pragma once
// A stand-in for the view around a CCD image: settings and device state set by the test.
#include "CImageCCDHost.h"

#include <string>
#include <utility>
#include <vector>

class ImageTestHost : public CImageCCDHost {
public:
    const CAppSettings& Settings() const override { return settings; }
    bool ConnectedTelescope(CString& name, CString& ra, CString& dec) const override
    {
        if (!scopeConnected)
            return false;
        name = telescope;
        ra = rightAscension;
        dec = declination;
        return true;
    }
    const CCameraCCDState* CcdCamera() const override { return hasCamera ? &camera : nullptr; }
    bool CurrentFilter(CString& name) const override
    {
        // The name is written even when no wheel is connected, so the result decides whether it
        // counts; ConnectedTelescope leaves its outputs alone instead.
        name = filter;
        return wheelConnected;
    }
    bool Humidity(double& percent) const override
    {
        percent = humidity;
        return hasHumidity;
    }
    void Log(CString message, int level) override { lines.emplace_back(message.Str(), level); }

    CAppSettings settings;
    bool scopeConnected = false;
    CString telescope, rightAscension, declination;
    bool hasCamera = false;
    CCameraCCDState camera;
    bool wheelConnected = false;
    CString filter;
    bool hasHumidity = false;
    double humidity = 0.0;
    std::vector<std::pair<std::string, int>> lines;
};
