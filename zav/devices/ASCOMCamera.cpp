#include "ASCOMCamera.h"

#include "DispatchCall.h"

// Any kind of server; in-process is tried again on its own when that fails.
static const DWORD kFirstServerContext = CLSCTX_INPROC_SERVER | CLSCTX_LOCAL_SERVER | CLSCTX_REMOTE_SERVER;

ASCOMCamera::ASCOMCamera() = default;

ASCOMCamera::~ASCOMCamera()
{
    // The driver goes before the accessors; it is not disconnected here: owners do that first.
    m_pDispatch.Reset();
}

void ASCOMCamera::Connect()
{
    m_Connected.PutBool(true);
}

void ASCOMCamera::Disconnect()
{
    m_Connected.PutBool(false);
}

void ASCOMCamera::ConnectProgId(const std::string& progId)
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
        COMAccessorC::BindAll(*this);
}

void ASCOMCamera::SetHResult(HRESULT result)
{
    m_hResult = result;
    UpdateErrorFromHResult();
}

void ASCOMCamera::UpdateErrorFromHResult()
{
    if (SUCCEEDED(m_hResult))
        m_ErrorText.clear();
    else
        DispatchCall::AppendSystemMessage(m_ErrorText, m_hResult);
}

void ASCOMCamera::AppendError(const std::string& text)
{
    m_ErrorText += ' ';
    m_ErrorText += text;
}

void ASCOMCamera::AppendErrorText(const std::string& text)
{
    if (!m_ErrorText.empty())
        m_ErrorText += ' ';
    m_ErrorText += text;
}

std::string ASCOMCamera::TakeError()
{
    std::string text;
    text.swap(m_ErrorText);
    return text;
}

void ASCOMCamera::AttachDispatchForTest(IDispatch* driver)
{
    m_pDispatch = ComPtr<IDispatch>::Share(driver);
}
