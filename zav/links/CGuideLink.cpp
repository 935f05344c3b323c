#include "CGuideLink.h"

#include "ZavMessages.h"

#include <cstdlib>
#include <cstring>

namespace {
// The DSLR step machine's bulb timer, which an abort stops before it steps the machine itself.
constexpr UINT TIMER_EXPOSURE_END = 11004;
// Plan runner states and events that the dither waits meet.
constexpr int RUNNER_EXPOSING = 5;
constexpr int RUNNER_WAITING_FOR_DITHER = 19;
constexpr int EVENT_EXPOSURE_OVER = 7;
constexpr int EVENT_GO_ON = 9;
constexpr int PLAN_LIGHT_TYPE = 1;
constexpr long SOCKET_EVENTS = FD_READ | FD_ACCEPT | FD_CONNECT | FD_CLOSE;  // 0x39
// One receive takes at most this many reply bytes; more wait for the next FD_READ.
constexpr int REPLY_BUFFER = 79;

const char* const kConnectFailed = "Can't connect to PHD Guiding. Shift+Click on the 'Guide' button to try again.";
const char* const kDitheringStarted = "Dithering started.";
const char* const kDitheringFinished = "Dithering finished.";

// Timer periods from the settings' seconds; a negative setting counts as 0.
UINT Milliseconds(int seconds)
{
    return seconds > 0 ? static_cast<UINT>(seconds) * 1000u : 0u;
}

CString Trimmed(const CString& text)
{
    const std::string& raw = text.Str();
    const size_t first = raw.find_first_not_of(" \t\r\n");
    if (first == std::string::npos)
        return CString();
    const size_t last = raw.find_last_not_of(" \t\r\n");
    return CString(raw.substr(first, last - first + 1));
}
}  // namespace

CGuideLink::CGuideLink(CGuideLinkHost& host)
    : m_Host(host), m_MgRemoteDither(RegisterWindowMessageA("MG_RemoteDither"))
{
}

CGuideLink::~CGuideLink() = default;

int CGuideLink::RequestByte(int kind, int size)
{
    static const int ditherBytes[] = {3, 4, 5, 12, 13};
    switch (kind) {
    case REQUEST_PAUSE:
        return 1;
    case REQUEST_RESUME:
        return 2;
    case REQUEST_DITHER:
        return size >= 1 && size <= 5 ? ditherBytes[size - 1] : -1;
    case REQUEST_DISTANCE:
        return 10;
    default:
        return -1;
    }
}

float CGuideLink::DslrImageScale(double sensorWidthMm, int sensorWidthPixels, int focalLength)
{
    const float widthMm = static_cast<float>(sensorWidthMm);
    return static_cast<float>(widthMm * 3438.0 / focalLength * 60.0 / sensorWidthPixels);
}

float CGuideLink::CcdImageScale(double pixelSizeMicrons, int focalLength)
{
    return static_cast<float>(pixelSizeMicrons / focalLength * 206.0);
}

CString CGuideLink::GuideButtonCaption(const CConfiguration& configuration)
{
    const bool phd = configuration.m_GuideProgram == PROGRAM_PHD;
    if (phd && configuration.m_AutoCancel && configuration.m_AutoDither)
        return "Guide [D+C]";
    if (phd && configuration.m_AutoCancel)
        return "Guide [C]";
    if (configuration.m_AutoDither)
        return "Guide [D]";
    return "Guide";
}

// --- the connection --------------------------------------------------------------------------------

void CGuideLink::Connect()
{
    DropSocket();
    if (!m_Socket.Create() || !m_Socket.AsyncSelect(m_Host.NotifyWindow(), WM_ZAV_PHD_SOCKET, SOCKET_EVENTS)) {
        FailConnect();
        return;
    }
    // The selection made the socket non-blocking: the connect completes with FD_CONNECT.
    if (m_Socket.Connect(Config().m_PhdIpAddress, PHD_PORT)) {
        OnConnected();
        return;
    }
    if (CAsyncSocket::GetLastError() != WSAEWOULDBLOCK) {
        FailConnect();
        return;
    }
    m_Connecting = true;
    m_Host.StartTimer(TIMER_PHD_CONNECT, CONNECT_LIMIT_MS);
}

