#pragma once
// One named member of a camera driver, reached through IDispatch by its name (late binding).
//
// An accessor is unbound until Bind looks up its DISPID on the owner's driver (locale 0x400, the
// camera's). Every typed operation then goes: no owner or no driver object -> the failure value, the
// error text untouched; no DISPID -> " No ID for <name>" appended, the failure value; else Invoke
// (locale LOCALE_USER_DEFAULT, IID_NULL) and the owner's SetHResult, so a failure appends the system
// message and a success empties the error text. A value read is changed to the type the operation
// expects (drivers answer enums as integers of other widths); when it cannot be, the failure value.
// Anything thrown inside adds "Exception" to the owner's error text.
#include "ComVariant.h"

#include <windows.h>
#include <oaidl.h>

#include <string>
#include <vector>

class ASCOMCamera;

class COMAccessorC {
public:
    // Appends itself to `table`, its wrapper's list of accessors in construction order.
    COMAccessorC(std::vector<COMAccessorC*>& table, const char* name);
    virtual ~COMAccessorC() = default;
    COMAccessorC(const COMAccessorC&) = delete;
    COMAccessorC& operator=(const COMAccessorC&) = delete;

    void Bind(ASCOMCamera& owner);
    // Binds every accessor of that wrapper, in construction order.
    static void BindAll(ASCOMCamera& owner);

    const std::string& GetMemberName() const { return m_Name; }
    DISPID GetDispId() const { return m_DispId; }

    bool GetBool();  // true only for VARIANT_TRUE
    std::string GetString();
    double GetDouble();
    long GetLong();
    int GetInt();
    short GetShort();
    // The driver's VT_ARRAY | VT_I4 itself, for the caller to read and destroy; null on failure.
    SafeArrayPtr GetArray();
    void PutBool(bool value);
    void PutShort(short value);
    void PutLong(long value);
    void PutDouble(double value);
    void Call();
    // The light flag goes as VT_BOOL with the value 1 or 0 (not VARIANT_TRUE): drivers take any
    // non-zero value as true.
    void CallStartExposure(double seconds, bool light);

private:
    bool Invoke(WORD flags, const VARIANTARG* arguments, UINT count, VARIANT* result);
    bool Read(ComVariant& value, VARTYPE type);
    void Put(VARIANTARG value);
    template <typename Result, typename Body>
    Result Guarded(Result failure, Body body);

    std::string m_Name;
    DISPID m_DispId = DISPID_UNKNOWN;
    ASCOMCamera* m_pOwner = nullptr;
};
