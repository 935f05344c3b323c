#pragma once
// A host of kestrom.dll as the real one drives it: LoadLibrary, the decorated export names through
// GetProcAddress, stdcall calls. Unloading waits until the module is really gone, so that the next
// load starts from fresh state (the emulator thread holds a reference until it has ended).
#include <windows.h>
#include <oleauto.h>

#include <string>

class KestromHost {
public:
    KestromHost();
    ~KestromHost();
    KestromHost(const KestromHost&) = delete;
    KestromHost& operator=(const KestromHost&) = delete;

    bool loaded() const { return m_module != nullptr; }
    void unload();
    template <typename F> F get(const char* name) const
    {
        return reinterpret_cast<F>(reinterpret_cast<void*>(GetProcAddress(m_module, name)));
    }

    int enable(int on, const std::string& firmware = "", const std::string& seep = "", int model = 0);
    int setPriority(int index);
    int debugFilter(int on, int option);
    std::string fwVer();
    std::string dispString();
    std::string lcd(int* result = nullptr);
    void cursor(int& blink, int& line, int& column);
    int key(int code);
    int keyDown(int code);
    int keyRelease();
    int getRate();
    int setRate(int value);
    int trackingRate();
    int trackingMode();
    int gotoInProgress();
    void slewInfo(int& alt, int& azm, int& level);
    int ratio();
    int bitmapRow(int character, int row);
    int charUnicode(int character);

private:
    static std::string ansiOf(BSTR text);
    HMODULE m_module = nullptr;
};

// Polls `condition` every 10 ms for up to `timeoutMs`; true as soon as it holds.
template <typename Condition> bool waitUntil(Condition condition, DWORD timeoutMs = 5000)
{
    const DWORD start = GetTickCount();
    while (!condition()) {
        if (GetTickCount() - start > timeoutMs)
            return false;
        Sleep(10);
    }
    return true;
}

// Writes a one-record "fwInfo.dat" for an image: addresses a1 ... a12 (0xFFFFFFFF absent), flags.
void writeFwInfo(const std::string& path, uint32_t imageId, const uint32_t (&addresses)[12], int flags,
                 const char* version = "HOST1.2");
// The id fwInfo.dat names an image by (0 when it does not load).
uint32_t imageIdOf(const std::string& imagePath);
