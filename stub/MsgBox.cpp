/*
 * Builds a message box by hand and blocks the caller until a button, the close item, the timer or
 * a quit request ends it. The error, attention and confirm helpers fill in default captions and
 * button lists and go through ShowMsgBox, which prepares heading, flags and owner for
 * ShowMessageBox. Run then creates the window, pumps messages and hands back m_result. The body
 * must be measured before the box gets its size, and the box must have its size before the buttons
 * are placed. Buttons, keys and the timer store a result and post WM_CLOSE; the destroy message
 * sets m_done, which ends the loop.
 */
#include "MsgBox.h"

#include <richedit.h>

#include <algorithm>

#include "GdiHandles.h"
#include "StubSystem.h"
#include "StubText.h"

const char kMsgBoxClass[] = "BrimselMsgBox";
// The order is fixed: MsgBoxButtonSet refers to these items by number, from 0 for OK to 6 for
// Ignore. A translated list has to keep the same order.
const char kDefaultButtonList[] = "|&OK|&Cancel|&Yes|&No|&Abort|&Retry|&Ignore|";
// Items 0, 1 and 2 are the captions of the error, attention and confirm helpers. ShowMsgBox also
// searches this list to decide whether a heading is put in capitals.
const char kDefaultCaptionList[] = "|Error|Attention|Confirm|";

namespace {

const int kBandWidth = 54;
const int kButtonWidth = 70;
const int kButtonHeight = 23;
// In pixels. It caps the measured body width and is also the width at which a longer line is
// counted as wrapped.
const int kLongestLine = 600;
const UINT_PTR kAutoCloseTimer = 1;
const COLORREF kBandColour = RGB(0, 78, 152);
const int kMoveMarker = 150;
const char kDeveloperMoveText[] = "Do you want to store the new Entry in";

struct MsgBoxFont {
    std::string face = "Tahoma";
    int pointSize = 8;
    int charset = DEFAULT_CHARSET;
};

// The settings live in a function static, so a change made through SetMsgBoxFont holds for every
// box created afterwards.
MsgBoxFont& FontSettings()
{
    static MsgBoxFont font;
    return font;
}

HMODULE g_richEditLibrary = nullptr;

bool LoadRichEdit()
{
    // Handles up to 32 count as failure, which covers null too, so a failed load is tried again
    // for the next box. After a success the library stays loaded and later calls reuse the handle.
    if (reinterpret_cast<UINT_PTR>(g_richEditLibrary) <= 32)
        g_richEditLibrary = LoadLibraryA("RICHED32.DLL");
    return reinterpret_cast<UINT_PTR>(g_richEditLibrary) > 32;
}

// Picks the icon from the second hex digit of the flags, so 0x24 gives the question mark. A null
// result makes Paint load the program's own icon instead.
LPCSTR SystemIconOf(UINT flags)
{
    switch (flags & 0xF0) {
    case 0x10: return IDI_HAND;
    case 0x20: return IDI_QUESTION;
    case 0x30: return IDI_EXCLAMATION;
    case 0x40: return IDI_ASTERISK;
    default: return nullptr;
    }
}

// The one box that can be open; it lives on the stack of ShowMessageBox for the length of the box.
class MsgBoxWindow {
public:
    MsgBoxWindow(const std::string& body, const std::string& buttons, UINT flags, UINT autoCloseMs)
        : m_body(body), m_buttonList(buttons), m_flags(flags), m_autoCloseMs(autoCloseMs)
    {
    }

    int Run(HWND owner, const std::string& caption);

private:
    static LRESULT CALLBACK WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
    LRESULT Handle(UINT message, WPARAM wParam, LPARAM lParam);

    bool Create(HWND owner, const std::string& caption);
    void CreateBody();
    void SetBodyText();
    void PlaceBoxAndBody();
    void CreateButtons();
    void Paint();
    bool FilterKey(const MSG& msg);
    void Press(HWND button);
    void MoveFocus(int index);
    int FocusedIndex() const;
    int SlotCount() const;
    std::vector<std::string> ButtonTexts() const;

