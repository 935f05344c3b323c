/*
 * Shows a text and an optional link button in a window that runs its own message loop until it is
 * destroyed. ShowInformWindow decides between doing nothing, opening the link directly and
 * creating the window. Windows calls the static WindowProc, which finds its InformWindow through
 * the pointer that Run hands to CreateWindowExA. That object lives on ShowInformWindow's stack,
 * and its fonts stay alive as members while the controls use them.
 */
#include "InformWindow.h"

#include "DebugChannel.h"
#include "GdiHandles.h"
#include "StubPaths.h"
#include "StubSystem.h"
#include "StubText.h"

namespace {

const char kInformClass[] = "BrimselRichEditBox";
const int kButtonWidth = 160;
const int kButtonHeight = 25;
const int kBarHeight = 43;

class InformWindow {
public:
    InformWindow(std::string link) : m_link(std::move(link)) {}
    void Run(HWND owner, const std::string& title, const std::string& buttonText, const std::string& body,
             int width, int height, bool rightToLeft, const std::string& face, int pointSize, int charset);

private:
    static LRESULT CALLBACK WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
    void Layout();
    void Paint();

    std::string m_link;
    HWND m_window = nullptr;
    HWND m_body = nullptr;
    HWND m_button = nullptr;
    GdiObject<HFONT> m_buttonFont;
    GdiObject<HFONT> m_bodyFont;
    // Ends the loop in Run. A flag rather than WM_QUIT, which would also end the message loop of
    // the caller.
    bool m_done = false;
};

// Both the button and the call without a body text come through here, so the link check holds for
// each of them.
void OpenLink(const std::string& link)
{
    if (IsOpenableLink(link))
        ShellOpen(link, "", SW_SHOW);
    else
        DebugLine(" Inform link refused: " + link);
}

void InformWindow::Run(HWND owner, const std::string& title, const std::string& buttonText, const std::string& body,
                       int width, int height, bool rightToLeft, const std::string& face, int pointSize, int charset)
{
    // Loading this library registers the "RICHEDIT" window class; without it the text control
    // could not be created.
    LoadLibraryA("RICHED32.DLL");
    // A negative height asks for a character height, matching the point size. The body font below
    // uses a positive 15, which is the height of the whole cell, and ignores pointSize.
    m_buttonFont = GdiObject<HFONT>(CreateFontA(-PointsToPixels(pointSize), 0, 0, 0, 0, FALSE, FALSE, FALSE,
                                                static_cast<BYTE>(charset), 0, 0, 0, FF_SWISS, face.c_str()));
    // The body switches to Verdana for a blank face or Tahoma, while the button keeps the face it
    // was given.
    const std::string bodyFace = Trim(face).empty() || SameTextTrim(face, "Tahoma") ? "Verdana" : face;
    m_bodyFont = GdiObject<HFONT>(CreateFontA(15, 0, 0, 0, 0, FALSE, FALSE, FALSE, static_cast<BYTE>(charset), 0, 0,
                                              0, FF_SWISS, bodyFace.c_str()));
    WNDCLASSA windowClass{};
    windowClass.style = CS_VREDRAW | CS_HREDRAW | CS_DBLCLKS;
    windowClass.lpfnWndProc = WindowProc;
    windowClass.hInstance = GetModuleHandleA(nullptr);
    windowClass.hCursor = LoadCursorA(nullptr, IDC_ARROW);
    windowClass.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
    windowClass.lpszClassName = kInformClass;
    RegisterClassA(&windowClass);
    const int x = (GetSystemMetrics(SM_CXSCREEN) - width) / 2;
    const int y = (GetSystemMetrics(SM_CYSCREEN) - height) / 2;
    // Passing this as the last argument delivers it to WindowProc in WM_NCCREATE. Messages sent
    // during creation arrive before m_window is set.
    m_window = CreateWindowExA(WS_EX_DLGMODALFRAME, kInformClass, title.c_str(),
                               WS_VISIBLE | WS_CAPTION | WS_SYSMENU | WS_THICKFRAME, x, y, width, height, owner,
                               nullptr, windowClass.hInstance, this);
    if (m_window) {
        // The 10 by 10 size is provisional; Layout gives the control its real place.
        m_body = CreateWindowExA(rightToLeft ? WS_EX_RTLREADING : 0, "RICHEDIT", "",
                                 WS_CHILD | WS_VISIBLE | WS_VSCROLL | ES_MULTILINE | ES_READONLY | ES_WANTRETURN |
                                     (rightToLeft ? ES_RIGHT : 0),
                                 0, 0, 10, 10, m_window, nullptr, windowClass.hInstance, nullptr);
        SendMessageA(m_body, WM_SETFONT, reinterpret_cast<WPARAM>(m_bodyFont.Get()), FALSE);
        SendMessageA(m_body, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(body.c_str()));
        if (!m_link.empty()) {
            m_button = CreateWindowExA(0, "Button", buttonText.c_str(), WS_CHILD | WS_VISIBLE, 0, 0, kButtonWidth,
                                       kButtonHeight, m_window, nullptr, windowClass.hInstance, nullptr);
            SetWindowLongPtrA(m_button, GWLP_USERDATA, 1);
            SendMessageA(m_button, WM_SETFONT, reinterpret_cast<WPARAM>(m_buttonFont.Get()), FALSE);
            SetFocus(m_button);
            SetActiveWindow(m_window);
            SendMessageA(m_button, BM_SETSTYLE, BS_DEFPUSHBUTTON, TRUE);
        }
        // Needed here because the WM_SIZE sent during creation was skipped while m_window was
        // still null, and the controls did not exist then.
        Layout();
        MSG msg;
        // The null filter takes in messages for every window of this thread. WM_QUIT (0) and an
        // error (-1) end the loop as well.
        while (!m_done && GetMessageA(&msg, nullptr, 0, 0) > 0) {
            TranslateMessage(&msg);
            DispatchMessageA(&msg);
        }
    }
    // Frees the class name so that a later call can register it again.
    UnregisterClassA(kInformClass, windowClass.hInstance);
}

// With a button in a client area of 400 by 300, the text gets 397 by 257 pixels and the button
// sits at x 120, y 267, leaving 8 pixels below it. Without a button the text takes the full
// height.
void InformWindow::Layout()
{
    RECT client;
    GetClientRect(m_window, &client);
    const int cw = client.right;
    const int ch = client.bottom;
    if (m_body)
        MoveWindow(m_body, 3, 0, cw - 3, m_button ? ch - kBarHeight : ch, TRUE);
    if (m_button)
        MoveWindow(m_button, (cw - kButtonWidth) / 2, ch - 33, kButtonWidth, kButtonHeight, TRUE);
}

void InformWindow::Paint()
{
    PaintDC paint(m_window);
    RECT client;
    GetClientRect(m_window, &client);
    FillRect(paint.Get(), &client, GetSysColorBrush(COLOR_WINDOW));
    if (m_button) {
        // At a height of 300 the dark line covers row 257 and the bar rows 258 to 299, right below
        // the text control. Change the 42 here and the 33 in Layout together with kBarHeight.
        RECT line{0, client.bottom - kBarHeight, client.right, client.bottom - kBarHeight + 1};
        FillRect(paint.Get(), &line, GetSysColorBrush(COLOR_3DDKSHADOW));
        RECT bar{0, client.bottom - 42, client.right, client.bottom};
        FillRect(paint.Get(), &bar, GetSysColorBrush(COLOR_BTNFACE));
    }
}

LRESULT CALLBACK InformWindow::WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    // Stores the object before other messages need it. The few that come earlier, such as
    // WM_GETMINMAXINFO, find a null pointer and get default handling.
    if (message == WM_NCCREATE)
        SetWindowLongPtrA(window, GWLP_USERDATA,
                          reinterpret_cast<LONG_PTR>(reinterpret_cast<CREATESTRUCTA*>(lParam)->lpCreateParams));
    auto* self = reinterpret_cast<InformWindow*>(GetWindowLongPtrA(window, GWLP_USERDATA));
    if (!self)
        return DefWindowProcA(window, message, wParam, lParam);
    switch (message) {
    case WM_SIZE:
        if (self->m_window)
            self->Layout();
        break;
    case WM_PAINT:
        self->Paint();
        return 0;
    case WM_COMMAND:
        // For a control's notification lParam holds the control's handle. It is 0 for menu
        // commands, which would match a null m_button without the first test.
        if (self->m_button && reinterpret_cast<HWND>(lParam) == self->m_button) {
            OpenLink(self->m_link);
            // Posted, not sent, so the window is destroyed only after this click has been handled.
            PostMessageA(window, WM_CLOSE, 0, 0);
        }
        return 0;
    case WM_DESTROY:
        self->m_done = true;
        // WM_NULL does nothing except wake GetMessageA, which could otherwise go on waiting
        // although m_done is set.
        PostThreadMessageA(GetCurrentThreadId(), WM_NULL, 0, 0);
        break;
    }
    return DefWindowProcA(window, message, wParam, lParam);
}

}  // namespace

// Blanks around the link are tolerated, but a space or a double quote inside it refuses the link,
// as does any other scheme.
bool IsOpenableLink(const std::string& link)
{
    const std::string trimmed = Trim(link);
    return (StartsWithText("http://", trimmed, true) || StartsWithText("https://", trimmed, true)) &&
           trimmed.find_first_of(" \"") == std::string::npos;
}

bool ShowInformWindow(HWND owner, const std::string& title, const std::string& buttonText, const std::string& body,
                      const std::string& link, int width, int height, bool rightToLeft, const std::string& face,
                      int pointSize, int charset)
{
    const std::string trimmed = Trim(link);
    // False means there was neither text nor link. True does not tell whether the window came up
    // or the link was accepted.
    if (body.empty() && trimmed.empty())
        return false;
    if (body.empty()) {
        OpenLink(trimmed);
        return true;
    }
    InformWindow window(trimmed);
    window.Run(owner, title, buttonText, body, width, height, rightToLeft, face, pointSize, charset);
    return true;
}
