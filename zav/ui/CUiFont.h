#pragma once
// One of the main window's fonts: the font and a copy of its LOGFONT, which round buttons take.
#include "CGdiObject.h"

struct CUiFont {
    // Cell height `height`, weight 700 when `bold` (else the default), the symbol character set for
    // the "Wingdings" and "Webdings" faces (their glyphs live there) and ANSI for the others.
    bool Create(int height, bool bold, const char* face);

    CFont m_Font;
    LOGFONTA m_LogFont{};
};
