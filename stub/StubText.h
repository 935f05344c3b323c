#pragma once
// The stub's byte-string conventions: delimited lists (the first character is the delimiter and the list
// ends with it), key=value lists, the <P>/<T> markup, and small text helpers. Texts are ANSI bytes;
// positions are 1-based (0 means "not found"), as every caller of these helpers counts them.
#include <windows.h>

#include <cstdint>
#include <string>

// <commdlg.h> maps ReplaceText to its find-and-replace dialog; the stub's text routine takes the name.
#undef ReplaceText

// Lists.
std::string GetListItem(const std::string& list, int index, const std::string& fallback);
int ListCount(const std::string& list);
void SetListItem(std::string& list, int index, const std::string& value);
std::string GetListValue(const std::string& list, const std::string& key, const std::string& missing,
                         const std::string& empty);

// Texts.
std::string Trim(const std::string& text);
std::string UpperCase(const std::string& text);
std::string TextBefore(const std::string& text, const std::string& separator, const std::string& fallback);
std::string TextAfter(const std::string& text, const std::string& separator);
std::string ReplaceChar(std::string text, char oldChar, char newChar);
std::string ReplaceText(const std::string& text, const std::string& oldText, const std::string& newText,
                        bool ignoreCase);
std::string ConvertMarkup(const std::string& text);
std::string Unquote(const std::string& text);
std::string StripEnclosing(const std::string& text, char ch, bool force, bool once);
std::string ReverseString(const std::string& text);
int LastPos(const std::string& sub, const std::string& text);
bool EndsWithText(const std::string& affix, const std::string& text, bool ignoreCase);
bool StartsWithText(const std::string& affix, const std::string& text, bool ignoreCase);
bool SameTextTrim(const std::string& a, const std::string& b);
int PosIgnoreCase(const std::string& sub, const std::string& text);
int PosFrom(const std::string& sub, const std::string& text, int start);
int PosFromIgnoreCase(const std::string& sub, const std::string& text, int start);
std::string PadLeft(const std::string& text, int width, char ch);
std::string ZeroPad(int64_t number, int width);
std::string RandomNumberText(int64_t high, int64_t low);
int64_t StrToInt64Base(const std::string& text, int base);
int64_t HexToInt64(const std::string& text);
// Decimal text as a number; false when the text is not one (empty, stray characters, overflow).
bool TryParseInt64(const std::string& text, int64_t& value);
std::string BoolToText(bool value);
int64_t Min64(int64_t a, int64_t b);
int64_t Max64(int64_t a, int64_t b);
int64_t EnsureRange64(int64_t value, int64_t minimum, int64_t maximum);

// The scrambled form is "Scrambled=01" + one key character + the bytes XORed with ScrambleMask.
// The package builder in tools/package uses the same routine, so both sides always agree.
std::string ScrambleString(const std::string& text, bool scramble);

// Dates and times of the local clock ("05-MAR-2009", "05-MAR-2009  13:45:30", "05/03/09 13:45:30").
struct StubDateTime {
    int year, month, day, hour, minute, second;
};
StubDateTime LocalNow();
std::string DateText(const StubDateTime& when);
std::string DateTimeText(const StubDateTime& when);
std::string ShortDateTimeText(const StubDateTime& when);
