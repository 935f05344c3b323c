/*
 * Carries out late-bound calls for the accessor classes. Construction registers the accessor in
 * its wrapper's table, Bind stores the owner and the member's DISPID, and from then on reads,
 * writes and method calls all pass through Invoke. Invoke records each outcome at the owner, so
 * the error text reflects the latest calls and must be taken before further ones.
 */
#include "COMAccessorBase.h"

#include "ASCOMDriver.h"
#include "ComBstr.h"
#include "DispatchCall.h"

COMAccessorBase::COMAccessorBase(std::vector<COMAccessorBase*>& table, const char* name, LCID locale)
    : m_Name(name), m_Locale(locale)
{
    // The table keeps a bare pointer, so the accessor must stay at its address for as long as the
    // table is used.
    table.push_back(this);
}

void COMAccessorBase::Bind(ASCOMDriver& owner)
{
    m_pOwner = &owner;
    const HRESULT result = DispatchCall::IdOfName(owner.GetDispatch(), m_Name, m_Locale, m_DispId);
    owner.SetHResult(result);
}

void COMAccessorBase::BindAll(ASCOMDriver& owner)
{
    for (COMAccessorBase* accessor : owner.GetAccessors())
        accessor->Bind(owner);
}

bool COMAccessorBase::Invoke(WORD flags, const VARIANTARG* arguments, UINT count, VARIANT* result)
{
    if (!m_pOwner || !m_pOwner->GetDispatch())
        return false;
    // Covers an accessor whose lookup found nothing, as DISPID_UNKNOWN is -1.
    if (m_DispId < 0) {
        m_pOwner->AppendError("No ID for " + m_Name);
        return false;
    }
    const HRESULT outcome =
        DispatchCall::Invoke(m_pOwner->GetDispatch(), m_DispId, m_Locale, flags, arguments, count, result);
    m_pOwner->SetHResult(outcome);
    return SUCCEEDED(outcome);
}

bool COMAccessorBase::Read(ComVariant& value, VARTYPE type)
{
    // The conversion is tried only after a successful call; callers may touch the typed union
    // member only when this returns true.
    return Invoke(DISPATCH_PROPERTYGET, nullptr, 0, value.Receive()) && value.ChangeTo(type);
}

VARIANTARG COMAccessorBase::Argument(VARTYPE type)
{
    VARIANTARG argument;
    VariantInit(&argument);
    argument.vt = type;
    return argument;
}

void COMAccessorBase::Put(VARIANTARG value)
{
    Invoke(DISPATCH_PROPERTYPUT, &value, 1, nullptr);
}

bool COMAccessorBase::GetBool()
{
    ComVariant value;
    // Compares with VARIANT_TRUE, which is -1, so a VT_BOOL holding a raw 1 reads as false.
    return Read(value, VT_BOOL) && value.Get().boolVal == VARIANT_TRUE;
}

std::string COMAccessorBase::GetString()
{
    ComVariant value;
    // The text is copied into a std::string before the variant goes out of scope.
    return Read(value, VT_BSTR) ? ComBstr::ToAnsi(value.Get().bstrVal) : std::string();
}

double COMAccessorBase::GetDouble()
{
    ComVariant value;
    return Read(value, VT_R8) ? value.Get().dblVal : 0.0;
}

long COMAccessorBase::GetLong()
{
    ComVariant value;
    return Read(value, VT_I4) ? static_cast<long>(value.Get().lVal) : 0L;
}

short COMAccessorBase::GetShort()
{
    ComVariant value;
    return Read(value, VT_I2) ? value.Get().iVal : static_cast<short>(0);
}

void COMAccessorBase::PutBool(bool value)
{
    VARIANTARG argument = Argument(VT_BOOL);
    argument.boolVal = value ? VARIANT_TRUE : VARIANT_FALSE;
    Put(argument);
}

void COMAccessorBase::PutShort(short value)
{
    VARIANTARG argument = Argument(VT_I2);
    argument.iVal = value;
    Put(argument);
}

void COMAccessorBase::PutLong(long value)
{
    VARIANTARG argument = Argument(VT_I4);
    argument.lVal = value;
    Put(argument);
}

void COMAccessorBase::PutDouble(double value)
{
    VARIANTARG argument = Argument(VT_R8);
    argument.dblVal = value;
    Put(argument);
}

void COMAccessorBase::Call()
{
    Invoke(DISPATCH_METHOD, nullptr, 0, nullptr);
}
