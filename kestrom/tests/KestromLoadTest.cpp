/*
 * Loads kestrom.dll into the test process and checks what a host sees without starting the
 * emulator: the exported names, the debug.txt log from attach to detach, and the answers given
 * while nothing runs. Library holds the module handle and looks exports up by name. The log is
 * made in the current folder at load time, so the tests switch to a temporary folder before they
 * create a Library; destruction in reverse order then unloads the library before the folder goes.
 */
#include "TestFiles.h"

#include <gtest/gtest.h>

#include <oleauto.h>
#include <tlhelp32.h>

#include <algorithm>
#include <atomic>
#include <set>
#include <thread>

namespace {

// The stdcall decoration ends in the argument size in bytes, 4 for each int or pointer. Changing
// an export's parameters changes its name here, and a host that looks up the old name gets null.
const char* const kExportNames[] = {
    "_fnEmu_enable@16", "_fnEmu_serialMode@4", "_fnEmu_setPriority@4", "_fnEmu_setLocationInfo@32",
    "_fnEmu_setMagneticDeclination@4", "_fnEmu_debugFilter@8", "_fnEmu_sendDebug@4", "_fnEmu_getVersion@4",
    "_fnEmu_getFwVer@0", "_fnEmu_getDispString@0", "_fnEmu_getLcdDisplay@8", "_fnEmu_getCursorState@12",
    "_fnEmu_getLightControl@8", "_fnEmu_key@4", "_fnEmu_keyDown@4", "_fnEmu_keyRelease@0",
    "_fnEmu_getRate@0", "_fnEmu_setRate@4", "_fnEmu_getTrackingRate@0", "_fnEmu_getTrackingMode@0",
    "_fnEmu_isGotoInProgress@0", "_fnEmu_getSlewInfo@12", "_fnEmu_getRatio@0", "_fnEmu_getBitmapRow@8",
    "_fnEmu_getCharUnicode@4", "_fnEmu_getHcSerialChar@0", "_fnEmu_getHcSerialCount@0",
    "_fnEmu_getHcSerialTxCount@0", "_fnEmu_getHcSerialRxCount@0", "_fnEmu_sendHcSerialChar@4",
    "_fnEmu_sendHcSerialData@8", "_fnEmu_readSeep@4", "_fnEmu_writeSeep@8", "_fnEmu_setTourFile@4",
};

// Owns one load of the library. Unlike KestromHost, unload() returns right after FreeLibrary
// without waiting for the module to disappear, so the tests see the state exactly as unloading
// leaves it.
class Library {
public:
    Library() : m_module(LoadLibraryA(ChildProcess::BesideMe("kestrom.dll").c_str())) {}
    ~Library() { unload(); }
    void unload()
    {
        if (m_module)
            FreeLibrary(m_module);
        // Clearing the handle keeps the destructor from freeing the library twice after an
        // explicit unload().
        m_module = nullptr;
    }
    bool loaded() const { return m_module != nullptr; }
    template <typename F> F get(const char* name) const
    {
        return reinterpret_cast<F>(reinterpret_cast<void*>(GetProcAddress(m_module, name)));
    }

private:
    HMODULE m_module;
};

bool contains(const std::string& text, const std::string& part)
{
    return text.find(part) != std::string::npos;
}

// The ids of this process's threads.
std::set<DWORD> threadsOfThisProcess()
{
    std::set<DWORD> ids;
    HANDLE snapshot = CreateToolhelp32Snapshot(TH32CS_SNAPTHREAD, 0);
    if (snapshot == INVALID_HANDLE_VALUE)
        return ids;
    THREADENTRY32 entry = {};
    // Thread32First fails unless the structure's size is set beforehand.
    entry.dwSize = sizeof(entry);
    // A thread snapshot covers the whole system whatever process id is passed, hence the test on
    // the owner.
    for (BOOL more = Thread32First(snapshot, &entry); more; more = Thread32Next(snapshot, &entry))
        if (entry.th32OwnerProcessID == GetCurrentProcessId())
            ids.insert(entry.th32ThreadID);
    CloseHandle(snapshot);
    return ids;
}

uint64_t fileSize(const std::string& path)
{
    // Reads the size from the file's attributes without opening its data, so it can be polled
    // while the log is being written. A missing file counts as 0.
    WIN32_FILE_ATTRIBUTE_DATA data = {};
    if (!GetFileAttributesExA(path.c_str(), GetFileExInfoStandard, &data))
        return 0;
    return (static_cast<uint64_t>(data.nFileSizeHigh) << 32) | data.nFileSizeLow;
}

}

TEST(KestromLibrary, ExportsEveryDecoratedName)
{
    Library library;
    ASSERT_TRUE(library.loaded()) << GetLastError();
    for (const char* name : kExportNames)
        EXPECT_NE(library.get<FARPROC>(name), nullptr) << name;
    // Two names, one function: both must resolve to the same address.
    EXPECT_EQ(library.get<FARPROC>("_fnEmu_getHcSerialTxCount@0"), library.get<FARPROC>("_fnEmu_getHcSerialCount@0"));
}

