#include "CApiServer.h"

#include "ZavMessages.h"

#include <cstdio>
#include <cstdlib>
#include <utility>

namespace {
constexpr long SOCKET_EVENTS = FD_READ | FD_ACCEPT | FD_CONNECT | FD_CLOSE;  // 0x39
constexpr int CAMERA_DSLR = 0;
constexpr int CAMERA_CCD = 1;

// Fills every field a capture needs; the built-in step leaves its numbers to its users.
template <class TStep>
void FillCaptureStep(TStep& step, int planType, int seconds)
{
    step.m_Exp.Format("%d", seconds);
    step.m_ExpSeconds = seconds;
    step.m_Pause = 0;
    step.m_Count = 1;
    step.m_PlanType = planType;
    step.m_Filter = -1;
    step.m_RunCommand.Empty();
    step.m_WaitCommand = 0;
}
}  // namespace

CApiServer::CApiServer(CApiServerHost& host, const char* bindAddress) : m_Host(host), m_BindAddress(bindAddress)
{
}

CApiServer::~CApiServer() = default;

bool CApiServer::Open(int instance)
{
    Close();
    m_Port = BASE_PORT + static_cast<UINT>(instance);
    if (!m_Listen.Create()) {
        m_Host.Log("Can't create API socket.", 7);
        return false;
    }
    if (!m_Listen.Bind(m_BindAddress, m_Port)) {
        m_Host.Log("Can't bind API socket.", 7);
        m_Listen.Close();
        return false;
    }
    if (!m_Listen.Listen(1)) {
        m_Host.Log("Can't listen API socket.", 7);
        m_Listen.Close();
        return false;
    }
    if (!m_Listen.AsyncSelect(m_Host.NotifyWindow(), WM_ZAV_API_SOCKET, SOCKET_EVENTS)) {
        m_Host.Log("Can't listen API socket.", 7);
        m_Listen.Close();
        return false;
    }
    return true;
}

void CApiServer::Close()
{
    m_Client.Close();
    m_Listen.Close();
}

void CApiServer::OnSocketNotify(WPARAM socket, LPARAM eventAndError)
{
    const SOCKET from = static_cast<SOCKET>(socket);
    const WORD event = CAsyncSocket::EventOf(eventAndError);
    const WORD error = CAsyncSocket::ErrorOf(eventAndError);
    if (event == FD_CLOSE) {
        // Only the client's close counts; a newcomer that was turned away is already closed.
        if (m_Client.IsOpen() && from == m_Client.m_hSocket)
            OnClientClosed();
        return;
    }
    if (error)
        return;
    if (event == FD_ACCEPT && m_Listen.IsOpen() && from == m_Listen.m_hSocket)
        OnAccept();
    else if (event == FD_READ && m_Client.IsOpen() && from == m_Client.m_hSocket)
        OnClientRead();
}

void CApiServer::OnAccept()
{
    CAsyncSocket accepted;
    if (!m_Listen.Accept(accepted)) {
        m_Host.Log("Can't accept API socket.", 1);
        return;
    }
    // One client at a time: a second one is turned away without disturbing the first.
    if (m_Client.IsOpen()) {
        m_Host.Log("A second API connection was refused.", 7);
        return;  // `accepted` closes it
    }
    m_Client = std::move(accepted);
    m_Host.Log("Incoming connection established.", 2);
}

void CApiServer::OnClientClosed()
{
    m_Client.Close();
    // A capture the client asked for goes on without it: idle now would let the next client's request
    // rewrite the built-in step under it and would keep its "DON" from being sent. A camera still
    // reporting its settings (or none) keeps the state of no camera.
    if (!ClientCaptureUnderWay())
        SetState(m_Host.HasReadyCamera() ? STATE_IDLE : STATE_NO_CAMERA);
    if (!m_Listen.Listen(1)) {
        m_Host.Log("Can't re-listen API socket.", 1);
        m_Listen.Close();
        return;
    }
    m_Host.Log("The incoming connection is closed.", 2);
}

void CApiServer::OnClientRead()
{
    char request[REQUEST_BUFFER + 1] = {};
    const int received = m_Client.Receive(request, REQUEST_BUFFER);
    SendToClient(HandleRequest(request, received));
}

