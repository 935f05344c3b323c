// The firmware updater's entry point. This file is compiled once per build configuration: the model
// the program may update and the controller's factory address come from UpdaterConfiguration.h.
#include "UpdaterApp.h"
#include "UpdaterConfiguration.h"

#if UPDATER_MODEL == 1
static constexpr ModelCheck kModel = ModelCheck::Orbilumen();
#elif UPDATER_MODEL == 2
static constexpr ModelCheck kModel = ModelCheck::OrbilumenS();
#else
#error "UPDATER_MODEL must be 1 or 2"
#endif

// The one application object.
static UpdaterApp theApp(kModel, {UPDATER_DEFAULT_OCTETS});

int WINAPI WinMain(HINSTANCE instance, HINSTANCE previous, LPSTR commandLine, int showCommand)
{
    return AfxWinMain(instance, previous, commandLine, showCommand);
}