void CGuideLink::OnConnected()
{
    m_Connecting = false;
    m_Host.StopTimer(TIMER_PHD_CONNECT);
    m_Connected = true;
    m_Outstanding.clear();
    m_Host.Log("Connected to PHD Guiding.", 2);
    m_Host.StartTimer(TIMER_PHD_POLL, POLL_PERIOD_MS);
}

void CGuideLink::FailConnect()
{
    DropSocket();
    m_Host.Log(kConnectFailed, 8);
}

// Closes the socket without a word, whatever state it was in.
void CGuideLink::DropSocket()
{
    if (m_Connecting)
        m_Host.StopTimer(TIMER_PHD_CONNECT);
    if (m_Connected)
        m_Host.StopTimer(TIMER_PHD_POLL);
    m_Connecting = false;
    m_Connected = false;
    m_Outstanding.clear();
    m_Socket.Close();
}

void CGuideLink::Close()
{
    if (m_Connected)
        m_Host.Log("Connection to PHD Guiding is closed.", 2);
    DropSocket();
}

void CGuideLink::FollowProgram()
{
    const bool up = m_Connected || m_Connecting;
    if (Config().m_GuideProgram == PROGRAM_PHD) {
        if (!up)
            Connect();
    } else if (up) {
        Close();
    }
}

bool CGuideLink::SendCommand(int kind, int size)
{
    if (!m_Connected)
        return false;
    const int byte = RequestByte(kind, size);
    if (byte < 0)
        return false;
    const char request = static_cast<char>(byte);
    if (m_Socket.Send(&request, 1) != 1)
        return false;
    m_Outstanding.push_back(kind);
    return true;
}

void CGuideLink::OnSocketNotify(WPARAM socket, LPARAM eventAndError)
{
    // A notification still queued for a socket that was closed meanwhile belongs to nobody.
    if (!m_Socket.IsOpen() || static_cast<SOCKET>(socket) != m_Socket.m_hSocket)
        return;
    const WORD event = CAsyncSocket::EventOf(eventAndError);
    const WORD error = CAsyncSocket::ErrorOf(eventAndError);
    switch (event) {
    case FD_CONNECT:
        if (!m_Connecting)
            return;
        if (error)
            FailConnect();
        else
            OnConnected();
        return;
    case FD_CLOSE:
        // A reset comes as FD_CLOSE with an error: the link is gone all the same.
        if (m_Connecting)
            FailConnect();
        else
            Close();
        return;
    case FD_READ:
        if (!error)
            ReceiveReplies();
        return;
    default:
        return;
    }
}

void CGuideLink::ReceiveReplies()
{
    unsigned char buffer[REPLY_BUFFER + 1] = {};
    const int received = m_Socket.Receive(buffer, REPLY_BUFFER);
    for (int i = 0; i < received; ++i) {
        // A byte nobody asked for (the program talking on its own) is dropped.
        if (m_Outstanding.empty())
            continue;
        const int kind = m_Outstanding.front();
        m_Outstanding.pop_front();
        OnReply(kind, buffer[i]);
    }
}

void CGuideLink::OnReply(int kind, unsigned char reply)
{
    if (kind == REQUEST_DITHER)
        OnDitherReply(reply);
    else if (kind == REQUEST_DISTANCE)
        OnDistance(reply);
}

// --- timers ----------------------------------------------------------------------------------------

