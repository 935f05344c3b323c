#pragma once
// Registry and INI access in the stub's terms: key paths with a root name ("HKLM\Software\..."),
// values as texts, and defaults wherever something is missing. Nothing here reports an error.
#include <windows.h>

#include <cstdint>
#include <string>

HKEY RegistryRootKey(const std::string& rootName);
struct RegistryPath {
    HKEY root;
    std::string subKey;
};
RegistryPath SplitRegistryPath(const std::string& keyPath);
// DWORD values as decimal text, REG_MULTI_SZ joined with "<0>", anything else up to its first NUL.
std::string ReadRegistryString(const std::string& keyPath, const std::string& valueName,
                               const std::string& fallback);
// Test and setup helpers: write or remove a string value (creating the key as needed).
bool WriteRegistryString(const std::string& keyPath, const std::string& valueName, const std::string& value);

std::string ReadIniString(const std::string& file, const std::string& section, const std::string& key,
                          const std::string& fallback);
int64_t ReadIniInt64(const std::string& file, const std::string& section, const std::string& key,
                     int64_t fallback);
bool WriteIniString(const std::string& file, const std::string& section, const std::string& key,
                    const std::string& value);
bool WriteIniInt64(const std::string& file, const std::string& section, const std::string& key, int64_t value);
