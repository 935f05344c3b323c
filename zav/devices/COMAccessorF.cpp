/*
 * Sends a focuser driver one 32-bit integer as the only argument of a late-bound method call.
 */
#include "COMAccessorF.h"

COMAccessorF::COMAccessorF(std::vector<COMAccessorBase*>& table, const char* name)
    : COMAccessorBase(table, name, LOCALE_SYSTEM_DEFAULT)
{
}

void COMAccessorF::CallWithLong(long value)
{
    VARIANTARG argument = Argument(VT_I4);
    argument.lVal = value;
    Invoke(DISPATCH_METHOD, &argument, 1, nullptr);
}
