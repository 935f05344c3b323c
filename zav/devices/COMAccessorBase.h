#pragma once
// One named member of an ASCOM driver, reached through IDispatch by its name (late binding): what
// the four accessor classes share. Each class calls with its own locale and publishes the typed
// operations its drivers have.
//
// An accessor is unbound until Bind looks up its DISPID on the owner's driver. Every typed operation
// then goes: no owner or no driver object -> the failure value, the error text untouched; no DISPID
// -> " No ID for <name>" appended, the failure value; else Invoke (the class's locale, IID_NULL) and
// the owner's SetHResult, so a failure appends the system message and a success empties the error
// text. A value read is changed to the type the operation expects (drivers answer enums as integers
// of other widths); when it cannot be, the failure value.
#include "ComVariant.h"

#include <windows.h>
#include <oaidl.h>

#include <string>
#include <vector>

class ASCOMDriver;

class COMAccessorBase {
public:
    virtual ~COMAccessorBase() = default;
    COMAccessorBase(const COMAccessorBase&) = delete;
    COMAccessorBase& operator=(const COMAccessorBase&) = delete;

    void Bind(ASCOMDriver& owner);
    // Binds every accessor of that wrapper, in construction order.
    static void BindAll(ASCOMDriver& owner);

    const std::string& GetMemberName() const { return m_Name; }
    DISPID GetDispId() const { return m_DispId; }

protected:
    // Appends itself to `table`, its wrapper's list of accessors in construction order.
    COMAccessorBase(std::vector<COMAccessorBase*>& table, const char* name, LCID locale);

    bool GetBool();  // true only for VARIANT_TRUE
    std::string GetString();
    double GetDouble();
    long GetLong();
    short GetShort();
    void PutBool(bool value);
    void PutShort(short value);
    void PutLong(long value);
    void PutDouble(double value);
    void Call();

    bool Invoke(WORD flags, const VARIANTARG* arguments, UINT count, VARIANT* result);
    bool Read(ComVariant& value, VARTYPE type);
    // An empty argument of that type, for the caller to fill in its value.
    static VARIANTARG Argument(VARTYPE type);
    ASCOMDriver* GetOwner() const { return m_pOwner; }

private:
    void Put(VARIANTARG value);

    std::string m_Name;
    const LCID m_Locale;
    DISPID m_DispId = DISPID_UNKNOWN;
    ASCOMDriver* m_pOwner = nullptr;
};
