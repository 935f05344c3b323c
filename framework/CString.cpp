/*
 * Keeps the text in one std::string and works on it byte by byte, with int positions and -1
 * outside, size_t and npos inside. Many overloads funnel into one worker: the Trim forms into the
 * set versions of TrimLeft and TrimRight, Left into Mid, and the formatting calls into
 * AppendFormatV. A null text argument counts as empty or as nothing to do. Code that writes
 * through GetBuffer must call ReleaseBuffer before it relies on the length again.
 */
#include "CString.h"

#include "CException.h"

#include <cstdio>
#include <cstring>
#include <vector>

namespace {
const char* const kWhitespace = " \t\r\n\v\f";

// Letter case in code page 1252, independent of the C library's locale: ASCII plus the accented
// letters of the upper half (0xC0-0xDE <-> 0xE0-0xFE except the multiplication and division signs),
// and the few pairs that code page 1252 keeps in 0x80-0x9F.
unsigned char ToLower1252(unsigned char c)
{
    if (c >= 'A' && c <= 'Z')
        return c + 32;
    if (c >= 0xC0 && c <= 0xDE && c != 0xD7)
        return c + 32;
    switch (c) {
    case 0x8A: return 0x9A;
    case 0x8C: return 0x9C;
    case 0x8E: return 0x9E;
    case 0x9F: return 0xFF;
    default: return c;
    }
}

unsigned char ToUpper1252(unsigned char c)
{
    if (c >= 'a' && c <= 'z')
        return c - 32;
    // 0xFF is outside the range because its capital is 0x9F, not 0xDF. 0xDF has no capital in this
    // code page and stays as it is.
    if (c >= 0xE0 && c <= 0xFE && c != 0xF7)
        return c - 32;
    switch (c) {
    case 0x9A: return 0x8A;
    case 0x9C: return 0x8C;
    case 0x9E: return 0x8E;
    case 0xFF: return 0x9F;
    default: return c;
    }
}

// Converts in two passes, the first only to learn the byte count. A length of -1 means the text
// ends at its zero, and the count then includes that zero: "abc" gives 4 bytes and is cut back to
// 3. Zero is handled before the call because the API treats it as an error.
std::string WideToAnsi(const wchar_t* text, int length)
{
    if (!text || length == 0)
        return {};
    int bytes = WideCharToMultiByte(CP_ACP, 0, text, length, nullptr, 0, nullptr, nullptr);
    if (bytes <= 0)
        return {};
    std::string result(bytes, '\0');
    WideCharToMultiByte(CP_ACP, 0, text, length, result.data(), bytes, nullptr, nullptr);
    if (length < 0)
        result.resize(bytes - 1);  // the converted terminating zero
    return result;
}
}  // namespace

CString::CString(const wchar_t* text) : m_text(WideToAnsi(text, -1)) {}

// A negative length becomes 0, since -1 would send WideToAnsi looking for a terminating zero that
// the caller has not promised.
CString::CString(const wchar_t* text, int length) : m_text(WideToAnsi(text, length > 0 ? length : 0)) {}

char CString::GetAt(int index) const
{
    if (index < 0 || index >= GetLength())
        AfxThrowInvalidArgException();
    return m_text[index];
}

void CString::SetAt(int index, char ch)
{
    if (index < 0 || index >= GetLength())
        AfxThrowInvalidArgException();
    m_text[index] = ch;
}

CString& CString::operator=(const char* text)
{
    m_text = text ? text : "";
    return *this;
}

CString& CString::operator=(char ch)
{
    m_text.assign(1, ch);
    return *this;
}

int CString::Compare(const char* text) const
{
    // Stops at the first zero byte, unlike the operators between two CStrings, which compare the
    // whole length.
    return strcmp(m_text.c_str(), text ? text : "");
}

int CString::CompareNoCase(const char* text) const
{
    const unsigned char* a = reinterpret_cast<const unsigned char*>(m_text.c_str());
    const unsigned char* b = reinterpret_cast<const unsigned char*>(text ? text : "");
    for (;; ++a, ++b) {
        int difference = ToLower1252(*a) - ToLower1252(*b);
        // No other byte folds to zero, so if one text ends first the difference is not 0 and the
        // loop stops there; testing *a alone is enough for texts of equal length.
        if (difference != 0 || *a == 0)
            return difference;
    }
}

CString CString::Mid(int first) const
{
    return Mid(first, GetLength());
}

