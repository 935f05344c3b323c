#pragma once
// The stub's one dialog for errors, notices and questions: a modal top-level window of class
// "BrimselMsgBox" with a read-only rich-edit body (bold ranges from <B>..</B>), a coloured icon band,
// and one to three buttons whose texts are items of a delimited list, so that every visible word can
// come from the language texts. The flags follow the MessageBox layout (button set, icon, default
// button, MB_RIGHT, MB_RTLREADING) plus kMsgBoxNoClose. An auto-close time presses the first button.
//
// How it works: the box disables the window that was active, runs its own message loop (every message
// first passes the keyboard filter) and enables that window again when it closes. Its state is
// process-wide, so only one box can be open: asking for a second one while one is up gives 0 at once.
#include <windows.h>

#include <string>
#include <vector>

extern const char kMsgBoxClass[];
extern const char kDefaultButtonList[];
extern const char kDefaultCaptionList[];
const UINT kMsgBoxNoClose = 0x10000000;

// One button of a set: the item of the button list that gives its text, and its result.
struct MsgBoxButton {
    int listItem;
    int result;
};
std::vector<MsgBoxButton> MsgBoxButtonSet(UINT flags);

// A body text after markup: the plain text and its bold ranges (0-based, end exclusive).
struct BoldRange {
    int first, last;
};
struct MarkedBody {
    std::string text;
    std::vector<BoldRange> bold;
};
MarkedBody ParseBodyMarkup(const std::string& body);

// Box size from the body size, and body placement in the client area (left, top, width, height).
SIZE MsgBoxSize(int bodyWidth, int bodyHeight);
RECT MsgBoxBodyPlace(int clientWidth, int clientHeight, int bodyWidth, int bodyHeight);

// Key rules over the button texts from left to right; -1 when no button matches.
int AltKeyButton(const std::vector<std::string>& texts, char ch);
int LetterKeyButton(const std::vector<std::string>& texts, char ch);

void SetMsgBoxFont(const std::string& faceName, int pointSize, int charset);

int ShowMessageBox(HWND parent, const std::string& body, const std::string& caption, const std::string& buttons,
                   UINT flags, UINT autoCloseMs);
// mode 0: a bold heading from the caption; 1: plain; 2: plain without a working close box; a larger
// value is the owner window itself.
int ShowMsgBox(INT_PTR mode, const std::string& body, const std::string& caption, const std::string& buttons,
               int charset, UINT flags, UINT autoCloseMs);

void ErrorBox(INT_PTR mode, const std::string& body, const std::string& caption, const std::string& buttons,
              int charset);
void AttentionBox(INT_PTR mode, const std::string& body, const std::string& caption, const std::string& buttons,
                  int charset, UINT autoCloseMs);
bool ConfirmBox(INT_PTR mode, const std::string& body, const std::string& caption, const std::string& buttons,
                int charset, UINT autoCloseMs);
bool ConfirmOkCancel(INT_PTR mode, const std::string& body, const std::string& caption,
                     const std::string& buttons, int charset);
