/*
 * Reads a filter wheel's list properties: both public reads hand their converter to one shared
 * routine, which fetches the VARIANT and turns a failed call into null.
 */
#include "COMAccessorW.h"

#include "DispatchCall.h"

COMAccessorW::COMAccessorW(std::vector<COMAccessorBase*>& table, const char* name)
    : COMAccessorBase(table, name, LOCALE_SYSTEM_DEFAULT)
{
}

// Can be defined here because only the two reads below instantiate it.
template <typename List>
std::unique_ptr<List> COMAccessorW::ReadList(std::unique_ptr<List> (*convert)(const VARIANT&))
{
    try {
        ComVariant value;
        if (!Invoke(DISPATCH_PROPERTYGET, nullptr, 0, value.Receive()))
            return nullptr;
        return convert(value.Get());
    } catch (...) {
        return nullptr;
    }
}

std::unique_ptr<std::vector<std::string>> COMAccessorW::GetStringArray()
{
    return ReadList(&DispatchCall::ToStringList);
}

std::unique_ptr<std::vector<long>> COMAccessorW::GetLongArray()
{
    return ReadList(&DispatchCall::ToLongList);
}
