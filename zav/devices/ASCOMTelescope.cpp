#include "ASCOMTelescope.h"

#include "DispatchCall.h"

// Any kind of server; in-process is tried again on its own when that fails.
static const DWORD kFirstServerContext = CLSCTX_INPROC_SERVER | CLSCTX_LOCAL_SERVER | CLSCTX_REMOTE_SERVER;

ASCOMTelescope::ASCOMTelescope() = default;

ASCOMTelescope::~ASCOMTelescope()
{
    // The driver goes before the accessors; it is not disconnected here: owners do that first.
    m_pDispatch.Reset();
}

void ASCOMTelescope::Connect()
{
    m_Connected.PutBool(true);
}

void ASCOMTelescope::Disconnect()
{
    m_Connected.PutBool(false);
}

void ASCOMTelescope::ConnectProgId(const std::string& progId)
{
    if (m_pDispatch) {
        if (m_Connected.GetBool())
            Disconnect();
        m_pDispatch.Reset();
    }
    m_ProgId = progId;
    m_hResult = DispatchCall::CreateFromProgId(progId, kFirstServerContext, m_pDispatch);
    UpdateErrorFromHResult();
    if (SUCCEEDED(m_hResult))
        COMAccessor::BindAll(*this);
}

void ASCOMTelescope::SetHResult(HRESULT result)
{
    m_hResult = result;
    UpdateErrorFromHResult();
}

void ASCOMTelescope::UpdateErrorFromHResult()
{
    if (SUCCEEDED(m_hResult))
        m_ErrorText.clear();
    else
        DispatchCall::AppendSystemMessage(m_ErrorText, m_hResult);
}

void ASCOMTelescope::AppendError(const std::string& text)
{
    m_ErrorText += ' ';
    m_ErrorText += text;
}

void ASCOMTelescope::SendCommandBlind(const std::string& command)
{
    m_CommandBlind.CallWithCommand(command);
}

std::string ASCOMTelescope::TakeError()
{
    std::string text;
    text.swap(m_ErrorText);
    return text;
}

void ASCOMTelescope::AttachDispatchForTest(IDispatch* driver)
{
    m_pDispatch = ComPtr<IDispatch>::Share(driver);
}
