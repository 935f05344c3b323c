#pragma once
// One named member of a filter wheel driver, reached through IDispatch by its name (late binding).
//
// An accessor is unbound until Bind looks up its DISPID on the owner's driver (locale 0x800, as every
// call of this class). Every typed operation then goes: no owner or no driver object -> the failure
// value, the error text untouched; no DISPID -> " No ID for <name>" appended, the failure value; else
// Invoke (LOCALE_SYSTEM_DEFAULT, IID_NULL) and the owner's SetHResult, so a failure appends the
// system message and a success empties the error text. A value read is changed to the type the
// operation expects (drivers answer enums as integers of other widths); when it cannot be, the
// failure value. The two list reads return null
// when anything is thrown inside.
#include "ComVariant.h"

#include <windows.h>
#include <oaidl.h>

#include <memory>
#include <string>
#include <vector>

class ASCOMWheel;

class COMAccessorW {
public:
    // Appends itself to `table`, its wrapper's list of accessors in construction order.
    COMAccessorW(std::vector<COMAccessorW*>& table, const char* name);
    virtual ~COMAccessorW() = default;
    COMAccessorW(const COMAccessorW&) = delete;
    COMAccessorW& operator=(const COMAccessorW&) = delete;

    void Bind(ASCOMWheel& owner);
    // Binds every accessor of that wrapper, in construction order.
    static void BindAll(ASCOMWheel& owner);

    const std::string& GetMemberName() const { return m_Name; }
    DISPID GetDispId() const { return m_DispId; }

    bool GetBool();  // true only for VARIANT_TRUE
    std::string GetString();
    short GetShort();
    // A new list of the driver's strings (a one-dimensional array), or null.
    std::unique_ptr<std::vector<std::string>> GetStringArray();
    // A new list of the driver's 32-bit integers (a one-dimensional array), or null.
    std::unique_ptr<std::vector<long>> GetLongArray();
    void PutBool(bool value);
    void PutShort(short value);
    void Call();

private:
    bool Invoke(WORD flags, const VARIANTARG* arguments, UINT count, VARIANT* result);
    bool Read(ComVariant& value, VARTYPE type);

    std::string m_Name;
    DISPID m_DispId = DISPID_UNKNOWN;
    ASCOMWheel* m_pOwner = nullptr;
};
