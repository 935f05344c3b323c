/*
 * Packs the arguments of the mount's methods into typed variants and hands them to the shared
 * Invoke, which leaves any failure in the owner's error text.
 */
#include "COMAccessor.h"

#include "ComBstr.h"

COMAccessor::COMAccessor(std::vector<COMAccessorBase*>& table, const char* name)
    : COMAccessorBase(table, name, LOCALE_SYSTEM_DEFAULT)
{
}

void COMAccessor::CallWithCoordinates(double rightAscension, double declination)
{
    VARIANTARG arguments[2] = {Argument(VT_R8), Argument(VT_R8)};
    arguments[0].dblVal = rightAscension;
    arguments[1].dblVal = declination;
    Invoke(DISPATCH_METHOD, arguments, 2, nullptr);
}

void COMAccessor::CallWithAxisRate(BYTE axis, double degreesPerSecond)
{
    // Each tag must match the union member filled below, because the receiver reads the member
    // that vt names; a new argument type needs both changed together.
    VARIANTARG arguments[2] = {Argument(VT_UI1), Argument(VT_R8)};
    arguments[0].bVal = axis;
    arguments[1].dblVal = degreesPerSecond;
    Invoke(DISPATCH_METHOD, arguments, 2, nullptr);
}

void COMAccessor::CallWithCommand(const std::string& command)
{
    ComBstr text(command);  // alive until Invoke returns
    VARIANTARG arguments[2] = {Argument(VT_BSTR), Argument(VT_I2)};
    arguments[0].bstrVal = text.Get();
    arguments[1].iVal = 1;
    Invoke(DISPATCH_METHOD, arguments, 2, nullptr);
}