    std::string m_body;
    std::string m_buttonList;
    UINT m_flags;
    UINT m_autoCloseMs;
    GdiObject<HFONT> m_font;
    // The window that was active before the box, which need not be the owner. Null when the thread
    // had no active window; then nothing is disabled or restored.
    HWND m_disabled = nullptr;
    HWND m_box = nullptr;
    HWND m_richEdit = nullptr;
    // Filled from slot 0 without gaps, left to right on screen. Unused slots stay null, and
    // SlotCount relies on that.
    HWND m_buttons[3] = {};
    // Stays 0 until a button or the timer sets it, so closing the box from its title bar returns
    // 0.
    int m_result = 0;
    // The size the rich edit last asked for, written by the WM_NOTIFY branch and read by the
    // widening loop in SetBodyText.
    SIZE m_wanted{};
    SIZE m_bodySize{};
    bool m_done = false;
};

// Needed because the box's loop also dispatches messages for the thread's other windows, and one
// of their handlers could ask for another box.
bool g_boxOpen = false;

int MsgBoxWindow::Run(HWND owner, const std::string& caption)
{
    m_disabled = GetActiveWindow();
    if (m_disabled)
        EnableWindow(m_disabled, FALSE);
    if (!Create(owner, caption)) {
        if (m_disabled)
            EnableWindow(m_disabled, TRUE);
        return 0;
    }
    MSG msg;
    while (!m_done) {
        // The null window filter serves all windows of this thread, so those behind the box go on
        // repainting while it is open.
        BOOL got = GetMessageA(&msg, nullptr, 0, 0);
        if (got <= 0) {
            // A quit request ends the box without a button and is handed on to the caller's loop.
            DestroyWindow(m_box);
            PostQuitMessage(static_cast<int>(msg.wParam));
            break;
        }
        // Keys the filter has used must not be dispatched as well, or the focused control would
        // act on them a second time.
        if (FilterKey(msg))
            continue;
        TranslateMessage(&msg);
        DispatchMessageA(&msg);
    }
    UnregisterClassA(kMsgBoxClass, GetModuleHandleA(nullptr));
    return m_result;
}

bool MsgBoxWindow::Create(HWND owner, const std::string& caption)
{
    const MsgBoxFont& settings = FontSettings();
    // The negative height asks for a character height instead of a cell height, which is how point
    // sizes are normally converted. The font must exist before the body and buttons are created,
    // as both receive its handle.
    m_font = GdiObject<HFONT>(CreateFontA(-PointsToPixels(settings.pointSize), 0, 0, 0, 0, FALSE, FALSE, FALSE,
                                          static_cast<BYTE>(settings.charset), OUT_DEFAULT_PRECIS,
                                          CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, FF_SWISS, settings.face.c_str()));
    WNDCLASSA windowClass{};
    windowClass.style = CS_VREDRAW | CS_HREDRAW | CS_DBLCLKS;
    windowClass.lpfnWndProc = &MsgBoxWindow::WindowProc;
    windowClass.hInstance = GetModuleHandleA(nullptr);
    windowClass.hCursor = LoadCursorA(nullptr, IDC_ARROW);
    windowClass.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
    windowClass.lpszClassName = kMsgBoxClass;
    RegisterClassA(&windowClass);
    // The window starts as 10 by 10 pixels at -100, -100, because its real size is known only
    // after the body has been measured. Passing this lets WindowProc link the window to the object
    // during creation.
    m_box = CreateWindowExA(WS_EX_DLGMODALFRAME | WS_EX_TOPMOST, kMsgBoxClass, caption.c_str(),
                            WS_VISIBLE | WS_CAPTION | WS_SYSMENU, -100, -100, 10, 10, owner, nullptr,
                            GetModuleHandleA(nullptr), this);
    if (!m_box)
        return false;
    if (m_flags & kMsgBoxNoClose)
        EnableMenuItem(GetSystemMenu(m_box, FALSE), SC_CLOSE, MF_BYCOMMAND | MF_GRAYED);
    CreateBody();
    SetBodyText();
    PlaceBoxAndBody();
    CreateButtons();
    // The third hex digit of the flags selects the default button: 0x100 gives index 1. An index
    // beyond the set wraps, so 0x200 with two buttons lands on the first.
    MoveFocus(static_cast<int>((m_flags & 0xF00) >> 8));
    return true;
}

void MsgBoxWindow::CreateBody()
{
    DWORD style = WS_CHILD | WS_VISIBLE | ES_MULTILINE | ES_READONLY | ES_WANTRETURN;
    if (m_flags & MB_RIGHT)
        style |= ES_RIGHT;
    DWORD exStyle = (m_flags & MB_RTLREADING) ? WS_EX_RTLREADING : 0;
    m_richEdit = CreateWindowExA(exStyle, "RICHEDIT", "", style, 86, 30, 100, 13, m_box, nullptr,
                                 GetModuleHandleA(nullptr), nullptr);
    // Without the control the box is still built: the later steps check m_richEdit, and the text
    // is measured on the box's own device context.
    if (!m_richEdit)
        return;
    // Without this mask the control would send no EN_REQUESTRESIZE, m_wanted would stay zero, and
    // the widening loop would accept its first width.
    SendMessageA(m_richEdit, EM_SETEVENTMASK, 0, ENM_REQUESTRESIZE);
    SendMessageA(m_richEdit, WM_SETFONT, reinterpret_cast<WPARAM>(m_font.Get()), FALSE);
    SendMessageA(m_richEdit, EM_SETBKGNDCOLOR, 0, GetSysColor(COLOR_WINDOW));
}

// Puts the text and its bold ranges into the control, then works out m_bodySize. The text is first
// measured in the regular font; only a body with bold parts goes through the slower trial of
// widths.
void MsgBoxWindow::SetBodyText()
{
    const MarkedBody marked = ParseBodyMarkup(m_body);
    if (m_richEdit) {
        SetWindowTextA(m_richEdit, marked.text.c_str());
        for (const BoldRange& range : marked.bold) {
            CHARRANGE selection{range.first, range.last};
            SendMessageA(m_richEdit, EM_EXSETSEL, 0, reinterpret_cast<LPARAM>(&selection));
            CHARFORMATA format{};
            format.cbSize = sizeof format;
            format.dwMask = CFM_BOLD | CFM_ITALIC | CFM_UNDERLINE | CFM_STRIKEOUT;
            format.dwEffects = CFE_BOLD;
            SendMessageA(m_richEdit, EM_SETCHARFORMAT, SCF_SELECTION, reinterpret_cast<LPARAM>(&format));
        }
        // Moves the selection back to the start, so that the last bold range is not left selected.
        CHARRANGE start{0, 0};
        SendMessageA(m_richEdit, EM_EXSETSEL, 0, reinterpret_cast<LPARAM>(&start));
    }

    WindowDC dc(m_richEdit ? m_richEdit : m_box);
    SelectScope font(dc.Get(), m_font.Get());
    TEXTMETRICA metrics{};
    GetTextMetricsA(dc.Get(), &metrics);
    int lineHeight = metrics.tmHeight + metrics.tmExternalLeading;
    if (SameTextTrim(FontSettings().face, "MS PGothic"))
        ++lineHeight;
    // A blank stands in for an empty body, so the measure still gives one line of height.
    const std::string text = marked.text.empty() ? std::string(" ") : marked.text;
    int width = 0;
    int height = 0;
    size_t start = 0;
    while (start <= text.size()) {
        size_t end = text.find("\r\n", start);
        std::string piece = text.substr(start, end == std::string::npos ? std::string::npos : end - start);
        // A line break at the very end adds no line: "a\r\n" is one line high, while "a\r\n\r\nb"
        // is three.
        if (end == std::string::npos && piece.empty() && start > 0)
            break;
        SIZE extent{};
        GetTextExtentPoint32A(dc.Get(), piece.c_str(), static_cast<int>(piece.size()), &extent);
        width = std::max<int>(width, extent.cx + 10);
        height += (extent.cx / kLongestLine + 1) * lineHeight;
        if (end == std::string::npos)
            break;
        start = end + 2;
    }
    width = std::min(width, kLongestLine);
    m_bodySize = {width + 10, height};
    if (!m_richEdit)
        return;
    SetWindowPos(m_richEdit, nullptr, 0, 0, m_bodySize.cx, m_bodySize.cy, SWP_NOMOVE | SWP_NOZORDER);
    if (marked.bold.empty())
        return;
    // Bold text is wider than the measure: widen the body until the rich edit needs no more height.
    int widest = width;
    // Tries up to 21 widths, from the measured one to 200 pixels more, and keeps the first at
    // which the text fits the measured height.
    for (int step = 0; step <= 20; ++step) {
        m_wanted = {0, 0};
        SetWindowPos(m_richEdit, nullptr, 0, 0, width + 10 * step, height, SWP_NOMOVE | SWP_NOZORDER);
        // The control answers with EN_REQUESTRESIZE before this call returns, so m_wanted already
        // holds the size for the current width on the next line.
        SendMessageA(m_richEdit, EM_REQUESTRESIZE, 0, 0);
        if (m_wanted.cy <= height) {
            m_bodySize = {width + 10 * step, height};
            return;
        }
        widest = std::max<int>(widest, m_wanted.cx);
    }
    // No trial width was enough: use the widest size the control asked for, and leave the height
    // as measured.
    m_bodySize = {widest + 10, height};
    SetWindowPos(m_richEdit, nullptr, 0, 0, m_bodySize.cx, m_bodySize.cy, SWP_NOMOVE | SWP_NOZORDER);
}

void MsgBoxWindow::PlaceBoxAndBody()
{
    SIZE box = MsgBoxSize(m_bodySize.cx, m_bodySize.cy);
    POINT corner = CenterOnWorkArea(box.cx, box.cy);
    // With the developer switch on, a box whose body holds this English sentence is moved 150
    // pixels right and down from the centre.
    if (DeveloperSwitch() && m_body.find(kDeveloperMoveText) != std::string::npos) {
        corner.x += kMoveMarker;
        corner.y += kMoveMarker;
    }
    SetWindowPos(m_box, nullptr, corner.x, corner.y, box.cx, box.cy, SWP_NOZORDER);
    // The body is centred in the client area, so the box must have its final size before this is
    // read.
    RECT client;
    GetClientRect(m_box, &client);
    RECT place = MsgBoxBodyPlace(client.right, client.bottom, m_bodySize.cx, m_bodySize.cy);
    if (m_richEdit)
        SetWindowPos(m_richEdit, nullptr, place.left, place.top, place.right, place.bottom, SWP_NOZORDER);
}

void MsgBoxWindow::CreateButtons()
{
    const std::vector<MsgBoxButton> set = MsgBoxButtonSet(m_flags);
    RECT client;
    GetClientRect(m_box, &client);
    const int count = static_cast<int>(set.size());
    for (int slot = count - 1; slot >= 0; --slot) {
        // Counts from the right edge: the last button starts 80 pixels from it, leaving a 10 pixel
        // margin. In a client area 360 wide, three buttons start at 140, 210 and 280.
        const int x = client.right - 80 - (count - 1 - slot) * kButtonWidth;
        const std::string text = GetListItem(m_buttonList, set[slot].listItem, "");
        HWND button = CreateWindowExA(0, "BUTTON", text.c_str(), WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_PUSHBUTTON,
                                      x, client.bottom - 29, kButtonWidth, kButtonHeight, m_box, nullptr,
                                      GetModuleHandleA(nullptr), nullptr);
        // The result travels with the button in its user data, where Press and the timer read it
        // back. The buttons get no control ids, so WM_COMMAND has to tell them apart by handle.
        SetWindowLongPtrA(button, GWLP_USERDATA, set[slot].result);
        SendMessageA(button, WM_SETFONT, reinterpret_cast<WPARAM>(m_font.Get()), FALSE);
        m_buttons[slot] = button;
    }
}

void MsgBoxWindow::Paint()
{
    PaintDC paint(m_box);
    HDC dc = paint.Get();
    RECT client;
    GetClientRect(m_box, &client);
    const int cw = client.right;
    const int ch = client.bottom;
    FillRect(dc, &client, GetSysColorBrush(COLOR_WINDOW));
    // The rows are fixed from the bottom up: a dark line, a white line, then a 35 pixel bar. The
    // 23 pixel buttons, starting 29 above the bottom, sit in it with 6 pixels above and below.
    RECT darkLine{0, ch - 37, cw, ch - 36};
    FillRect(dc, &darkLine, GetSysColorBrush(COLOR_3DDKSHADOW));
    RECT whiteLine{0, ch - 36, cw, ch - 35};
    FillRect(dc, &whiteLine, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
    RECT buttonBar{0, ch - 35, cw, ch};
    FillRect(dc, &buttonBar, GetSysColorBrush(COLOR_BTNFACE));
    GdiObject<HBRUSH> bandBrush(CreateSolidBrush(kBandColour));
    RECT band{0, 0, kBandWidth, ch - 37};
    FillRect(dc, &band, bandBrush.Get());
    LPCSTR systemIcon = SystemIconOf(m_flags);
    HICON icon = systemIcon ? LoadIconA(nullptr, systemIcon) : LoadIconA(GetModuleHandleA(nullptr), "MainIcon");
    // At x = 11 a 32 pixel icon is centred in the band of 54.
    if (icon)
        DrawIcon(dc, 11, 20, icon);
}

// Gives 1 even when no button exists, so MoveFocus never divides by zero; it then finds a null
// handle and returns.
int MsgBoxWindow::SlotCount() const
{
    return m_buttons[2] ? 3 : m_buttons[1] ? 2 : 1;
}

// Gives -1 when the focus is elsewhere, for example in the body. Right or Tab then goes to the
// first button.
int MsgBoxWindow::FocusedIndex() const
{
    HWND focus = GetFocus();
    for (int i = 0; i < 3; ++i) {
        if (focus && m_buttons[i] == focus)
            return i;
    }
    return -1;
}

void MsgBoxWindow::MoveFocus(int index)
{
    const int n = SlotCount();
    // Wraps at both ends. With three buttons, Left on the first gives -1 and then 2, and Right on
    // the last gives 3 and then 0.
    if (index < 0)
        index += n;
    index = ((index % n) + n) % n;
    HWND chosen = m_buttons[index];
    if (!chosen)
        return;
    SetFocus(chosen);
    SetActiveWindow(m_box);
    // Redraws every button, so that just the focused one has the heavy border of a default button.
    for (HWND button : m_buttons) {
        if (button)
            SendMessageA(button, BM_SETSTYLE, button == chosen ? BS_DEFPUSHBUTTON : BS_PUSHBUTTON, TRUE);
    }
}

std::vector<std::string> MsgBoxWindow::ButtonTexts() const
{
    std::vector<std::string> texts;
    // Empty texts hold the place of missing buttons, so an index into this list is also an index
    // into m_buttons.
    for (HWND button : m_buttons)
        texts.push_back(button ? GetWindowTextStr(button) : std::string());
    return texts;
}

void MsgBoxWindow::Press(HWND button)
{
    m_result = static_cast<int>(GetWindowLongPtrA(button, GWLP_USERDATA));
    // WM_CLOSE is posted directly, not sent as SC_CLOSE, so buttons still close a box that has
    // kMsgBoxNoClose.
    PostMessageA(m_box, WM_CLOSE, 0, 0);
}

// Returns true when the message was used up. The arrow keys, Tab, Enter and letters are handled
// here because the loop has no IsDialogMessage call to do it.
bool MsgBoxWindow::FilterKey(const MSG& msg)
{
    if (msg.message == WM_SYSCHAR) {
        int index = AltKeyButton(ButtonTexts(), static_cast<char>(msg.wParam));
        if (index < 0 || !m_buttons[index])
            return false;
        Press(m_buttons[index]);
        return true;
    }
    if (msg.message != WM_KEYDOWN)
        return false;
    switch (msg.wParam) {
    case VK_LEFT:
    case VK_UP:
        MoveFocus(FocusedIndex() - 1);
        return true;
    case VK_TAB:
    case VK_RIGHT:
    case VK_DOWN:
        MoveFocus(FocusedIndex() + 1);
        return true;
    case VK_RETURN: {
        int focused = FocusedIndex();
        if (focused < 0)
            return false;
        Press(m_buttons[focused]);
        return true;
    }
    default: {
        // A letter needs no Alt: its virtual-key code equals the capital letter, so N alone
        // presses "&No".
        int index = LetterKeyButton(ButtonTexts(), static_cast<char>(msg.wParam));
        if (index < 0 || !m_buttons[index])
            return false;
        Press(m_buttons[index]);
        return true;
    }
    }
}

LRESULT CALLBACK MsgBoxWindow::WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    // CreateWindowExA has not returned yet, so m_box is set here; the WM_CREATE handler already
    // needs it for the timer.
    if (message == WM_NCCREATE) {
        auto* create = reinterpret_cast<CREATESTRUCTA*>(lParam);
        auto* self = static_cast<MsgBoxWindow*>(create->lpCreateParams);
        self->m_box = window;
        SetWindowLongPtrA(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(self));
    }
    auto* self = reinterpret_cast<MsgBoxWindow*>(GetWindowLongPtrA(window, GWLP_USERDATA));
    // Messages that arrive before WM_NCCREATE find no object and get the default handling.
    if (!self)
        return DefWindowProcA(window, message, wParam, lParam);
    return self->Handle(message, wParam, lParam);
}

LRESULT MsgBoxWindow::Handle(UINT message, WPARAM wParam, LPARAM lParam)
{
    // WM_NULL is 0, so without the first test an id of 0 would make every WM_NULL match.
    if (message != 0 && message == AutoPlayCancelMessage())
        return 1;
    switch (message) {
    case WM_CREATE:
        if (m_autoCloseMs > 0)
            SetTimer(m_box, kAutoCloseTimer, m_autoCloseMs, nullptr);
        return 0;
    case WM_PAINT:
        Paint();
        return 0;
    case WM_NOTIFY: {
        auto* header = reinterpret_cast<NMHDR*>(lParam);
        if (header->code == EN_REQUESTRESIZE) {
            auto* request = reinterpret_cast<REQRESIZE*>(lParam);
            m_wanted = {request->rc.right - request->rc.left, request->rc.bottom - request->rc.top};
        }
        return 0;
    }
    case WM_COMMAND:
        for (HWND button : m_buttons) {
            if (button && reinterpret_cast<HWND>(lParam) == button) {
                Press(button);
                break;
            }
        }
        return 0;
    case WM_TIMER:
        // Running out of time counts as pressing the first button. In a Yes/No box that is Yes, so
        // ConfirmBox returns true when its time is up.
        m_result = m_buttons[0] ? static_cast<int>(GetWindowLongPtrA(m_buttons[0], GWLP_USERDATA)) : 0;
        PostMessageA(m_box, WM_CLOSE, 0, 0);
        return 0;
    case WM_SYSCOMMAND:
        // The greyed Close item alone does not stop Alt+F4 or a sent SC_CLOSE.
        if ((wParam & 0xFFF0) == SC_CLOSE && (m_flags & kMsgBoxNoClose))
            return 0;
        break;
    case WM_CLOSE:
        // The old window is enabled while the box still exists. If it were still disabled at
        // destruction, Windows could not activate it and might bring another program's window
        // forward.
        if (m_disabled) {
            EnableWindow(m_disabled, TRUE);
            SetActiveWindow(m_disabled);
            SetFocus(m_disabled);
        }
        if (m_autoCloseMs > 0)
            KillTimer(m_box, kAutoCloseTimer);
        // The default handling of WM_CLOSE destroys the window, which leads to WM_DESTROY below.
        break;
    case WM_DESTROY:
        m_font.Reset();
        m_done = true;
        // The box may be closed by a sent message while its loop waits in GetMessage: wake the loop.
        PostThreadMessageA(GetCurrentThreadId(), WM_NULL, 0, 0);
        return 0;
    }
    return DefWindowProcA(m_box, message, wParam, lParam);
}

std::string ButtonListOrDefault(const std::string& buttons)
{
    return buttons.empty() ? std::string(kDefaultButtonList) : buttons;
}

std::string CaptionOrDefault(const std::string& caption, int item)
{
    return caption.empty() ? GetListItem(kDefaultCaptionList, item, "") : caption;
}

}  // namespace

