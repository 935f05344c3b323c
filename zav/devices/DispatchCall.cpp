/*
 * Carries calls to automation objects and turns what they return into C++ types. A caller creates
 * an object from its ProgID, looks up a member's id by name and passes that id to the invocation,
 * which fills a VARIANT. Array results then go through one shared template that checks the shape,
 * reads element by element and converts each one. Failures come back as an HRESULT or a null list,
 * and an HRESULT can be turned into text for a message. No state is kept between calls.
 */
#include "DispatchCall.h"

#include "CDriverCall.h"
#include "ComBstr.h"

HRESULT DispatchCall::IdOfName(IDispatch* object, const std::string& name, LCID locale, DISPID& id)
{
    id = DISPID_UNKNOWN;
    if (!object)
        return E_POINTER;
    // GetIDsOfNames takes non-const string pointers, so the name needs a writable wide copy that
    // outlives the call.
    std::wstring wideName = Wide(name);
    LPOLESTR names[1] = {wideName.data()};
    CDriverCall call;
    const HRESULT result = object->GetIDsOfNames(IID_NULL, names, 1, locale, &id);
    // A driver that fails without writing the id must not leave a stale one behind.
    if (FAILED(result))
        id = DISPID_UNKNOWN;
    return result;
}

HRESULT DispatchCall::Invoke(IDispatch* object, DISPID id, LCID locale, WORD flags, const VARIANTARG* arguments,
                             UINT count, VARIANT* result)
{
    // For arguments a, b, c the driver receives c, b, a. These are shallow copies: strings and
    // arrays inside them still belong to the caller and are not freed here.
    std::vector<VARIANTARG> lastFirst(count);
    for (UINT index = 0; index < count; ++index)
        lastFirst[count - 1 - index] = arguments[index];
    DISPID namedPut = DISPID_PROPERTYPUT;
    DISPPARAMS params{};
    params.rgvarg = count ? lastFirst.data() : nullptr;
    params.cArgs = count;
    // The comparison is exact, so flags combined with other bits pass no named argument. The
    // single name applies to the first entry of the reversed list, which is the last argument
    // given.
    if (flags == DISPATCH_PROPERTYPUT) {
        params.rgdispidNamedArgs = &namedPut;
        params.cNamedArgs = 1;
    }
    CDriverCall call;
    return object->Invoke(id, IID_NULL, locale, flags, &params, result, nullptr, nullptr);
}

HRESULT DispatchCall::CreateFromProgId(const std::string& progId, DWORD firstContext, ComPtr<IDispatch>& object)
{
    CDriverCall call;
    // The previous object is released before the lookup, so an unknown ProgID leaves the pointer
    // empty rather than holding the old driver.
    object.Reset();
    CLSID clsid;
    HRESULT result = CLSIDFromProgID(Wide(progId).c_str(), &clsid);
    if (FAILED(result))
        return result;
    result = CoCreateInstance(clsid, nullptr, firstContext, IID_IDispatch, reinterpret_cast<void**>(object.Receive()));
    if (FAILED(result))
        result = CoCreateInstance(clsid, nullptr, CLSCTX_INPROC_SERVER, IID_IDispatch,
                                  reinterpret_cast<void**>(object.Receive()));
    return result;
}

void DispatchCall::AppendSystemMessage(std::string& text, HRESULT result)
{
    // No FORMAT_MESSAGE_IGNORE_INSERTS and no arguments: a message with inserts yields no text.
    char* buffer = nullptr;
    const DWORD length = FormatMessageA(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM, nullptr,
                                        static_cast<DWORD>(result), MAKELANGID(LANG_NEUTRAL, SUBLANG_DEFAULT),
                                        reinterpret_cast<LPSTR>(&buffer), 0, nullptr);
    std::string message = buffer && length ? std::string(buffer, length) : std::string();
    if (buffer)
        LocalFree(buffer);
    // System messages usually end in a carriage return and line feed. The unsigned cast keeps
    // accented characters, which are negative as plain char, from being cut as if they were
    // blanks.
    while (!message.empty() && static_cast<unsigned char>(message.back()) <= 32)
        message.pop_back();
    text += message.empty() ? std::string(" NEED ERROR MESSAGE HEX VALUE") : " " + message;
}

