#pragma once
// The local API server: one client on 127.0.0.1, port 21700 + the instance number, typically a
// plate-solving program that asks for frames.
//
// How it works
// - The listening socket reports to the host's window (WM_ZAV_API_SOCKET); an accepted socket inherits
//   that selection, so the client's reads and close come the same way, told apart by wParam.
// - One client at a time: a second connection is accepted and closed at once, and the first goes on
//   undisturbed.
// - A request is what one read notification delivers (at most 127 bytes). One byte: "S" the state,
//   "G" the path of the last stored frame (its bytes, no terminator), "R" delete that frame. "C" then
//   a binning digit then the seconds ("C230"): start a capture. The replies are three letters with no
//   terminator: NCC, IDL, BUS, CAP, ROK, E01, E02, E03, and USC for anything else. When a capture's
//   frame has been stored the client gets "DON" without asking.
// - The state (0 no camera, 1 idle, 2 busy, 3 capturing, 5 a refused capture start) is advanced by the
//   program along a capture through the calls below.
// - A client that goes away leaves the server idle, except while a capture it asked for is still on its
//   way (waiting for the plan delay, or running): that capture goes on with its own exposure, the next
//   client reads its state and cannot start another one over it, and its "DON" goes to whichever
//   client is connected when the frame is stored.
// Everything runs on the user-interface thread; a camera thread hands the frame-stored news over by a
// posted message before calling OnFrameStored.
#include "CApiServerHost.h"
#include "CAsyncSocket.h"
#include "CString.h"

class CApiServer {
public:
    static constexpr UINT BASE_PORT = 21700;
    static constexpr int REQUEST_BUFFER = 127;

    enum State { STATE_NO_CAMERA = 0, STATE_IDLE = 1, STATE_BUSY = 2, STATE_CAPTURING = 3, STATE_REFUSED = 5 };

    // `bindAddress`: the loopback address to listen on ("127.0.0.1"; tests pick one of their own).
    explicit CApiServer(CApiServerHost& host, const char* bindAddress = "127.0.0.1");
    ~CApiServer();
    CApiServer(const CApiServer&) = delete;
    CApiServer& operator=(const CApiServer&) = delete;

    // Starts listening on port 21700 + instance; false after logging why not (no retry).
    bool Open(int instance);
    // Closes the client and the listening socket.
    void Close();
    bool IsListening() const { return m_Listen.IsOpen(); }
    bool HasClient() const { return m_Client.IsOpen(); }
    UINT Port() const { return m_Port; }

    // WM_ZAV_API_SOCKET: wParam the socket, lParam the event and the error.
    void OnSocketNotify(WPARAM socket, LPARAM eventAndError);

    int State() const { return m_State; }
    void SetState(int state);
    // The camera became ready for captures (idle), or went or is not ready yet (no camera).
    void OnCameraConnected() { SetState(STATE_IDLE); }
    void OnCameraDisconnected() { SetState(STATE_NO_CAMERA); }
    // A plan starts, an exposure begins, the plan ended without a restart.
    void OnPlanStarted() { m_State = STATE_BUSY; }
    void OnExposureBegins();
    void OnPlanEnded();
    // A frame has been stored: a capture in progress answers "DON" and the state is idle again.
    void OnFrameStored();

    // Set while a capture request starts its plan, through the plan delay when there is one; the
    // runner's start reads and clears it.
    bool IsApiStart() const { return m_ApiStart; }
    void ClearApiStart() { m_ApiStart = false; }

    // The reply to one request as received (the bytes the client gets; empty: nothing is sent).
    CString HandleRequest(const char* request, int length);
    // Fills the built-in plan's step for a capture request and starts it: 0 started, 1 refused.
    int RunApiCommand(int binning, int seconds);
    // A capture a client asked for has started (or waits for the plan delay) and its frame is not
    // stored yet.
    bool ClientCaptureUnderWay() const
    {
        return m_ClientCapture && (m_State == STATE_BUSY || m_State == STATE_CAPTURING);
    }

private:
    void OnAccept();
    void OnClientClosed();
    void OnClientRead();
    void SendToClient(const CString& bytes);
    CString StatusReply();
    CString RemoveLastFile();
    CString CaptureReply(const char* request, int length);
    bool PrepareApiExposure(int binning, int seconds);
    bool PrepareDslrExposure(int seconds);

    CApiServerHost& m_Host;
    CString m_BindAddress;
    CAsyncSocket m_Listen;
    CAsyncSocket m_Client;
    UINT m_Port = 0;
    int m_State = STATE_NO_CAMERA;
    bool m_ApiStart = false;
    // Set by a started capture request, cleared whenever the state leaves busy and capturing.
    bool m_ClientCapture = false;
};
