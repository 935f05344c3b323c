/*
 * Reads a small text file into an ANSI string and splits a line of text into up to three parts.
 * ReadText loads the bytes and passes them to TextOf, which converts UTF-16LE when the byte order
 * mark is present and otherwise takes the bytes as they are. Failures give an empty string, not an
 * error.
 */
#include "CCatalogFile.h"

#include <windows.h>

#include <cstring>
#include <string>
#include <vector>

CString CCatalogFile::ReadText(const char* path)
{
    HANDLE file = CreateFileA(path, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return CString();
    std::vector<char> bytes;
    LARGE_INTEGER size{};
    // An empty file, or one of 64 MB or more, is not read and gives empty text. The limit also
    // keeps the size within the DWORD that ReadFile takes.
    if (GetFileSizeEx(file, &size) && size.QuadPart > 0 && size.QuadPart < 64 * 1024 * 1024) {
        bytes.resize(static_cast<size_t>(size.QuadPart));
        DWORD read = 0;
        if (!ReadFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &read, nullptr))
            read = 0;
        bytes.resize(read);
    }
    CloseHandle(file);
    return TextOf(bytes.data(), bytes.size());
}

CString CCatalogFile::TextOf(const char* bytes, size_t length)
{
    if (length >= 2 && static_cast<unsigned char>(bytes[0]) == 0xFF && static_cast<unsigned char>(bytes[1]) == 0xFE) {
        // UTF-16LE after the mark; an odd trailing byte is dropped.
        std::vector<wchar_t> wide((length - 2) / 2 + 1, L'\0');
        std::memcpy(wide.data(), bytes + 2, (length - 2) / 2 * sizeof(wchar_t));
        const int chars = static_cast<int>(wcslen(wide.data()));
        if (chars == 0)
            return CString();
        // This first call only measures. Given an explicit length, the function writes no
        // terminator, so the extra zeroed byte in the buffer ends the string.
        const int needed = WideCharToMultiByte(CP_ACP, 0, wide.data(), chars, nullptr, 0, nullptr, nullptr);
        std::vector<char> ansi(static_cast<size_t>(needed) + 1, '\0');
        WideCharToMultiByte(CP_ACP, 0, wide.data(), chars, ansi.data(), needed, nullptr, nullptr);
        return CString(ansi.data());
    }
    // The text ends at the first zero byte, as the file's reader has always treated it.
    return CString(std::string(bytes, length).c_str());
}

void CCatalogFile::SplitThree(const CString& text, const char* separators, CString parts[3])
{
    std::string rest = text.GetString();
    int part = 0;
    size_t pos = 0;
    while (part < 3) {
        // Skips a whole run of separators, so empty fields vanish: "a,,b" split at commas gives
        // "a", "b" and an empty third part. Text after the third part is ignored.
        pos = rest.find_first_not_of(separators, pos);
        if (pos == std::string::npos)
            break;
        const size_t end = rest.find_first_of(separators, pos);
        parts[part++] = rest.substr(pos, end == std::string::npos ? std::string::npos : end - pos).c_str();
        if (end == std::string::npos)
            break;
        pos = end;
    }
    for (; part < 3; ++part)
        parts[part] = CString();
}
