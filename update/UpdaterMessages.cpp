/*
 * Show first offers each box to the modal responder and opens a real one only when that gives no
 * answer; ShowError and ShowSuccess just choose its text, caption and style.
 */
#include "UpdaterMessages.h"

#include "CSeams.h"

namespace UpdaterMessages {
std::string Text(UINT id)
{
    // Zero-filled, so an id without a string yields an empty text.
    char text[512] = {};
    LoadStringA(GetModuleHandleA(nullptr), id, text, sizeof(text));
    return text;
}

int Show(HWND owner, const std::string& text, const std::string& caption, UINT style)
{
    int answer = IDOK;
    if (CSeams::AnswerModal(caption.c_str(), text.c_str(), style, answer))
        return answer;
    return MessageBoxA(owner, text.c_str(), caption.c_str(), style);
}

void ShowError(UINT id) { Show(nullptr, Text(id), "ERROR", MB_OK | MB_ICONERROR); }

void ShowSuccess(UINT id) { Show(nullptr, Text(id), "OK", MB_OK); }
}  // namespace UpdaterMessages