bool CGuideLink::OnTimer(UINT id)
{
    switch (id) {
    case TIMER_PHD_CONNECT:
        m_Host.StopTimer(TIMER_PHD_CONNECT);
        if (m_Connecting)
            FailConnect();
        return true;
    case TIMER_PHD_POLL:
        // While a dither settles, the dither's own polling asks.
        if (m_DitherState != DITHER_RUNNING)
            SendCommand(REQUEST_DISTANCE);
        return true;
    case TIMER_DITHER_REPLY:
        SendCommand(REQUEST_DISTANCE);
        return true;
    case TIMER_DITHER_SETTLE:
        OnSettleOver();
        return true;
    case TIMER_DITHER_TIMEOUT:
        OnDitherTimeout();
        return true;
    default:
        return false;
    }
}

// --- dithering -------------------------------------------------------------------------------------

void CGuideLink::StartDither()
{
    // Only the first instance dithers: two programs moving one guide star would fight.
    if (m_Host.InstanceNumber() != 1 || Config().m_GuideProgram == PROGRAM_NONE || !Config().m_AutoDither)
        return;
    switch (Config().m_GuideProgram) {
    case PROGRAM_PHD:
        StartPhdDither();
        return;
    case PROGRAM_METAGUIDE:
        StartMetaGuideDither();
        return;
    case PROGRAM_OWN:
        StartOwnDither();
        return;
    default:
        return;
    }
}

void CGuideLink::StartPhdDither()
{
    if (!m_Connected)
        return;
    m_DitherState = DITHER_RUNNING;
    m_DitherAccepted = false;
    m_Host.StopTimer(TIMER_DITHER_REPLY);
    SendCommand(REQUEST_DITHER, Config().m_DitherCommand);
    // The time-out runs from here too, so that a request that got no reply cannot hold the plan for
    // ever; the reply starts it again.
    if (Config().m_DitherTimeMax != 0)
        m_Host.StartTimer(TIMER_DITHER_TIMEOUT, Milliseconds(Config().m_DitherTimeMax));
    m_Host.Log(kDitheringStarted, 2);
}

void CGuideLink::StartMetaGuideDither()
{
    m_DitherState = DITHER_RUNNING;
    // A window that does not answer must not hold ZAV: hung ones are skipped, slow ones cut short.
    DWORD_PTR result = 0;
    SendMessageTimeoutA(HWND_BROADCAST, m_MgRemoteDither, 0, 0, SMTO_ABORTIFHUNG | SMTO_NORMAL, BROADCAST_LIMIT_MS,
                        &result);
    m_Host.StartTimer(TIMER_DITHER_TIMEOUT, Milliseconds(Config().m_DitherTimeMax));
    m_Host.Log(kDitheringStarted, 2);
}

void CGuideLink::StartOwnDither()
{
    if (m_Host.CameraKind() == 1)
        m_DitherState = DITHER_RUNNING;
    float scale = 0;
    if (!OwnDitherScale(scale)) {
        m_DitherState = DITHER_IDLE;
        if (m_Host.RunnerState() == RUNNER_WAITING_FOR_DITHER)
            m_Host.StepRunner(EVENT_GO_ON);
        return;
    }
    m_DitherState = DITHER_RUNNING;
    m_Host.DitherMount(scale);
    m_Host.StartTimer(TIMER_DITHER_TIMEOUT, Milliseconds(Config().m_DitherTimeMax));
    m_Host.Log(kDitheringStarted, 2);
}

