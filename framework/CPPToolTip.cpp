/*
 * Drives the system tooltip control through window messages: Create makes the window, AddTool
 * registers areas with their converted text, and RelayEvent passes mouse messages on so that the
 * control can time and show its tips. Colours are kept in members and ApplyColors sends them to
 * the window, so they may be set before Create as well as after. Tools and their texts need the
 * window first; without it those calls return early.
 */
#include "CPPToolTip.h"

#include <cstring>

namespace {
// The control identifies a tool by the pair of owner window and id, so code that updates a tool
// must build the same pair that added it.
TTTOOLINFOA ToolFor(HWND owner, UINT_PTR id, UINT flags)
{
    TTTOOLINFOA tool{};
    tool.cbSize = sizeof(tool);
    tool.uFlags = flags;
    tool.hwnd = owner;
    tool.uId = id;
    return tool;
}

// Needs six hex digits in a row and leaves `color` untouched otherwise. Short text such as "fff"
// fails at its terminator, so nothing past the end is read.
bool ParseHexColor(const char* at, COLORREF& color)
{
    char digits[7] = {};
    for (int i = 0; i < 6; ++i) {
        if (!isxdigit(static_cast<unsigned char>(at[i])))
            return false;
        digits[i] = at[i];
    }
    unsigned long value = strtoul(digits, nullptr, 16);
    // A COLORREF holds red in its low byte, while the text has red first: "ff8000" parses to
    // 0xFF8000, and RGB(255, 128, 0) stores it as 0x0080FF.
    color = RGB((value >> 16) & 0xFF, (value >> 8) & 0xFF, value & 0xFF);
    return true;
}
}  // namespace

BOOL CPPToolTip::Create(CWnd* parent)
{
    INITCOMMONCONTROLSEX controls{sizeof(controls), ICC_WIN95_CLASSES};
    InitCommonControlsEx(&controls);
    // TTS_NOPREFIX stops the control from treating "&" in a tip as an accelerator mark;
    // TTS_ALWAYSTIP shows tips even while the owner window is inactive.
    if (!CreateEx(WS_EX_TOPMOST, TOOLTIPS_CLASSA, nullptr, WS_POPUP | TTS_NOPREFIX | TTS_ALWAYSTIP, CW_USEDEFAULT,
                  CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, SafeHwnd(parent), nullptr))
        return FALSE;
    // Lines break at "<br>" (and at this width).
    SendMessage(TTM_SETMAXTIPWIDTH, 0, 400);
    // Colours chosen before the window existed reach it here.
    ApplyColors();
    return TRUE;
}

void CPPToolTip::SetColorBk(COLORREF first, COLORREF second, COLORREF third)
{
    m_background = {first, second, third};
    ApplyColors();
}

void CPPToolTip::SetEffectBk(DWORD effect, BYTE granularity)
{
    m_effect = effect;
    m_granularity = granularity;
}

void CPPToolTip::SetBorder(HBRUSH brush, int width, int height)
{
    m_borderBrush = brush;
    m_borderWidth = width;
    m_borderHeight = height;
}

void CPPToolTip::SetDelayTime(DWORD which, DWORD milliseconds)
{
    // The control takes a signed 16-bit time: 32767 ms at most.
    SendMessage(TTM_SETDELAYTIME, which, MAKELPARAM(milliseconds > 0x7FFF ? 0x7FFF : milliseconds, 0));
}

DWORD CPPToolTip::GetDelayTime(DWORD which) const
{
    return static_cast<DWORD>(SendMessage(TTM_GETDELAYTIME, which));
}

void CPPToolTip::SetSize(int index, int value)
{
    if (index >= 0 && index < SizeCount)
        m_sizes[index] = value;
}

int CPPToolTip::GetSize(int index) const
{
    return index >= 0 && index < SizeCount ? m_sizes[index] : 0;
}

void CPPToolTip::SetCssStyles(const char* css)
{
    m_css = css ? css : "";
    ApplyColors();
}

void CPPToolTip::ApplyColors()
{
    // Worked out before the window check, so GetTextColor is right even when there is no window
    // yet.
    m_textColor = TextColorOf(m_css, RGB(0, 0, 0));
    if (!m_hWnd)
        return;
    SendMessage(TTM_SETTIPBKCOLOR, m_background[0]);
    SendMessage(TTM_SETTIPTEXTCOLOR, m_textColor);
}

BOOL CPPToolTip::AddTool(CWnd* control, const char* text)
{
    if (!m_hWnd || !control || !control->m_hWnd)
        return FALSE;
    CString shown = PlainText(text);
    // With TTF_IDISHWND the id is the control's own handle and the tool covers that whole window;
    // the owner is its parent.
    TTTOOLINFOA tool = ToolFor(::GetParent(control->m_hWnd), reinterpret_cast<UINT_PTR>(control->m_hWnd),
                               TTF_IDISHWND);
    // The local string only has to last for the call, since the control keeps its own copy of the
    // text.
    tool.lpszText = const_cast<char*>(shown.GetString());
    return static_cast<BOOL>(SendMessage(TTM_ADDTOOLA, 0, reinterpret_cast<LPARAM>(&tool)));
}

