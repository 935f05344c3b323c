/*
 * Holds the table of COM classes the server offers, pairing each ProgID, CLSID and description
 * with a function that builds the driver. Registration walks the whole table through All, while
 * Find picks the row for one CLSID. Every creation reads the environment afresh, so each object
 * has its own knobs and its own journal object. A new driver starts with one reference, which its
 * creator must release.
 */
#include "SimServerClasses.h"

#include "SimCamera.h"
#include "SimChooser.h"
#include "SimFilterWheel.h"
#include "SimFocuser.h"
#include "SimTelescope.h"

static SimDispatch* CreateTelescope()
{
    return new SimTelescope(SimKnobs::FromEnvironment("Telescope"), SimJournal::FromEnvironment());
}

static SimDispatch* CreateFocuser()
{
    return new SimFocuser(SimKnobs::FromEnvironment("Focuser"), SimJournal::FromEnvironment());
}

static SimDispatch* CreateFilterWheel()
{
    return new SimFilterWheel(SimKnobs::FromEnvironment("FilterWheel"), SimJournal::FromEnvironment());
}

static SimDispatch* CreateCamera()
{
    return new SimCamera(SimKnobs::FromEnvironment("Camera"), SimJournal::FromEnvironment());
}

static SimDispatch* CreateCameraInterface1()
{
    // Uses the same "Camera" section as CreateCamera, so one set of knobs scripts both classes;
    // only the last argument differs.
    return new SimCamera(SimKnobs::FromEnvironment("Camera"), SimJournal::FromEnvironment(), 1);
}

static SimDispatch* CreateChooser()
{
    return new SimChooser(SimKnobs::FromEnvironment("Chooser"), SimJournal::FromEnvironment());
}

const std::vector<SimServerClass>& SimServerClasses::All()
{
    // Built once, on the first call, and not changed afterwards, so the pointers Find returns into
    // it stay valid.
    static const std::vector<SimServerClass> classes = {
        {"ZAVSim.Telescope", "{8CFD090F-A130-4B7D-9996-6820A608DB1B}", "ZAV Simulated Mount", CreateTelescope},
        {"ZAVSim.Focuser", "{818F5D28-E614-4DEF-BED9-D7ECB29C9B7B}", "ZAV Simulated Focuser", CreateFocuser},
        {"ZAVSim.FilterWheel", "{814CB1BC-899B-45F8-8AD3-E7E5419961C1}", "ZAV Simulated Filter Wheel",
         CreateFilterWheel},
        {"ZAVSim.Camera", "{2BB92EE3-9F32-4ED6-BFB4-2DE31E886D9A}", "ZAV Simulated CCD", CreateCamera},
        {"ZAVSim.Camera1", "{83FB1090-92F3-4A7A-AEED-82C7B145264E}", "ZAV Simulated CCD (interface 1)",
         CreateCameraInterface1},
        {"DriverHelper.Chooser", "{E4C338EF-1C61-4AC0-8F9D-130800B16B36}", "ZAV simulated driver chooser",
         CreateChooser},
    };
    return classes;
}

const SimServerClass* SimServerClasses::Find(REFCLSID clsid)
{
    for (const SimServerClass& candidate : All()) {
        CLSID own;
        wchar_t text[64];
        // CLSIDFromString takes wide text. A CLSID in braces has 38 characters, so it fits in 64
        // with its terminating zero.
        MultiByteToWideChar(CP_ACP, 0, candidate.clsid, -1, text, 64);
        // The parse is tested first because `own` holds a usable value only when it succeeds; a
        // row whose text does not parse is passed over.
        if (SUCCEEDED(CLSIDFromString(text, &own)) && IsEqualCLSID(own, clsid))
            return &candidate;
    }
    return nullptr;
}
