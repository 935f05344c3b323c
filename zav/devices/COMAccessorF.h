#pragma once
// One named member of a focuser driver, reached through IDispatch by its name (late binding). Every
// call goes with LOCALE_SYSTEM_DEFAULT (0x800), the binding too.
#include "COMAccessorBase.h"

#include <vector>

class COMAccessorF : public COMAccessorBase {
public:
    // Appends itself to `table`, its wrapper's list of accessors in construction order.
    COMAccessorF(std::vector<COMAccessorBase*>& table, const char* name);

    using COMAccessorBase::GetBool;
    using COMAccessorBase::GetDouble;
    using COMAccessorBase::GetLong;
    using COMAccessorBase::PutBool;
    using COMAccessorBase::Call;
    void CallWithLong(long value);
};
