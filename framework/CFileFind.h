#pragma once
// Walks the files matching a pattern ("C:\\folder\\*.jpg"), as the callers' framework does:
//     CFileFind finder;
//     for (BOOL more = finder.FindFile(pattern); more; ) { more = finder.FindNextFile(); ... }
// FindNextFile makes the next match current and tells whether another follows it. Owns the find
// handle; move-only.
#include "CString.h"

class CFileFind {
public:
    CFileFind() = default;
    ~CFileFind() { Close(); }
    CFileFind(CFileFind&& other) noexcept;
    CFileFind& operator=(CFileFind&& other) noexcept;
    CFileFind(const CFileFind&) = delete;
    CFileFind& operator=(const CFileFind&) = delete;

    // True when something matches; a null pattern means "*.*" in the current folder.
    BOOL FindFile(const char* pattern = nullptr);
    BOOL FindNextFile();
    void Close();

    CString GetFileName() const { return m_current.cFileName; }
    CString GetFilePath() const { return m_root + m_current.cFileName; }
    // The name without its extension.
    CString GetFileTitle() const;
    CString GetRoot() const { return m_root; }
    ULONGLONG GetLength() const;
    FILETIME GetLastWriteTime() const { return m_current.ftLastWriteTime; }
    bool IsDirectory() const { return (m_current.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0; }
    // "." and "..", which every folder listing has.
    bool IsDots() const;

private:
    HANDLE m_handle = INVALID_HANDLE_VALUE;
    WIN32_FIND_DATAA m_next{};
    WIN32_FIND_DATAA m_current{};
    bool m_hasNext = false;
    CString m_root;
};
