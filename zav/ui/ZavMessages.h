#pragma once
// ZAV's private window messages, all in one place. Values and payloads are fixed: owners in every
// subsystem tell them apart by number. Each line: who sends it, who handles it, who owns its payload.
#include <windows.h>

// CMyEdit -> its owner (SendMessage), when the field loses the focus with a modified text.
// wParam: the CMyEdit (borrowed); lParam: 0.
constexpr UINT WM_ZAV_EDIT_COMMITTED = 0x416;
// CMyEdit -> its owner (SendMessage), on the Up or Down key. wParam: the CMyEdit; lParam: 38 or 40.
constexpr UINT WM_ZAV_EDIT_UPDOWN = 0x417;
// CMyEdit -> its owner (SendMessage), on Enter or Alt+Enter. wParam: the CMyEdit; lParam: 13.
constexpr UINT WM_ZAV_EDIT_ENTER = 0x418;
// CMyEdit -> itself (PostMessage): take the focus back, because a field that must not be empty was
// left empty. No payload.
constexpr UINT WM_ZAV_EDIT_REFOCUS = 0x419;
// Two legs. CListWnd -> its CDropButton (SendMessage): wParam the chosen row index, lParam 0.
// CDropButton -> its parent (PostMessage): wParam the button's control id, lParam the row index.
constexpr UINT WM_ZAV_DROPLIST_SELECT = 0x466;