// Maps the lowest hex digit of the flags to buttons from left to right. Set 3 is Yes, No, Cancel,
// which are list items 2, 3 and 1. An unlisted digit gives a box without buttons.
std::vector<MsgBoxButton> MsgBoxButtonSet(UINT flags)
{
    switch (flags & 0xF) {
    case 0: return {{0, IDOK}};
    case 1: return {{0, IDOK}, {1, IDCANCEL}};
    case 2: return {{4, IDABORT}, {5, IDRETRY}, {6, IDIGNORE}};
    case 3: return {{2, IDYES}, {3, IDNO}, {1, IDCANCEL}};
    case 4: return {{2, IDYES}, {3, IDNO}};
    case 5: return {{5, IDRETRY}, {1, IDCANCEL}};
    default: return {};
    }
}

// Each pass removes one opening tag, so the loop ends. For "a<B>bc</B>d", p is 2 and, once the
// opening tag is gone, q is 4: the text becomes "abcd" with the range 1 to 3.
MarkedBody ParseBodyMarkup(const std::string& body)
{
    MarkedBody marked;
    std::string text = ConvertMarkup(body);
    // ShowMsgBox starts its heading with "<<b>"; the extra bracket is dropped here, before the
    // tags are searched.
    if (text.compare(0, 4, "<<b>") == 0)
        text.erase(0, 1);
    for (;;) {
        int p = PosIgnoreCase("<B>", text);
        if (p == 0)
            break;
        text.erase(p - 1, 3);
        int q = PosIgnoreCase("</B>", text);
        // An empty pair or an opening tag that is never closed gives no range; leftover closing
        // tags are removed after the loop.
        if (q > p) {
            text.erase(q - 1, 4);
            marked.bold.push_back({p - 1, q - 1});
        }
    }
    marked.text = ReplaceText(text, "</B>", "", true);
    return marked;
}

