#include "ASCOMDriver.h"

#include "CDriverCall.h"
#include "COMAccessorBase.h"
#include "DispatchCall.h"

ASCOMDriver::ASCOMDriver(DWORD firstServerContext) : m_FirstServerContext(firstServerContext) {}

ASCOMDriver::~ASCOMDriver()
{
    // The last release of a driver in its own process is a call into it, which may dispatch messages.
    CDriverCall call;
    m_pDispatch.Reset();
}

void ASCOMDriver::ConnectProgId(const std::string& progId)
{
    // The old driver's disconnect and release, the creation and the binding are one call to the callers.
    CDriverCall call;
    if (m_pDispatch) {
        if (IsDriverConnected())
            Disconnect();
        m_pDispatch.Reset();
    }
    m_ProgId = progId;
    m_hResult = DispatchCall::CreateFromProgId(progId, m_FirstServerContext, m_pDispatch);
    UpdateErrorFromHResult();
    if (SUCCEEDED(m_hResult))
        COMAccessorBase::BindAll(*this);
}

void ASCOMDriver::SetHResult(HRESULT result)
{
    m_hResult = result;
    UpdateErrorFromHResult();
}

void ASCOMDriver::UpdateErrorFromHResult()
{
    if (SUCCEEDED(m_hResult))
        m_ErrorText.clear();
    else
        DispatchCall::AppendSystemMessage(m_ErrorText, m_hResult);
}

void ASCOMDriver::AppendError(const std::string& text)
{
    m_ErrorText += ' ';
    m_ErrorText += text;
}

void ASCOMDriver::AppendErrorText(const std::string& text)
{
    if (!m_ErrorText.empty())
        m_ErrorText += ' ';
    m_ErrorText += text;
}

std::string ASCOMDriver::TakeError()
{
    std::string text;
    text.swap(m_ErrorText);
    return text;
}

void ASCOMDriver::AttachDispatchForTest(IDispatch* driver)
{
    m_pDispatch = ComPtr<IDispatch>::Share(driver);
}
