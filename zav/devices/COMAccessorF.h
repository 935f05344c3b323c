#pragma once
// One named member of a focuser driver, reached through IDispatch by its name (late binding).
//
// An accessor is unbound until Bind looks up its DISPID on the owner's driver (locale 0x800, as every
// call of this class). Every typed operation then goes: no owner or no driver object -> the failure
// value, the error text untouched; no DISPID -> " No ID for <name>" appended, the failure value; else
// Invoke (LOCALE_SYSTEM_DEFAULT, IID_NULL) and the owner's SetHResult, so a failure appends the
// system message and a success empties the error text. A value read is changed to the type the
// operation expects (drivers answer enums as integers of other widths); when it cannot be, the
// failure value.
#include "ComVariant.h"

#include <windows.h>
#include <oaidl.h>

#include <string>
#include <vector>

class ASCOMFocuser;

class COMAccessorF {
public:
    // Appends itself to `table`, its wrapper's list of accessors in construction order.
    COMAccessorF(std::vector<COMAccessorF*>& table, const char* name);
    virtual ~COMAccessorF() = default;
    COMAccessorF(const COMAccessorF&) = delete;
    COMAccessorF& operator=(const COMAccessorF&) = delete;

    void Bind(ASCOMFocuser& owner);
    // Binds every accessor of that wrapper, in construction order.
    static void BindAll(ASCOMFocuser& owner);

    const std::string& GetMemberName() const { return m_Name; }
    DISPID GetDispId() const { return m_DispId; }

    bool GetBool();  // true only for VARIANT_TRUE
    double GetDouble();
    long GetLong();
    void PutBool(bool value);
    void Call();
    void CallWithLong(long value);

private:
    bool Invoke(WORD flags, const VARIANTARG* arguments, UINT count, VARIANT* result);
    bool Read(ComVariant& value, VARTYPE type);

    std::string m_Name;
    DISPID m_DispId = DISPID_UNKNOWN;
    ASCOMFocuser* m_pOwner = nullptr;
};