// Small bodies get wider margins. A body of 110 by 13 needs 110 + 54 + 128 = 292 pixels plus the
// frame, and is normally raised to the minimum of 360.
SIZE MsgBoxSize(int bodyWidth, int bodyHeight)
{
    const int m = bodyWidth < 200 ? 64 : 32;
    const int v = bodyHeight < 39 ? 45 : 32;
    const int width = std::max(360, bodyWidth + 54 + 2 * m + 2 * GetSystemMetrics(SM_CXFRAME));
    const int height = bodyHeight + 36 + 2 * v + 2 * GetSystemMetrics(SM_CYFRAME) + GetSystemMetrics(SM_CYCAPTION);
    return {width, height};
}

// Centres the body to the right of the band and above the button bar. A client area of 360 by 139
// with a body of 110 by 13 gives x = 152 and y = 45; the height of 55 stretches the control down
// to 39 pixels above the bottom.
RECT MsgBoxBodyPlace(int clientWidth, int clientHeight, int bodyWidth, int bodyHeight)
{
    const int x = kBandWidth + (clientWidth - kBandWidth - bodyWidth) / 2;
    const int y = (clientHeight - 36 - bodyHeight) / 2;
    return {x, y, bodyWidth, clientHeight - y - 39};
}

// Looks only at the second character, so it matches texts that begin with the ampersand, as "&OK"
// does. If two buttons share a letter, the left one wins.
int AltKeyButton(const std::vector<std::string>& texts, char ch)
{
    const char upper = UpperCase(std::string(1, ch))[0];
    for (size_t i = 0; i < texts.size(); ++i) {
        if (texts[i].size() >= 2 && (texts[i][1] == ch || texts[i][1] == upper))
            return static_cast<int>(i);
    }
    return -1;
}

