// zavsim.dll: the simulated ASCOM drivers and the driver chooser as an in-process COM server.
// Register it with `wine64 regsvr32 zavsim.dll` (and the 32-bit build with syswow64\regsvr32).
#include "SimClassFactory.h"
#include "SimDispatch.h"
#include "SimRegistration.h"
#include "SimServerClasses.h"

#include <windows.h>
#include <olectl.h>

#include <new>

// Set at process attach and read by DllRegisterServer: with a null handle GetModuleFileNameA would
// give the host program's path instead of this DLL's.
static HMODULE g_module = nullptr;

BOOL WINAPI DllMain(HINSTANCE instance, DWORD reason, LPVOID)
{
    if (reason == DLL_PROCESS_ATTACH) {
        g_module = instance;
        DisableThreadLibraryCalls(instance);
    }
    return TRUE;
}

extern "C" HRESULT STDAPICALLTYPE DllGetClassObject(REFCLSID clsid, REFIID iid, void** object)
{
    if (!object)
        return E_POINTER;
    *object = nullptr;
    const SimServerClass* serverClass = SimServerClasses::Find(clsid);
    if (!serverClass)
        return CLASS_E_CLASSNOTAVAILABLE;
    SimClassFactory* factory = new (std::nothrow) SimClassFactory(*serverClass);
    if (!factory)
        return E_OUTOFMEMORY;
    const HRESULT result = factory->QueryInterface(iid, object);
    // Drops the reference the factory was created with. After a successful QueryInterface the
    // caller's own reference keeps the factory alive; after a failed one this frees it.
    factory->Release();
    return result;
}

extern "C" HRESULT STDAPICALLTYPE DllCanUnloadNow()
{
    // S_OK lets COM unload the DLL, so both counts must be zero; otherwise code still in use would
    // be unmapped.
    return SimDispatch::LiveObjects() == 0 && SimClassFactory::ServerReferences() == 0 ? S_OK : S_FALSE;
}

extern "C" HRESULT STDAPICALLTYPE DllRegisterServer()
{
    char path[MAX_PATH];
    const DWORD length = GetModuleFileNameA(g_module, path, sizeof path);
    // A path that does not fit returns the full buffer size, so this also stops a cut path from
    // being registered.
    if (length == 0 || length >= sizeof path)
        return SELFREG_E_CLASS;
    return SimRegistration::Register(path, SimRegistration::OwnView()) ? S_OK : SELFREG_E_CLASS;
}

extern "C" HRESULT STDAPICALLTYPE DllUnregisterServer()
{
    return SimRegistration::Unregister(SimRegistration::OwnView()) ? S_OK : SELFREG_E_CLASS;
}
