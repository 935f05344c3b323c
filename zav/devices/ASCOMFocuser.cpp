#include "ASCOMFocuser.h"

#include "DispatchCall.h"

// Any kind of server; in-process is tried again on its own when that fails.
static const DWORD kFirstServerContext = CLSCTX_INPROC_SERVER | CLSCTX_LOCAL_SERVER | CLSCTX_REMOTE_SERVER;

ASCOMFocuser::ASCOMFocuser() = default;

ASCOMFocuser::~ASCOMFocuser()
{
    // The driver goes before the accessors; it is not disconnected here: owners do that first.
    m_pDispatch.Reset();
}

void ASCOMFocuser::Connect()
{
    m_Link.PutBool(true);
}

void ASCOMFocuser::Disconnect()
{
    m_Link.PutBool(false);
}

void ASCOMFocuser::ConnectProgId(const std::string& progId)
{
    if (m_pDispatch) {
        if (m_Link.GetBool())
            Disconnect();
        m_pDispatch.Reset();
    }
    m_ProgId = progId;
    m_hResult = DispatchCall::CreateFromProgId(progId, kFirstServerContext, m_pDispatch);
    UpdateErrorFromHResult();
    if (SUCCEEDED(m_hResult))
        COMAccessorF::BindAll(*this);
}

void ASCOMFocuser::SetHResult(HRESULT result)
{
    m_hResult = result;
    UpdateErrorFromHResult();
}

void ASCOMFocuser::UpdateErrorFromHResult()
{
    if (SUCCEEDED(m_hResult))
        m_ErrorText.clear();
    else
        DispatchCall::AppendSystemMessage(m_ErrorText, m_hResult);
}

void ASCOMFocuser::AppendError(const std::string& text)
{
    m_ErrorText += ' ';
    m_ErrorText += text;
}

void ASCOMFocuser::Move(long position)
{
    m_Move.CallWithLong(position);
}

std::string ASCOMFocuser::TakeError()
{
    std::string text;
    text.swap(m_ErrorText);
    return text;
}

void ASCOMFocuser::AttachDispatchForTest(IDispatch* driver)
{
    m_pDispatch = ComPtr<IDispatch>::Share(driver);
}
