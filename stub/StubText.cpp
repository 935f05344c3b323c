/*
 * Offers byte-string tools: delimited lists, searching and replacing, trimming, number parsing,
 * light scrambling and date texts. A list is a text whose first and last characters are its
 * delimiter, which lets SetListItem switch delimiters while GetListItem and ListCount still read
 * the result. Search functions count positions from 1 and give 0 for no match, and the case-blind
 * ones compare UpperCase copies. RandomNumberText and ScrambleString draw from one shared
 * generator, the one changing state kept between calls.
 */
#include "StubText.h"

#include <windows.h>

#include <cstdio>
#include <random>

namespace {

const char kDelimiterCandidates[] = "|^!~@#$&*\xFF";
const char kScrambleMarker[] = "Scrambled=01";
const size_t kScrambleMarkerLength = sizeof(kScrambleMarker) - 1;
// Keys are drawn from the capital letters: printable, and never a list delimiter themselves.
const char kScrambleKeyFirst = 'A';
const int kScrambleKeyCount = 26;

bool HasListShape(const std::string& list)
{
    // Two characters at least, so || is a list of one empty item and a single | is none.
    return list.size() >= 2 && list.front() == list.back();
}

std::mt19937_64& RandomEngine()
{
    static std::mt19937_64 engine(static_cast<uint64_t>(GetTickCount64()) ^
                                  (static_cast<uint64_t>(GetCurrentProcessId()) << 32));
    return engine;
}

// Each byte is XORed with a mask made from its position and the key, the key's sign alternating, so
// that equal bytes of a text do not scramble to equal bytes. The mask touches only the low five bits:
// a byte keeps its group of 32, so printable text never scrambles into control bytes (CR, LF, NUL)
// and a scrambled text can stand in an INI value.
std::string XorWithKey(const std::string& bytes, unsigned char key)
{
    std::string out(bytes);
    for (size_t i = 0; i < out.size(); ++i) {
        // With key A (65) the first mask is (21 + 65) & 31 = 22 and the second (28 - 65) & 31 =
        // 27, so aa becomes wz. Masking a negative sum still yields 0 to 31. XOR undoes itself,
        // which is why one routine serves both directions.
        int signedKey = (i % 2 == 0) ? key : -static_cast<int>(key);
        unsigned char mask = static_cast<unsigned char>((static_cast<int>(i * 7 + 0x15) + signedKey) & 0x1F);
        out[i] = static_cast<char>(static_cast<unsigned char>(out[i]) ^ mask);
    }
    return out;
}

std::string TimeSeparator()
{
    char buffer[8] = {};
    // The returned count includes the NUL, so 1 means an empty setting and leads to the default.
    if (GetLocaleInfoA(LOCALE_USER_DEFAULT, LOCALE_STIME, buffer, sizeof buffer) > 1)
        return buffer;
    return ":";
}

std::string DateSeparator()
{
    char buffer[8] = {};
    if (GetLocaleInfoA(LOCALE_USER_DEFAULT, LOCALE_SDATE, buffer, sizeof buffer) > 1)
        return buffer;
    return "/";
}

std::string TwoDigits(int value)
{
    char buffer[16];
    std::snprintf(buffer, sizeof buffer, "%02d", value);
    return buffer;
}

std::string TimeText(const StubDateTime& when)
{
    std::string sep = TimeSeparator();
    return TwoDigits(when.hour) + sep + TwoDigits(when.minute) + sep + TwoDigits(when.second);
}

}  // namespace

// Items count from 0. In |a|b| the search for item 1 starts at offset 1, steps past the delimiter
// at 2 and takes b up to the one at 4. An empty item gives the fallback just as a missing one
// does.
std::string GetListItem(const std::string& list, int index, const std::string& fallback)
{
    if (!HasListShape(list) || index < 0)
        return fallback;
    const char delimiter = list.front();
    size_t start = 1;
    for (int i = 0; i < index; ++i) {
        size_t next = list.find(delimiter, start);
        if (next == std::string::npos || next + 1 >= list.size())
            return fallback;
        start = next + 1;
    }
    size_t end = list.find(delimiter, start);
    if (end == std::string::npos || end == start)
        return fallback;
    return list.substr(start, end - start);
}

int ListCount(const std::string& list)
{
    if (!HasListShape(list))
        return 0;
    int delimiters = 0;
    for (char c : list)
        delimiters += (c == list.front());
    return delimiters - 1;
}