TEST(KestromLibrary, DebugFileRecordsAttachHostTextAndDetach)
{
    TempFolder folder;
    CurrentFolder current(folder.path());
    {
        // The inner scope unloads the library before the log is read; otherwise the detach line
        // would not be there yet.
        Library library;
        ASSERT_TRUE(library.loaded());
        auto sendDebug = library.get<int(__stdcall*)(char*)>("_fnEmu_sendDebug@4");
        auto debugFilter = library.get<int(__stdcall*)(int, int)>("_fnEmu_debugFilter@8");
        // The percent sign must reach the file as it is, which fails if host text is used as a
        // format string.
        char text[] = "100%";
        char silent[] = "silent by default";
        // The call reports success although the text is not logged, because no option has been
        // switched on yet.
        EXPECT_NE(sendDebug(silent), 0);
        // 2048 is 1 << 11, the bit of the option just enabled.
        EXPECT_EQ(debugFilter(1, 11), 2048);
        EXPECT_NE(sendDebug(text), 0);
        EXPECT_EQ(debugFilter(1, 0), 1024);
        EXPECT_EQ(debugFilter(0, 0), 1 | 2048);
    }
    const std::string log = readFile(folder.file("debug.txt"));
    EXPECT_TRUE(contains(log, ">>>DLL_PROCESS_ATTACH\r\n")) << log;
    EXPECT_FALSE(contains(log, "silent by default"));
    EXPECT_TRUE(contains(log, "100%"));
    EXPECT_TRUE(contains(log, "Enabling debug option 11\r\n"));
    EXPECT_TRUE(contains(log, "Disabling debug option 10\r\n"));
    EXPECT_TRUE(contains(log, ">>>DLL_PROCESS_DETACH\r\n"));

    Library again;
    ASSERT_TRUE(again.loaded());
    again.unload();
    const std::string second = readFile(folder.file("debug.txt"));
    EXPECT_TRUE(contains(second, ">>>DLL_PROCESS_ATTACH\r\n"));
    EXPECT_FALSE(contains(second, "100%")) << "a new load replaces the file";
}

// The log's writer cannot finish before the library is gone (held here while a host thread logs, as a
// slow disk would hold it): unloading ends it, and the host may then delete or rename "debug.txt"
// without exiting first.
TEST(KestromLibrary, UnloadingInTheMiddleOfTheLogLeavesDebugFileFreeForTheHost)
{
    TempFolder folder;
    CurrentFolder current(folder.path());
    // Taken before the load, so that the difference from a second listing gives the thread the
    // library started.
    const std::set<DWORD> before = threadsOfThisProcess();
    Library library;
    ASSERT_TRUE(library.loaded());
    std::vector<DWORD> started;
    for (DWORD id : threadsOfThisProcess())
        if (!before.count(id))
            started.push_back(id);
    ASSERT_EQ(started.size(), 1u) << "loading starts the log's writer and nothing else";
    // The thread can be suspended only through a handle, and the id was found from outside the
    // library.
    HANDLE writer = OpenThread(THREAD_SUSPEND_RESUME, FALSE, started[0]);
    ASSERT_NE(writer, nullptr);

    auto sendDebug = library.get<int(__stdcall*)(char*)>("_fnEmu_sendDebug@4");
    library.get<int(__stdcall*)(int, int)>("_fnEmu_debugFilter@8")(1, 11);
    std::atomic<bool> writing{false};
    std::thread host([&] {
        // Fewer lines than the ring holds: this thread never waits for the writer.
        std::string line(900, 'x');
        line += "\r\n";
        for (int i = 0; i < 600; ++i) {
            sendDebug(line.data());
            if (i == 100)
                writing = true;
        }
    });
    // Held while it writes the host's lines.
    const std::string log = folder.file("debug.txt");
    const ULONGLONG start = GetTickCount64();
    // Waits until the host thread has sent 101 lines and the file holds at least 9000 bytes, so
    // that the writer is stopped in the middle of its work. After 5 seconds the test goes on
    // regardless.
    while ((!writing || fileSize(log) < 10 * 900) && GetTickCount64() - start < 5000)
        Sleep(1);
    // SuspendThread returns the previous suspend count, and -1 cast to DWORD when it fails.
    ASSERT_NE(SuspendThread(writer), static_cast<DWORD>(-1));
    // The host thread calls into the library, so it must end before the code is unmapped. The
    // writer stays suspended throughout the unload.
    host.join();
    library.unload();
    CloseHandle(writer);

    const std::string renamed = folder.file("debug-old.txt");
    EXPECT_TRUE(MoveFileA(folder.file("debug.txt").c_str(), renamed.c_str())) << GetLastError();
    EXPECT_TRUE(DeleteFileA(renamed.c_str())) << GetLastError();
}

TEST(KestromLibrary, NotRunningAnswers)
{
    TempFolder folder;
    CurrentFolder current(folder.path());
    Library library;
    ASSERT_TRUE(library.loaded());

    char version[8];
    // The filler shows that the terminator is really written: the comparison covers six bytes, the
    // five characters and the zero.
    std::fill(std::begin(version), std::end(version), 'x');
    EXPECT_EQ(library.get<int(__stdcall*)(char*)>("_fnEmu_getVersion@4")(version), 0);
    EXPECT_EQ(std::string(version, 6), std::string("1.7.0\0", 6));

    EXPECT_EQ(library.get<int(__stdcall*)(int, char*, char*, int)>("_fnEmu_enable@16")(0, nullptr, nullptr, 0), 1);
    EXPECT_EQ(library.get<int(__stdcall*)(int)>("_fnEmu_setPriority@4")(7), 7);
    EXPECT_EQ(library.get<int(__stdcall*)()>("_fnEmu_getRate@0")(), -1);
    EXPECT_EQ(library.get<int(__stdcall*)()>("_fnEmu_getHcSerialChar@0")(), -1);
    EXPECT_EQ(library.get<int(__stdcall*)(int, int)>("_fnEmu_getBitmapRow@8")(65, 0), -1);
    char line1[16], line2[16];
    EXPECT_EQ(library.get<int(__stdcall*)(char*, char*)>("_fnEmu_getLcdDisplay@8")(line1, line2), 0);

    BSTR text = library.get<BSTR(__stdcall*)()>("_fnEmu_getFwVer@0")();
    // With no firmware the answer is an empty string, not null, and the caller still has to free
    // it.
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(SysStringByteLen(text), 0u);
    SysFreeString(text);
}
