#include "COMAccessorW.h"

#include "ASCOMWheel.h"
#include "ComBstr.h"
#include "DispatchCall.h"

static const LCID kLocale = LOCALE_SYSTEM_DEFAULT;

COMAccessorW::COMAccessorW(std::vector<COMAccessorW*>& table, const char* name) : m_Name(name)
{
    table.push_back(this);
}

void COMAccessorW::Bind(ASCOMWheel& owner)
{
    m_pOwner = &owner;
    const HRESULT result = DispatchCall::IdOfName(owner.GetDispatch(), m_Name, kLocale, m_DispId);
    owner.SetHResult(result);
}

void COMAccessorW::BindAll(ASCOMWheel& owner)
{
    for (COMAccessorW* accessor : owner.GetAccessors())
        accessor->Bind(owner);
}

bool COMAccessorW::Invoke(WORD flags, const VARIANTARG* arguments, UINT count, VARIANT* result)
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

bool COMAccessorW::Read(ComVariant& value, VARTYPE type)
{
    return Invoke(DISPATCH_PROPERTYGET, nullptr, 0, value.Receive()) && value.ChangeTo(type);
}

bool COMAccessorW::GetBool()
{
    ComVariant value;
    return Read(value, VT_BOOL) && value.Get().boolVal == VARIANT_TRUE;
}

std::string COMAccessorW::GetString()
{
    ComVariant value;
    return Read(value, VT_BSTR) ? ComBstr::ToAnsi(value.Get().bstrVal) : std::string();
}

short COMAccessorW::GetShort()
{
    ComVariant value;
    return Read(value, VT_I2) ? value.Get().iVal : static_cast<short>(0);
}

std::unique_ptr<std::vector<std::string>> COMAccessorW::GetStringArray()
{
    try {
        ComVariant value;
        if (!Invoke(DISPATCH_PROPERTYGET, nullptr, 0, value.Receive()))
            return nullptr;
        return DispatchCall::ToStringList(value.Get());
    } catch (...) {
        return nullptr;
    }
}

std::unique_ptr<std::vector<long>> COMAccessorW::GetLongArray()
{
    try {
        ComVariant value;
        if (!Invoke(DISPATCH_PROPERTYGET, nullptr, 0, value.Receive()))
            return nullptr;
        return DispatchCall::ToLongList(value.Get());
    } catch (...) {
        return nullptr;
    }
}

void COMAccessorW::PutBool(bool value)
{
    VARIANTARG argument;
    VariantInit(&argument);
    argument.vt = VT_BOOL;
    argument.boolVal = value ? VARIANT_TRUE : VARIANT_FALSE;
    Invoke(DISPATCH_PROPERTYPUT, &argument, 1, nullptr);
}

void COMAccessorW::PutShort(short value)
{
    VARIANTARG argument;
    VariantInit(&argument);
    argument.vt = VT_I2;
    argument.iVal = value;
    Invoke(DISPATCH_PROPERTYPUT, &argument, 1, nullptr);
}

void COMAccessorW::Call()
{
    Invoke(DISPATCH_METHOD, nullptr, 0, nullptr);
}
