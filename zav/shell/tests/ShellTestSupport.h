#pragma once
// Helpers of the shell's tests: file reading, a splash picture and a pumped wait for window tests.
// Their scratch folder is the shared TempFolder.
#include "CFile.h"
#include "CImage.h"
#include "CString.h"
#include "TempFolder.h"

#include <functional>
#include <string>
#include <vector>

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
