/*
 * Posts coded notices to one registered window, drives a pair of progress bars and tells an HTML
 * error page from real downloaded data. SetPeer and SetProgressBars store their handles in
 * file-wide variables that NotifyPeer and ReportProgress then use, so the setters have to run
 * first. CheckErrorPage keeps no state and judges a page by where its tags lie.
 */
#include "StubReport.h"

#include <commctrl.h>

#include "StubFiles.h"
#include "StubText.h"

const char kErrorPageText[] = "<B>404 File Not Found...</B><P><P>URL:  ";
const char kIisMimeHint[] = "<P><P>If you are using an IIS webserver you must define appropriate MIME-Types.";

namespace {

HWND g_peerWindow = nullptr;
UINT g_peerMessage = 0;
HWND g_bar1 = nullptr;
HWND g_bar2 = nullptr;
int g_activityStep = 0;

const int kActivityTop = 5;

// Positions count from 1 and 0 means not found, so the leading 0 < a makes a missing first tag
// fail; a missing later one fails the comparison with its predecessor.
bool IsAscending(int a, int b, int c)
{
    return 0 < a && a < b && b < c;
}

}  // namespace

void SetPeer(HWND window, UINT message)
{
    g_peerWindow = window;
    g_peerMessage = message;
}

void NotifyPeer(WPARAM code, LPARAM value)
{
    if (g_peerWindow && g_peerMessage)
        PostMessageA(g_peerWindow, g_peerMessage, code, value);
}

void SetProgressBars(HWND bar1, HWND bar2)
{
    g_bar1 = bar1;
    g_bar2 = bar2;
}

void ReportProgress(int mode, int, int maximum, int position, int step, const std::string&)
{
    if (mode == 0) {
        // The 32-bit range message: file and byte counts go beyond the 16 bits of PBM_SETRANGE.
        SendMessageA(g_bar1, PBM_SETRANGE32, 0, maximum);
        SendMessageA(g_bar1, PBM_SETPOS, position, 0);
        SendMessageA(g_bar1, PBM_SETSTEP, step, 0);
        SendMessageA(g_bar2, PBM_SETRANGE32, 0, kActivityTop);
        SendMessageA(g_bar2, PBM_SETPOS, 0, 0);
        SendMessageA(g_bar2, PBM_SETSTEP, 1, 0);
        g_activityStep = 0;
    } else if (mode == 1) {
        SendMessageA(g_bar1, PBM_STEPIT, 0, 0);
        // Cycles through 0 to kActivityTop: after 5 comes 0 again, so the second bar empties and
        // refills however long the work lasts.
        g_activityStep = g_activityStep >= kActivityTop ? 0 : g_activityStep + 1;
        SendMessageA(g_bar2, PBM_SETPOS, g_activityStep, 0);
    }
}

std::string CheckErrorPage(const std::string& file, const std::string& content, const std::string& location,
                           const std::string& fallback, bool iisHint)
{
    std::string page = content;
    if (!file.empty() && FileExists(file))
        page = ReadFileSlice(file, 10000, 0);
    const int a = PosIgnoreCase("<TITLE", page);
    const int b = PosIgnoreCase("404", page);
    const int c = PosIgnoreCase("</TITLE>", page);
    const int d = PosIgnoreCase("<HTML>", page);
    const int e = PosIgnoreCase("<HEAD>", page);
    const int f = PosIgnoreCase("<TITLE>", page);
    const int g = PosIgnoreCase("</TITLE>", page);
    const bool titleSays404 = IsAscending(a, b, c);
    // A page that starts with its html, head and title tags gives 1, 7 and 13, which ascend; the
    // closing title tag must follow them.
    const bool htmlWithTitle = 0 < d && IsAscending(d, e, f) && f < g;
    if (!titleSays404 && !htmlWithTitle)
        return fallback;
    std::string message = kErrorPageText + location + "." +
                          "<P><P>Please make sure the file is available and access is allowed to this file.";
    if (iisHint && PosIgnoreCase("IIS", page) > 0)
        message += kIisMimeHint;
    return message;
}
