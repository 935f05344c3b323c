#pragma once
// Byte-wise edits of ANSI text, for the names of cameras and files (tolower of the C locale, as the
// names compared with them were made).
#include <string>

std::string ToLower(std::string text);
// Replaces every occurrence of `what`, left to right in one pass (a replacement is not searched again).
void ReplaceAll(std::string& text, const std::string& what, const std::string& with);
