#pragma once
// The mechanics the four ASCOM wrappers share: name lookup, one Invoke with the arguments in
// signature order, creation by ProgID, the system message of a failed HRESULT, and reading the
// drivers' one-dimensional safe arrays into lists. Every call into a driver holds a CDriverCall while
// it runs.
#include "ComPtr.h"
#include "ComVariant.h"

#include <windows.h>
#include <oaidl.h>

#include <memory>
#include <string>
#include <vector>

class DispatchCall {
public:
    static HRESULT IdOfName(IDispatch* object, const std::string& name, LCID locale, DISPID& id);
    // `arguments` in the order of the member's signature; DISPPARAMS gets them last first. A put
    // passes its one argument named DISPID_PROPERTYPUT. No exception or argument-error output.
    static HRESULT Invoke(IDispatch* object, DISPID id, LCID locale, WORD flags, const VARIANTARG* arguments,
                          UINT count, VARIANT* result);
    // CLSIDFromProgID, then CoCreateInstance for IDispatch in `firstContext` and, when that fails,
    // in-process. The result is the last failure or success.
    static HRESULT CreateFromProgId(const std::string& progId, DWORD firstContext, ComPtr<IDispatch>& object);
    // Appends " " + the system's message for `result` (trailing blanks and line ends cut), or
    // " NEED ERROR MESSAGE HEX VALUE" when the system has no text for it.
    static void AppendSystemMessage(std::string& text, HRESULT result);
    // A one-dimensional array of strings or of 32-bit integers (variant elements are changed to the
    // type); null when the value is no such array.
    static std::unique_ptr<std::vector<std::string>> ToStringList(const VARIANT& value);
    static std::unique_ptr<std::vector<long>> ToLongList(const VARIANT& value);
    static std::wstring Wide(const std::string& ansi);
};
