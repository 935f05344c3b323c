/*
 * Wraps the shared typed operations so that a C++ exception raised during a call ends here: the
 * owner gets an error text and the caller the operation's failure value. Reads go through Guarded
 * and calls without a result through GuardedCall, which builds on it.
 */
#include "COMAccessorC.h"

#include "ASCOMDriver.h"

COMAccessorC::COMAccessorC(std::vector<COMAccessorBase*>& table, const char* name)
    : COMAccessorBase(table, name, LOCALE_USER_DEFAULT)
{
}

template <typename Result, typename Body>
Result COMAccessorC::Guarded(Result failure, Body body)
{
    // Result is deduced from the failure value, which is why callers write 0L or a cast to short:
    // the type must fit what the body returns.
    try {
        return body();
    } catch (...) {
        // An accessor that was never bound has no owner to take the text.
        if (GetOwner())
            GetOwner()->AppendErrorText("Exception");
        return failure;
    }
}

template <typename Body>
void COMAccessorC::GuardedCall(Body body)
{
    // Guarded needs a value to return, so a dummy bool stands in and is dropped.
    Guarded(false, [&] {
        body();
        return true;
    });
}

bool COMAccessorC::GetBool()
{
    return Guarded(false, [&] { return COMAccessorBase::GetBool(); });
}

std::string COMAccessorC::GetString()
{
    return Guarded(std::string(), [&] { return COMAccessorBase::GetString(); });
}

double COMAccessorC::GetDouble()
{
    return Guarded(0.0, [&] { return COMAccessorBase::GetDouble(); });
}

long COMAccessorC::GetLong()
{
    return Guarded(0L, [&] { return COMAccessorBase::GetLong(); });
}

int COMAccessorC::GetInt()
{
    // Needs no guard of its own, since GetLong already has one.
    return static_cast<int>(GetLong());
}

short COMAccessorC::GetShort()
{
    return Guarded(static_cast<short>(0), [&] { return COMAccessorBase::GetShort(); });
}

SafeArrayPtr COMAccessorC::GetArray()
{
    return Guarded(SafeArrayPtr(), [&] {
        ComVariant value;
        // Only an array of 32-bit integers is accepted, with no conversion; other types give an
        // empty pointer.
        if (!Invoke(DISPATCH_PROPERTYGET, nullptr, 0, value.Receive()) || value.Get().vt != (VT_ARRAY | VT_I4))
            return SafeArrayPtr();
        // Detaching hands the array over to the smart pointer, so the variant does not free it on
        // leaving the scope.
        return SafeArrayPtr(value.DetachArray());
    });
}

void COMAccessorC::PutBool(bool value)
{
    GuardedCall([&] { COMAccessorBase::PutBool(value); });
}

void COMAccessorC::PutShort(short value)
{
    GuardedCall([&] { COMAccessorBase::PutShort(value); });
}

void COMAccessorC::PutLong(long value)
{
    GuardedCall([&] { COMAccessorBase::PutLong(value); });
}

void COMAccessorC::PutDouble(double value)
{
    GuardedCall([&] { COMAccessorBase::PutDouble(value); });
}

void COMAccessorC::Call()
{
    GuardedCall([&] { COMAccessorBase::Call(); });
}

void COMAccessorC::CallStartExposure(double seconds, bool light)
{
    VARIANTARG arguments[2] = {Argument(VT_R8), Argument(VT_BOOL)};
    arguments[0].dblVal = seconds;
    arguments[1].boolVal = light ? 1 : 0;
    // The lambda captures the local arguments by reference, which holds because it runs before
    // this method returns.
    GuardedCall([&] { Invoke(DISPATCH_METHOD, arguments, 2, nullptr); });
}
