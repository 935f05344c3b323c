#pragma once
// The one-step plans the program keeps for itself: "Bulb Shoot" for the single exposure and
// "Sys:AstroTortilla" for the API's exposure command, each in a DSLR and a CCD form. Their users set
// the exposure (and the rest) before a start; every number of the step starts from a harmless value
// (one frame, no pause, no filter change, no command) rather than whatever memory held.
#include "CPlan.h"
#include "CPlanCCD.h"

class CBuiltInPlans {
public:
    // A light plan of one frame with one step of exposure text `exposure`.
    static void Fill(CPlan& plan, const char* name, int dontDither, const char* exposure);
    // The same for the CCD camera, binned 1x1.
    static void Fill(CPlanCCD& plan, const char* name, int dontDither, const char* exposure);
};
