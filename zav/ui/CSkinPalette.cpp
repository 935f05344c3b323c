#include "CSkinPalette.h"

namespace {

// Skin 0, words 1-49, in word order.
constexpr COLORREF kRedSkin[CSkinPalette::kWordCount - 1] = {
    RGB(0, 0, 0),       // 1 panel background
    RGB(50, 0, 0),      // 2 dialog background
    RGB(128, 0, 0),     // 3 text, frame lines
    RGB(255, 0, 0),     // 4 highlighted tab fill
    RGB(185, 48, 48),   // 5-8 darkness-bar segments
    RGB(141, 14, 18),
    RGB(73, 18, 12),
    RGB(200, 18, 18),
    RGB(88, 0, 0),      // 9 style-3 fill, drop-button border
    RGB(118, 0, 0),     // 10 style-3 border, tooltip
    RGB(100, 0, 0),     // 11 edit background
    RGB(40, 0, 0),      // 12 static background
    RGB(220, 0, 0),     // 13 edit text, tooltip text
    RGB(125, 0, 0),     // 14-18 round-button caption colours, faces 0-4
    RGB(255, 0, 0),
    RGB(0, 0, 0),
    RGB(0, 0, 0),
    RGB(255, 0, 0),
    RGB(0, 0, 0),       // 19-33 round-button looks: background, rim, face of faces 0-4
    RGB(60, 0, 0),
    RGB(0, 0, 0),
    RGB(0, 0, 0),
    RGB(128, 0, 0),
    RGB(60, 0, 0),
    RGB(0, 0, 0),
    RGB(200, 0, 0),
    RGB(100, 0, 0),
    RGB(0, 0, 0),
    RGB(200, 0, 0),
    RGB(100, 0, 0),
    RGB(0, 0, 0),
    RGB(200, 0, 0),
    RGB(60, 0, 0),
    RGB(50, 0, 0),      // 34 drop-button background
    RGB(100, 0, 0),     // 35 drop-button hover background
    RGB(220, 0, 0),     // 36 drop-button text
    RGB(220, 0, 0),     // 37 drop-button second text
    RGB(50, 0, 0),      // 38 drop-down list
    RGB(100, 0, 0),     // 39 selected drop-down row
    RGB(200, 0, 0),     // 40 drop-down row text
    RGB(255, 0, 0),     // 41 selected drop-down row text
    RGB(200, 0, 0),     // 42 list header background
    RGB(190, 0, 0),     // 43 selected list row text, edit border
    RGB(50, 0, 0),      // 44 selected list row background
    RGB(190, 0, 0),     // 45 list row text
    RGB(190, 0, 0),     // 46 list header text
    RGB(10, 0, 0),      // 47 picture-box background
    RGB(200, 0, 0),     // 48 overlay pens
    RGB(255, 0, 0),     // 49 zoom-box pen
};

constexpr WORD kRedSkinElements[CSkinPalette::kElementCount] = {
    104, 134, 135, 1131, 1130, 1136, 1150, 1143, 1146, 1142, 1145, 1144,
};

}  // namespace

CSkinPalette::CSkinPalette(int skinIndex)
{
    Fill(skinIndex);
}

void CSkinPalette::Fill(int skinIndex)
{
    m_Words[0] = static_cast<DWORD>(skinIndex);
    if (skinIndex != 0)
        return;
    for (int word = 1; word < kWordCount; ++word)
        m_Words[word] = kRedSkin[word - 1];
}

WORD CSkinPalette::GetElementId(int element) const
{
    if (GetSkinIndex() != 0 || element < 0 || element >= kElementCount)
        return 0;
    return kRedSkinElements[element];
}
