#pragma once
// The program's INI profile: integer and string values by section and key, read and written through
// the system's private-profile calls, so the file has the system's own layout ("[Section]", "Key=Value",
// CR LF). The file is CSeams::ProfilePath() (named after the executable, in its folder) unless a path
// is given; tests always give one, so no test touches a shared file.
#include "CString.h"

class CProfile {
public:
    CProfile() = default;
    explicit CProfile(const CString& path) : m_path(path) {}

    void SetPath(const CString& path) { m_path = path; }
    // The file in use: the path set here, else the program's profile.
    CString GetPath() const;

    // The stored decimal number (a leading minus sign gives the negative value as unsigned, as the
    // system's call does), or `defaultValue` when the key is missing.
    UINT GetInt(const char* section, const char* key, int defaultValue) const;
    CString GetString(const char* section, const char* key, const char* defaultValue = nullptr) const;
    // Writes "%d"; false when the file cannot be written.
    bool WriteInt(const char* section, const char* key, int value) const;
    // A null value removes the key.
    bool WriteString(const char* section, const char* key, const char* value) const;

private:
    CString m_path;
};
