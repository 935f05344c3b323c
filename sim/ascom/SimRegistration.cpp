/*
 * Creates, deletes and reads the registry keys through which COM finds the server. Register and
 * Unregister both walk SimServerClasses::All, so a class added to that table needs no change here.
 * The view flag goes with every key that is created, opened or finally deleted, so the chosen
 * branch is reached whatever the bitness of the calling process. RegisteredPath follows the links
 * as a client would, from ProgID to CLSID to DLL path.
 */
#include "SimRegistration.h"

#include "SimServerClasses.h"

static const char kClasses[] = "Software\\Classes\\";

// A null valueName writes the key's default value. Missing parent keys are created and an existing
// value is overwritten, so registering again just refreshes the entries.
static bool SetDefaultValue(const std::string& keyPath, const char* valueName, const std::string& value,
                            REGSAM view)
{
    HKEY key = nullptr;
    if (RegCreateKeyExA(HKEY_LOCAL_MACHINE, keyPath.c_str(), 0, nullptr, 0, KEY_SET_VALUE | view, nullptr, &key,
                        nullptr) != ERROR_SUCCESS)
        return false;
    // The size counts the terminating zero, which REG_SZ data must include.
    const LONG result = RegSetValueExA(key, valueName, 0, REG_SZ, reinterpret_cast<const BYTE*>(value.c_str()),
                                       static_cast<DWORD>(value.size() + 1));
    RegCloseKey(key);
    return result == ERROR_SUCCESS;
}

static bool DeleteTree(const std::string& keyPath, REGSAM view)
{
    HKEY key = nullptr;
    const LONG opened = RegOpenKeyExA(HKEY_LOCAL_MACHINE, keyPath.c_str(), 0, KEY_ALL_ACCESS | view, &key);
    // A key that is not there counts as deleted, so Unregister also succeeds after a partial
    // registration or a second time.
    if (opened == ERROR_FILE_NOT_FOUND)
        return true;
    if (opened != ERROR_SUCCESS)
        return false;
    // RegDeleteKeyExA refuses a key that still has subkeys, so the contents go first. This result
    // needs no check of its own: a subkey left behind makes the final delete fail, and that is
    // what gets reported.
    RegDeleteTreeA(key, nullptr);
    RegCloseKey(key);
    return RegDeleteKeyExA(HKEY_LOCAL_MACHINE, keyPath.c_str(), view, 0) == ERROR_SUCCESS;
}

REGSAM SimRegistration::OwnView()
{
    return sizeof(void*) == 8 ? KEY_WOW64_64KEY : KEY_WOW64_32KEY;
}

bool SimRegistration::Register(const std::string& dllPath, REGSAM view)
{
    bool ok = true;
    for (const SimServerClass& serverClass : SimServerClasses::All()) {
        const std::string progIdKey = std::string(kClasses) + serverClass.progId;
        const std::string clsidKey = std::string(kClasses) + "CLSID\\" + serverClass.clsid;
        // The call stands left of `&& ok` so that it runs even after an earlier failure; the other
        // way round, one failure would skip all the remaining values.
        ok = SetDefaultValue(progIdKey, nullptr, serverClass.description, view) && ok;
        ok = SetDefaultValue(progIdKey + "\\CLSID", nullptr, serverClass.clsid, view) && ok;
        ok = SetDefaultValue(clsidKey, nullptr, serverClass.description, view) && ok;
        ok = SetDefaultValue(clsidKey + "\\ProgID", nullptr, serverClass.progId, view) && ok;
        ok = SetDefaultValue(clsidKey + "\\InprocServer32", nullptr, dllPath, view) && ok;
        ok = SetDefaultValue(clsidKey + "\\InprocServer32", "ThreadingModel", "Apartment", view) && ok;
    }
    return ok;
}

bool SimRegistration::Unregister(REGSAM view)
{
    bool ok = true;
    for (const SimServerClass& serverClass : SimServerClasses::All()) {
        ok = DeleteTree(std::string(kClasses) + serverClass.progId, view) && ok;
        ok = DeleteTree(std::string(kClasses) + "CLSID\\" + serverClass.clsid, view) && ok;
    }
    return ok;
}

static std::string ReadDefaultValue(const std::string& keyPath, REGSAM view)
{
    HKEY key = nullptr;
    if (RegOpenKeyExA(HKEY_LOCAL_MACHINE, keyPath.c_str(), 0, KEY_QUERY_VALUE | view, &key) != ERROR_SUCCESS)
        return "";
    char value[MAX_PATH * 2] = "";
    // One byte less than the zero-filled buffer, so that text stored without its terminating zero
    // still ends. A value longer than that makes the query fail and reads as empty.
    DWORD size = sizeof value - 1;
    DWORD type = 0;
    const LONG result = RegQueryValueExA(key, nullptr, nullptr, &type, reinterpret_cast<BYTE*>(value), &size);
    RegCloseKey(key);
    return result == ERROR_SUCCESS && type == REG_SZ ? std::string(value) : std::string();
}

std::string SimRegistration::RegisteredPath(const std::string& progId, REGSAM view)
{
    const std::string clsid = ReadDefaultValue(std::string(kClasses) + progId + "\\CLSID", view);
    // Without this stop, an unknown ProgID would go on to query a path with an empty CLSID in it.
    if (clsid.empty())
        return "";
    return ReadDefaultValue(std::string(kClasses) + "CLSID\\" + clsid + "\\InprocServer32", view);
}