// Rebuilds the list with NUL between the items and then picks the first candidate that occurs in
// none of them: setting item 1 of |a|b| to x|y gives ^a^x|y^. An index past the end grows the list
// with empty items, so item 3 set to x in |a| gives |a|||x|. Text without list shape counts as
// having no items and is replaced.
void SetListItem(std::string& list, int index, const std::string& value)
{
    if (index < 0)
        return;
    if (list.empty())
        list = "|";
    int count = ListCount(list);
    if (index >= count)
        count = index + 1;
    std::string joined(1, '\0');
    for (int i = 0; i < count; ++i) {
        joined += (i == index) ? value : GetListItem(list, i, "");
        joined += '\0';
    }
    for (const char* candidate = kDelimiterCandidates; *candidate; ++candidate) {
        if (joined.find(*candidate) == std::string::npos) {
            list = ReplaceChar(joined, '\0', *candidate);
            return;
        }
    }
    // With each candidate in use, NUL itself stays as the delimiter, and the result still has list
    // shape.
    list = joined;
}

std::string GetListValue(const std::string& list, const std::string& key, const std::string& missing,
                         const std::string& empty)
{
    if (list.size() <= 2 || list.front() != list.back())
        return missing;
    const std::string delimiter(1, list.front());
    // The leading delimiter keeps key b from matching the end of ab=. In |a=1|b=2| the search text
    // |b= is found at position 5, so the value starts at offset 5 - 1 + 3 = 7.
    std::string searchKey = delimiter + key;
    if (key.empty() || key.back() != '=')
        searchKey += '=';
    // Forgives one blank after a delimiter and one before the equals sign; a blank after the
    // equals sign stays in the value.
    std::string work = ReplaceText(list, delimiter + " ", delimiter, false);
    work = ReplaceText(work, " =", "=", false);
    int position = PosIgnoreCase(searchKey, work);
    if (position == 0)
        return missing;
    size_t valueStart = position - 1 + searchKey.size();
    size_t valueEnd = work.find(delimiter, valueStart);
    std::string found = work.substr(valueStart, valueEnd == std::string::npos ? std::string::npos
                                                                                 : valueEnd - valueStart);
    return found.empty() ? empty : found;
}

std::string Trim(const std::string& text)
{
    size_t first = 0;
    // The unsigned cast keeps bytes above 127 from comparing as negative and being cut as blanks;
    // control characters do go.
    while (first < text.size() && static_cast<unsigned char>(text[first]) <= ' ')
        ++first;
    size_t last = text.size();
    while (last > first && static_cast<unsigned char>(text[last - 1]) <= ' ')
        --last;
    return text.substr(first, last - first);
}

std::string UpperCase(const std::string& text)
{
    std::string upper(text);
    if (!upper.empty())
        CharUpperBuffA(upper.data(), static_cast<DWORD>(upper.size()));
    return upper;
}

std::string TextBefore(const std::string& text, const std::string& separator, const std::string& fallback)
{
    size_t at = text.find(separator);
    return at == std::string::npos ? fallback : text.substr(0, at);
}

std::string TextAfter(const std::string& text, const std::string& separator)
{
    size_t at = text.find(separator);
    // Without the separator the whole text comes back, whereas TextBefore gives its fallback.
    return at == std::string::npos ? text : text.substr(at + separator.size());
}

std::string ReplaceChar(std::string text, char oldChar, char newChar)
{
    for (char& c : text) {
        if (c == oldChar)
            c = newChar;
    }
    return text;
}

std::string ReplaceText(const std::string& text, const std::string& oldText, const std::string& newText,
                        bool ignoreCase)
{
    if (oldText.empty())
        return text;
    const std::string needle = ignoreCase ? UpperCase(oldText) : oldText;
    // Matches are looked up in this copy and applied to result as well; upper-casing keeps the
    // length, so the same offsets fit both.
    std::string work = ignoreCase ? UpperCase(text) : text;
    size_t at = work.find(needle);
    if (at == std::string::npos)
        return text;
    // The filler stands for replaced text in the working copy; it never occurs in the searched text, so
    // what was put in is never matched again (a NUL filler is fine in a byte string).
    int fillerCode = 0;
    while (needle.find(static_cast<char>(fillerCode)) != std::string::npos)
        ++fillerCode;
    const std::string filler(newText.size(), static_cast<char>(fillerCode));
    std::string result(text);
    // With an empty replacement the pieces close up and may form a new match: taking ab out of
    // aabb at offset 1 leaves ab, which goes too.
    while (at != std::string::npos) {
        work.replace(at, needle.size(), filler);
        result.replace(at, needle.size(), newText);
        // Before `at` nothing matched; a new match can only start where the replaced text joins.
        size_t resume = at + 1 >= needle.size() ? at + 1 - needle.size() : 0;
        at = work.find(needle, resume);
    }
    return result;
}

