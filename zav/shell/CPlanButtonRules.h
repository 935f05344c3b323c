#pragma once
// Start, Edit and the buttons that open the settings, the object browser and the guiding program are
// enabled from many places: the camera's news, live view, a plan's start and end, and each window that
// opens or closes. Every one of those places asks here, so that whichever window closes last, the
// buttons come back only when nothing else still holds them.

class CPlanButtonRules {
public:
    struct Inputs {
        bool cameraUsable = false;       // the active kind's camera may start a plan
        bool liveViewOn = false;
        bool startHeld = false;          // a drift-alignment or live-view run keeps Start off
        bool planBusy = false;           // a plan (or a single shot) runs or is starting
        bool planChosen = false;         // the active panel has a plan to start
        bool plansEditorOpen = false;
        bool settingsOpen = false;
        bool guideSettingsOpen = false;
        bool objectBrowserShown = false;
        bool laterInstance = false;      // a second or later ZAV leaves guiding to the first
        bool driverSettingsOpen = false;  // the CCD driver's setup dialog (or its warning box) is up
    };
    struct Result {
        bool start = false;      // the active panel's Start (Pause while a plan runs)
        bool edit = false;       // the panels' Edit
        bool settings = false;   // the tools tab's "ZAV Settings"
        bool objects = false;    // the "Objects" buttons of the tools tab and the telescope panel
        bool guide = false;      // the telescope panel's Guide
    };

    static Result Decide(const Inputs& in);
};
