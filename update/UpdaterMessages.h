#pragma once
// The updater's message boxes. They have no owner window, as the program's dialog may be gone by the
// time the user reads them; a test answers them through the framework's modal responder.
#include <windows.h>

#include <string>

namespace UpdaterMessages {
// The text of string `id` from the program's own string table (in the user's language).
std::string Text(UINT id);
// An error: caption "ERROR" with the error icon.
void ShowError(UINT id);
// A success: caption "OK" without an icon.
void ShowSuccess(UINT id);
// A question or notice with the given owner, caption and style; returns the button that ended it.
int Show(HWND owner, const std::string& text, const std::string& caption, UINT style);
}  // namespace UpdaterMessages
