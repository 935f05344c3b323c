#pragma once
// A binary file on a Win32 handle it owns (closed by Close or the destructor). Move-only.
// Failures are reported by the return values; GetLastError() tells why.
#include "CString.h"

#include <vector>

class CFile {
public:
    enum OpenFlags : UINT {
        modeRead = 0x0000,
        modeWrite = 0x0001,
        modeReadWrite = 0x0002,
        shareExclusive = 0x0010,  // no other handle may open the file while this one is open
        shareDenyNone = 0x0040,
        shareDenyWrite = 0x0020,
        modeNoTruncate = 0x10000,
        modeCreate = 0x1000,
        typeText = 0x4000,    // used by CStdioFile only
        typeBinary = 0x8000,
    };
    enum SeekPosition { begin = FILE_BEGIN, current = FILE_CURRENT, end = FILE_END };

    CFile() = default;
    ~CFile() { Close(); }
    CFile(CFile&& other) noexcept;
    CFile& operator=(CFile&& other) noexcept;
    CFile(const CFile&) = delete;
    CFile& operator=(const CFile&) = delete;

    // modeCreate truncates an existing file unless modeNoTruncate is given too.
    bool Open(const char* path, UINT flags);
    void Close();
    bool IsOpen() const { return m_handle != INVALID_HANDLE_VALUE; }
    HANDLE Handle() const { return m_handle; }
    const CString& GetFilePath() const { return m_path; }

    // Bytes read (0 at the end of the file or on failure).
    UINT Read(void* buffer, UINT count);
    bool Write(const void* buffer, UINT count);
    // The new position from the start, or -1 on failure.
    LONGLONG Seek(LONGLONG offset, SeekPosition from);
    LONGLONG SeekToEnd() { return Seek(0, end); }
    LONGLONG GetPosition() const;
    LONGLONG GetLength() const;
    bool Flush();

    // The whole file's bytes; false when it cannot be opened or read.
    static bool ReadAll(const char* path, std::vector<char>& bytes);
    // Replaces the file safely: writes "<path>.tmp", then moves it over the file, so a failure
    // leaves the old file as it was.
    static bool WriteAll(const char* path, const void* data, size_t size);
    static bool Exists(const char* path);

private:
    HANDLE m_handle = INVALID_HANDLE_VALUE;
    CString m_path;
};
