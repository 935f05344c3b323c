#include "COMAccessorC.h"

#include "ASCOMCamera.h"
#include "ComBstr.h"
#include "DispatchCall.h"

static const LCID kLocale = LOCALE_USER_DEFAULT;

COMAccessorC::COMAccessorC(std::vector<COMAccessorC*>& table, const char* name) : m_Name(name)
{
    table.push_back(this);
}

void COMAccessorC::Bind(ASCOMCamera& owner)
{
    m_pOwner = &owner;
    const HRESULT result = DispatchCall::IdOfName(owner.GetDispatch(), m_Name, kLocale, m_DispId);
    owner.SetHResult(result);
}

void COMAccessorC::BindAll(ASCOMCamera& owner)
{
    for (COMAccessorC* accessor : owner.GetAccessors())
        accessor->Bind(owner);
}

template <typename Result, typename Body>
Result COMAccessorC::Guarded(Result failure, Body body)
{
    try {
        return body();
    } catch (...) {
        if (m_pOwner)
            m_pOwner->AppendErrorText("Exception");
        return failure;
    }
}

bool COMAccessorC::Invoke(WORD flags, const VARIANTARG* arguments, UINT count, VARIANT* result)
{
    if (!m_pOwner || !m_pOwner->GetDispatch())
        return false;
    if (m_DispId < 0) {
        m_pOwner->AppendError("No ID for " + m_Name);
        return false;
    }
    const HRESULT outcome =
        DispatchCall::Invoke(m_pOwner->GetDispatch(), m_DispId, kLocale, flags, arguments, count, result);
    m_pOwner->SetHResult(outcome);
    return SUCCEEDED(outcome);
}

bool COMAccessorC::Read(ComVariant& value, VARTYPE type)
{
    return Invoke(DISPATCH_PROPERTYGET, nullptr, 0, value.Receive()) && value.ChangeTo(type);
}

void COMAccessorC::Put(VARIANTARG value)
{
    Guarded(false, [&] { return Invoke(DISPATCH_PROPERTYPUT, &value, 1, nullptr); });
}

bool COMAccessorC::GetBool()
{
    return Guarded(false, [&] {
        ComVariant value;
        return Read(value, VT_BOOL) && value.Get().boolVal == VARIANT_TRUE;
    });
}

std::string COMAccessorC::GetString()
{
    return Guarded(std::string(), [&] {
        ComVariant value;
        return Read(value, VT_BSTR) ? ComBstr::ToAnsi(value.Get().bstrVal) : std::string();
    });
}

double COMAccessorC::GetDouble()
{
    return Guarded(0.0, [&] {
        ComVariant value;
        return Read(value, VT_R8) ? value.Get().dblVal : 0.0;
    });
}

long COMAccessorC::GetLong()
{
    return Guarded(0L, [&] {
        ComVariant value;
        return Read(value, VT_I4) ? static_cast<long>(value.Get().lVal) : 0L;
    });
}

int COMAccessorC::GetInt()
{
    return static_cast<int>(GetLong());
}

short COMAccessorC::GetShort()
{
    return Guarded(static_cast<short>(0), [&] {
        ComVariant value;
        return Read(value, VT_I2) ? value.Get().iVal : static_cast<short>(0);
    });
}

SafeArrayPtr COMAccessorC::GetArray()
{
    return Guarded(SafeArrayPtr(), [&] {
        ComVariant value;
        if (!Invoke(DISPATCH_PROPERTYGET, nullptr, 0, value.Receive()) || value.Get().vt != (VT_ARRAY | VT_I4))
            return SafeArrayPtr();
        return SafeArrayPtr(value.DetachArray());
    });
}

void COMAccessorC::PutBool(bool value)
{
    VARIANTARG argument;
    VariantInit(&argument);
    argument.vt = VT_BOOL;
    argument.boolVal = value ? VARIANT_TRUE : VARIANT_FALSE;
    Put(argument);
}

void COMAccessorC::PutShort(short value)
{
    VARIANTARG argument;
    VariantInit(&argument);
    argument.vt = VT_I2;
    argument.iVal = value;
    Put(argument);
}

void COMAccessorC::PutLong(long value)
{
    VARIANTARG argument;
    VariantInit(&argument);
    argument.vt = VT_I4;
    argument.lVal = value;
    Put(argument);
}

void COMAccessorC::PutDouble(double value)
{
    VARIANTARG argument;
    VariantInit(&argument);
    argument.vt = VT_R8;
    argument.dblVal = value;
    Put(argument);
}

void COMAccessorC::Call()
{
    Guarded(false, [&] { return Invoke(DISPATCH_METHOD, nullptr, 0, nullptr); });
}

void COMAccessorC::CallStartExposure(double seconds, bool light)
{
    VARIANTARG arguments[2];
    VariantInit(&arguments[0]);
    arguments[0].vt = VT_R8;
    arguments[0].dblVal = seconds;
    VariantInit(&arguments[1]);
    arguments[1].vt = VT_BOOL;
    arguments[1].boolVal = light ? 1 : 0;
    Guarded(false, [&] { return Invoke(DISPATCH_METHOD, arguments, 2, nullptr); });
}
