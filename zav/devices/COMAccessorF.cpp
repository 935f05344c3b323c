#include "COMAccessorF.h"

#include "ASCOMFocuser.h"
#include "DispatchCall.h"

static const LCID kLocale = LOCALE_SYSTEM_DEFAULT;

COMAccessorF::COMAccessorF(std::vector<COMAccessorF*>& table, const char* name) : m_Name(name)
{
    table.push_back(this);
}

void COMAccessorF::Bind(ASCOMFocuser& owner)
{
    m_pOwner = &owner;
    const HRESULT result = DispatchCall::IdOfName(owner.GetDispatch(), m_Name, kLocale, m_DispId);
    owner.SetHResult(result);
}

void COMAccessorF::BindAll(ASCOMFocuser& owner)
{
    for (COMAccessorF* accessor : owner.GetAccessors())
        accessor->Bind(owner);
}

bool COMAccessorF::Invoke(WORD flags, const VARIANTARG* arguments, UINT count, VARIANT* result)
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

bool COMAccessorF::Read(ComVariant& value, VARTYPE type)
{
    return Invoke(DISPATCH_PROPERTYGET, nullptr, 0, value.Receive()) && value.ChangeTo(type);
}

bool COMAccessorF::GetBool()
{
    ComVariant value;
    return Read(value, VT_BOOL) && value.Get().boolVal == VARIANT_TRUE;
}

double COMAccessorF::GetDouble()
{
    ComVariant value;
    return Read(value, VT_R8) ? value.Get().dblVal : 0.0;
}

long COMAccessorF::GetLong()
{
    ComVariant value;
    return Read(value, VT_I4) ? static_cast<long>(value.Get().lVal) : 0L;
}

void COMAccessorF::PutBool(bool value)
{
    VARIANTARG argument;
    VariantInit(&argument);
    argument.vt = VT_BOOL;
    argument.boolVal = value ? VARIANT_TRUE : VARIANT_FALSE;
    Invoke(DISPATCH_PROPERTYPUT, &argument, 1, nullptr);
}

void COMAccessorF::Call()
{
    Invoke(DISPATCH_METHOD, nullptr, 0, nullptr);
}

void COMAccessorF::CallWithLong(long value)
{
    VARIANTARG argument;
    VariantInit(&argument);
    argument.vt = VT_I4;
    argument.lVal = value;
    Invoke(DISPATCH_METHOD, &argument, 1, nullptr);
}
