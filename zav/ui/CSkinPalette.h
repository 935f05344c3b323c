#pragma once
// The skin colours of every ZAV window: fifty words read by number. Word 0 is the skin index; words
// 1-49 are COLORREF values. Only skin 0 ("Red", a red-on-black night palette) has colours and element
// resources; any other index leaves the colours as they were.
//
// The palette is filled once, before any window exists, and only read afterwards, so any thread may
// read it without a lock.
#include <windows.h>

class CSkinPalette {
public:
    static constexpr int kWordCount = 50;
    static constexpr int kElementCount = 12;

    // The skinned elements by number (see GetElementId).
    enum Element {
        kDialogCursor = 0,
        kListEditCursor = 1,
        kEditCaret = 2,
        kHeaderFirstEdge = 3,
        kHeaderStrip = 4,
        kHeaderSeparator = 5,
        kScrollBottomCap = 6,
        kScrollChannel = 7,
        kScrollTopCap = 8,
        kScrollUpArrow = 9,
        kScrollDownArrow = 10,
        kScrollThumb = 11,
    };

    explicit CSkinPalette(int skinIndex = 0);

    void Fill(int skinIndex);
    int GetSkinIndex() const { return static_cast<int>(m_Words[0]); }
    // The colour of word 1-49; word 0 read this way is the index's bits.
    COLORREF operator[](int word) const { return m_Words[word]; }
    COLORREF Colour(int word) const { return m_Words[word]; }
    // The 16-bit resource id of element 0-11 of skin 0; 0 for anything else (nothing asks for it).
    WORD GetElementId(int element) const;

private:
    DWORD m_Words[kWordCount] = {};
};
