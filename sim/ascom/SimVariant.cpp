/*
 * Wraps one VARIANT so that strings and arrays in it are released exactly once. The factories set
 * the type tag and the matching union field together, and the readers trust that tag to have been
 * settled beforehand by a factory or CoerceFrom. Ownership moves by copying the raw struct and
 * resetting the source with VariantInit, never by clearing it. The text helpers convert between
 * BSTR and the ANSI code page, and Describe builds on TypeName to give the journal a value's type
 * and content.
 */
#include "SimVariant.h"

#include <charconv>
#include <cstdlib>

SimVariant::SimVariant(SimVariant&& other) noexcept
{
    m_value = other.m_value;
    // Resets the source without freeing anything; both destructors would otherwise release the
    // same string or array.
    VariantInit(&other.m_value);
}

SimVariant& SimVariant::operator=(SimVariant&& other) noexcept
{
    // Without this test a self-assignment would clear the value and then copy the empty remains.
    if (this != &other) {
        VariantClear(&m_value);
        m_value = other.m_value;
        VariantInit(&other.m_value);
    }
    return *this;
}

SimVariant SimVariant::Bool(bool value)
{
    // VARIANT_TRUE is -1, so Describe gives "VT_BOOL:-1" here and "VT_BOOL:1" for RawBool(1),
    // though AsBool reads both as true.
    return RawBool(value ? VARIANT_TRUE : VARIANT_FALSE);
}

SimVariant SimVariant::RawBool(short raw)
{
    SimVariant result;
    result.m_value.vt = VT_BOOL;
    result.m_value.boolVal = raw;
    return result;
}

SimVariant SimVariant::Short(short value)
{
    SimVariant result;
    result.m_value.vt = VT_I2;
    result.m_value.iVal = value;
    return result;
}

SimVariant SimVariant::Long(long value)
{
    SimVariant result;
    result.m_value.vt = VT_I4;
    result.m_value.lVal = value;
    return result;
}

SimVariant SimVariant::Double(double value)
{
    SimVariant result;
    result.m_value.vt = VT_R8;
    result.m_value.dblVal = value;
    return result;
}

SimVariant SimVariant::Date(double value)
{
    SimVariant result;
    result.m_value.vt = VT_DATE;
    result.m_value.date = value;
    return result;
}

SimVariant SimVariant::Text(const std::string& ansi)
{
    SimVariant result;
    result.m_value.vt = VT_BSTR;
    result.m_value.bstrVal = ToBstr(ansi);
    return result;
}

// A vector of `Number`s, whose element type in a safe array is `type`.
template <typename Number>
static SimVariant NumberArray(const std::vector<Number>& values, VARTYPE type)
{
    SAFEARRAY* array = SafeArrayCreateVector(type, 0, static_cast<ULONG>(values.size()));
    // The element is handed over by address and read as `type`, so `Number` must have that type's
    // size, as long has for VT_I4 on Windows. If the allocation failed the loop is skipped and the
    // result is an empty variant.
    for (LONG index = 0; array && index < static_cast<LONG>(values.size()); ++index) {
        Number element = values[index];
        SafeArrayPutElement(array, &index, &element);
    }
    return SimVariant::Array(array, type);
}

SimVariant SimVariant::TextArray(const std::vector<std::string>& ansi)
{
    SAFEARRAY* array = SafeArrayCreateVector(VT_BSTR, 0, static_cast<ULONG>(ansi.size()));
    for (LONG index = 0; array && index < static_cast<LONG>(ansi.size()); ++index) {
        BSTR element = ToBstr(ansi[index]);
        // For VT_BSTR the call takes the string pointer itself, not its address as for numbers.
        SafeArrayPutElement(array, &index, element);  // copies the string
        SysFreeString(element);
    }
    return Array(array, VT_BSTR);
}

SimVariant SimVariant::LongArray(const std::vector<long>& values)
{
    return NumberArray(values, VT_I4);
}

SimVariant SimVariant::DoubleArray(const std::vector<double>& values)
{
    return NumberArray(values, VT_R8);
}

SimVariant SimVariant::Array(SAFEARRAY* array, VARTYPE elementType)
{
    SimVariant result;
    // Once stored, the array is destroyed by the VariantClear in the destructor. A null array
    // leaves the result VT_EMPTY, so no array tag ever comes with a null pointer from here.
    if (array) {
        result.m_value.vt = VT_ARRAY | elementType;
        result.m_value.parray = array;
    }
    return result;
}

// Put() clears this object before the conversion reads `source`, so `source` must not be this
// object's own value.
HRESULT SimVariant::CoerceFrom(const VARIANT& source, VARTYPE type)
{
    // VariantChangeType takes its source non-const but only reads it.
    return VariantChangeType(Put(), const_cast<VARIANT*>(&source), 0, type);
}

void SimVariant::MoveTo(VARIANT* target)
{
    *target = m_value;
    // VariantInit, not VariantClear: the target now owns the string or array, and clearing would
    // free it under the caller.
    VariantInit(&m_value);
}

std::string SimVariant::AsText() const
{
    return m_value.vt == VT_BSTR ? ToAnsi(m_value.bstrVal) : std::string();
}

std::string SimVariant::ToAnsi(BSTR text)
{
    // A null BSTR is a valid empty string in COM.
    if (!text)
        return "";
    // The stored length is used instead of searching for a terminator, so zeros inside the text
    // survive. The first conversion call only measures, the second one fills.
    const int wideLength = static_cast<int>(SysStringLen(text));
    const int length = WideCharToMultiByte(CP_ACP, 0, text, wideLength, nullptr, 0, nullptr, nullptr);
    std::string ansi(length, '\0');
    WideCharToMultiByte(CP_ACP, 0, text, wideLength, ansi.data(), length, nullptr, nullptr);
    return ansi;
}

