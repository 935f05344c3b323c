/*
 * Builds and cleans the texts that become file names, and probes or creates paths on disk. The
 * functions keep no state, and existence is judged by file attributes, so a folder counts as
 * existing just as a file does.
 */
#include "FileNaming.h"

#include <windows.h>

#include <cmath>
#include <cstdio>
#include <cstring>

namespace {

bool Exists(const std::string& path)
{
    return GetFileAttributesA(path.c_str()) != INVALID_FILE_ATTRIBUTES;
}

}  // namespace

std::string MakeUniqueFileName(const std::string& folder, const std::string& name)
{
    std::string path = folder + name;
    if (!Exists(path))
        return path;
    const size_t dot = name.rfind('.');
    const std::string base = dot == std::string::npos ? name : name.substr(0, dot);
    const std::string extension = dot == std::string::npos ? "" : name.substr(dot);
    // "M31.CR2" is followed by "M31(1).CR2", then "M31(2).CR2". The name is merely tested, not
    // reserved, so another writer could still take it before the caller does.
    for (int n = 1;; ++n) {
        path = folder + base + "(" + std::to_string(n) + ")" + extension;
        if (!Exists(path))
            return path;
    }
}

std::string MakeValidFileName(std::string name)
{
    for (char& c : name) {
        // Without the cast, accented letters would be negative where char is signed, and would be
        // replaced as control characters.
        if (static_cast<unsigned char>(c) < 32 || strchr("\\/:*?\"<>|", c))
            c = '_';
    }
    // "." and ".." name folders, not files.
    if (!name.empty() && name.find_first_not_of('.') == std::string::npos)
        name.assign(name.size(), '_');
    return name;
}

std::string FormatTemperature(int celsius, bool inCelsius, bool plain)
{
    // Rounds up, also below zero: -21 gives -5.8 and so -5.
    const int value = inCelsius ? celsius : static_cast<int>(std::ceil(celsius * 9.0 / 5.0 + 32.0));
    char text[32];
    snprintf(text, sizeof text, plain ? "%d%c" : "%d°%c", value, inCelsius ? 'C' : 'F');
    return text;
}

bool CreateFolderPath(const std::string& folder)
{
    if (folder.empty())
        return false;
    if (Exists(folder))
        return true;
    // Each parent in turn; the ones that exist already (drive, share) simply fail to be created.
    for (size_t at = folder.find_first_of("\\/", 1); at != std::string::npos;
         at = folder.find_first_of("\\/", at + 1))
        CreateDirectoryA(folder.substr(0, at).c_str(), nullptr);
    // The second test accepts a folder that someone else created in the meantime.
    return CreateDirectoryA(folder.c_str(), nullptr) || Exists(folder);
}

std::string IsoNamePart(int suffixSetting, const std::string& isoText)
{
    if (suffixSetting != 1 && suffixSetting != 2 && suffixSetting != 5)
        return std::string();
    return "_ISO" + isoText;
}

std::string ExposureNamePart(int suffixSetting, std::string exposureText)
{
    if (suffixSetting != 1 && suffixSetting != 3 && suffixSetting != 5)
        return std::string();
    for (char& ch : exposureText) {
        if (ch == '/')
            ch = '-';
        else if (ch == '"')
            ch = 's';
    }
    return "_" + exposureText + "s";
}