int LetterKeyButton(const std::vector<std::string>& texts, char ch)
{
    const char upper = UpperCase(std::string(1, ch))[0];
    if (upper < 'A' || upper > 'Z')
        return -1;
    // Searches from the right, so the rightmost of two buttons with the same letter wins, unlike
    // with Alt. A text without an ampersand answers to its first letter.
    for (size_t i = texts.size(); i-- > 0;) {
        const std::string& text = texts[i];
        size_t amp = text.find('&');
        char mnemonic = amp == std::string::npos ? (text.empty() ? '\0' : text[0])
                                                  : (amp + 1 < text.size() ? text[amp + 1] : '\0');
        if (mnemonic != '\0' && UpperCase(std::string(1, mnemonic))[0] == upper)
            return static_cast<int>(i);
    }
    return -1;
}

void SetMsgBoxFont(const std::string& faceName, int pointSize, int charset)
{
    FontSettings().face = faceName;
    FontSettings().charset = charset;
    // A size of 0 keeps the current one, while face and charset are always replaced.
    if (pointSize != 0)
        FontSettings().pointSize = pointSize;
}

int ShowMessageBox(HWND parent, const std::string& body, const std::string& caption, const std::string& buttons,
                   UINT flags, UINT autoCloseMs)
{
    if (g_boxOpen)
        return 0;
    g_boxOpen = true;
    LoadRichEdit();
    int result = 0;
    {
        MsgBoxWindow box(body, buttons, flags, autoCloseMs);
        result = box.Run(parent, caption);
    }
    g_boxOpen = false;
    return result;
}

