#include "ASCOMWheel.h"

#include "DispatchCall.h"

// A local server first; in-process drivers are found by the second attempt.
static const DWORD kFirstServerContext = CLSCTX_LOCAL_SERVER;

ASCOMWheel::ASCOMWheel() = default;

ASCOMWheel::~ASCOMWheel()
{
    // The driver goes before the accessors; it is not disconnected here: owners do that first.
    m_pDispatch.Reset();
}

void ASCOMWheel::Connect()
{
    m_Connected.PutBool(true);
}

void ASCOMWheel::Disconnect()
{
    m_Connected.PutBool(false);
}

void ASCOMWheel::ConnectProgId(const std::string& progId)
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
        COMAccessorW::BindAll(*this);
}

void ASCOMWheel::SetHResult(HRESULT result)
{
    m_hResult = result;
    UpdateErrorFromHResult();
}

void ASCOMWheel::UpdateErrorFromHResult()
{
    if (SUCCEEDED(m_hResult))
        m_ErrorText.clear();
    else
        DispatchCall::AppendSystemMessage(m_ErrorText, m_hResult);
}

void ASCOMWheel::AppendError(const std::string& text)
{
    m_ErrorText += ' ';
    m_ErrorText += text;
}

std::string ASCOMWheel::TakeError()
{
    std::string text;
    text.swap(m_ErrorText);
    return text;
}

void ASCOMWheel::AttachDispatchForTest(IDispatch* driver)
{
    m_pDispatch = ComPtr<IDispatch>::Share(driver);
}
