#include "COMAccessor.h"

#include "ASCOMTelescope.h"
#include "ComBstr.h"
#include "DispatchCall.h"

static const LCID kLocale = LOCALE_SYSTEM_DEFAULT;

COMAccessor::COMAccessor(std::vector<COMAccessor*>& table, const char* name) : m_Name(name)
{
    table.push_back(this);
}

void COMAccessor::Bind(ASCOMTelescope& owner)
{
    m_pOwner = &owner;
    const HRESULT result = DispatchCall::IdOfName(owner.GetDispatch(), m_Name, kLocale, m_DispId);
    owner.SetHResult(result);
}

void COMAccessor::BindAll(ASCOMTelescope& owner)
{
    for (COMAccessor* accessor : owner.GetAccessors())
        accessor->Bind(owner);
}

bool COMAccessor::Invoke(WORD flags, const VARIANTARG* arguments, UINT count, VARIANT* result)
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

bool COMAccessor::Read(ComVariant& value, VARTYPE type)
{
    return Invoke(DISPATCH_PROPERTYGET, nullptr, 0, value.Receive()) && value.ChangeTo(type);
}

bool COMAccessor::GetBool()
{
    ComVariant value;
    return Read(value, VT_BOOL) && value.Get().boolVal == VARIANT_TRUE;
}

std::string COMAccessor::GetString()
{
    ComVariant value;
    return Read(value, VT_BSTR) ? ComBstr::ToAnsi(value.Get().bstrVal) : std::string();
}

double COMAccessor::GetDouble()
{
    ComVariant value;
    return Read(value, VT_R8) ? value.Get().dblVal : 0.0;
}

void COMAccessor::PutBool(bool value)
{
    VARIANTARG argument;
    VariantInit(&argument);
    argument.vt = VT_BOOL;
    argument.boolVal = value ? VARIANT_TRUE : VARIANT_FALSE;
    Invoke(DISPATCH_PROPERTYPUT, &argument, 1, nullptr);
}

void COMAccessor::Call()
{
    Invoke(DISPATCH_METHOD, nullptr, 0, nullptr);
}

void COMAccessor::CallWithCoordinates(double rightAscension, double declination)
{
    VARIANTARG arguments[2];
    VariantInit(&arguments[0]);
    arguments[0].vt = VT_R8;
    arguments[0].dblVal = rightAscension;
    VariantInit(&arguments[1]);
    arguments[1].vt = VT_R8;
    arguments[1].dblVal = declination;
    Invoke(DISPATCH_METHOD, arguments, 2, nullptr);
}

void COMAccessor::CallWithAxisRate(BYTE axis, double degreesPerSecond)
{
    VARIANTARG arguments[2];
    VariantInit(&arguments[0]);
    arguments[0].vt = VT_UI1;
    arguments[0].bVal = axis;
    VariantInit(&arguments[1]);
    arguments[1].vt = VT_R8;
    arguments[1].dblVal = degreesPerSecond;
    Invoke(DISPATCH_METHOD, arguments, 2, nullptr);
}

void COMAccessor::CallWithCommand(const std::string& command)
{
    ComBstr text(command);  // alive until Invoke returns
    VARIANTARG arguments[2];
    VariantInit(&arguments[0]);
    arguments[0].vt = VT_BSTR;
    arguments[0].bstrVal = text.Get();
    VariantInit(&arguments[1]);
    arguments[1].vt = VT_I2;
    arguments[1].iVal = 1;
    Invoke(DISPATCH_METHOD, arguments, 2, nullptr);
}
