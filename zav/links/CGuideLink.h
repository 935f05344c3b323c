#pragma once
// The link to the guiding program and the dither between frames.
//
// How it works
// - PHD Guiding listens on TCP port 4300 of the configured address. Every request is one byte and
//   gets one reply byte, in order. The socket is asynchronous (WM_ZAV_PHD_SOCKET to the host's
//   window): the connect never blocks the window; it either completes (FD_CONNECT) or fails, at the
//   latest when TIMER_PHD_CONNECT expires after 3 s.
// - Each request sent is queued; each reply byte is the answer to the oldest queued request, so a
//   distance reply still in flight when a dither is asked for is never taken for the dither's reply.
// - While the link is up, TIMER_PHD_POLL asks for the guide-star distance every 5 s. A distance at or
//   above the cancel threshold aborts a running DSLR light frame (when auto-cancel is on).
// - A dither: state 1 until the guide star is back within the settle distance (PHD Guiding: polled
//   every 2 x guide-exposure seconds once the dither was accepted), then state 2 for the settle pause,
//   then 0 and the plan runner, waiting in its dither state 19, goes on with event 9. The time-out
//   ends a dither wait in any state. MetaGuide gets a broadcast window message and the wait is the
//   time-out alone; ZAV's own dithering moves the mount through the host and waits the same way.
// Everything runs on the user-interface thread. The host's window forwards the socket notifications
// to OnSocketNotify and its timers with the ids below to OnTimer.
#include "CAsyncSocket.h"
#include "CGuideLinkHost.h"
#include "CString.h"

#include <deque>

class CGuideLink {
public:
    // Timer ids of the main view's block that the link starts and handles.
    static constexpr UINT TIMER_PHD_CONNECT = 11006;
    static constexpr UINT TIMER_PHD_POLL = 11009;
    static constexpr UINT TIMER_DITHER_REPLY = 11010;
    static constexpr UINT TIMER_DITHER_SETTLE = 11011;
    static constexpr UINT TIMER_DITHER_TIMEOUT = 11012;

    static constexpr UINT PHD_PORT = 4300;
    static constexpr UINT CONNECT_LIMIT_MS = 3000;
    static constexpr UINT POLL_PERIOD_MS = 5000;
    // The MetaGuide broadcast waits at most this long for each window (hung windows are skipped).
    static constexpr UINT BROADCAST_LIMIT_MS = 1000;

    // Request kinds and the guiding programs of the configuration.
    enum Request { REQUEST_PAUSE = 1, REQUEST_RESUME = 2, REQUEST_DITHER = 3, REQUEST_DISTANCE = 4 };
    enum Program { PROGRAM_NONE = 0, PROGRAM_PHD = 1, PROGRAM_METAGUIDE = 2, PROGRAM_OWN = 3 };
    enum DitherStates { DITHER_IDLE = 0, DITHER_RUNNING = 1, DITHER_SETTLING = 2 };

    explicit CGuideLink(CGuideLinkHost& host);
    ~CGuideLink();
    CGuideLink(const CGuideLink&) = delete;
    CGuideLink& operator=(const CGuideLink&) = delete;

    // Starts connecting to the configured address (closing an earlier socket quietly). The result
    // comes later: "Connected to PHD Guiding." or the level-8 failure line.
    void Connect();
    // Closes the link (with its log line when it was up).
    void Close();
    // Sends one request: false when the link is down, the kind or size is not in the table, or the
    // send failed.
    bool SendCommand(int kind, int size = 0);
    // WM_ZAV_PHD_SOCKET: wParam the socket, lParam the event and the error.
    void OnSocketNotify(WPARAM socket, LPARAM eventAndError);
    // One of the timers above expired; false when the id is not the link's.
    bool OnTimer(UINT id);

    // Starts one dither between frames, when this is the first instance and auto-dither is on.
    void StartDither();
    // Stop: the dither timers end and the dither state is idle again.
    void CancelDither();
    // Shift+Guide and the guide settings' OK: the link follows the chosen program (up for PHD
    // Guiding, down otherwise).
    void FollowProgram();
    // The Guide button: restores and shows the guiding program's top-level window (its title holds
    // "PHD Guiding" or "MetaGuide") and then minimises ZAV. False when none was found or the program
    // has no window to look for.
    bool ShowGuiderWindow();

    bool IsConnected() const { return m_Connected; }
    bool IsConnecting() const { return m_Connecting; }
    int Distance() const { return m_Distance; }
    int DitherState() const { return m_DitherState; }
    UINT RemoteDitherMessage() const { return m_MgRemoteDither; }

    // The byte of a request, or -1 when the kind or dither size is not in the table.
    static int RequestByte(int kind, int size);
    // Image scale in arc-seconds per pixel of a DSLR sensor and of a CCD pixel, at a focal length in mm.
    static float DslrImageScale(double sensorWidthMm, int sensorWidthPixels, int focalLength);
    static float CcdImageScale(double pixelSizeMicrons, int focalLength);
    // The Guide button's caption for the guiding settings.
    static CString GuideButtonCaption(const CConfiguration& configuration);

private:
    const CConfiguration& Config() const { return m_Host.Configuration(); }
    void OnConnected();
    void FailConnect();
    void DropSocket();
    void ReceiveReplies();
    void OnReply(int kind, unsigned char reply);
    void OnDitherReply(unsigned char guideSeconds);
    void OnDistance(unsigned char distance);
    bool ShouldAbortExposure() const;
    void AbortExposure();
    void OnSettleOver();
    void OnDitherTimeout();
    void EndDitherWait();
    void StartPhdDither();
    void StartMetaGuideDither();
    void StartOwnDither();
    // The own-mount image scale, or false after logging why it cannot be had.
    bool OwnDitherScale(float& scale);
    static BOOL CALLBACK FindGuiderWindow(HWND window, LPARAM link);
    bool RestoreGuiderWindow(HWND window);

    CGuideLinkHost& m_Host;
    CAsyncSocket m_Socket;
    bool m_Connecting = false;
    bool m_Connected = false;
    std::deque<int> m_Outstanding;  // kinds of the requests whose reply has not come yet
    int m_Distance = 0;             // hundredths of a pixel
    int m_DitherState = DITHER_IDLE;
    bool m_DitherAccepted = false;  // the guiding program answered this dither with its exposure
    UINT m_MgRemoteDither = 0;
    CString m_GuiderWindowTitle;    // what the window search looks for
    bool m_GuiderWindowShown = false;
};
