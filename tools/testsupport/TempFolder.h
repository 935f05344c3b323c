#pragma once
// A fresh, empty folder under the system's temporary folder, removed with all it holds when the test
// is done. For tests that link the framework (its paths are CStrings).
#include "CFileFind.h"
#include "CString.h"

#include <windows.h>

class TempFolder {
public:
    TempFolder()
    {
        char base[MAX_PATH];
        GetTempPathA(MAX_PATH, base);
        // The tick count keeps a folder left behind by an earlier run with the same process id apart.
        m_path.Format("%szavtest_%lu_%llu\\", base, GetCurrentProcessId(), GetTickCount64() + s_counter++);
        CreateDirectoryA(m_path, nullptr);
    }
    ~TempFolder()
    {
        if (!m_previous.IsEmpty())
            SetCurrentDirectoryA(m_previous);
        RemoveTree(m_path);
    }
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    CString File(const char* name) const { return m_path + name; }
    // Ends in a backslash.
    const CString& Path() const { return m_path; }
    // Makes this folder the working folder until the object goes.
    void Enter()
    {
        char previous[MAX_PATH] = {};
        GetCurrentDirectoryA(MAX_PATH, previous);
        m_previous = previous;
        SetCurrentDirectoryA(m_path);
    }

private:
    static void RemoveTree(const CString& folder)
    {
        CFileFind finder;
        for (BOOL more = finder.FindFile(folder + "*"); more;) {
            more = finder.FindNextFile();
            if (finder.IsDots())
                continue;
            if (finder.IsDirectory())
                RemoveTree(finder.GetFilePath() + "\\");
            else
                DeleteFileA(finder.GetFilePath());
        }
        finder.Close();
        RemoveDirectoryA(folder);
    }

    CString m_path;
    CString m_previous;
    static inline int s_counter = 0;
};