std::string ConvertMarkup(const std::string& text)
{
    // The C++ literal stands for two backslashes and an n, so a single backslash before n is left
    // alone.
    std::string out = ReplaceText(text, "\\\\n", "\r\n", false);
    out = ReplaceText(out, "\\\\t", "\t", false);
    out = ReplaceText(out, "<P>", "\r\n", true);
    return ReplaceText(out, "<T>", "\t", true);
}

std::string Unquote(const std::string& text)
{
    std::string out = Trim(text);
    // Strips the quotes at both ends however many there are; quotes in the middle stay, as do
    // blanks inside the outer quotes.
    size_t first = out.find_first_not_of('"');
    if (first == std::string::npos)
        return "";
    size_t last = out.find_last_not_of('"');
    return out.substr(first, last - first + 1);
}

// Without force, both ends must carry ch. With a dash as ch, --a- becomes -a when once is set and
// a when it is not; force also accepts -a, where one end is bare. The lone character gives an
// empty text.
std::string StripEnclosing(const std::string& text, char ch, bool force, bool once)
{
    if (text == std::string(1, ch))
        return "";
    if (text.size() < 2 || !(force || (text.front() == ch && text.back() == ch)))
        return text;
    std::string out(text);
    if (once) {
        if (!out.empty() && out.front() == ch)
            out.erase(0, 1);
        if (!out.empty() && out.back() == ch)
            out.pop_back();
        return out;
    }
    size_t first = out.find_first_not_of(ch);
    if (first == std::string::npos)
        return "";
    size_t last = out.find_last_not_of(ch);
    return out.substr(first, last - first + 1);
}

std::string ReverseString(const std::string& text)
{
    return std::string(text.rbegin(), text.rend());
}

int LastPos(const std::string& sub, const std::string& text)
{
    if (sub.empty())
        return 0;
    size_t at = text.rfind(sub);
    return at == std::string::npos ? 0 : static_cast<int>(at) + 1;
}

bool EndsWithText(const std::string& affix, const std::string& text, bool ignoreCase)
{
    if (affix.size() > text.size())
        return false;
    std::string tail = text.substr(text.size() - affix.size());
    return ignoreCase ? UpperCase(tail) == UpperCase(affix) : tail == affix;
}

bool StartsWithText(const std::string& affix, const std::string& text, bool ignoreCase)
{
    if (affix.size() > text.size())
        return false;
    std::string head = text.substr(0, affix.size());
    return ignoreCase ? UpperCase(head) == UpperCase(affix) : head == affix;
}

bool SameTextTrim(const std::string& a, const std::string& b)
{
    return UpperCase(Trim(a)) == UpperCase(Trim(b));
}

int PosIgnoreCase(const std::string& sub, const std::string& text)
{
    return PosFromIgnoreCase(sub, text, 1);
}

int PosFrom(const std::string& sub, const std::string& text, int start)
{
    if (sub.empty() || start < 1 || static_cast<size_t>(start) > text.size())
        return 0;
    size_t at = text.find(sub, start - 1);
    return at == std::string::npos ? 0 : static_cast<int>(at) + 1;
}

int PosFromIgnoreCase(const std::string& sub, const std::string& text, int start)
{
    return PosFrom(UpperCase(sub), UpperCase(text), start);
}

std::string PadLeft(const std::string& text, int width, char ch)
{
    if (width <= 0 || text.size() >= static_cast<size_t>(width))
        return text;
    return std::string(width - text.size(), ch) + text;
}

std::string ZeroPad(int64_t number, int width)
{
    return PadLeft(std::to_string(number), width, '0');
}

std::string RandomNumberText(int64_t high, int64_t low)
{
    if (high < low)
        std::swap(high, low);
    std::uniform_int_distribution<int64_t> pick(low, high);
    return std::to_string(pick(RandomEngine()));
}

