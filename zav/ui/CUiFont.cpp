/*
 * Creates the font and reads its LOGFONT back; the prefix comparison also gives faces such as
 * "Wingdings 2" the symbol branch.
 */
#include "CUiFont.h"

#include <cstring>

bool CUiFont::Create(int height, bool bold, const char* face)
{
    const bool symbols = std::strncmp(face, "Wingdings", 9) == 0 || std::strncmp(face, "Webdings", 8) == 0;
    if (!m_Font.CreateFont(height, 0, 0, 0, bold ? FW_BOLD : 0, 0, 0, 0, symbols ? DEFAULT_CHARSET : ANSI_CHARSET, 0, 0,
                           CLEARTYPE_QUALITY, 0, face))
        return false;
    return m_Font.GetLogFont(&m_LogFont) != 0;
}
