#pragma once
// One named member of a camera driver, reached through IDispatch by its name (late binding). Every
// call goes with LOCALE_USER_DEFAULT (0x400), the binding too. Anything thrown inside an operation
// adds "Exception" to the owner's error text and the operation gives its failure value.
#include "COMAccessorBase.h"

#include <string>
#include <vector>

class COMAccessorC : public COMAccessorBase {
public:
    // Appends itself to `table`, its wrapper's list of accessors in construction order.
    COMAccessorC(std::vector<COMAccessorBase*>& table, const char* name);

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
    template <typename Result, typename Body>
    Result Guarded(Result failure, Body body);
    // The operations that give no value, under the same guard.
    template <typename Body>
    void GuardedCall(Body body);
};