int64_t StrToInt64Base(const std::string& text, int base)
{
    static const std::string digits = "0123456789ABCDEF";
    const std::string upper = UpperCase(Trim(text));
    uint64_t value = 0;
    uint64_t placeValue = 1;
    // Works from the last character, with the place value growing by the base: 1F in base 16 gives
    // 15 + 16 = 31. The unsigned sums wrap, so sixteen F digits give -1. A character outside the
    // digit table counts as -1 instead of stopping, so decimal text of doubtful form belongs in
    // TryParseInt64.
    for (size_t i = upper.size(); i-- > 0;) {
        size_t digit = digits.find(upper[i]);
        int64_t digitValue = digit == std::string::npos ? -1 : static_cast<int64_t>(digit);
        value += static_cast<uint64_t>(digitValue) * placeValue;
        placeValue *= static_cast<uint64_t>(base);
    }
    return static_cast<int64_t>(value);
}

int64_t HexToInt64(const std::string& text)
{
    std::string digits = Trim(text);
    if (StartsWithText("0x", digits, true))
        digits.erase(0, 2);
    return StrToInt64Base(digits, 16);
}

bool TryParseInt64(const std::string& text, int64_t& value)
{
    const std::string trimmed = Trim(text);
    if (trimmed.empty())
        return false;
    size_t i = (trimmed[0] == '-' || trimmed[0] == '+') ? 1 : 0;
    if (i == trimmed.size())
        return false;
    uint64_t magnitude = 0;
    for (; i < trimmed.size(); ++i) {
        if (trimmed[i] < '0' || trimmed[i] > '9')
            return false;
        uint64_t next = magnitude * 10 + static_cast<uint64_t>(trimmed[i] - '0');
        // Dividing back exposes a wrapped product. The limit 2^63 is one above INT64_MAX so that
        // the lowest int64_t can be read; a positive number of that size is turned down below. On
        // failure the caller's value stays untouched.
        if (next / 10 != magnitude || next > (1ull << 63))
            return false;
        magnitude = next;
    }
    bool negative = trimmed[0] == '-';
    if (!negative && magnitude > static_cast<uint64_t>(INT64_MAX))
        return false;
    value = negative ? static_cast<int64_t>(0 - magnitude) : static_cast<int64_t>(magnitude);
    return true;
}

std::string BoolToText(bool value)
{
    return value ? "TRUE" : "FALSE";
}

int64_t Min64(int64_t a, int64_t b)
{
    return a < b ? a : b;
}

int64_t Max64(int64_t a, int64_t b)
{
    return a > b ? a : b;
}

int64_t EnsureRange64(int64_t value, int64_t minimum, int64_t maximum)
{
    return Min64(Max64(value, minimum), maximum);
}

std::string ScrambleString(const std::string& text, bool scramble)
{
    const bool isScrambled = text.size() > kScrambleMarkerLength &&
                             text.compare(0, kScrambleMarkerLength, kScrambleMarker) == 0;
    // Text already in the wanted state comes back as it is, so a second call changes nothing.
    if (isScrambled == scramble)
        return text;
    if (!scramble) {
        unsigned char key = static_cast<unsigned char>(text[kScrambleMarkerLength]);
        return XorWithKey(text.substr(kScrambleMarkerLength + 1), key);
    }
    std::uniform_int_distribution<int> pick(0, kScrambleKeyCount - 1);
    const unsigned char key = static_cast<unsigned char>(kScrambleKeyFirst + pick(RandomEngine()));
    // The layout is marker, key letter, then the masked bytes, 13 characters more than the text.
    // The key travels along, so unscrambling needs nothing else.
    return std::string(kScrambleMarker) + static_cast<char>(key) + XorWithKey(text, key);
}

StubDateTime LocalNow()
{
    SYSTEMTIME now;
    GetLocalTime(&now);
    return {now.wYear, now.wMonth, now.wDay, now.wHour, now.wMinute, now.wSecond};
}

std::string DateText(const StubDateTime& when)
{
    // The empty first item shifts the names so that month 1 is JAN; a month outside 1 to 12 leaves
    // the middle empty.
    static const char months[] = "||JAN|FEB|MAR|APR|MAY|JUN|JUL|AUG|SEP|OCT|NOV|DEC|";
    char year[16];
    std::snprintf(year, sizeof year, "%04d", when.year);
    return TwoDigits(when.day) + "-" + GetListItem(months, when.month, "") + "-" + year;
}

std::string DateTimeText(const StubDateTime& when)
{
    return DateText(when) + "  " + TimeText(when);
}

std::string ShortDateTimeText(const StubDateTime& when)
{
    std::string sep = DateSeparator();
    // The year shrinks to two digits, so 1905 and 2005 both show 05.
    return TwoDigits(when.day) + sep + TwoDigits(when.month) + sep + TwoDigits(when.year % 100) + " " +
           TimeText(when);
}
