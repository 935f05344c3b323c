#pragma once
// Pixel rows and Unicode code points of the LCD's characters, as the firmware's own glyph table in
// program memory gives them, with built-in glyphs for the three special characters of the older family.
#include "ProgramMemory.h"

// -1 for a character outside 0-255, a row outside 0-7, or a character without a glyph.
int glyphRow(const ProgramMemory& program, bool builtInOnly, int character, int row);
int glyphCodePoint(const ProgramMemory& program, bool builtInOnly, int character);
