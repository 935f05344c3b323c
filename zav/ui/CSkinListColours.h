#pragma once
// The colours of a skinned list and its header, taken from the palette when built.
#include "CUiHost.h"

struct CSkinListColours {
    CSkinListColours()
    {
        const CSkinPalette& palette = CUiHost::Current().Palette();
        m_SelectedText = palette[43];
        m_SelectedBackground = palette[44];
        m_Text = palette[45];
        m_Background = palette[1];
        m_HeaderText = palette[46];
        m_HeaderBackground = palette[42];
    }

    // The height of the header bitmaps.
    int m_Height = 26;
    COLORREF m_SelectedText;
    COLORREF m_SelectedBackground;
    COLORREF m_Text;
    COLORREF m_Background;
    COLORREF m_HeaderText;
    COLORREF m_HeaderBackground;
};
