#pragma once
// One named member of a telescope mount driver, reached through IDispatch by its name (late binding).
// Every call goes with LOCALE_SYSTEM_DEFAULT (0x800), the binding too.
#include "COMAccessorBase.h"

#include <windows.h>

#include <string>
#include <vector>

class COMAccessor : public COMAccessorBase {
public:
    // Appends itself to `table`, its wrapper's list of accessors in construction order.
    COMAccessor(std::vector<COMAccessorBase*>& table, const char* name);

    using COMAccessorBase::GetBool;
    using COMAccessorBase::GetString;
    using COMAccessorBase::GetDouble;
    using COMAccessorBase::PutBool;
    using COMAccessorBase::Call;
    // Right ascension in hours, declination in degrees.
    void CallWithCoordinates(double rightAscension, double declination);
    // Axis 0 (right ascension) or 1 (declination) as a byte, the rate in degrees per second.
    void CallWithAxisRate(BYTE axis, double degreesPerSecond);
    // The command as a BSTR and the raw flag as VT_I2 1.
    void CallWithCommand(const std::string& command);
};
