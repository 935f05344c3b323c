#pragma once
// Writes and removes the server's classes in the machine-wide registry (Wine's COM does not see
// per-user classes): HKCR\<ProgID>\CLSID and HKCR\CLSID\{...}\InprocServer32 with the apartment
// threading model. A view is KEY_WOW64_64KEY or KEY_WOW64_32KEY. Each build of the server registers
// itself in the view of its own bitness only: an in-process server can load only into a process of
// the same bitness, so the 64-bit DLL's path in the 32-bit view would break a 32-bit ZAV. Registering
// both builds (wine regsvr32 and wine syswow64\regsvr32) fills both views.
#include <windows.h>

#include <string>

class SimRegistration {
public:
    static REGSAM OwnView();
    static bool Register(const std::string& dllPath, REGSAM view);
    static bool Unregister(REGSAM view);
    // The InprocServer32 path registered for a ProgID in a view; empty when there is none.
    static std::string RegisteredPath(const std::string& progId, REGSAM view);
};
