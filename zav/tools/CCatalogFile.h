#pragma once
// The browser's catalogue files ("Objects.xml", "Stars.xml"): the whole file as one ANSI text. A file
// that starts with the bytes FF FE is UTF-16LE and is converted to the ANSI code page; any other file
// is taken as ANSI bytes. A file that cannot be opened gives an empty text.
#include "CString.h"

class CCatalogFile {
public:
    static CString ReadText(const char* path);
    // The same for bytes already in memory.
    static CString TextOf(const char* bytes, size_t length);
    // The first three parts of `text` split at any of `separators`; consecutive separators count as
    // one and missing parts are empty.
    static void SplitThree(const CString& text, const char* separators, CString parts[3]);
};
