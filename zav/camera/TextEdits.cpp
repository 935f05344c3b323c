/*
 * Lower-cases text and replaces substrings by rebuilding the string, byte by byte, with no notion
 * of multi-byte characters.
 */
#include "TextEdits.h"

#include <algorithm>
#include <cctype>

std::string ToLower(std::string text)
{
    // The cast to unsigned char matters: tolower is undefined for negative values other than EOF.
    std::transform(text.begin(), text.end(), text.begin(),
                   [](char c) { return static_cast<char>(std::tolower(static_cast<unsigned char>(c))); });
    return text;
}

void ReplaceAll(std::string& text, const std::string& what, const std::string& with)
{
    std::string result;
    size_t from = 0;
    for (size_t at; (at = text.find(what, from)) != std::string::npos; from = at + what.size())
        result += text.substr(from, at - from) + with;
    text = result + text.substr(from);
}