// The splash screen's thread message (CSplashScreen::SetProgressText -> the splash window).
// wParam: progress position 0 to 100. lParam: a wchar_t text allocated with new[] or 0; the splash
// window owns it once the message is posted, the sender only when posting fails.
constexpr UINT WM_ZAV_SPLASH_PROGRESS = 0x402;
// Plans editor -> the main view (SendMessage) as the editor's last action when it closes. wParam: 0
// cancelled; -1 saved with no plan chosen; otherwise the chosen plan's new live copy (the configuration
// owns it). lParam 0. The view deletes the editor while handling it.
constexpr UINT WM_ZAV_PLANS_EDITED = 0x7E8;
// The camera-event handler (on the camera thread) -> the main view's own window (SendMessage), handled
// by CCameraEventHandler::OnPlanContinue on the user-interface thread. No payload to own.
// wParam 1: an image transfer completed; 2: a pending plan action is ready; 3: the camera reported the
// bulb time, lParam its seconds; 4: the camera's movie switch went off; 5: the camera refused a property
// set, lParam the "error" ModelEvent, the sender's (valid while the message is handled).
constexpr UINT WM_ZAV_PLAN_CONTINUE = 0x7E9;
// The DSLR connection -> the main view (PostMessage from the camera command thread) when the camera
// announces it shuts down: the view disconnects it in full. wParam: the connection's serial number, so
// a request that arrives after a new connect is dropped; lParam 0.
constexpr UINT WM_ZAV_CAMERA_SHUTDOWN = 0x7EC;
// Settings dialog -> the main view (SendMessage) when it closes: wParam 1 OK, 0 cancel. The view owns
// and deletes the dialog.
constexpr UINT WM_ZAV_SETTINGS_CLOSED = 0x84C;
// Guide settings dialog -> the main view, as WM_ZAV_SETTINGS_CLOSED.
constexpr UINT WM_ZAV_GUIDE_SETTINGS_CLOSED = 0x84D;
// WinSock -> the main view (WSAAsyncSelect) for the guiding program's socket: wParam the socket, lParam
// the event and error (event mask 0x39). The view hands it unchanged to CGuideLink::OnSocketNotify.
constexpr UINT WM_ZAV_PHD_SOCKET = 0xBD3;
// Focus aid -> the main view (SendMessage) after each measured frame of an auto-focus run. No payload.
constexpr UINT WM_ZAV_AUTOFOCUS_STEP = 0xBD5;
// WinSock -> the main view (WSAAsyncSelect) for the API server's sockets, as WM_ZAV_PHD_SOCKET; the view
// hands it to CApiServer::OnSocketNotify.
constexpr UINT WM_ZAV_API_SOCKET = 0xBD6;
// Object browser -> the main view (SendMessage) when a target is chosen: wParam 0 cancelled, 1 deep-sky
// object, 2 star, 3 sky map; the values stay in the browser's pages.
constexpr UINT WM_ZAV_TARGET_CHOSEN = 0xFB8;
// The Bahtinov aid -> its own window only (SendMessage or PostMessage); the same number as
// WM_ZAV_TARGET_CHOSEN, which goes to the main view. lParam 1 (wParam 0): analyse again the picture the
// server analysed last; lParam 3 (wParam 3): arm grabbing on window moves. No payload to own.
constexpr UINT WM_ZAV_BAHTINOV_ANALYSIS = 0xFB8;
// The picture box -> itself (SendMessage from the camera command thread): a live-view frame, a JPEG and
// a raw picture to show. The payload belongs to the sender, which waits.
constexpr UINT WM_ZAV_LIVEVIEW_FRAME = 0x8064;
constexpr UINT WM_ZAV_SHOW_JPEG = 0x8065;
constexpr UINT WM_ZAV_SHOW_RAW = 0x8066;
// A camera command on the camera worker -> the window of a TimerRequest (PostMessage): set the window
// timer wParam (timer id) with the period lParam (milliseconds). A timer is set by the thread that owns
// the window, so the worker asks it to. No heap payload. Handled by SetRequestedTimer (TimerRequest.h).
// The planetary window posts it to itself when the camera thread reports a movie recording started.
constexpr UINT WM_ZAV_SET_TIMER = 0x467;
// CTemper's polling thread -> CTemper's own message-only window (SendMessageTimeout), asking the
// user-interface thread to read the focuser's temperature. No payload; the answer is the result and
// the value is left in the sensor reader.
constexpr UINT WM_ZAV_SENSOR_FOCUSER_READ = 0x4E1;
// CDarknessClockDetail -> its owner CDarknessClock (PostMessage), after its "X": the calculator has
// destroyed its window and the bar deletes it. No payload.
constexpr UINT WM_ZAV_DARKNESS_DETAIL_CLOSED = 0x4E2;
// The magnifier, the collimation aid, the focus aid and the Bahtinov aid -> the main view (PostMessage),
// after their "X": the view closes the window through its toggle once the button's command has returned.
// wParam: the tool window's CMainScreenGeometry::ToolWindow kind; no payload.
constexpr UINT WM_ZAV_TOOL_WINDOW_CLOSE = 0x4F0;
// CViewRunnerHost (PostMessage from the camera command thread) -> the main view, when the camera
// reported its battery or its card: the status lines are drawn again on the user-interface thread.
// No payload.
constexpr UINT WM_ZAV_STATUS_REDRAW = 0x4E3;
// The camera-event handler (PostMessage from the camera command thread, through CViewRunnerHost) ->
// the main view, handled by CCameraEventHandler::OnViewUpdate: a refilled selector list, a reported
// value, the mirror lock-up line or a started movie recording to show. wParam 0; lParam a
// CCameraViewUpdate allocated with new, which the receiver owns (the sender when posting fails).
constexpr UINT WM_ZAV_CAMERA_VIEW_UPDATE = 0x7F7;
// The main view -> itself (PostMessage) when a plan in endless mode has ended: the next round starts
// from the message loop, never inside the runner's own end. No payload.
constexpr UINT WM_ZAV_PLAN_RESTART = 0x7EA;
// The view's host of the drift-alignment panels (CViewFocusHost) -> the main view (PostMessage), after
// a panel's "X" or Escape: the view closes the panel once the button's command has returned.
// wParam: 1 the manual panel, 0 the automatic one; no payload.
constexpr UINT WM_ZAV_DARV_PANEL_CLOSE = 0x4F1;
