/*
 * Converts between ANSI strings and BSTRs with explicit lengths in both directions, measuring
 * first and then filling a buffer of exactly that size, so embedded null characters survive.
 */
#include "ComBstr.h"

ComBstr::ComBstr(const std::string& ansi)
{
    const int length = MultiByteToWideChar(CP_ACP, 0, ansi.data(), static_cast<int>(ansi.size()), nullptr, 0);
    // Allocates room for the terminating null as well.
    m_text = SysAllocStringLen(nullptr, length);
    if (m_text)
        MultiByteToWideChar(CP_ACP, 0, ansi.data(), static_cast<int>(ansi.size()), m_text, length);
}

std::string ComBstr::ToAnsi(BSTR text)
{
    if (!text)
        return "";
    const int wideLength = static_cast<int>(SysStringLen(text));
    const int length = WideCharToMultiByte(CP_ACP, 0, text, wideLength, nullptr, 0, nullptr, nullptr);
    std::string ansi(length, '\0');
    WideCharToMultiByte(CP_ACP, 0, text, wideLength, ansi.data(), length, nullptr, nullptr);
    return ansi;
}