BOOL CPPToolTip::AddTool(CWnd* window, const char* text, LPCRECT rect)
{
    if (!m_hWnd || !window || !window->m_hWnd || !rect)
        return FALSE;
    CString shown = PlainText(text);
    // A fresh id for each rectangle keeps several rectangles of one window apart as separate
    // tools.
    TTTOOLINFOA tool = ToolFor(window->m_hWnd, m_nextRectId++, 0);
    tool.rect = *rect;
    tool.lpszText = const_cast<char*>(shown.GetString());
    return static_cast<BOOL>(SendMessage(TTM_ADDTOOLA, 0, reinterpret_cast<LPARAM>(&tool)));
}

void CPPToolTip::UpdateTipText(const char* text, CWnd* control)
{
    if (!m_hWnd || !control)
        return;
    CString shown = PlainText(text);
    // Matches the pair built by the control form of AddTool; tools added for rectangles are not
    // reached from here.
    TTTOOLINFOA tool = ToolFor(::GetParent(control->m_hWnd), reinterpret_cast<UINT_PTR>(control->m_hWnd),
                               TTF_IDISHWND);
    tool.lpszText = const_cast<char*>(shown.GetString());
    SendMessage(TTM_UPDATETIPTEXTA, 0, reinterpret_cast<LPARAM>(&tool));
}

void CPPToolTip::RelayEvent(MSG* msg)
{
    if (!m_hWnd || !msg)
        return;
    // The last two messages lie outside the WM_MOUSEFIRST to WM_MOUSELAST range, so they are named
    // separately.
    const bool mouse = (msg->message >= WM_MOUSEFIRST && msg->message <= WM_MOUSELAST) ||
                       msg->message == WM_NCMOUSEMOVE || msg->message == WM_MOUSELEAVE;
    if (mouse)
        SendMessage(TTM_RELAYEVENT, 0, reinterpret_cast<LPARAM>(msg));
}

// Makes one pass from left to right and never rescans its output, so "&amp;lt;" becomes the text
// "&lt;" and not "<". Null gives an empty string.
CString CPPToolTip::PlainText(const char* markup)
{
    static const struct {
        const char* entity;
        char ch;
    } kEntities[] = {{"&lt;", '<'}, {"&gt;", '>'}, {"&amp;", '&'}, {"&quot;", '"'}, {"&nbsp;", ' '}};
    CString out;
    for (const char* at = markup ? markup : ""; *at;) {
        if (*at == '<') {
            const char* end = strchr(at, '>');
            if (!end) {
                // A "<" that is never closed is not a tag: the rest is copied unchanged, including
                // any entities in it.
                out += at;
                break;
            }
            CString tag(at + 1, static_cast<int>(end - at - 1));
            tag.Trim().MakeLower();
            if (tag == "br" || tag == "br/" || tag == "br /")
                out += "\r\n";
            at = end + 1;
            continue;
        }
        bool decoded = false;
        if (*at == '&') {
            for (const auto& entity : kEntities) {
                if (strncmp(at, entity.entity, strlen(entity.entity)) == 0) {
                    out += entity.ch;
                    at += strlen(entity.entity);
                    decoded = true;
                    break;
                }
            }
        }
        // An ordinary character, or an "&" that starts no known entity, is copied as it is.
        if (!decoded)
            out += *at++;
    }
    return out;
}

COLORREF CPPToolTip::TextColorOf(const char* css, COLORREF fallback)
{
    static const struct {
        const char* name;
        COLORREF color;
    } kNames[] = {{"black", RGB(0, 0, 0)}, {"white", RGB(255, 255, 255)}, {"red", RGB(255, 0, 0)},
                  {"green", RGB(0, 128, 0)}, {"blue", RGB(0, 0, 255)}};
    CString text(css);
    text.MakeLower();
    // Each retry starts after the five letters of the word just rejected, so the loop moves
    // forward.
    for (int at = text.Find("color"); at >= 0; at = text.Find("color", at + 5)) {
        if (at > 0 && (text[at - 1] == '-' || isalnum(static_cast<unsigned char>(text[at - 1]))))
            continue;  // "background-color" and the like
        int value = at + 5;
        while (value < text.GetLength() && text[value] == ' ')
            ++value;
        // Without a colon the word is not a rule, as in a selector named "colorful".
        if (value >= text.GetLength() || text[value] != ':')
            continue;
        ++value;
        while (value < text.GetLength() && text[value] == ' ')
            ++value;
        COLORREF color;
        if (value < text.GetLength() && text[value] == '#' && ParseHexColor(text.GetString() + value + 1, color))
            return color;
        // Only as many characters as the name has are compared, so a following ";" or "}" does not
        // matter.
        for (const auto& named : kNames) {
            if (text.Mid(value, static_cast<int>(strlen(named.name))) == named.name)
                return named.color;
        }
        // The first rule decides: if its value is not understood, later rules are not tried.
        return fallback;
    }
    return fallback;
}
