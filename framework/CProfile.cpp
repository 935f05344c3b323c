#include "CProfile.h"

#include "CSeams.h"

#include <vector>

CString CProfile::GetPath() const
{
    return m_path.IsEmpty() ? CSeams::ProfilePath() : m_path;
}

UINT CProfile::GetInt(const char* section, const char* key, int defaultValue) const
{
    return GetPrivateProfileIntA(section, key, defaultValue, GetPath());
}

CString CProfile::GetString(const char* section, const char* key, const char* defaultValue) const
{
    const CString path = GetPath();
    // The call truncates silently to the buffer; a result that fills it (less the terminator) may be
    // cut, so try again with a larger buffer.
    for (DWORD capacity = 256;; capacity *= 2) {
        std::vector<char> buffer(capacity);
        DWORD length = GetPrivateProfileStringA(section, key, defaultValue ? defaultValue : "",
                                                buffer.data(), capacity, path);
        if (length < capacity - 1 || capacity >= (1u << 20))
            return CString(buffer.data(), static_cast<int>(length));
    }
}

bool CProfile::WriteInt(const char* section, const char* key, int value) const
{
    CString text;
    text.Format("%d", value);
    return WriteString(section, key, text);
}

bool CProfile::WriteString(const char* section, const char* key, const char* value) const
{
    return WritePrivateProfileStringA(section, key, value, GetPath()) != FALSE;
}
