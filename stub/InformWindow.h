#pragma once
// The inform window of the auto-update agent: a resizable window of class "BrimselRichEditBox" with a
// read-only rich-edit text and, when a link is given, a button that opens the link and closes. Only
// http:// and https:// links are opened: the link comes from a downloaded file.
#include <windows.h>

#include <string>

bool IsOpenableLink(const std::string& link);
bool ShowInformWindow(HWND owner, const std::string& title, const std::string& buttonText, const std::string& body,
                      const std::string& link, int width, int height, bool rightToLeft, const std::string& face,
                      int pointSize, int charset);
