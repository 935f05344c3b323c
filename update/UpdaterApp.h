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
    // How long one send to or receive from the controller may wait: the link's own time-out, unless
    // the environment variable UPDATER_SOCKET_TIMEOUT_MS names a shorter positive one (tests use it so
    // that a silent or stalled controller is given up in seconds).
    static DWORD SocketTimeoutMs();

private:
    ModelCheck m_model;
    std::array<unsigned, 4> m_defaultOctets;
};
