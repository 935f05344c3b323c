#pragma once
// Message-pump waits, screen measures and facts about the system and its user. The waits dispatch the
// calling thread's messages, so callers must expect their window procedures to be entered meanwhile.
#include <windows.h>

#include <string>

void ProcessMessages(DWORD sleepMs);
// Waits `ms` while dispatching messages in slices (0: ms / 10, clamped to 1..25).
void DelayPumping(DWORD ms, DWORD sliceMs = 0);
std::string GetWindowTextStr(HWND window);
RECT GetWorkArea();
POINT CenterOnWorkArea(int width, int height);
int ScreenDpiY();
int PointsToPixels(int points);

bool IsWinNT();
std::string UserName();
std::string ComputerName();
std::string WindowsVersionKey();
std::string GetRegisteredOwner();
std::string GetRegisteredOrganization();
std::string UserDomain(const std::string& accountName);
std::string UserDomain();
std::string LastErrorText();

// While on, the stub's windows answer the shell's "QueryCancelAutoPlay" with 1.
void SetAutoPlayCancel(bool on);
UINT AutoPlayCancelMessage();

// On when the environment variable DVX holds kDeveloperCode; decided once for the process.
bool DeveloperSwitch();
extern const char kDeveloperCode[];

void PreloadLibraries();
