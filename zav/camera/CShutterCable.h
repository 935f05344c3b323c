#pragma once
// The USB shutter-release cable that closes the camera's remote shutter line while the program times
// a bulb exposure. Two cable generations, each with its own vendor library, called by ordinal only;
// every call takes nothing and returns a value whose low byte is the success flag.
//
// The libraries are bound when first needed, not when the program loads: without them ZAV runs and a
// cable simply cannot be opened (every call then fails).
#include <windows.h>

class CShutterCable {
public:
    enum Kind { None = -1, DSUSB = 0, DSUSB2 = 1 };
    static constexpr DWORD kPulseMs = 300;

    CShutterCable() = default;
    ~CShutterCable();
    CShutterCable(const CShutterCable&) = delete;
    CShutterCable& operator=(const CShutterCable&) = delete;

    // Chooses the cable kind (0 or 1); an open cable of another kind is closed first. Never opens.
    void SetKind(BYTE kind);
    // Opens the cable (re-opens it when it is open already); false when the library says no.
    bool Open();
    // The same as Open, under the step machine's name.
    bool Connect() { return Open(); }
    bool Reopen();
    // Closes the cable and forgets its kind.
    void Close();
    // Closes the cable in the library but keeps kind and open flag.
    void Shutdown();
    // Shutter line on and off.
    bool Press();
    bool Release();
    // On, 300 ms, off; the result of switching off.
    bool Pulse();

    int GetKind() const { return m_Kind; }
    bool IsOpen() const { return m_Open; }

    // The waits of Pulse, replaceable in tests.
    using Sleeper = void(WINAPI*)(DWORD milliseconds);
    void SetSleeper(Sleeper sleeper) { m_Sleeper = sleeper; }

private:
    enum Ordinal {
        OpenCable = 1, CloseCable = 2, ReopenCable = 3, LineOn = 4, LineOff = 5,
        OpenedNotice = 8, ClosedNotice = 9, IdleNotice = 10, ExposingNotice = 11
    };
    // The library of `kind`: the first for kind 0, the second for any other value (none included).
    bool Call(int kind, Ordinal ordinal);
    bool Call(Ordinal ordinal) { return Call(m_Kind, ordinal); }
    HMODULE Library(int kind);

    int m_Kind = None;
    bool m_Open = false;
    HMODULE m_Libraries[2] = {nullptr, nullptr};
    bool m_LoadTried[2] = {false, false};
    Sleeper m_Sleeper = &Sleep;
};
