/*
 * Gives the camera controller fixed answers and records what it asks for, so that a test can set
 * the fields, run the controller and then compare. Telescope, filter and humidity queries answer
 * false and leave their output arguments untouched.
 */
#pragma once
// A stand-in for the view around the CCD camera controller: settings, a clock and an image folder set
// by the test, the log lines and the images shown collected.
#include "CCameraCCDHost.h"

#include <string>
#include <utility>
#include <vector>

class CcdTestHost : public CCameraCCDHost {
public:
    const CAppSettings& Settings() const override { return settings; }
    bool ConnectedTelescope(CString&, CString&, CString&) const override { return false; }
    const CCameraCCDState* CcdCamera() const override { return camera; }
    bool CurrentFilter(CString&) const override { return false; }
    bool Humidity(double&) const override { return false; }
    void Log(CString message, int level) override { lines.emplace_back(message.Str(), level); }
    void SetLastCamera(const CString& progId) override { settings.m_LastCamera = progId; }
    void SaveConfiguration() override { ++saves; }
    CString GetImageFolder() override { return imageFolder; }
    // Only the pointer is kept: nothing is copied or freed here, so a test may look into the image
    // only while its owner keeps it alive.
    void ShowCcdImage(CImageCCD* image) override { shown.push_back(image); }
    time_t Now() override { return now; }

    bool Logged(const std::string& text, int level) const
    {
        for (const auto& line : lines)
            if (line.first == text && line.second == level)
                return true;
        return false;
    }
    bool LoggedStart(const std::string& start, int level) const
    {
        // rfind with position 0 can match only at the very start, so this tests a prefix without
        // searching the whole line.
        for (const auto& line : lines)
            if (line.first.rfind(start, 0) == 0 && line.second == level)
                return true;
        return false;
    }

    CAppSettings settings;
    const CCameraCCDState* camera = nullptr;
    CString imageFolder;
    time_t now = 0;
    int saves = 0;
    std::vector<CImageCCD*> shown;
    std::vector<std::pair<std::string, int>> lines;
};
