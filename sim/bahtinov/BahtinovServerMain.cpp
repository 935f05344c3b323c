// zavbahtinov.dll: our stand-in for the Bahtinov-mask analysis server, an in-process COM server with
// one class. Register it with `wine64 regsvr32 zavbahtinov.dll` (the 32-bit build with
// syswow64\regsvr32); it registers machine-wide, in the registry view of its own bitness.
#include "BahtinovServer.h"

#include <olectl.h>

#include <new>
#include <string>

// Set when the DLL is loaded and needed by DllRegisterServer to find the DLL's own path.
static HMODULE g_module = nullptr;
// Locks taken through LockServer; they keep the DLL loaded even while no server object exists.
static std::atomic<long> g_locks{0};

namespace {

// Creates the server objects for COM. A factory starts with one reference, held by
// DllGetClassObject until it has asked for the caller's interface.
class BahtinovClassFactory : public IClassFactory {
public:
    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** object) override
    {
        if (!object)
            return E_POINTER;
        if (iid == IID_IUnknown || iid == IID_IClassFactory) {
            *object = static_cast<IClassFactory*>(this);
            AddRef();
            return S_OK;
        }
        *object = nullptr;
        return E_NOINTERFACE;
    }
    ULONG STDMETHODCALLTYPE AddRef() override { return ++m_references; }
    ULONG STDMETHODCALLTYPE Release() override
    {
        const ULONG left = --m_references;
        if (left == 0)
            delete this;
        return left;
    }
    HRESULT STDMETHODCALLTYPE CreateInstance(IUnknown* outer, REFIID iid, void** object) override
    {
        if (!object)
            return E_POINTER;
        *object = nullptr;
        // The server has no support for being part of an outer object.
        if (outer)
            return CLASS_E_NOAGGREGATION;
        BahtinovServer* server = new (std::nothrow) BahtinovServer();
        if (!server)
            return E_OUTOFMEMORY;
        // The new object already holds one reference and a successful query adds the client's. The
        // Release then drops the first, leaving the client as sole owner, or deletes the object
        // when the interface is not supported.
        const HRESULT result = server->QueryInterface(iid, object);
        server->Release();
        return result;
    }
    HRESULT STDMETHODCALLTYPE LockServer(BOOL lock) override
    {
        lock ? ++g_locks : --g_locks;
        return S_OK;
    }

private:
    virtual ~BahtinovClassFactory() = default;

    std::atomic<ULONG> m_references{1};
};

const char kClassKey[] = "Software\\Classes\\CLSID\\";
const char kDescription[] = "Bahtinov mask analysis";

// Creating, opening and deleting keys all use this view, so unregistering finds what registering
// wrote.
REGSAM OwnView()
{
    return sizeof(void*) == 8 ? KEY_WOW64_64KEY : KEY_WOW64_32KEY;
}

// A null name sets the key's default value. Missing parent keys are created on the way.
bool SetValue(const std::string& keyPath, const char* name, const std::string& value)
{
    HKEY key = nullptr;
    if (RegCreateKeyExA(HKEY_LOCAL_MACHINE, keyPath.c_str(), 0, nullptr, 0, KEY_SET_VALUE | OwnView(), nullptr, &key,
                        nullptr) != ERROR_SUCCESS)
        return false;
    // The size of a REG_SZ value includes the terminating zero, hence the + 1.
    const LONG result = RegSetValueExA(key, name, 0, REG_SZ, reinterpret_cast<const BYTE*>(value.c_str()),
                                       static_cast<DWORD>(value.size() + 1));
    RegCloseKey(key);
    return result == ERROR_SUCCESS;
}

}  // namespace

BOOL WINAPI DllMain(HINSTANCE instance, DWORD reason, LPVOID)
{
    if (reason == DLL_PROCESS_ATTACH) {
        g_module = instance;
        // Nothing here depends on threads starting or ending, so those notifications are switched
        // off.
        DisableThreadLibraryCalls(instance);
    }
    return TRUE;
}

extern "C" HRESULT STDAPICALLTYPE DllGetClassObject(REFCLSID clsid, REFIID iid, void** object)
{
    if (!object)
        return E_POINTER;
    *object = nullptr;
    if (clsid != CLSID_BahtinovAnalyzer)
        return CLASS_E_CLASSNOTAVAILABLE;
    BahtinovClassFactory* factory = new (std::nothrow) BahtinovClassFactory();
    if (!factory)
        return E_OUTOFMEMORY;
    const HRESULT result = factory->QueryInterface(iid, object);
    // As in CreateInstance, this leaves only the caller's reference, or destroys the factory if
    // the query failed.
    factory->Release();
    return result;
}

extern "C" HRESULT STDAPICALLTYPE DllCanUnloadNow()
{
    return BahtinovServer::LiveObjects() == 0 && g_locks == 0 ? S_OK : S_FALSE;
}

// Machine-wide: Wine's COM does not see classes registered per user.
extern "C" HRESULT STDAPICALLTYPE DllRegisterServer()
{
    char path[MAX_PATH];
    const DWORD length = GetModuleFileNameA(g_module, path, sizeof path);
    // A length equal to the buffer size means the path was cut off, and registering it would point
    // COM to the wrong file.
    if (length == 0 || length >= sizeof path)
        return SELFREG_E_CLASS;
    const std::string key = std::string(kClassKey) + kBahtinovAnalyzerClsidText;
    // Stops at the first value that cannot be written; keys written before that remain.
    // "Apartment" makes COM create the object in a single-threaded apartment, so its calls arrive
    // on one thread.
    const bool ok = SetValue(key, nullptr, kDescription) && SetValue(key + "\\InprocServer32", nullptr, path) &&
                    SetValue(key + "\\InprocServer32", "ThreadingModel", "Apartment");
    return ok ? S_OK : SELFREG_E_CLASS;
}

extern "C" HRESULT STDAPICALLTYPE DllUnregisterServer()
{
    const std::string key = std::string(kClassKey) + kBahtinovAnalyzerClsidText;
    HKEY opened = nullptr;
    // A class that is not registered counts as successfully unregistered.
    if (RegOpenKeyExA(HKEY_LOCAL_MACHINE, key.c_str(), 0, KEY_ALL_ACCESS | OwnView(), &opened) != ERROR_SUCCESS)
        return S_OK;
    // With a null subkey this empties the key but keeps the key itself. It has to come first,
    // because RegDeleteKeyExA refuses a key that still has subkeys.
    RegDeleteTreeA(opened, nullptr);
    RegCloseKey(opened);
    return RegDeleteKeyExA(HKEY_LOCAL_MACHINE, key.c_str(), OwnView(), 0) == ERROR_SUCCESS ? S_OK : SELFREG_E_CLASS;
}
