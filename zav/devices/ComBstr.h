#pragma once
// An owned BSTR made from ANSI text (code page 1252), kept alive for as long as a call needs it.
#include <windows.h>
#include <oleauto.h>

#include <string>

class ComBstr {
public:
    explicit ComBstr(const std::string& ansi);
    ~ComBstr() { SysFreeString(m_text); }
    ComBstr(const ComBstr&) = delete;
    ComBstr& operator=(const ComBstr&) = delete;

    BSTR Get() const { return m_text; }
    // A BSTR (null counts as empty) in the ANSI code page.
    static std::string ToAnsi(BSTR text);

private:
    BSTR m_text;
};
