#pragma once
// FITS header cards: 80 characters each, keyword in columns 1-8. Formatting follows the common FITS
// library's conventions so that our files read like the ones astronomers' tools write: logicals and
// numbers right-justified to column 30, strings from column 11 quoted, padded to 8 characters inside
// the quotes and to column 30 outside, doubles with up to 15 significant digits and a decimal point,
// and " / comment" after the value, cut at column 80.
//
// Card text is printable ASCII only (the standard allows nothing else); other bytes in a string value
// become "?".
#include <string>

namespace FitsCards {
constexpr size_t kCardLength = 80;
constexpr size_t kBlockLength = 2880;
// The longest string value a card holds, a quote counting twice (it is written doubled).
constexpr size_t kMaxStringLength = 68;

std::string Logical(const char* keyword, bool value, const char* comment);
std::string Integer(const char* keyword, long long value, const char* comment);
std::string Double(const char* keyword, double value, const char* comment);
std::string String(const char* keyword, const std::string& value, const char* comment);
// "COMMENT " and the text, as it stands.
std::string Comment(const std::string& text);
std::string End();

// The double as the value field shows it: "%.15G", with "." added to an integral value.
std::string DoubleValue(double value);
// True when the text had bytes outside printable ASCII (they are replaced by "?").
bool MakePrintable(std::string& text);

// One card taken apart. `value` is the value text: a string's characters without quotes (doubled
// quotes undone, trailing blanks dropped), otherwise the trimmed text before any " /". Cards without
// "= " in columns 9-10 (COMMENT, HISTORY, blank) have no value.
struct Parsed {
    std::string keyword;
    std::string value;
    std::string comment;
    bool hasValue = false;
    bool isString = false;
};
Parsed Parse(const char* card);
}  // namespace FitsCards
