/*
 * Checks the path from the text a camera reports to the facts held about that body.
 * NormalizeCameraModelName turns the description into a key and FindCameraModel turns the key into
 * a row index. The white-balance choices are looked up by that index, while generation and mirror
 * lock take the key. Rows are expected at fixed indexes, so inserting or moving a table row means
 * changing the numbers here.
 */
#include <gtest/gtest.h>

#include "CameraModelTable.h"

TEST(CameraModelTable, NormalisesDescriptionsAndFindsTheirRows)
{
    // An unknown key gives -1 for the row and the generation but 0 for the mirror lock; the lock
    // value of a known row may itself be negative, as -7 for the 400d.
    const struct { const char* description; const char* key; int row; int generation; int mirrorLock; } cases[] = {
        {"Canon EOS 5D Mark II", "5d ii", 22, 4, 1551},
        {"Canon EOS-1D Mark IV", "1d iv", 31, 4, 1551},
        {"Canon EOS 400D DIGITAL", "400d", 12, 2, -7},
        {"Canon EOS Kiss X7", "kiss x7", 9, 5, 1551},          // second market name of the 100D
        {"Canon EOS REBEL T1i", "rebel t1i", 14, 4, -1551},
        {"Canon EOS Kiss N Rebel XT 350D", "kiss n rebel xt 350d", 11, 2, -7},  // third market name
        {"Canon EOS 20D", "20d", 3, 2, -12},
        {"Canon EOS 60D", "60d", 8, 4, 1551},
        {"Canon_EOS_7D", "7d", 25, 4, 1551},
        {"Canon EOS 1D C", "1d c", -1, -1, 0},                 // the table's key "1d C" never matches
        {"Canon EOS 90D", "90d", -1, -1, 0},
        {"Canon EOS 10D  Mark  III", "10d  iii", -1, -1, 0},    // doubled blanks survive as one pair
    };
    for (const auto& c : cases) {
        const std::string key = NormalizeCameraModelName(c.description);
        EXPECT_EQ(key, c.key) << c.description;
        EXPECT_EQ(FindCameraModel(key), c.row) << c.description;
        EXPECT_EQ(GetDigicGeneration(key), c.generation) << c.description;
        EXPECT_EQ(GetMirrorLockFunction(key), c.mirrorLock) << c.description;
    }
    // Three blanks collapse to two in the one pass; the ends are trimmed.
    EXPECT_EQ(NormalizeCameraModelName("  A   B  "), "a  b");
    // Rows without a market name hold an empty text, so an empty key finds row 0.
    EXPECT_EQ(FindCameraModel(""), 0);
}

TEST(CameraModelTable, RowsCarryTheBodyColumns)
{
    const CameraModelInfo& row = CameraModelTable[8];
    EXPECT_STREQ(row.displayName, "60D");
    EXPECT_EQ(row.widthPixels, 5184);
    EXPECT_EQ(row.heightPixels, 3456);
    EXPECT_DOUBLE_EQ(row.sensorWidthMm, 22.3);
    // 22.3 mm over 5184 pixels is about 4.302 um, held in the table as 4.3.
    EXPECT_DOUBLE_EQ(row.pixelSizeUm, 4.3);
    EXPECT_EQ(row.rawTempIndex, 25);
    EXPECT_EQ(row.movieDial, 1);
    EXPECT_EQ(row.liveView, 1);
    EXPECT_EQ(row.bDial, 1);
    EXPECT_STREQ(CameraModelTable[0].key, "CCD");
    EXPECT_STREQ(CameraModelTable[37].displayName, "D60");
    EXPECT_STREQ(WhiteBalanceNames[21], "PC-5");
}

TEST(CameraModelTable, WhiteBalanceChoicesFollowTheBody)
{
    const auto sevenD = GetWhiteBalanceChoices(FindCameraModel("7d"));
    std::vector<int32_t> codes;
    for (const auto& choice : sevenD)
        codes.push_back(choice.second);
    EXPECT_EQ(codes, (std::vector<int32_t>{0, 1, 2, 3, 4, 5, 6, 8, 9}));
    // Position and code part here: code 7 is left out, so index 7 holds code 8.
    EXPECT_EQ(sevenD[7].first, "Shade");
    EXPECT_EQ(GetWhiteBalanceChoices(FindCameraModel("1d x")).size(), 18u);
    EXPECT_EQ(GetWhiteBalanceChoices(FindCameraModel("1d iii")).size(), 14u);
    EXPECT_TRUE(GetWhiteBalanceChoices(FindCameraModel("d30")).empty());
    EXPECT_TRUE(GetWhiteBalanceChoices(FindCameraModel("100d")).empty());  // no white-balance row
    // -1 is what FindCameraModel returns for an unknown key, so its result can be passed on
    // unchecked.
    EXPECT_TRUE(GetWhiteBalanceChoices(-1).empty());
}
