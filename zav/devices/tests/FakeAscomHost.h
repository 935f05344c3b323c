/*
 * Replaces the main view by plain public fields: questions are answered from values a test can set
 * beforehand, and requests are counted or appended to lists for checking afterwards. Settings,
 * configuration, layout and button looks are handed out by reference, so changes the controllers
 * make stay visible to the test. Nothing is saved or drawn.
 */
#pragma once
// The main view as the telescope panel and its controllers see it, recording what they ask of it.
#include "CAppSettings.h"
#include "CAscomHost.h"
#include "CConfiguration.h"
#include "CLayoutTable.h"
#include "CRoundButtonLook.h"

#include <functional>

#include <string>
#include <vector>

class FakeAscomHost : public CAscomHost {
public:
    void Write(CString message, int level) override { lines.push_back({message.GetString(), level}); }
    CAppSettings& Settings() override { return settings; }
    void SaveProfileSettings() override { ++profileSaves; }
    void SaveConfiguration() override
    {
        // Counted before the callback runs, so the callback already sees the new number. The check
        // is needed because calling an empty std::function throws.
        ++configurationSaves;
        if (onSaveConfiguration)
            onSaveConfiguration();
    }
    CConfiguration& Configuration() override { return configuration; }
    void SetTelescopeTabCaption(const char* caption) override { tabCaption = caption; }
    void OnFocuserConnection(bool hasTemperature) override { focuserTemperature.push_back(hasTemperature); }
    bool SoundsOn() override { return false; }
    int DitherDistance() override { return ditherDistance; }
    int Instance() override { return instance; }
    int GuideProgram() override { return guideProgram; }
    int AutoCancel() override { return autoCancel; }
    int AutoDither() override { return autoDither; }
    void OnObjectBrowser() override { ++objectBrowserCalls; }
    void OnGuide() override { ++guideCalls; }
    void ToggleDarvPanel(bool manual) override { darvPanelToggles.push_back(manual); }
    CLayoutTable& Layout() override { return layout; }
    void ActivateMainWindow() override {}
    CString ToolTipText(int slot) override
    {
        CString text;
        text.Format("tip %d", slot);
        return text;
    }
    // The index must be 0, 1 or 2; the same object comes back for the same index each time.
    CRoundButtonLook& SharedButtonLook(int index) override { return looks[index]; }

    // True when a line with exactly this text and level was written.
    bool Logged(const std::string& text, int level) const
    {
        // Text and level must match on the same line; the right text at another level does not
        // count.
        for (const Line& line : lines)
            if (line.text == text && line.level == level)
                return true;
        return false;
    }
    std::vector<std::string> Texts() const
    {
        std::vector<std::string> texts;
        for (const Line& line : lines)
            texts.push_back(line.text);
        return texts;
    }

    struct Line {
        std::string text;
        int level;
    };
    // In the order of writing. Tests clear this list between steps, so that an old line cannot
    // satisfy a later check.
    std::vector<Line> lines;
    CAppSettings settings;
    CConfiguration configuration;
    CLayoutTable layout;
    CRoundButtonLook looks[3];
    int profileSaves = 0;
    int configurationSaves = 0;
    std::function<void()> onSaveConfiguration;
    std::string tabCaption;
    std::vector<bool> focuserTemperature;
    int ditherDistance = 10;
    int instance = 1;
    int guideProgram = 0;
    int autoCancel = 0;
    int autoDither = 0;
    int objectBrowserCalls = 0;
    int guideCalls = 0;
    std::vector<bool> darvPanelToggles;
};
