#include "LcdGlyphs.h"

#include <cstdint>
#include <cstdio>

namespace {

constexpr uint32_t kGlyphReferences = 0x1F447;
// The code-point text is taken up to its end, or this many characters.
constexpr int kCodePointText = 32;

struct BuiltInGlyph {
    int rows[8];
    int codePoint;
};

const BuiltInGlyph kBuiltIn[3] = {
    {{4, 14, 21, 4, 4, 21, 14, 4}, 0x2195},
    {{0, 0, 0, 31, 0, 0, 0, 0}, 0x2013},
    {{0, 16, 8, 4, 2, 1, 0, 0}, 0x005C},
};

// The glyph record's first word, or -1 when the firmware has none for the character.
int64_t glyphRecord(const ProgramMemory& program, bool builtInOnly, int character)
{
    if (builtInOnly)
        return -1;
    const uint16_t reference = program[kGlyphReferences - character];
    if (reference == 0xFFFF)
        return -1;
    return 0x10000 + reference;
}

// Character i of the text from program word `first` on, low byte first; 0 past the text's end.
int textCharacter(const ProgramMemory& program, uint32_t first, int index)
{
    for (int i = 0; i <= index; ++i) {
        const uint32_t address = first + static_cast<uint32_t>(i / 2);
        if (address >= ProgramMemory::kWords)
            return 0;
        const uint16_t word = program[address];
        const int value = (i % 2) ? (word >> 8) : (word & 0xFF);
        if (value == 0)
            return 0;
        if (i == index)
            return value;
    }
    return 0;
}

}

int glyphRow(const ProgramMemory& program, bool builtInOnly, int character, int row)
{
    if (character < 0 || character > 255 || row < 0 || row > 7)
        return -1;
    const int64_t record = glyphRecord(program, builtInOnly, character);
    if (record < 0)
        return character < 3 ? kBuiltIn[character].rows[row] : -1;
    return textCharacter(program, static_cast<uint32_t>(record), row) - 0x30;
}

int glyphCodePoint(const ProgramMemory& program, bool builtInOnly, int character)
{
    if (character < 0 || character > 255)
        return -1;
    const int64_t record = glyphRecord(program, builtInOnly, character);
    if (record < 0)
        return character < 3 ? kBuiltIn[character].codePoint : -1;
    // The code point is read as "%04X" reads it: leading blanks skipped, then up to four characters
    // of a hexadecimal number, ending at the first one that does not belong to it.
    char text[kCodePointText + 1] = {};
    for (int i = 0; i < kCodePointText; ++i) {
        text[i] = static_cast<char>(textCharacter(program, static_cast<uint32_t>(record) + 4, i));
        if (text[i] == 0)
            break;
    }
    unsigned int codePoint = 0;
    if (std::sscanf(text, "%04X", &codePoint) != 1)
        return -1;
    return static_cast<int>(codePoint);
}
