#pragma once
// An owned VARIANT for the simulated drivers: answers they build, arguments they coerce, and the
// text form the journal writes ("VT_R8:0.016666666666666666").
#include <windows.h>
#include <oleauto.h>

#include <string>
#include <vector>

class SimVariant {
public:
    SimVariant() { VariantInit(&m_value); }
    ~SimVariant() { VariantClear(&m_value); }
    SimVariant(SimVariant&& other) noexcept;
    SimVariant& operator=(SimVariant&& other) noexcept;
    SimVariant(const SimVariant&) = delete;
    SimVariant& operator=(const SimVariant&) = delete;

    static SimVariant Bool(bool value);
    // VT_BOOL with any raw value, for drivers that answer 1 instead of VARIANT_TRUE.
    static SimVariant RawBool(short raw);
    static SimVariant Short(short value);
    static SimVariant Long(long value);
    static SimVariant Double(double value);
    static SimVariant Date(double value);
    static SimVariant Text(const std::string& ansi);
    static SimVariant TextArray(const std::vector<std::string>& ansi);
    static SimVariant LongArray(const std::vector<long>& values);
    static SimVariant DoubleArray(const std::vector<double>& values);
    // Takes ownership of the array.
    static SimVariant Array(SAFEARRAY* array, VARTYPE elementType);

    // This becomes `source` changed to `type` (the way .NET drivers take their arguments).
    HRESULT CoerceFrom(const VARIANT& source, VARTYPE type);
    // Hands the value to a caller's VARIANT (which must be empty or cleared by us first).
    void MoveTo(VARIANT* target);

    const VARIANT& Get() const { return m_value; }
    VARIANT* Put() { VariantClear(&m_value); return &m_value; }

    // Readers of a value already coerced to its member's type.
    bool AsBool() const { return m_value.boolVal != VARIANT_FALSE; }
    long AsLong() const { return m_value.lVal; }
    short AsShort() const { return m_value.iVal; }
    double AsDouble() const { return m_value.dblVal; }
    std::string AsText() const;

    static std::string Describe(const VARIANT& value);
    static std::string TypeName(VARTYPE type);
    // Accepts "VT_I4" or a number ("3"); VT_ILLEGAL when neither.
    static VARTYPE ParseType(const std::string& text);
    static std::string ToAnsi(BSTR text);
    // A plain zero-terminated string (GetIDsOfNames gets those, not BSTRs).
    static std::string TextToAnsi(const wchar_t* text);
    static BSTR ToBstr(const std::string& ansi);

private:
    VARIANT m_value;
};