CString CString::Mid(int first, int count) const
{
    // Moving a negative `first` to 0 does not shorten `count`: Mid(-2, 3) of "abcdef" gives "abc".
    if (first < 0)
        first = 0;
    if (count < 0 || first >= GetLength())
        return CString();
    // Compares by subtraction because first + count could overflow an int for a very large count.
    if (count > GetLength() - first)
        count = GetLength() - first;
    return CString(m_text.substr(first, count));
}

CString CString::Left(int count) const
{
    return Mid(0, count);
}

CString CString::Right(int count) const
{
    if (count <= 0)
        return CString();
    if (count >= GetLength())
        return *this;
    return CString(m_text.substr(GetLength() - count));
}

CString CString::SpanIncluding(const char* set) const
{
    return Left(static_cast<int>(strspn(m_text.c_str(), set ? set : "")));
}

CString CString::SpanExcluding(const char* set) const
{
    // An empty set excludes nothing and so gives the text up to its first zero byte; SpanIncluding
    // gives an empty text for it.
    return Left(static_cast<int>(strcspn(m_text.c_str(), set ? set : "")));
}

int CString::Find(char ch, int start) const
{
    if (start < 0 || start >= GetLength())
        return -1;
    size_t at = m_text.find(ch, start);
    return at == std::string::npos ? -1 : static_cast<int>(at);
}

int CString::Find(const char* text, int start) const
{
    // Unlike the search for a character, a start equal to the length is allowed: an empty text is
    // found there, so Find("", 3) in "abc" gives 3.
    if (!text || start < 0 || start > GetLength())
        return -1;
    size_t at = m_text.find(text, start);
    return at == std::string::npos ? -1 : static_cast<int>(at);
}

int CString::ReverseFind(char ch) const
{
    size_t at = m_text.rfind(ch);
    return at == std::string::npos ? -1 : static_cast<int>(at);
}

int CString::FindOneOf(const char* set) const
{
    if (!set || !*set)
        return -1;
    size_t at = m_text.find_first_of(set);
    return at == std::string::npos ? -1 : static_cast<int>(at);
}

CString& CString::MakeUpper()
{
    for (char& c : m_text)
        c = static_cast<char>(ToUpper1252(static_cast<unsigned char>(c)));
    return *this;
}

CString& CString::MakeLower()
{
    for (char& c : m_text)
        c = static_cast<char>(ToLower1252(static_cast<unsigned char>(c)));
    return *this;
}

CString& CString::MakeReverse()
{
    m_text.assign(m_text.rbegin(), m_text.rend());
    return *this;
}

int CString::Replace(char from, char to)
{
    int count = 0;
    for (char& c : m_text) {
        if (c == from) {
            c = to;
            ++count;
        }
    }
    return count;
}

int CString::Replace(const char* from, const char* to)
{
    if (!from || !*from)
        return 0;
    const size_t fromLength = strlen(from);
    const std::string replacement = to ? to : "";
    std::string result;
    int count = 0;
    size_t at = 0;
    // The search goes on behind each match in the unchanged text, so replacements are not searched
    // again: "a" to "aa" turns "aba" into "aabaa" and returns 2. As the result is built apart,
    // `from` and `to` may point into this string.
    for (size_t next; (next = m_text.find(from, at)) != std::string::npos; at = next + fromLength) {
        result.append(m_text, at, next - at);
        result += replacement;
        ++count;
    }
    result.append(m_text, at, std::string::npos);
    m_text.swap(result);
    return count;
}

int CString::Remove(char ch)
{
    const size_t before = m_text.size();
    std::erase(m_text, ch);
    return static_cast<int>(before - m_text.size());
}

int CString::Insert(int index, char ch)
{
    return Insert(index, std::string(1, ch).c_str());
}

int CString::Insert(int index, const char* text)
{
    if (index < 0)
        index = 0;
    if (index > GetLength())
        index = GetLength();
    m_text.insert(index, text ? text : "");
    return GetLength();
}

int CString::Delete(int index, int count)
{
    if (index < 0)
        index = 0;
    // erase cuts a count that runs past the end. Delete(-1, 2) on "abcd" starts at 0 and leaves
    // "cd".
    if (count > 0 && index < GetLength())
        m_text.erase(index, count);
    return GetLength();
}

CString& CString::Trim()
{
    return Trim(kWhitespace);
}

CString& CString::Trim(char ch)
{
    return TrimRight(ch).TrimLeft(ch);
}

CString& CString::Trim(const char* set)
{
    // Cutting the right end first leaves fewer bytes to move when the left end is erased.
    return TrimRight(set).TrimLeft(set);
}

CString& CString::TrimLeft()
{
    return TrimLeft(kWhitespace);
}

