#pragma once
// Reporting to the outside: posted notes to a registered peer window, the main window's two progress
// bars, and the recogniser of HTTP error pages that downloads use.
#include <windows.h>

#include <string>

void SetPeer(HWND window, UINT message);
void NotifyPeer(WPARAM code, LPARAM value);

// Bar 1 shows the progress; bar 2 only cycles to show activity.
void SetProgressBars(HWND bar1, HWND bar2);
void ReportProgress(int mode, int unused, int maximum, int position, int step, const std::string& text);

extern const char kErrorPageText[];
extern const char kIisMimeHint[];
// The message for a downloaded file (or `content` when no file is given) that is an HTML error page,
// else `fallback`.
std::string CheckErrorPage(const std::string& file, const std::string& content, const std::string& location,
                           const std::string& fallback, bool iisHint);