bool CGuideLink::OwnDitherScale(float& scale)
{
    const int kind = m_Host.CameraKind();
    const bool scope = m_Host.TelescopeConnected();
    const CString focalText = m_Host.FocalLengthText();
    const int focal = std::atoi(focalText);
    const bool focalKnown = !focalText.IsEmpty() && focal > 0;

    if (kind == 0) {
        double widthMm = 0;
        int widthPixels = 0;
        const bool model = m_Host.CameraModelSensor(widthMm, widthPixels) && widthPixels > 0;
        if (scope && focalKnown && model) {
            scale = DslrImageScale(widthMm, widthPixels, focal);
            return true;
        }
        if (!scope)
            m_Host.Log("ZAV can't dither! No telescope connection!", 2);
        if (focal <= 0)
            m_Host.Log("ZAV can't dither! Unknown focal lenght!", 2);
        if (!model)
            m_Host.Log("ZAV can't dither! Unknown EOS model", 2);
        return false;
    }

    bool ccdKnown = false;
    bool ccdSized = false;
    double pixelSize = 0;
    if (kind == 1 && scope && focalKnown) {
        const CString pixelText = Trimmed(m_Host.CcdPixelSizeText());
        const CString sizeText = Trimmed(m_Host.CcdSizeText());
        ccdKnown = !pixelText.IsEmpty() && !sizeText.IsEmpty();
        if (ccdKnown) {
            pixelSize = std::atof(pixelText);
            const size_t x = sizeText.Str().find('x');
            const double width = std::atof(sizeText.Str().substr(0, x).c_str());
            const double height = x == std::string::npos ? width : std::atof(sizeText.Str().substr(x + 1).c_str());
            ccdSized = width > 0.01 && height > 0.01;
        }
    }
    if (ccdKnown && ccdSized) {
        scale = CcdImageScale(pixelSize, focal);
        return true;
    }
    if (!scope)
        m_Host.Log("ZAV can't dither! No telescope connection!", 2);
    if (focal <= 0)
        m_Host.Log("ZAV can't dither! Unknown focal lenght!", 2);
    if (kind == 1 && !ccdKnown)
        m_Host.Log("ZAV can't dither! Unknown CCD pixel and dimensions", 2);
    return false;
}

void CGuideLink::OnDitherReply(unsigned char guideSeconds)
{
    // A reply that comes after Stop ended the wait starts nothing.
    if (m_DitherState != DITHER_RUNNING)
        return;
    // A reply of 0 means the program did not dither (it is not guiding). The wait goes on as for any
    // reply: the distance is asked for at once and continuously (a period of 0 is raised to the
    // system's shortest), and the first distance within the settle threshold ends it.
    if (guideSeconds == 0)
        m_Host.Log("PHD Guiding can't dither: it is not guiding.", 8);
    m_DitherAccepted = true;
    m_Host.StartTimer(TIMER_DITHER_REPLY, guideSeconds * 2000u);
    if (Config().m_DitherTimeMax != 0)
        m_Host.StartTimer(TIMER_DITHER_TIMEOUT, Milliseconds(Config().m_DitherTimeMax));
}

void CGuideLink::OnDistance(unsigned char distance)
{
    m_Distance = distance;
    if (ShouldAbortExposure())
        AbortExposure();
    // Only a distance asked for after the dither was accepted tells that the star is back: replies
    // come in order, so one asked for before the dither arrives before the dither's own reply.
    if (m_DitherState == DITHER_RUNNING && m_DitherAccepted && m_Distance <= Config().m_DitherSettleDistance) {
        m_Host.StopTimer(TIMER_DITHER_REPLY);
        m_DitherState = DITHER_SETTLING;
        if (Config().m_DitherTimeMax != 0)
            m_Host.StopTimer(TIMER_DITHER_TIMEOUT);
        m_Host.StartTimer(TIMER_DITHER_SETTLE, Milliseconds(Config().m_DitherTimeSettle));
    }
}

bool CGuideLink::ShouldAbortExposure() const
{
    return Config().m_AutoCancel && m_DitherState == DITHER_IDLE && m_Distance >= Config().m_AutoCancelDistance &&
           m_Host.RunnerBusy() && m_Host.RunnerState() == RUNNER_EXPOSING &&
           m_Host.RunningPlanType() == PLAN_LIGHT_TYPE;
}