int ShowMsgBox(INT_PTR mode, const std::string& body, const std::string& caption, const std::string& buttons,
               int charset, UINT flags, UINT autoCloseMs)
{
    // The charset only sets alignment and reading order here; the font's charset comes from
    // SetMsgBoxFont.
    if (charset == HEBREW_CHARSET || charset == ARABIC_CHARSET)
        flags |= MB_RIGHT | MB_RTLREADING;
    std::string text = body;
    if (mode == 0) {
        // A caption found in the default list is shown in capitals: "Error" with body "Disk full"
        // becomes "<<b>ERROR</b><P><P>Disk full<P>". Other captions, such as translated ones, stay
        // as given.
        const bool known = PosIgnoreCase(caption, kDefaultCaptionList) > 0 && !caption.empty();
        const std::string heading = known ? UpperCase(caption) : caption;
        text = "<<b>" + heading + "</b><P><P>" + body + "<P>";
    }
    if (mode == 2)
        flags |= kMsgBoxNoClose;
    HWND owner = mode <= 2 ? GetActiveWindow() : reinterpret_cast<HWND>(mode);
    int result = ShowMessageBox(owner, text, caption, buttons, flags, autoCloseMs);
    DelayPumping(100);
    return result;
}

void ErrorBox(INT_PTR mode, const std::string& body, const std::string& caption, const std::string& buttons,
              int charset)
{
    ShowMsgBox(mode, body, CaptionOrDefault(caption, 0), ButtonListOrDefault(buttons), charset, 0x10, 0);
}

void AttentionBox(INT_PTR mode, const std::string& body, const std::string& caption, const std::string& buttons,
                  int charset, UINT autoCloseMs)
{
    ShowMsgBox(mode, body, CaptionOrDefault(caption, 1), ButtonListOrDefault(buttons), charset, 0x30, autoCloseMs);
}

bool ConfirmBox(INT_PTR mode, const std::string& body, const std::string& caption, const std::string& buttons,
                int charset, UINT autoCloseMs)
{
    // 0x24 is the Yes/No set with the question icon. Closing the box or being refused because
    // another is open gives 0, which counts as no.
    return ShowMsgBox(mode, body, CaptionOrDefault(caption, 2), ButtonListOrDefault(buttons), charset, 0x24,
                      autoCloseMs) == IDYES;
}

bool ConfirmOkCancel(INT_PTR mode, const std::string& body, const std::string& caption,
                     const std::string& buttons, int charset)
{
    return ShowMsgBox(mode, body, CaptionOrDefault(caption, 2), ButtonListOrDefault(buttons), charset, 0x21, 0) ==
           IDOK;
}
