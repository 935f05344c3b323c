/*
 * Checks which of five plan buttons are enabled for a given state of the program. A row starts
 * from the ready state, lets a small function switch the inputs it is about, and compares the
 * decision, folded into a five-character text, with the expected one.
 */
#include <gtest/gtest.h>

#include "CPlanButtonRules.h"

#include <string>

namespace {
using Inputs = CPlanButtonRules::Inputs;

// A connected camera, a plan chosen, nothing running and no window open.
Inputs Ready()
{
    Inputs in;
    in.cameraUsable = true;
    in.planChosen = true;
    return in;
}

// Positions are fixed and a disabled button leaves a dash, so a failed comparison shows which
// button differs.
std::string Shown(const CPlanButtonRules::Result& r)
{
    std::string text;
    text += r.start ? "S" : "-";
    text += r.edit ? "E" : "-";
    text += r.settings ? "Z" : "-";
    text += r.objects ? "O" : "-";
    text += r.guide ? "G" : "-";
    return text;
}

struct Case {
    const char* name;
    // The lambdas in the table capture nothing, which is what lets them convert to this plain
    // function pointer.
    void (*change)(Inputs&);
    const char* expected;  // Start, Edit, ZAV Settings, Objects, Guide
};
}  // namespace

TEST(CPlanButtonRules, EachHolderKeepsItsButtonsOffAndOnlyTheLastOneClosingGivesThemBack)
{
    // Where conditions meet, a button stays on only if each of them alone leaves it on. A running
    // plan gives S--OG and a later instance SEZO-, together S--O-. Guide settings alone leave
    // --Z--, and a running plan takes Z away too, so nothing remains.
    const Case cases[] = {
        {"ready", [](Inputs&) {}, "SEZOG"},
        {"no camera", [](Inputs& in) { in.cameraUsable = false; }, "-EZOG"},
        {"no plan chosen", [](Inputs& in) { in.planChosen = false; }, "-EZOG"},
        {"live view", [](Inputs& in) { in.liveViewOn = true; }, "-EZOG"},
        {"start held", [](Inputs& in) { in.startHeld = true; }, "-EZOG"},
        {"plan runs: Start pauses", [](Inputs& in) { in.planBusy = true; }, "S--OG"},
        {"plans editor", [](Inputs& in) { in.plansEditorOpen = true; }, "-----"},
        {"settings", [](Inputs& in) { in.settingsOpen = true; }, "-----"},
        {"guide settings leave ZAV Settings", [](Inputs& in) { in.guideSettingsOpen = true; }, "--Z--"},
        {"object browser", [](Inputs& in) { in.objectBrowserShown = true; }, "-----"},
        {"editor and guide settings", [](Inputs& in) { in.plansEditorOpen = in.guideSettingsOpen = true; }, "-----"},
        {"browser and guide settings", [](Inputs& in) { in.objectBrowserShown = in.guideSettingsOpen = true; },
         "-----"},
        {"plan runs, guide settings open", [](Inputs& in) { in.planBusy = in.guideSettingsOpen = true; }, "-----"},
        {"later instance keeps Guide off", [](Inputs& in) { in.laterInstance = true; }, "SEZO-"},
        {"later instance, plan runs", [](Inputs& in) { in.laterInstance = in.planBusy = true; }, "S--O-"},
        {"CCD driver settings keep Start alone off", [](Inputs& in) { in.driverSettingsOpen = true; }, "-EZOG"},
    };
    for (const Case& c : cases) {
        // A fresh copy per row keeps one row's change out of the next.
        Inputs in = Ready();
        c.change(in);
        EXPECT_EQ(Shown(CPlanButtonRules::Decide(in)), c.expected) << c.name;
    }
}
