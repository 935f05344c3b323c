#pragma once
// An ANSI text (code page 1252, the bytes the program shows and stores) with the operations of the
// framework string the program was written against. Positions are 0-based byte indexes; out-of-range
// positions are clamped as that string clamps them, never undefined.
//
// Passing a CString through "..." is not allowed (the compiler checks Format's arguments): pass
// `text.GetString()` or `(LPCSTR)text` for a %s.
#include "WindowsFirst.h"
#include <oleauto.h>

#include <cstdarg>
#include <string>

class CString {
public:
    CString() = default;
    CString(const char* text) : m_text(text ? text : "") {}
    CString(const char* text, int length) : m_text(text ? text : "", text && length > 0 ? length : 0) {}
    CString(const unsigned char* text) : CString(reinterpret_cast<const char*>(text)) {}
    explicit CString(char ch, int repeat = 1) : m_text(repeat > 0 ? repeat : 0, ch) {}
    CString(const std::string& text) : m_text(text) {}
    // Converts wide text (COM strings, UTF-16 files) to the ANSI code page.
    explicit CString(const wchar_t* text);
    CString(const wchar_t* text, int length);

    int GetLength() const { return static_cast<int>(m_text.size()); }
    bool IsEmpty() const { return m_text.empty(); }
    void Empty() { m_text.clear(); }
    const char* GetString() const { return m_text.c_str(); }
    operator const char*() const { return m_text.c_str(); }
    const std::string& Str() const { return m_text; }

    // Access by index; an index outside 0..GetLength()-1 raises the invalid-argument error.
    char GetAt(int index) const;
    void SetAt(int index, char ch);
    char operator[](int index) const { return GetAt(index); }

    CString& operator=(const char* text);
    CString& operator=(char ch);
    CString& operator+=(const CString& text) { m_text += text.m_text; return *this; }
    CString& operator+=(const char* text) { if (text) m_text += text; return *this; }
    CString& operator+=(char ch) { m_text += ch; return *this; }
    void Append(const char* text, int length) { if (text && length > 0) m_text.append(text, length); }
    void AppendChar(char ch) { m_text += ch; }

    friend CString operator+(const CString& a, const CString& b) { return CString(a.m_text + b.m_text); }
    friend CString operator+(const CString& a, const char* b) { CString r(a); r += b; return r; }
    friend CString operator+(const char* a, const CString& b) { CString r(a); r += b; return r; }
    friend CString operator+(const CString& a, char b) { CString r(a); r += b; return r; }
    friend CString operator+(char a, const CString& b) { CString r(a); r += b; return r; }

    // Byte-wise comparison (<0, 0, >0), as strcmp; the NoCase form folds letters of code page 1252.
    int Compare(const char* text) const;
    int CompareNoCase(const char* text) const;
    friend bool operator==(const CString& a, const CString& b) { return a.m_text == b.m_text; }
    friend bool operator==(const CString& a, const char* b) { return a.Compare(b) == 0; }
    friend bool operator!=(const CString& a, const CString& b) { return !(a == b); }
    friend bool operator!=(const CString& a, const char* b) { return !(a == b); }
    friend bool operator==(const char* a, const CString& b) { return b == a; }
    friend bool operator!=(const char* a, const CString& b) { return !(b == a); }
    friend bool operator<(const CString& a, const CString& b) { return a.m_text < b.m_text; }
    friend bool operator>(const CString& a, const CString& b) { return b.m_text < a.m_text; }

    // Parts of the text; `first` and `count` are clamped to the text.
    CString Mid(int first) const;
    CString Mid(int first, int count) const;
    CString Left(int count) const;
    CString Right(int count) const;
    // The leading run of characters that are (or are not) in `set`.
    CString SpanIncluding(const char* set) const;
    CString SpanExcluding(const char* set) const;

    // Searches; -1 when not found. A start outside the text finds nothing.
    int Find(char ch, int start = 0) const;
    int Find(const char* text, int start = 0) const;
    int ReverseFind(char ch) const;
    int FindOneOf(const char* set) const;

    CString& MakeUpper();
    CString& MakeLower();
    CString& MakeReverse();
    // Replacements return how many were made; an empty `from` replaces nothing.
    int Replace(char from, char to);
    int Replace(const char* from, const char* to);
    int Remove(char ch);
    // Insertion clamps the index to the text; both return the new length.
    int Insert(int index, char ch);
    int Insert(int index, const char* text);
    int Delete(int index, int count = 1);

    // Without an argument: spaces, tabs, CR, LF, VT and FF.
    CString& Trim();
    CString& Trim(char ch);
    CString& Trim(const char* set);
    CString& TrimLeft();
    CString& TrimLeft(char ch);
    CString& TrimLeft(const char* set);
    CString& TrimRight();
    CString& TrimRight(char ch);
    CString& TrimRight(const char* set);

    void Format(const char* format, ...) __attribute__((format(printf, 2, 3)));
    void AppendFormat(const char* format, ...) __attribute__((format(printf, 2, 3)));
    void FormatV(const char* format, va_list args);
    void AppendFormatV(const char* format, va_list args);

    // The next token after `start` separated by any character of `delimiters` (leading delimiters
    // skipped). When none is left, returns an empty text and sets `start` to -1.
    CString Tokenize(const char* delimiters, int& start) const;

    // A writable buffer of at least `minLength` bytes plus the terminating zero; ReleaseBuffer(-1)
    // takes the length up to the first zero byte.
    char* GetBuffer(int minLength = 0);
    char* GetBufferSetLength(int length);
    void ReleaseBuffer(int newLength = -1);

    // Loads a string resource of the running program; false (and empty) when there is none.
    BOOL LoadString(UINT id);
    // A new COM string with this text (caller frees it with SysFreeString).
    BSTR AllocSysString() const;

private:
    std::string m_text;
};
