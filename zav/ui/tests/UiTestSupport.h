#pragma once
// Helpers of the UI kit's tests: a 32-bit memory canvas whose pixels the test reads back, a host that
// records the sounds it is asked to play, and a scratch folder used as the working folder.
#include "CDC.h"
#include "CSeams.h"
#include "CUiHost.h"
#include "CWinApp.h"
#include "CWnd.h"

#include <functional>

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <utility>
#include <vector>

// A top-down 32-bit DIB selected into a memory DC; Px reads a pixel as a COLORREF.
class MemoryCanvas {
public:
    MemoryCanvas(int width, int height, COLORREF fill = RGB(1, 2, 3)) : m_width(width), m_height(height)
    {
        m_dc.CreateCompatibleDC(nullptr);
        m_bitmap.CreateDIBSection32(width, height, reinterpret_cast<void**>(&m_bits));
        m_old = m_dc.SelectObject(m_bitmap.m_hObject);
        m_dc.FillSolidRect(0, 0, width, height, fill);
    }
    ~MemoryCanvas() { m_dc.SelectObject(m_old); }

    CDC& Dc() { return m_dc; }
    COLORREF Px(int x, int y) const
    {
        GdiFlush();
        const DWORD bgra = m_bits[y * m_width + x];
        return RGB((bgra >> 16) & 0xFF, (bgra >> 8) & 0xFF, bgra & 0xFF);
    }
    int Width() const { return m_width; }
    int Height() const { return m_height; }

private:
    int m_width;
    int m_height;
    CDC m_dc;
    CBitmap m_bitmap;
    DWORD* m_bits = nullptr;
    HGDIOBJ m_old = nullptr;
};

// Installed for its lifetime; records PlayAppSound calls instead of playing.
class RecordingHost : public CUiHost {
public:
    RecordingHost() { CUiHost::Install(this); }
    ~RecordingHost() override { CUiHost::Install(nullptr); }
    int PlayAppSound(const char* sound, HMODULE, DWORD flags) override
    {
        sounds.push_back(sound ? sound : "");
        soundFlags.push_back(flags);
        return 1;
    }
    void Beep() override { ++beeps; }
    int beeps = 0;
    std::vector<std::string> sounds;
    std::vector<DWORD> soundFlags;
};

// A fresh folder under the temporary folder, made the working folder for the test's lifetime.
class ScratchFolder {
public:
    explicit ScratchFolder(const char* name)
    {
        char temp[MAX_PATH];
        GetTempPathA(MAX_PATH, temp);
        m_path = std::string(temp) + name + std::to_string(GetCurrentProcessId()) + "\\";
        CreateDirectoryA(m_path.c_str(), nullptr);
        GetCurrentDirectoryA(MAX_PATH, m_previous);
        SetCurrentDirectoryA(m_path.c_str());
    }
    ~ScratchFolder()
    {
        SetCurrentDirectoryA(m_previous);
        for (const std::string& file : m_files)
            DeleteFileA((m_path + file).c_str());
        RemoveDirectoryA(m_path.c_str());
    }
    void Write(const std::string& name, const std::string& bytes)
    {
        HANDLE file = CreateFileA((m_path + name).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
        DWORD written = 0;
        WriteFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr);
        CloseHandle(file);
        m_files.push_back(name);
    }
    const std::string& Path() const { return m_path; }

private:
    std::string m_path;
    char m_previous[MAX_PATH] = {};
    std::vector<std::string> m_files;
};

// Dispatches this thread's messages through the framework's pre-translate chain until `done` or the
// timeout.
inline bool PumpUntil(const std::function<bool()>& done, DWORD timeoutMs = 3000)
{
    const ULONGLONG deadline = GetTickCount64() + timeoutMs;
    for (;;) {
        MSG msg;
        while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
            if (!CWinApp::PreTranslateChain(&msg)) {
                TranslateMessage(&msg);
                DispatchMessageA(&msg);
            }
        }
        if (done())
            return true;
        if (GetTickCount64() >= deadline)
            return false;
        MsgWaitForMultipleObjects(0, nullptr, FALSE, 10, QS_ALLINPUT);
    }
}

// A message-only window of the test's thread that hands each message to `handle`; a message it leaves
// (false) gets the default handling. An owner declares it last, so that it goes before what `handle` uses.
class MessageWindow {
public:
    explicit MessageWindow(std::function<bool(UINT message, WPARAM wParam)> handle) : m_handle(std::move(handle))
    {
        WNDCLASSA windowClass{};
        windowClass.lpfnWndProc = Proc;
        windowClass.hInstance = GetModuleHandleA(nullptr);
        windowClass.lpszClassName = "ZavTestMessageWindow";
        RegisterClassA(&windowClass);
        m_window = CreateWindowExA(0, windowClass.lpszClassName, "", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr,
                                   windowClass.hInstance, nullptr);
        SetWindowLongPtrA(m_window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
    }
    ~MessageWindow() { DestroyWindow(m_window); }
    MessageWindow(const MessageWindow&) = delete;
    MessageWindow& operator=(const MessageWindow&) = delete;
    HWND Handle() const { return m_window; }

private:
    static LRESULT CALLBACK Proc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
    {
        auto* self = reinterpret_cast<MessageWindow*>(GetWindowLongPtrA(window, GWLP_USERDATA));
        if (self && self->m_handle(message, wParam))
            return 0;
        return DefWindowProcA(window, message, wParam, lParam);
    }

    std::function<bool(UINT, WPARAM)> m_handle;
    HWND m_window = nullptr;
};

// A captionless top-level window (Wine waits for a window manager when it hides a captioned one) that
// hands every click command to `onCommand`.
class TestParent : public CWnd {
public:
    bool CreateTopLevel(int width = 400, int height = 300)
    {
        return CreateEx(0, nullptr, "ui test", WS_POPUP | WS_VISIBLE | WS_CLIPCHILDREN, 20, 20, width, height, nullptr,
                        nullptr) != FALSE;
    }
    bool OnCommandId(UINT id) override
    {
        commands.push_back(id);
        if (onCommand)
            onCommand(id);
        return true;
    }
    bool OnMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result) override
    {
        messages.push_back({message, wParam, lParam});
        result = 0;
        return true;
    }
    // The private messages sent to this window, in order.
    struct Message {
        UINT message;
        WPARAM wParam;
        LPARAM lParam;
    };
    int Count(UINT message) const
    {
        int count = 0;
        for (const Message& m : messages)
            count += m.message == message;
        return count;
    }
    std::vector<UINT> commands;
    std::vector<Message> messages;
    std::function<void(UINT)> onCommand;
};
