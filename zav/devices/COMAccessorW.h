#pragma once
// One named member of a filter wheel driver, reached through IDispatch by its name (late binding).
// Every call goes with LOCALE_SYSTEM_DEFAULT (0x800), the binding too. The two list reads return
// null when anything is thrown inside.
#include "COMAccessorBase.h"

#include <memory>
#include <string>
#include <vector>

class COMAccessorW : public COMAccessorBase {
public:
    // Appends itself to `table`, its wrapper's list of accessors in construction order.
    COMAccessorW(std::vector<COMAccessorBase*>& table, const char* name);

    using COMAccessorBase::GetBool;
    using COMAccessorBase::GetString;
    using COMAccessorBase::GetShort;
    // A new list of the driver's strings (a one-dimensional array), or null.
    std::unique_ptr<std::vector<std::string>> GetStringArray();
    // A new list of the driver's 32-bit integers (a one-dimensional array), or null.
    std::unique_ptr<std::vector<long>> GetLongArray();
    using COMAccessorBase::PutBool;
    using COMAccessorBase::PutShort;
    using COMAccessorBase::Call;

private:
    // Reads the member and converts the value to a list; null on failure.
    template <typename List>
    std::unique_ptr<List> ReadList(std::unique_ptr<List> (*convert)(const VARIANT&));
};
