#pragma once
// The tooltip texts of every ZAV control: 214 slots filled once at start-up from "ToolTips.xml" (the
// user's language) and "ToolTipsEn.xml" (English, standing in for what the first file lacks), both
// opened from the current working folder. Dialogs refer to a text by its slot number only.
//
// The files: an optional FF FE mark (then UTF-16LE, else ANSI), a root element `ZAV` and one child
// element per key. Each file is searched forward only, from the element found last in it, so the
// elements must stand in the lookup order; a key that comes before the current position is lost for
// that file and taken from the other one when it stands in order there.
#include "CMarkup.h"
#include "CString.h"

class CToolTipTexts {
public:
    static constexpr int kSlotCount = 214;

    // Fills the slots; failures leave slots empty and are not reported (a missing or broken file only
    // costs tooltips). `programFolder` gets the folder that "ToolTips.xml" resolves to in the working
    // folder, ending with a separator, whether or not that file opens: the program's catalogues and
    // configuration are looked up there.
    void Load(CString& programFolder);

    // The text of `key`: searched in `user` first, then in `english`, each from its own position.
    // Empty when neither has it after its position. A key found in `user` with an empty text stays
    // empty: the user's file decides.
    static CString LookUp(CMarkup& user, CMarkup& english, const char* key);
    // Pretty-printed files carry tabs, indentation and line ends inside the texts: tabs go, four
    // passes remove pairs of adjacent spaces, and CR LF pairs go.
    static CString CleanToolTipText(const CString& text);

    // The slot a key fills (the first one for a key that fills two), -1 for a name that is no key.
    static int SlotOf(const char* key);
    // The text of a key's slot; empty for a name that is no key.
    CString TextOf(const char* key) const;

    const CString& operator[](int slot) const { return m_Texts[slot]; }

    CString m_Texts[kSlotCount];

private:
    static bool ReadDocument(const char* path, CMarkup& document);
};
