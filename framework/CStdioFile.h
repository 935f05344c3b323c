#pragma once
// A text file through the C runtime's text mode: a "\n" written becomes CR LF in the file and CR LF
// read back becomes "\n", so the program writes and reads lines with plain line feeds. Owns its
// FILE* (closed by Close or the destructor); move-only.
#include "CFile.h"

#include <cstdio>

class CStdioFile {
public:
    CStdioFile() = default;
    ~CStdioFile() { Close(); }
    CStdioFile(CStdioFile&& other) noexcept : m_file(other.m_file) { other.m_file = nullptr; }
    CStdioFile& operator=(CStdioFile&& other) noexcept;
    CStdioFile(const CStdioFile&) = delete;
    CStdioFile& operator=(const CStdioFile&) = delete;

    // CFile flags: modeRead, or modeCreate|modeWrite (truncates), modeWrite alone appends... as the
    // runtime's "r", "w" and "a"; typeBinary opens without the line-end translation.
    bool Open(const char* path, UINT flags);
    void Close();
    bool IsOpen() const { return m_file != nullptr; }

    // Writes the text as it is; each "\n" becomes CR LF (in text mode).
    bool WriteString(const char* text);
    // The next line without its line end; false at the end of the file (with nothing read).
    bool ReadString(CString& line);

private:
    FILE* m_file = nullptr;
};