// Bounds of a one-dimensional array; false for anything else.
static bool VectorBounds(SAFEARRAY* array, LONG& lower, LONG& count)
{
    LONG upper = 0;
    if (!array || SafeArrayGetDim(array) != 1 || FAILED(SafeArrayGetLBound(array, 1, &lower)) ||
        FAILED(SafeArrayGetUBound(array, 1, &upper)))
        return false;
    // Both bounds are inclusive: 0 to 4 gives 5 elements. An empty array has its upper bound one
    // below the lower, such as 0 and -1, and gives 0.
    count = upper >= lower ? upper - lower + 1 : 0;
    return true;
}

// One element changed to `type`, whether the array holds that type or variants.
static bool Element(SAFEARRAY* array, VARTYPE elementType, LONG index, VARTYPE type, ComVariant& element)
{
    VARIANT* target = element.Receive();
    if (elementType == VT_VARIANT)
        return SUCCEEDED(SafeArrayGetElement(array, &index, target)) && element.ChangeTo(type);
    if (elementType != type)
        return false;
    // Only VT_BSTR and VT_I4 get here, so the element is written to the matching union member. The
    // type must be set for the variant to free a string later.
    target->vt = type;
    // SafeArrayGetElement copies a BSTR element, so the variant owns what it holds.
    return SUCCEEDED(SafeArrayGetElement(array, &index, type == VT_BSTR ? static_cast<void*>(&target->bstrVal)
                                                                         : static_cast<void*>(&target->lVal)));
}

template <typename Item, typename Convert>
static std::unique_ptr<std::vector<Item>> ToList(const VARIANT& value, VARTYPE type, Convert convert)
{
    // Removing the array bit leaves the element type: VT_ARRAY | VT_VARIANT becomes VT_VARIANT.
    // Values by reference are refused because parray is not the member they use.
    const VARTYPE elementType = value.vt & ~VT_ARRAY;
    if (!(value.vt & VT_ARRAY) || (value.vt & VT_BYREF) || (elementType != type && elementType != VT_VARIANT))
        return nullptr;
    LONG lower = 0;
    LONG count = 0;
    if (!VectorBounds(value.parray, lower, count))
        return nullptr;
    auto list = std::make_unique<std::vector<Item>>();
    list->reserve(count);
    for (LONG index = lower; index < lower + count; ++index) {
        ComVariant element;
        // One unreadable element rejects the whole list. Skipping it would shift the later
        // entries, and callers match them by position.
        if (!Element(value.parray, elementType, index, type, element))
            return nullptr;
        list->push_back(convert(element.Get()));
    }
    return list;
}

std::unique_ptr<std::vector<std::string>> DispatchCall::ToStringList(const VARIANT& value)
{
    return ToList<std::string>(value, VT_BSTR, [](const VARIANT& element) { return ComBstr::ToAnsi(element.bstrVal); });
}

std::unique_ptr<std::vector<long>> DispatchCall::ToLongList(const VARIANT& value)
{
    return ToList<long>(value, VT_I4, [](const VARIANT& element) { return static_cast<long>(element.lVal); });
}

std::wstring DispatchCall::Wide(const std::string& ansi)
{
    const int length = MultiByteToWideChar(CP_ACP, 0, ansi.data(), static_cast<int>(ansi.size()), nullptr, 0);
    std::wstring wide(length, L'\0');
    MultiByteToWideChar(CP_ACP, 0, ansi.data(), static_cast<int>(ansi.size()), wide.data(), length);
    return wide;
}
