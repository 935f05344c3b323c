#include "CPlanButtonRules.h"

CPlanButtonRules::Result CPlanButtonRules::Decide(const Inputs& in)
{
    // The plans editor, the settings, the guide settings and the object browser each keep the others'
    // openers and the plan's buttons off; the guide settings leave "ZAV Settings" alone.
    const bool windowOpen = in.plansEditorOpen || in.settingsOpen || in.guideSettingsOpen || in.objectBrowserShown;
    Result out;
    // While a plan runs Start is its Pause; otherwise it needs a camera outside live view and a plan.
    const bool startable = in.cameraUsable && !in.liveViewOn && !in.startHeld && in.planChosen;
    // The CCD driver's setup dialog disconnects the camera, whose answers are read again after it: nothing
    // starts until then.
    out.start = !windowOpen && !in.driverSettingsOpen && (in.planBusy || startable);
    out.edit = !windowOpen && !in.planBusy;
    out.settings = !in.planBusy && !in.plansEditorOpen && !in.settingsOpen && !in.objectBrowserShown;
    out.objects = !windowOpen;
    // A second or later instance shows Guide disabled from the telescope panel's creation on; no window
    // that closes gives it back.
    out.guide = !windowOpen && !in.laterInstance;
    return out;
}