void CGuideLink::AbortExposure()
{
    m_Host.Log("Exposure aborted! PHD reports too big distance from the guide star.", 1);
    m_Host.StopTimer(TIMER_EXPOSURE_END);
    m_Host.MarkExposureAborted();
    m_Host.StepRunner(EVENT_EXPOSURE_OVER);
}

void CGuideLink::OnSettleOver()
{
    m_Host.StopTimer(TIMER_DITHER_SETTLE);
    m_DitherState = DITHER_IDLE;
    m_Host.Log(kDitheringFinished, 2);
    if (m_Host.RunnerState() == RUNNER_WAITING_FOR_DITHER)
        m_Host.StepRunner(EVENT_GO_ON);
}

void CGuideLink::OnDitherTimeout()
{
    if (m_DitherState == DITHER_RUNNING) {
        if (Config().m_GuideProgram == PROGRAM_PHD) {
            m_Host.Log("Dithering timeouted. Continue with the next step.", 1);
            m_Host.StopTimer(TIMER_DITHER_REPLY);
        } else {
            m_Host.Log(kDitheringFinished, 2);
            if (Config().m_GuideProgram == PROGRAM_OWN)
                m_Host.StopMountSlew();
        }
    }
    // Always one-shot: a time-out of 0 seconds would otherwise fire on and on and cut every later
    // dither wait short.
    m_Host.StopTimer(TIMER_DITHER_TIMEOUT);
    EndDitherWait();
}

void CGuideLink::EndDitherWait()
{
    m_DitherState = DITHER_IDLE;
    m_DitherAccepted = false;
    if (m_Host.RunnerState() == RUNNER_WAITING_FOR_DITHER)
        m_Host.StepRunner(EVENT_GO_ON);
}

void CGuideLink::CancelDither()
{
    m_Host.StopTimer(TIMER_DITHER_REPLY);
    m_Host.StopTimer(TIMER_DITHER_SETTLE);
    m_Host.StopTimer(TIMER_DITHER_TIMEOUT);
    m_DitherState = DITHER_IDLE;
    m_DitherAccepted = false;
}

// --- the guiding program's window ------------------------------------------------------------------

bool CGuideLink::ShowGuiderWindow()
{
    switch (Config().m_GuideProgram) {
    case PROGRAM_PHD:
        m_GuiderWindowTitle = "PHD Guiding";
        break;
    case PROGRAM_METAGUIDE:
        m_GuiderWindowTitle = "MetaGuide";
        break;
    default:
        m_GuiderWindowTitle.Empty();
        return false;
    }
    m_GuiderWindowShown = false;
    EnumWindows(FindGuiderWindow, reinterpret_cast<LPARAM>(this));
    return m_GuiderWindowShown;
}

BOOL CALLBACK CGuideLink::FindGuiderWindow(HWND window, LPARAM link)
{
    CGuideLink& self = *reinterpret_cast<CGuideLink*>(link);
    char title[256] = {};
    GetWindowTextA(window, title, sizeof(title));
    if (!std::strstr(title, self.m_GuiderWindowTitle))
        return TRUE;
    self.m_GuiderWindowShown = self.RestoreGuiderWindow(window);
    if (self.m_GuiderWindowShown)
        self.m_Host.MinimizeMainWindow();
    return FALSE;
}

// Minimise, restore, show: the round trip brings a window back even from behind others.
bool CGuideLink::RestoreGuiderWindow(HWND window)
{
    WINDOWPLACEMENT placement{};
    placement.length = sizeof(placement);
    if (!GetWindowPlacement(window, &placement))
        return false;
    placement.flags = WPF_ASYNCWINDOWPLACEMENT;
    placement.showCmd = SW_MINIMIZE;
    SetWindowPlacement(window, &placement);
    placement.showCmd = SW_RESTORE;
    if (!SetWindowPlacement(window, &placement))
        return false;
    placement.showCmd = SW_SHOWNORMAL;
    return SetWindowPlacement(window, &placement) != FALSE;
}
