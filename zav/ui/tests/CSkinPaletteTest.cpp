/*
 * Pins the colour words and element ids of the skin palette, then loads each element from the
 * module to prove that the ids lead to real resources. The tests need no window, because a palette
 * is filled on construction or by Fill and then only read. Skin 0 is the reference, and a further
 * test shows what another index changes.
 */
#include "CSkinPalette.h"

#include <gtest/gtest.h>

#include <set>

TEST(CSkinPalette, SkinZeroFillsEveryWordFromTheTable)
{
    // Entry 0 only keeps the table aligned with the word numbers; the loop starts at 1 and does
    // not check it.
    const COLORREF expected[CSkinPalette::kWordCount] = {
        0,                  RGB(0, 0, 0),     RGB(50, 0, 0),    RGB(128, 0, 0),   RGB(255, 0, 0),
        RGB(185, 48, 48),   RGB(141, 14, 18), RGB(73, 18, 12),  RGB(200, 18, 18), RGB(88, 0, 0),
        RGB(118, 0, 0),     RGB(100, 0, 0),   RGB(40, 0, 0),    RGB(220, 0, 0),   RGB(125, 0, 0),
        RGB(255, 0, 0),     RGB(0, 0, 0),     RGB(0, 0, 0),     RGB(255, 0, 0),   RGB(0, 0, 0),
        RGB(60, 0, 0),      RGB(0, 0, 0),     RGB(0, 0, 0),     RGB(128, 0, 0),   RGB(60, 0, 0),
        RGB(0, 0, 0),       RGB(200, 0, 0),   RGB(100, 0, 0),   RGB(0, 0, 0),     RGB(200, 0, 0),
        RGB(100, 0, 0),     RGB(0, 0, 0),     RGB(200, 0, 0),   RGB(60, 0, 0),    RGB(50, 0, 0),
        RGB(100, 0, 0),     RGB(220, 0, 0),   RGB(220, 0, 0),   RGB(50, 0, 0),    RGB(100, 0, 0),
        RGB(200, 0, 0),     RGB(255, 0, 0),   RGB(200, 0, 0),   RGB(190, 0, 0),   RGB(50, 0, 0),
        RGB(190, 0, 0),     RGB(190, 0, 0),   RGB(10, 0, 0),    RGB(200, 0, 0),   RGB(255, 0, 0),
    };
    const CSkinPalette palette(0);
    EXPECT_EQ(0, palette.GetSkinIndex());
    std::set<int> black;
    for (int word = 1; word < CSkinPalette::kWordCount; ++word) {
        EXPECT_EQ(expected[word], palette[word]) << "word " << word;
        if (palette[word] == 0)
            black.insert(word);
    }
    // Black is the value 0, the same as an empty word. Listing the black words separately catches
    // a zero that slipped into both the palette and the table above.
    EXPECT_EQ((std::set<int>{1, 16, 17, 19, 21, 22, 25, 28, 31}), black);
}

TEST(CSkinPalette, OtherSkinsKeepTheColoursAndOnlyStoreTheIndex)
{
    CSkinPalette palette(0);
    palette.Fill(2);
    EXPECT_EQ(2, palette.GetSkinIndex());
    EXPECT_EQ(RGB(128, 0, 0), palette[3]);
    // Colours survive the change to skin 2, but its elements have no ids: element 0 answers 0 here
    // and 104 in skin 0.
    EXPECT_EQ(0, palette.GetElementId(0));
}

TEST(CSkinPalette, ElementsMapToTheSkinResources)
{
    const CSkinPalette palette;
    const WORD expected[CSkinPalette::kElementCount] = {104, 134, 135, 1131, 1130, 1136, 1150, 1143, 1146, 1142, 1145, 1144};
    for (int element = 0; element < CSkinPalette::kElementCount; ++element)
        EXPECT_EQ(expected[element], palette.GetElementId(element)) << "element " << element;
    // Indexes on either side of the twelve elements answer 0 instead of reading outside the table.
    EXPECT_EQ(0, palette.GetElementId(-1));
    EXPECT_EQ(0, palette.GetElementId(12));
}

TEST(CSkinPalette, EveryElementResourceLoadsWithItsSize)
{
    const CSkinPalette palette;
    EXPECT_NE(nullptr, LoadCursorA(GetModuleHandleA(nullptr), MAKEINTRESOURCEA(palette.GetElementId(0))));
    EXPECT_NE(nullptr, LoadCursorA(GetModuleHandleA(nullptr), MAKEINTRESOURCEA(palette.GetElementId(1))));
    // The sizes start at element 2, because elements 0 and 1 are cursors; hence the offset of 2 in
    // the lookups below.
    const SIZE sizes[] = {{4, 15}, {2, 26}, {1, 26}, {2, 26}, {12, 11}, {12, 1}, {12, 11}, {12, 26}, {12, 26}, {12, 26}};
    for (int element = 2; element < CSkinPalette::kElementCount; ++element) {
        HBITMAP bitmap = LoadBitmapA(GetModuleHandleA(nullptr), MAKEINTRESOURCEA(palette.GetElementId(element)));
        ASSERT_NE(nullptr, bitmap) << "element " << element;
        BITMAP info{};
        GetObjectA(bitmap, sizeof(info), &info);
        EXPECT_EQ(sizes[element - 2].cx, info.bmWidth) << "element " << element;
        EXPECT_EQ(sizes[element - 2].cy, info.bmHeight) << "element " << element;
        // The caller owns a bitmap from LoadBitmap and must delete it, whereas cursors from
        // LoadCursor are shared and stay.
        DeleteObject(bitmap);
    }
}
