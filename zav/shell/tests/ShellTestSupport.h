#pragma once
// Helpers of the shell's tests: a scratch folder that can be made the working folder, file reading,
// a splash picture and a pumped wait for window tests.
#include "CFile.h"
#include "CFileFind.h"
#include "CImage.h"
#include "CString.h"

#include <functional>
#include <string>
#include <vector>

class TempFolder {
public:
    TempFolder()
    {
        char base[MAX_PATH];
        GetTempPathA(MAX_PATH, base);
        static int counter = 0;
        m_path.Format("%szavshell_%lu_%d\\", base, GetCurrentProcessId(), counter++);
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
};

inline std::string ReadFileBytes(const char* path)
{
    std::vector<char> bytes;
    if (!CFile::ReadAll(path, bytes))
        return std::string();
    return std::string(bytes.begin(), bytes.end());
}

inline bool WritePicture(const char* path, int width, int height)
{
    CImage image;
    return image.Create(width, height) && SUCCEEDED(image.Save(path));
}

// Pumps this thread's messages until `done` holds or `timeoutMs` passes.
inline bool PumpUntil(const std::function<bool()>& done, DWORD timeoutMs)
{
    const ULONGLONG deadline = GetTickCount64() + timeoutMs;
    for (;;) {
        MSG msg;
        while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
            TranslateMessage(&msg);
            DispatchMessageA(&msg);
        }
        if (done())
            return true;
        if (GetTickCount64() >= deadline)
            return false;
        MsgWaitForMultipleObjects(0, nullptr, FALSE, 10, QS_ALLINPUT);
    }
}

#include "CRect.h"

#include <ostream>

inline void PrintTo(const CRect& rect, std::ostream* out)
{
    *out << "(" << rect.left << ", " << rect.top << ", " << rect.right << ", " << rect.bottom << ")";
}
