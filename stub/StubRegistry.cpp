/*
 * Reads and writes single registry and INI values as text. For the registry, SplitRegistryPath
 * divides a key path into root and subkey, and an OpenKey object holds the handle until the
 * function returns, on early exits too. INI numbers are converted to and from text on top of the
 * string functions. Failures come back as the caller's fallback or as false.
 */
#include "StubRegistry.h"

#include "StubText.h"

namespace {

// A registry value larger than this makes the query fail, so the fallback is returned; a longer
// INI text is cut to fit.
const DWORD kValueBufferSize = 10241;

// Owns an open registry key for the length of one read or write.
class OpenKey {
public:
    // With create set, an existing key is opened and a missing one is made. A failure shows only
    // as a null Get(), which callers must test before use.
    OpenKey(HKEY root, const std::string& subKey, REGSAM access, bool create)
    {
        LONG status = create ? RegCreateKeyExA(root, subKey.c_str(), 0, nullptr, 0, access, nullptr, &m_key, nullptr)
                             : RegOpenKeyExA(root, subKey.c_str(), 0, access, &m_key);
        if (status != ERROR_SUCCESS)
            m_key = nullptr;
    }
    ~OpenKey()
    {
        if (m_key)
            RegCloseKey(m_key);
    }
    // A copied object would close the same key twice.
    OpenKey(const OpenKey&) = delete;
    OpenKey& operator=(const OpenKey&) = delete;
    HKEY Get() const { return m_key; }

private:
    HKEY m_key = nullptr;
};

// The closing NULs are dropped first, so "a\0b\0\0" becomes "a<0>b" without markers at its end.
std::string MultiStringText(std::string bytes)
{
    while (!bytes.empty() && bytes.back() == '\0')
        bytes.pop_back();
    return ReplaceText(bytes, std::string(1, '\0'), "<0>", false);
}

}  // namespace

HKEY RegistryRootKey(const std::string& rootName)
{
    struct RootName {
        const char* longName;
        const char* shortName;
        HKEY key;
    };
    static const RootName roots[] = {
        {"HKEY_CLASSES_ROOT", "HKCR", HKEY_CLASSES_ROOT},
        {"HKEY_CURRENT_USER", "HKCU", HKEY_CURRENT_USER},
        {"HKEY_LOCAL_MACHINE", "HKLM", HKEY_LOCAL_MACHINE},
        {"HKEY_USERS", "HKU", HKEY_USERS},
        {"HKEY_CURRENT_CONFIG", "HKCC", HKEY_CURRENT_CONFIG},
        {"HKEY_DYN_DATA", "HKDD", HKEY_DYN_DATA},
    };
    const std::string upper = UpperCase(rootName);
    for (const RootName& root : roots) {
        if (upper == root.longName || upper == root.shortName)
            return root.key;
    }
    // An unknown root name falls back to the current user's hive.
    return HKEY_CURRENT_USER;
}

// "HKLM\Software\X" splits at the first backslash, while "Software\X" goes whole under the current
// user. A path starting with "HK" is taken to name its root, so a relative subkey must not begin
// that way.
RegistryPath SplitRegistryPath(const std::string& keyPath)
{
    const std::string path = Trim(keyPath);
    if (!StartsWithText("HK", path, true))
        return {HKEY_CURRENT_USER, path};
    size_t slash = path.find('\\');
    if (slash == std::string::npos)
        return {RegistryRootKey(path), ""};
    return {RegistryRootKey(path.substr(0, slash)), path.substr(slash + 1)};
}

std::string ReadRegistryString(const std::string& keyPath, const std::string& valueName,
                               const std::string& fallback)
{
    RegistryPath path = SplitRegistryPath(keyPath);
    OpenKey key(path.root, path.subKey, KEY_READ, false);
    if (!key.Get())
        return fallback;
    std::string buffer(kValueBufferSize, '\0');
    DWORD type = 0;
    DWORD size = kValueBufferSize;
    if (RegQueryValueExA(key.Get(), valueName.c_str(), nullptr, &type, reinterpret_cast<BYTE*>(buffer.data()),
                         &size) != ERROR_SUCCESS)
        return fallback;
    // The query has replaced size with the number of bytes it stored, so the unused rest of the
    // buffer is cut off here.
    buffer.resize(size);
    if (type == REG_DWORD && size == 4) {
        DWORD number = 0;
        memcpy(&number, buffer.data(), 4);
        return std::to_string(number);
    }
    if (type == REG_MULTI_SZ && size > 2)
        return MultiStringText(buffer);
    // Registry text may be stored with or without a closing NUL; if there is none, the whole
    // buffer is returned.
    return buffer.substr(0, buffer.find('\0'));
}

bool WriteRegistryString(const std::string& keyPath, const std::string& valueName, const std::string& value)
{
    RegistryPath path = SplitRegistryPath(keyPath);
    OpenKey key(path.root, path.subKey, KEY_WRITE, true);
    if (!key.Get())
        return false;
    // The added byte stores the closing NUL, which the registry counts as part of a string value.
    return RegSetValueExA(key.Get(), valueName.c_str(), 0, REG_SZ, reinterpret_cast<const BYTE*>(value.c_str()),
                          static_cast<DWORD>(value.size() + 1)) == ERROR_SUCCESS;
}

// Give the file with its full path: Windows looks for a bare file name in its own folder, not in
// the current one.
std::string ReadIniString(const std::string& file, const std::string& section, const std::string& key,
                          const std::string& fallback)
{
    std::string buffer(kValueBufferSize, '\0');
    DWORD length = GetPrivateProfileStringA(section.c_str(), key.c_str(), fallback.c_str(), buffer.data(),
                                            kValueBufferSize, file.c_str());
    buffer.resize(length);
    return buffer;
}

int64_t ReadIniInt64(const std::string& file, const std::string& section, const std::string& key,
                     int64_t fallback)
{
    int64_t value = 0;
    // The fallback works twice: as text for a missing key, and as the result when the stored text
    // is not a number.
    return TryParseInt64(ReadIniString(file, section, key, std::to_string(fallback)), value) ? value : fallback;
}

// An empty value is stored as empty text. Windows deletes a key only when given null, which can't
// be passed through here.
bool WriteIniString(const std::string& file, const std::string& section, const std::string& key,
                    const std::string& value)
{
    return WritePrivateProfileStringA(section.c_str(), key.c_str(), value.c_str(), file.c_str()) != FALSE;
}

bool WriteIniInt64(const std::string& file, const std::string& section, const std::string& key, int64_t value)
{
    return WriteIniString(file, section, key, std::to_string(value));
}
