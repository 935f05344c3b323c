/*
 * InitInstance is the whole run of the program: it finds the upload request in the resources, then
 * builds the link and the dialog as locals and runs the dialog. Locals are destroyed in reverse
 * order, so the dialog joins its worker before the link closes the socket library and the build
 * data goes.
 */
#include "UpdaterApp.h"

#include "UpdateDialog.h"
#include "UpdaterResources.h"
#include "WinsockLink.h"

#include <clocale>
#include <cstdlib>

UpdaterApp::UpdaterApp(ModelCheck model, std::array<unsigned, 4> defaultOctets)
    : m_model(model), m_defaultOctets(defaultOctets)
{
}

BOOL UpdaterApp::InitInstance()
{
    std::setlocale(LC_ALL, "English");
    const std::string_view request = CarriedRequest();
    if (request.empty()) {
        OutputDebugStringA("update: the program carries no upload request\n");
        return FALSE;
    }
    const UpdaterBuild build{m_model, request, m_defaultOctets};
    WinsockLink link(SocketTimeoutMs());
    UpdateDialog dialog(build, link);
    m_pMainWnd = &dialog;
    dialog.DoModal();
    // The dialog is a local, so the pointer is cleared before it would dangle.
    m_pMainWnd = nullptr;
    return FALSE;
}

std::string_view UpdaterApp::CarriedRequest()
{
    HMODULE module = GetModuleHandleA(nullptr);
    HRSRC resource = FindResourceA(module, MAKEINTRESOURCEA(IDR_UPLOAD_REQUEST), RT_RCDATA);
    HGLOBAL loaded = resource ? LoadResource(module, resource) : nullptr;
    const void* bytes = loaded ? LockResource(loaded) : nullptr;
    if (!bytes)
        return {};
    // The view points into the module's own resource data: nothing is copied or freed, and it
    // stays valid while the program runs.
    return {static_cast<const char*>(bytes), SizeofResource(module, resource)};
}

DWORD UpdaterApp::SocketTimeoutMs()
{
    char value[16] = {};
    const DWORD length = GetEnvironmentVariableA("UPDATER_SOCKET_TIMEOUT_MS", value, sizeof(value));
    // The call returns 0 for a missing variable and the needed size for one that does not fit, so
    // at most 15 characters are accepted.
    if (length == 0 || length >= sizeof(value))
        return WinsockLink::kTimeoutMs;
    char* end = nullptr;
    const unsigned long timeoutMs = std::strtoul(value, &end, 10);
    // "5000" gives 5000, while "5s", "0" and "900001" fall back to the link's 900000.
    if (*end != '\0' || timeoutMs == 0 || timeoutMs > WinsockLink::kTimeoutMs)
        return WinsockLink::kTimeoutMs;
    return static_cast<DWORD>(timeoutMs);
}