std::string SimVariant::TextToAnsi(const wchar_t* text)
{
    if (!text)
        return "";
    // With length -1 the terminator is converted and counted too: "Name" measures 5, and the last
    // character is dropped below to leave 4.
    const int length = WideCharToMultiByte(CP_ACP, 0, text, -1, nullptr, 0, nullptr, nullptr);
    if (length <= 0)
        return "";
    std::string ansi(length, '\0');
    WideCharToMultiByte(CP_ACP, 0, text, -1, ansi.data(), length, nullptr, nullptr);
    ansi.pop_back();  // the terminator
    return ansi;
}

// The caller owns the result and frees it with SysFreeString or through a VARIANT. An empty input
// gives an empty BSTR; null comes back only when the allocation fails.
BSTR SimVariant::ToBstr(const std::string& ansi)
{
    const int length = MultiByteToWideChar(CP_ACP, 0, ansi.data(), static_cast<int>(ansi.size()), nullptr, 0);
    BSTR text = SysAllocStringLen(nullptr, length);
    if (text)
        MultiByteToWideChar(CP_ACP, 0, ansi.data(), static_cast<int>(ansi.size()), text, length);
    return text;
}

namespace {
struct TypeNameEntry {
    VARTYPE type;
    const char* name;
};
const TypeNameEntry kTypeNames[] = {
    {VT_EMPTY, "VT_EMPTY"}, {VT_NULL, "VT_NULL"},         {VT_I2, "VT_I2"},       {VT_I4, "VT_I4"},
    {VT_R4, "VT_R4"},       {VT_R8, "VT_R8"},             {VT_CY, "VT_CY"},       {VT_DATE, "VT_DATE"},
    {VT_BSTR, "VT_BSTR"},   {VT_DISPATCH, "VT_DISPATCH"}, {VT_ERROR, "VT_ERROR"}, {VT_BOOL, "VT_BOOL"},
    {VT_VARIANT, "VT_VARIANT"}, {VT_UNKNOWN, "VT_UNKNOWN"}, {VT_I1, "VT_I1"},   {VT_UI1, "VT_UI1"},
    {VT_UI2, "VT_UI2"},     {VT_UI4, "VT_UI4"},           {VT_I8, "VT_I8"},       {VT_UI8, "VT_UI8"},
    {VT_INT, "VT_INT"},     {VT_UINT, "VT_UINT"},
};
}  // namespace

std::string SimVariant::TypeName(VARTYPE type)
{
    std::string prefix;
    if (type & VT_BYREF)
        prefix += "VT_BYREF|";
    if (type & VT_ARRAY)
        prefix += "VT_ARRAY|";
    // The flags are masked off to look up the element type: VT_ARRAY with VT_R8 gives
    // "VT_ARRAY|VT_R8". A type outside the table keeps its number, so 14 becomes "VT_14".
    const VARTYPE base = type & VT_TYPEMASK;
    for (const TypeNameEntry& entry : kTypeNames) {
        if (entry.type == base)
            return prefix + entry.name;
    }
    return prefix + "VT_" + std::to_string(base);
}

VARTYPE SimVariant::ParseType(const std::string& text)
{
    for (const TypeNameEntry& entry : kTypeNames) {
        if (lstrcmpiA(entry.name, text.c_str()) == 0)
            return entry.type;
    }
    char* end = nullptr;
    // Base 0 also takes hexadecimal, so "0x2005" names an array of VT_R8, which the table cannot.
    const unsigned long number = std::strtoul(text.c_str(), &end, 0);
    // Empty text also leaves `end` at a terminator, so it needs its own test or it would pass as
    // type 0, VT_EMPTY.
    return !text.empty() && *end == '\0' ? static_cast<VARTYPE>(number) : static_cast<VARTYPE>(VT_ILLEGAL);
}

static std::string NumberText(double value)
{
    // The shortest text that reads back as the same double, so the journal shows what was sent.
    char buffer[64];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    // to_chars writes no terminator; result.ptr marks the end of the text.
    return std::string(buffer, result.ptr);
}

std::string SimVariant::Describe(const VARIANT& value)
{
    const std::string type = TypeName(value.vt);
    // Here the union holds a pointer, not a plain value, so only the type is reported.
    if (value.vt & (VT_ARRAY | VT_BYREF))
        return type;
    switch (value.vt) {
    case VT_I2: return type + ":" + std::to_string(value.iVal);
    case VT_I4: return type + ":" + std::to_string(value.lVal);
    case VT_INT: return type + ":" + std::to_string(value.intVal);
    case VT_UI1: return type + ":" + std::to_string(value.bVal);
    case VT_I1: return type + ":" + std::to_string(value.cVal);
    case VT_UI2: return type + ":" + std::to_string(value.uiVal);
    case VT_UI4: return type + ":" + std::to_string(value.ulVal);
    case VT_BOOL: return type + ":" + std::to_string(value.boolVal);
    // The float is widened first, so 0.1f shows as 0.10000000149011612, the value it really holds.
    case VT_R4: return type + ":" + NumberText(value.fltVal);
    case VT_R8: return type + ":" + NumberText(value.dblVal);
    case VT_DATE: return type + ":" + NumberText(value.date);
    case VT_ERROR: return type + ":" + std::to_string(value.scode);
    case VT_BSTR: return type + ":\"" + ToAnsi(value.bstrVal) + "\"";
    default: return type;
    }
}