void CApiServer::SendToClient(const CString& bytes)
{
    // A failed send is not retried: the client asks again or goes away.
    if (m_Client.IsOpen() && !bytes.IsEmpty())
        m_Client.Send(bytes.GetString(), bytes.GetLength());
}

CString CApiServer::HandleRequest(const char* request, int length)
{
    if (length == 1) {
        switch (request[0]) {
        case 'S':
            return StatusReply();
        case 'G':
            return m_Host.LastFile();
        case 'R':
            return RemoveLastFile();
        default:
            return "USC";
        }
    }
    if (length >= 2 && request[0] == 'C')
        return CaptureReply(request, length);
    return "USC";
}

CString CApiServer::StatusReply()
{
    switch (m_State) {
    case STATE_NO_CAMERA:
        return "NCC";
    case STATE_IDLE:
        return "IDL";
    case STATE_BUSY:
        return "BUS";
    case STATE_CAPTURING:
        return "CAP";
    case STATE_REFUSED:
        SetState(STATE_IDLE);  // told once
        return "E02";
    default:
        return "E01";
    }
}

CString CApiServer::RemoveLastFile()
{
    const int kind = m_Host.CameraKind();
    if (kind != CAMERA_DSLR && kind != CAMERA_CCD)
        return "E01";
    const CString path = m_Host.LastFile();
    const bool removed = !path.IsEmpty() && std::remove(path) == 0;
    m_Host.ClearLastFile();
    return removed ? "ROK" : "E01";
}

CString CApiServer::CaptureReply(const char* request, int length)
{
    const int binning = request[1] - '0';
    const CString secondsText(request + 2, length - 2);
    const int seconds = std::atoi(secondsText);
    // No number, 0 or a negative time is no exposure.
    if (seconds <= 0)
        return "E01";
    if (m_State != STATE_IDLE)
        return "E02";
    return RunApiCommand(binning, seconds) == 0 ? "ROK" : "E03";
}

int CApiServer::RunApiCommand(int binning, int seconds)
{
    const bool prepared = m_Host.CameraKind() == CAMERA_CCD ? PrepareApiExposure(binning, seconds)
                                                            : PrepareDslrExposure(seconds);
    SetState(STATE_BUSY);
    if (!prepared || m_Host.RunnerBusy() || !m_Host.CanStartPlan()) {
        SetState(STATE_IDLE);
        return 1;
    }
    m_ApiStart = true;
    m_ClientCapture = true;
    m_Host.StartPlan();
    // The runner's start takes the flag; a start that waits for the plan delay keeps it until then.
    // One that refused or failed must not leave it for the user's next Start.
    if (!m_Host.RunnerBusy())
        m_ApiStart = false;
    return 0;
}

void CApiServer::SetState(int state)
{
    m_State = state;
    if (state != STATE_BUSY && state != STATE_CAPTURING)
        m_ClientCapture = false;
}

bool CApiServer::PrepareApiExposure(int binning, int seconds)
{
    CPlanCCD& plan = m_Host.ApiPlanCCD();
    if (plan.m_Steps.GetSize() < 1)
        return false;
    // A digit below 1 ("C030", "C/30") has no binning of its own: full resolution.
    if (binning < 1)
        binning = 1;
    CPlanStepCCD& step = *plan.m_Steps[0];
    FillCaptureStep(step, plan.m_PlanType, seconds);
    step.m_Bin.Format("%dx%d", binning, binning);
    return true;
}

bool CApiServer::PrepareDslrExposure(int seconds)
{
    CPlan& plan = m_Host.ApiPlan();
    if (plan.m_Steps.GetSize() < 1)
        return false;
    CPlanStep& step = *plan.m_Steps[0];
    FillCaptureStep(step, plan.m_PlanType, seconds);
    step.m_ISO = m_Host.ApiIso();
    step.m_Quality = 1;
    return true;
}

void CApiServer::OnExposureBegins()
{
    if (m_State == STATE_BUSY || m_State == STATE_CAPTURING)
        SetState(STATE_CAPTURING);
}

void CApiServer::OnPlanEnded()
{
    if (m_State == STATE_BUSY || m_State == STATE_CAPTURING)
        SetState(STATE_IDLE);
}

void CApiServer::OnFrameStored()
{
    if (m_State == STATE_CAPTURING)
        SendToClient("DON");
    if (m_State == STATE_BUSY || m_State == STATE_CAPTURING)
        SetState(STATE_IDLE);
}
