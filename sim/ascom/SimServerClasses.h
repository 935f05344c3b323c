#pragma once
// The classes the simulated driver server offers: our own ProgIDs and CLSIDs, and the chooser under
// the name ZAV creates it by. Each object takes its knobs from its section of $ZAVSIM_CONFIG and
// journals to $ZAVSIM_JOURNAL.
#include <windows.h>

#include <vector>

class SimDispatch;

struct SimServerClass {
    const char* progId;
    const char* clsid;  // registry form, with braces
    const char* description;
    SimDispatch* (*create)();
};

class SimServerClasses {
public:
    static const std::vector<SimServerClass>& All();
    static const SimServerClass* Find(REFCLSID clsid);
};
