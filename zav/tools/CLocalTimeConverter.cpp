/*
 * Converts between 64-bit time values and local calendar fields through the Windows C runtime.
 */
#include "CLocalTimeConverter.h"

bool CLocalTimeConverter::ToLocal(std::int64_t t, std::tm& local) const
{
    __time64_t value = t;
    return _localtime64_s(&local, &value) == 0;
}

std::int64_t CLocalTimeConverter::FromLocal(const std::tm& local) const
{
    // _mktime64 normalises the fields it is given, so it works on a copy.
    std::tm copy = local;
    return _mktime64(&copy);
}

const CLocalTimeConverter& CLocalTimeConverter::CLibrary()
{
    static const CLocalTimeConverter converter;
    return converter;
}
