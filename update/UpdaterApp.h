#pragma once
// The updater's application object: the program is its one dialog.
#include "CWinApp.h"
#include "UpdaterBuild.h"

#include <string_view>

class UpdaterApp : public CWinApp {
public:
    UpdaterApp(ModelCheck model, std::array<unsigned, 4> defaultOctets);

    // Runs the dialog modally; returns FALSE, as the program ends when the dialog closes.
    BOOL InitInstance() override;

    // The upload request compiled into the running program; empty when it is missing.
    static std::string_view CarriedRequest();

private:
    ModelCheck m_model;
    std::array<unsigned, 4> m_defaultOctets;
};
