/*
 * Checks the instruction decode table over all 65536 words: against a reference listing, by the
 * number of undefined words, and by its rows, which must not overlap and must carry the right
 * cycle counts.
 */
#include "DecodeTable.h"
#include "TestFiles.h"

#include <gtest/gtest.h>

// gputils' disassembler decodes every word independently of our table; it prints "dw" for a word
// that is no instruction, and also for 0xFE00-0xFE0F, which it takes for configuration words.
TEST(DecodeTable, AgreesWithGpdasmForEveryWord)
{
    const std::vector<std::string> reference = linesOf(readFile(ChildProcess::BesideMe("kestrom_gpdasm.txt")));
    // The line number is the word itself, so a listing of another length would make the lookups
    // below meaningless or run past its end.
    ASSERT_EQ(reference.size(), 65536u);
    const DecodeTable& table = DecodeTable::standard();
    int mismatches = 0;
    // The counter is wider than 16 bits because a uint16_t would wrap from 0xFFFF to 0 and the
    // loop would not end.
    for (uint32_t word = 0; word <= 0xFFFF; ++word) {
        if (word >= 0xFE00 && word <= 0xFE0F)
            continue;
        const char* ours = table.mnemonic(static_cast<uint16_t>(word));
        const std::string expected = reference[word];
        const std::string actual = ours ? ours : "dw";
        // The increment is reached only on a mismatch, so all are counted but just the first ten
        // are printed.
        if (actual != expected && ++mismatches <= 10)
            ADD_FAILURE() << std::hex << "word 0x" << word << ": ours " << actual << ", gpdasm " << expected;
    }
    EXPECT_EQ(mismatches, 0);
}

TEST(DecodeTable, UndefinedWordsAreTheListedRanges)
{
    const DecodeTable& table = DecodeTable::standard();
    int undefined = 0;
    for (uint32_t word = 0; word <= 0xFFFF; ++word) {
        if (!table.mnemonic(static_cast<uint16_t>(word)))
            ++undefined;
    }
    // Made up of 768 words from 0x3500, 256 from 0xB900, 768 from 0xBD00, and 251 of the 256 words
    // below 0x0100.
    EXPECT_EQ(undefined, 2043);
    for (uint16_t word : {0x0001, 0x0006, 0x00FF, 0x3500, 0x37FF, 0xB900, 0xB9FF, 0xBD00, 0xBFFF})
        EXPECT_EQ(table.mnemonic(word), nullptr) << std::hex << word;
    // An undefined word still has a usable entry, which takes one cycle.
    EXPECT_EQ(table[0x3500].cycles, 1);
}

TEST(DecodeTable, NoTwoRowsMatchOneWordAndTwoCycleRowsAreTheJumpsAndTableMoves)
{
    const InstructionRow* rows = DecodeTable::rows();
    for (uint32_t word = 0; word <= 0xFFFF; ++word) {
        int matches = 0;
        for (int i = 0; i < DecodeTable::kRowCount; ++i)
            matches += (word & rows[i].mask) == rows[i].value;
        // No match is allowed, as undefined words have no row. With at most one match, the order
        // of the rows cannot change the decoding.
        ASSERT_LE(matches, 1) << std::hex << word;
    }
    for (int i = 0; i < DecodeTable::kRowCount; ++i) {
        const std::string name = rows[i].mnemonic;
        const bool twoCycles = name == "goto" || name == "call" || name == "lcall" || name == "return" ||
                               name == "retlw" || name == "retfie" || name == "tablrd" || name == "tablwt";
        EXPECT_EQ(rows[i].cycles, twoCycles ? 2 : 1) << name;
    }
}
