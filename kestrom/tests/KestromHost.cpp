/*
 * Drives kestrom.dll through its exported names and turns raw results into C++ strings and
 * integers for the tests. Each wrapper looks its export up again and calls it at once, so it needs
 * a loaded module; callers check loaded() first. Two free functions prepare the input for
 * enable(): imageIdOf computes an image's id, and writeFwInfo stores it in a record the emulator
 * can find.
 */
#include "KestromHost.h"

#include "ChildProcess.h"
#include "FirmwareImage.h"
#include "TestFiles.h"

#include <cstdio>
#include <memory>

KestromHost::KestromHost()
    : m_module(LoadLibraryA(ChildProcess::BesideMe("kestrom.dll").c_str()))
{
}

KestromHost::~KestromHost()
{
    unload();
}

void KestromHost::unload()
{
    // Makes a second call harmless, which matters because the destructor unloads again after an
    // explicit unload().
    if (!m_module)
        return;
    FreeLibrary(m_module);
    m_module = nullptr;
    waitUntil([] { return GetModuleHandleA("kestrom.dll") == nullptr; }, 5000);
}

// Takes ownership of the string and frees it, so the caller must not use the BSTR afterwards. A
// null pointer becomes "<null>", which a test can tell from an empty string.
std::string KestromHost::ansiOf(BSTR text)
{
    if (!text)
        return "<null>";
    // The BSTR carries single-byte text, so its length is taken in bytes; SysStringLen would give
    // half of it. The copy has to come before the free.
    std::string bytes(reinterpret_cast<const char*>(text), SysStringByteLen(text));
    SysFreeString(text);
    const size_t end = bytes.find('\0');
    return end == std::string::npos ? bytes : bytes.substr(0, end);
}

int KestromHost::enable(int on, const std::string& firmware, const std::string& seep, int model)
{
    // The export takes writable char pointers, so it gets local copies that live until the call
    // returns.
    std::string fw = firmware;
    std::string sp = seep;
    // The number after @ is the size of the arguments in bytes: four of 4 bytes make 16. The cast
    // must match the export, because a stdcall function removes its own arguments from the stack.
    return get<int(__stdcall*)(int, char*, char*, int)>("_fnEmu_enable@16")(on, fw.data(), sp.data(), model);
}

int KestromHost::setPriority(int index) { return get<int(__stdcall*)(int)>("_fnEmu_setPriority@4")(index); }
int KestromHost::debugFilter(int on, int option) { return get<int(__stdcall*)(int, int)>("_fnEmu_debugFilter@8")(on, option); }
std::string KestromHost::fwVer() { return ansiOf(get<BSTR(__stdcall*)()>("_fnEmu_getFwVer@0")()); }
std::string KestromHost::dispString() { return ansiOf(get<BSTR(__stdcall*)()>("_fnEmu_getDispString@0")()); }

std::string KestromHost::lcd(int* result)
{
    char line1[16], line2[16];
    const int answer = get<int(__stdcall*)(char*, char*)>("_fnEmu_getLcdDisplay@8")(line1, line2);
    if (result)
        *result = answer;
    // The display lines have no terminator, so the length 16 is given. The result is 33
    // characters, with "|" at index 16.
    return std::string(line1, 16) + "|" + std::string(line2, 16);
}

void KestromHost::cursor(int& blink, int& line, int& column)
{
    get<void(__stdcall*)(int*, int*, int*)>("_fnEmu_getCursorState@12")(&blink, &line, &column);
}

int KestromHost::key(int code) { return get<int(__stdcall*)(int)>("_fnEmu_key@4")(code); }
int KestromHost::keyDown(int code) { return get<int(__stdcall*)(int)>("_fnEmu_keyDown@4")(code); }
int KestromHost::keyRelease() { return get<int(__stdcall*)()>("_fnEmu_keyRelease@0")(); }
int KestromHost::getRate() { return get<int(__stdcall*)()>("_fnEmu_getRate@0")(); }
int KestromHost::setRate(int value) { return get<int(__stdcall*)(int)>("_fnEmu_setRate@4")(value); }
int KestromHost::trackingRate() { return get<int(__stdcall*)()>("_fnEmu_getTrackingRate@0")(); }
int KestromHost::trackingMode() { return get<int(__stdcall*)()>("_fnEmu_getTrackingMode@0")(); }
int KestromHost::gotoInProgress() { return get<int(__stdcall*)()>("_fnEmu_isGotoInProgress@0")(); }

void KestromHost::slewInfo(int& alt, int& azm, int& level)
{
    get<void(__stdcall*)(int*, int*, int*)>("_fnEmu_getSlewInfo@12")(&alt, &azm, &level);
}

int KestromHost::ratio() { return get<int(__stdcall*)()>("_fnEmu_getRatio@0")(); }
int KestromHost::bitmapRow(int character, int row) { return get<int(__stdcall*)(int, int)>("_fnEmu_getBitmapRow@8")(character, row); }
int KestromHost::charUnicode(int character) { return get<int(__stdcall*)(int)>("_fnEmu_getCharUnicode@4")(character); }

void writeFwInfo(const std::string& path, uint32_t imageId, const uint32_t (&addresses)[12], int flags,
                 const char* version)
{
    std::string text = "1\n----\n";
    char line[64];
    // Id and version share 64 bytes. With an eight-digit id, a version of more than 51 characters
    // would lose its closing newline and shift the lines that follow.
    std::snprintf(line, sizeof line, "0x%x\n%s\n", imageId, version);
    text += line;
    for (uint32_t address : addresses) {
        std::snprintf(line, sizeof line, "0x%x\n", address);
        text += line;
    }
    text += std::to_string(flags) + "\n3\n";
    writeFile(path, text);
}

uint32_t imageIdOf(const std::string& imagePath)
{
    auto program = std::make_unique<ProgramMemory>();
    // An image that does not load gives 0, the same value as one whose bytes are all zero.
    if (loadFirmware(*program, imagePath.c_str()) != kFirmwareLoaded)
        return 0;
    return firmwareImageId(*program);
}