CString& CString::TrimLeft(char ch)
{
    const char set[2] = {ch, '\0'};
    return TrimLeft(set);
}

CString& CString::TrimLeft(const char* set)
{
    size_t first = m_text.find_first_not_of(set ? set : "");
    // npos means that nothing outside the set was found, so the whole text goes. An empty set
    // gives position 0 for a non-empty text, and nothing is erased.
    m_text.erase(0, first == std::string::npos ? m_text.size() : first);
    return *this;
}

CString& CString::TrimRight()
{
    return TrimRight(kWhitespace);
}

CString& CString::TrimRight(char ch)
{
    const char set[2] = {ch, '\0'};
    return TrimRight(set);
}

CString& CString::TrimRight(const char* set)
{
    size_t last = m_text.find_last_not_of(set ? set : "");
    // For "ab  " the last kept position is 1, so erasing starts at 2.
    m_text.erase(last == std::string::npos ? 0 : last + 1);
    return *this;
}

void CString::Format(const char* format, ...)
{
    va_list args;
    va_start(args, format);
    FormatV(format, args);
    va_end(args);
}

void CString::AppendFormat(const char* format, ...)
{
    va_list args;
    va_start(args, format);
    AppendFormatV(format, args);
    va_end(args);
}

void CString::FormatV(const char* format, va_list args)
{
    // The text is cleared before the arguments are read, so none of them may point into this
    // string.
    m_text.clear();
    AppendFormatV(format, args);
}

void CString::AppendFormatV(const char* format, va_list args)
{
    if (!format)
        return;
    // The measuring pass uses up its argument list, hence the copy; `args` is left for the real
    // pass. The buffer has one byte more for the terminating zero, which is not appended. An error
    // or an empty result leaves the text as it was.
    va_list measure;
    va_copy(measure, args);
    int length = vsnprintf(nullptr, 0, format, measure);
    va_end(measure);
    if (length <= 0)
        return;
    std::vector<char> buffer(length + 1);
    vsnprintf(buffer.data(), buffer.size(), format, args);
    m_text.append(buffer.data(), length);
}

// With "," as delimiter, "a,,b" gives "a" and start 2, then "b" and start 4, then an empty text
// and -1. Runs of delimiters count as one, so a found token is never empty. Callers should stop on
// a start of -1, which comes one call after the last token.
CString CString::Tokenize(const char* delimiters, int& start) const
{
    if (start < 0 || start >= GetLength()) {
        start = -1;
        return CString();
    }
    const std::string set = delimiters ? delimiters : "";
    size_t first = m_text.find_first_not_of(set, start);
    if (first == std::string::npos) {
        start = -1;
        return CString();
    }
    size_t end = m_text.find_first_of(set, first);
    if (end == std::string::npos)
        end = m_text.size();
    start = static_cast<int>(end < m_text.size() ? end + 1 : end);
    return CString(m_text.substr(first, end - first));
}

char* CString::GetBuffer(int minLength)
{
    // The added bytes are zero, so ReleaseBuffer(-1) finds the end of whatever was written. Until
    // then GetLength counts the padding too.
    if (minLength > GetLength())
        m_text.resize(minLength);
    return m_text.data();
}

char* CString::GetBufferSetLength(int length)
{
    m_text.resize(length > 0 ? length : 0);
    return m_text.data();
}

void CString::ReleaseBuffer(int newLength)
{
    if (newLength < 0)
        newLength = static_cast<int>(strlen(m_text.c_str()));
    // Only shortens: a length beyond the current one is ignored, as those bytes were not part of
    // the buffer.
    if (newLength < GetLength())
        m_text.resize(newLength);
}

BOOL CString::LoadString(UINT id)
{
    // String tables hold at most 4097 characters an entry, so one fixed buffer is enough.
    std::vector<char> buffer(4100);
    int length = ::LoadStringA(GetModuleHandleA(nullptr), id, buffer.data(), static_cast<int>(buffer.size()));
    m_text.assign(buffer.data(), length > 0 ? length : 0);
    return length > 0;
}

BSTR CString::AllocSysString() const
{
    // The count can be smaller than the byte length on a multi-byte code page, so it is asked for
    // first. SysAllocStringLen adds the terminating zero itself. An empty text gives an empty
    // BSTR; null means that the allocation failed.
    int chars = MultiByteToWideChar(CP_ACP, 0, m_text.data(), GetLength(), nullptr, 0);
    BSTR result = SysAllocStringLen(nullptr, chars);
    if (result && chars > 0)
        MultiByteToWideChar(CP_ACP, 0, m_text.data(), GetLength(), result, chars);
    return result;
}
