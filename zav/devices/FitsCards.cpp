/*
 * Builds header cards as fixed 80-character strings and takes such cards apart again. The writers
 * format their value as text, justify or quote it, and pass it to one helper that adds keyword and
 * comment and fixes the length. Parsing reverses this: it decides by the first nonblank character
 * of the value field whether a quoted string follows, then looks for the comment behind the value.
 * Nothing is kept between calls.
 */
#include "FitsCards.h"

#include <cmath>
#include <cstdio>
#include <cstring>

namespace FitsCards {
namespace {
std::string KeywordField(const char* keyword)
{
    // Shorter keywords are padded and longer ones cut, so the value indicator lands in columns
    // 9-10.
    std::string field(keyword);
    field.resize(8, ' ');
    return field;
}

// Keyword, "= ", the value field and the comment, cut or padded to 80 characters.
std::string ValueCard(const char* keyword, const std::string& value, const char* comment)
{
    std::string card = KeywordField(keyword) + "= " + value;
    if (comment && *comment) {
        card += " / ";
        card += comment;
    }
    card.resize(kCardLength, ' ');
    return card;
}

std::string RightJustified(const std::string& value)
{
    // The value field starts at column 11, so 20 characters end it at column 30. Longer text is
    // kept whole and pushes the comment to the right.
    return value.size() >= 20 ? value : std::string(20 - value.size(), ' ') + value;
}

std::string Trimmed(const std::string& text)
{
    const size_t first = text.find_first_not_of(' ');
    if (first == std::string::npos)
        return std::string();
    return text.substr(first, text.find_last_not_of(' ') - first + 1);
}
}  // namespace

std::string Logical(const char* keyword, bool value, const char* comment)
{
    return ValueCard(keyword, RightJustified(value ? "T" : "F"), comment);
}

std::string Integer(const char* keyword, long long value, const char* comment)
{
    return ValueCard(keyword, RightJustified(std::to_string(value)), comment);
}

std::string DoubleValue(double value)
{
    char text[40];
    snprintf(text, sizeof text, "%.15G", value);
    // Without a point the value would read as an integer: 3 prints as "3" and becomes "3.", while
    // 1e20 prints as "1E+20" and becomes "1.0E+20". The reprint loses nothing, since a missing
    // point means a single significant digit.
    if (!strchr(text, '.')) {
        if (strchr(text, 'E'))
            snprintf(text, sizeof text, "%.1E", value);
        else
            strcat(text, ".");
    }
    return text;
}

std::string Double(const char* keyword, double value, const char* comment)
{
    return ValueCard(keyword, RightJustified(DoubleValue(value)), comment);
}

bool MakePrintable(std::string& text)
{
    bool replaced = false;
    for (char& c : text) {
        const unsigned char byte = static_cast<unsigned char>(c);
        if (byte < 32 || byte > 126) {
            c = '?';
            replaced = true;
        }
    }
    return replaced;
}

std::string String(const char* keyword, const std::string& value, const char* comment)
{
    std::string text = value.substr(0, kMaxStringLength);
    MakePrintable(text);
    // A quote inside the value is written twice. The cut to the card's length falls between whole
    // characters: a doubled quote that does not fit is left out whole, never split, or the string
    // would run on past its closing quote.
    std::string quoted = "'";
    for (char c : text) {
        const size_t written = c == '\'' ? 2 : 1;
        // The opening quote is not counted. After 67 plain characters a quote would need 67 + 2 =
        // 69 places, so the loop ends there.
        if (quoted.size() - 1 + written > kMaxStringLength)
            break;
        quoted.append(written, c);
    }
    // Nine is the opening quote plus the minimum of eight characters; AB gets six blanks before
    // its closing quote.
    while (quoted.size() < 9)
        quoted += ' ';
    quoted += '\'';
    if (quoted.size() < 20)
        quoted.resize(20, ' ');
    return ValueCard(keyword, quoted, comment);
}

std::string Comment(const std::string& text)
{
    std::string card = "COMMENT " + text;
    card.resize(kCardLength, ' ');
    return card;
}

std::string End()
{
    std::string card = "END";
    card.resize(kCardLength, ' ');
    return card;
}

Parsed Parse(const char* card)
{
    Parsed parsed;
    // Takes exactly 80 characters, so the card may sit in the middle of a header block without a
    // terminator, but all 80 must be readable.
    const std::string text(card, kCardLength);
    parsed.keyword = Trimmed(text.substr(0, 8));
    if (text.compare(8, 2, "= ") != 0)
        return parsed;
    parsed.hasValue = true;
    size_t at = text.find_first_not_of(' ', 10);
    // A blank value field still counts as having a value, with empty text.
    if (at == std::string::npos)
        return parsed;
    size_t commentAt = std::string::npos;
    if (text[at] == '\'') {
        parsed.isString = true;
        std::string value;
        size_t i = at + 1;
        for (; i < kCardLength; ++i) {
            if (text[i] == '\'') {
                // Two quotes in a row stand for one character: 'O''Neil' gives O'Neil. A single
                // quote ends the string.
                if (i + 1 < kCardLength && text[i + 1] == '\'') {
                    value += '\'';
                    ++i;
                    continue;
                }
                break;
            }
            value += text[i];
        }
        while (!value.empty() && value.back() == ' ')
            value.pop_back();
        parsed.value = value;
        // Searching from the closing quote keeps a slash inside the string out of the comment. For
        // a string that is never closed, i is 80 and no comment is found.
        commentAt = text.find('/', i);
    } else {
        commentAt = text.find('/', at);
        parsed.value = Trimmed(text.substr(at, commentAt == std::string::npos ? std::string::npos : commentAt - at));
    }
    if (commentAt != std::string::npos)
        parsed.comment = Trimmed(text.substr(commentAt + 1));
    return parsed;
}
}  // namespace FitsCards
