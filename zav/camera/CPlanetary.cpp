/*
 * Runs two kinds of timed recording from one window, with m_RecordingMode deciding what a button
 * press or a timer tick means. The start methods check the input first, then drive the camera
 * through the host, lock the conflicting buttons and set the mode; the stop methods undo this.
 * OnTimer counts frames or seconds and, at the limit, calls the same toggle a button press would.
 * Live-view recording sets its own timer, while a movie's timer waits for StartRecordingTimer.
 * "Tune" prepares the camera for a movie beforehand, and StartVideo then skips those steps.
 */
#include "CPlanetary.h"

#include "CSkinHandlers.h"
#include "CUiFont.h"
#include "CUiHost.h"
#include "TimerRequest.h"
#include "ZavMessages.h"

#include <cstdlib>
#include <ctime>

namespace {

COLORREF Word(int word)
{
    return CUiHost::Current().Palette()[word];
}

void CreateVerdana(CFont& font, int height, int weight)
{
    font.CreateFont(height, 0, 0, 0, weight, 0, 0, 0, ANSI_CHARSET, 0, 0, CLEARTYPE_QUALITY, 0, "Verdana");
}

// Shooting modes of the camera's dial.
constexpr uint32_t kDialM = 3;
constexpr uint32_t kDialBulb = 4;
constexpr uint32_t kDialMovie = 20;
// Values of the camera's movie recording property.
constexpr uint32_t kRecordingStart = 4;
constexpr uint32_t kRecordingStop = 0;
constexpr int kEditKindNumber = 8;

}  // namespace

// The brush is built from m_BackColour, which works because the colour is declared before the
// brush in the class; members are initialised in declaration order.
CPlanetary::CPlanetary(CPlanetaryHost& host)
    : CToolTipDialog(kTemplateId), m_Host(host), m_BackColour(Word(2)), m_BackBrush(m_BackColour), m_TextColour(Word(3))
{
    // The program has no resource for template 141: an empty borderless popup; the view sizes it.
    CDialogTemplate shape;
    shape.style = WS_POPUP | DS_SETFONT;
    shape.exStyle = WS_EX_TOOLWINDOW;
    // Template sizes are in dialog units, so half the pixel size is only a rough start; CreateIn
    // sets the real size in pixels.
    shape.cx = static_cast<short>(Width(0) / 2);
    shape.cy = static_cast<short>(Height(0) / 2);
    SetTemplate(shape);
    SetBackgroundColor(m_BackColour);
}

CPlanetary::~CPlanetary()
{
    // Destroyed here, while the controls and fonts that belong to the window still exist.
    if (m_hWnd)
        DestroyWindow();
}

bool CPlanetary::CreateIn(CWnd* parent, int g)
{
    if (!Create(kTemplateId, parent))
        return false;
    // The controls follow from the client rectangle, so the window takes its pixel size first.
    SetWindowPos(static_cast<HWND>(nullptr), 0, 0, Width(g), Height(g), SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    BuildControls();
    SetWindowText("Planetary");
    return true;
}

void CPlanetary::CreateButton(CRoundButton2& button, const char* caption, UINT id, const CRect& rect,
                              int toolTipSlot)
{
    button.Create(caption, WS_CHILD | WS_VISIBLE | BS_PUSHBUTTON, rect, this, id);
    button.SetLook(&m_Look);
    // A negative slot means no tooltip, as for "Tune" and "X".
    if (toolTipSlot >= 0)
        m_ToolTip.AddTool(&button, m_Host.ToolTipText(toolTipSlot));
}

void CPlanetary::CreateField(CMyEdit& edit, UINT id, const CRect& rect, const CString& text, int toolTipSlot,
                             const CPanelFrame& label)
{
    edit.m_InputKind = kEditKindNumber;
    edit.m_pOwner = this;
    edit.Create(WS_CHILD | WS_VISIBLE | ES_AUTOHSCROLL, rect, this, id);
    edit.SetFont(m_Font);
    edit.LimitText(50);
    edit.SetWindowText(text);
    m_ToolTip.AddTool(&edit, m_Host.ToolTipText(toolTipSlot));
    // The label is painted, not a window: its tip covers its rectangle.
    const CRect labelRect(label.m_Left, label.m_Top, label.m_Right, label.m_Bottom);
    m_ToolTip.AddTool(this, m_Host.ToolTipText(toolTipSlot), &labelRect);
}

void CPlanetary::BuildControls()
{
    CreateVerdana(m_Font, 15, 1);
    CreateVerdana(m_StatusFont, 19, FW_BOLD);
    m_Look.SetBackground(m_BackColour);

    CRect client;
    GetClientRect(&client);
    // Fields and buttons are placed back from the right edge, so a wider window gives its extra
    // space to the labels. A client width of 210 puts the fields at 100 to 144 and the buttons at
    // 150 to 196, and the labels end at 96.
    const int right = client.right;
    const int bottom = client.bottom;
    // Three sections stacked below the title: live view, HD video, status.
    const int fieldLeft = right - 110, fieldRight = right - 66, buttonLeft = right - 60, buttonRight = right - 14;
    m_Title.Place(4, "Planetary", &m_Font, CRect(1, 1, right - 2, bottom - 2));
    m_LiveViewFrame.Place(4, "Record LiveView", &m_Font, CRect(8, 24, right - 8, 78));
    m_FramesLabel.Place(0, "# frames to record:", &m_Font, CRect(16, 46, fieldLeft - 4, 66));
    m_VideoFrame.Place(4, "Record HD Video (MOV)", &m_Font, CRect(8, 86, right - 8, 170));
    m_SecondsLabel.Place(0, "# seconds to record:", &m_Font, CRect(16, 108, fieldLeft - 4, 128));
    m_StatusFrame.Place(4, "Recording Satus", &m_Font, CRect(8, 178, right - 8, bottom - 10));
    m_Status.Place(5, "", &m_StatusFont, CRect(14, 198, right - 14, bottom - 16));

    // CreateField reads the label's rectangle for the second tip, so the labels must have been
    // placed by now.
    CreateField(m_FramesEdit, IdFrames, CRect(fieldLeft, 44, fieldRight, 66), m_Host.PlanetaryFramesSetting(),
                kFramesTip, m_FramesLabel);
    CreateButton(m_LiveViewStart, "Start", IdLiveViewStart, CRect(buttonLeft, 43, buttonRight, 67), kRecordTip);
    CreateField(m_SecondsEdit, IdSeconds, CRect(fieldLeft, 106, fieldRight, 128), m_Host.PlanetarySecondsSetting(),
                kSecondsTip, m_SecondsLabel);
    CreateButton(m_VideoStart, "Start", IdVideoStart, CRect(buttonLeft, 105, buttonRight, 129), kStartVideoTip);
    CreateButton(m_TuneButton, "Tune", IdTune, CRect(buttonLeft, 137, buttonRight, 161), -1);
    // The close button sits over the title frame's top right corner.
    CreateButton(m_CloseButton, "X", IdClose,
                 CRect(m_Title.m_Right - 19, m_Title.m_Top - 2, m_Title.m_Right + 3, m_Title.m_Top + 20), -1);
    if (CUiFont* font = m_Host.LayoutFont(19))
        m_CloseButton.SetButtonFont(&font->m_LogFont);
    // The status line's tooltip covers its rectangle.
    const CRect statusRect(m_Status.m_Left, m_Status.m_Top, m_Status.m_Right, m_Status.m_Bottom);
    m_ToolTip.AddTool(this, m_Host.ToolTipText(kStatusTip), &statusRect);

    // This button follows the main live-view button at creation time; the movie controls get their
    // state from OnLiveViewChanged.
    m_LiveViewStart.EnableWindow(m_Host.LiveViewButtonEnabled() && m_Host.CameraKind() != 1);
    OnLiveViewChanged();
}

void CPlanetary::OnLiveViewChanged()
{
    // During a recording or with "Tune" pressed, the buttons are locked on purpose, and a
    // live-view change must not unlock them. The guard also covers mode -2, so the movie controls
    // stay as they are until the mode is 0 again.
    if (!m_hWnd || m_RecordingMode != 0 || m_TuneButton.m_Checked)
        return;
    // MovieDial may be positive or negative here; only 0 rules the movie controls out.
    const BOOL usable = m_Host.CameraKind() != 1 && m_Host.LiveViewOn() && m_Host.MovieDial() != 0;
    m_VideoStart.EnableWindow(usable);
    m_TuneButton.EnableWindow(usable);
    m_SecondsEdit.EnableWindow(usable);
}

int CPlanetary::LeadingInteger(const CString& text)
{
    // Text without a leading number gives 0, which both start methods turn down because they need
    // at least 1.
    return std::atoi(text.GetString());
}

void CPlanetary::SetStatus(const CString& text)
{
    // Only the caption changes; the text appears with the next DrawStatus or window repaint.
    m_Status.m_Caption = text;
}

void CPlanetary::DrawStatus()
{
    if (!m_hWnd)
        return;
    CClientDC dc(this);
    dc.SetBkMode(TRANSPARENT);
    dc.SetBkColor(m_BackColour);
    dc.SetTextColor(m_TextColour);
    auto brush = dc.Select(m_BackBrush);
    m_Status.Paint(&dc, nullptr);
}

void CPlanetary::OnPaint()
{
    CPaintDC dc(this);
    dc.SetBkMode(TRANSPARENT);
    dc.SetBkColor(m_BackColour);
    dc.SetTextColor(m_TextColour);
    auto brush = dc.Select(m_BackBrush);
    // Later items paint over earlier ones, so each section frame comes before the text that lies
    // inside it.
    for (CPanelFrame* frame : {&m_Title, &m_LiveViewFrame, &m_StatusFrame, &m_Status, &m_VideoFrame, &m_FramesLabel,
                               &m_SecondsLabel})
        frame->Paint(&dc, nullptr);
}

BOOL CPlanetary::OnSetCursor(CWnd*, UINT, UINT)
{
    return CSkinHandlers::OnSetCursorDialog();
}

HBRUSH CPlanetary::OnCtlColor(CDC* dc, CWnd* control, UINT ctlColor)
{
    // The shared skin answers first; a null brush leaves the colouring to the base class.
    if (HBRUSH brush = CSkinHandlers::OnCtlColor(dc, ctlColor))
        return brush;
    return CToolTipDialog::OnCtlColor(dc, control, ctlColor);
}

bool CPlanetary::OnCommandId(UINT id)
{
    switch (id) {
    case IdLiveViewStart:
        OnRecordLiveView();
        return true;
    case IdVideoStart:
        OnRecordVideo();
        return true;
    case IdTune:
        OnVideoMode();
        return true;
    case IdClose:
        OnClose();
        return true;
    case IDOK:
    case IDCANCEL:
        // Enter and Escape do not end a tool window; only "X" and its toggle do.
        return true;
    default:
        return CToolTipDialog::OnCommandId(id);
    }
}

bool CPlanetary::OnMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result)
{
    // A changed number is used by the next start; it is not stored in the settings.
    if (message == WM_ZAV_EDIT_COMMITTED || message == WM_ZAV_EDIT_UPDOWN || message == WM_ZAV_EDIT_ENTER) {
        result = 0;
        return true;
    }
    // The camera thread's request to start the recording-seconds timer.
    if (SetRequestedTimer(m_hWnd, message, wParam, lParam)) {
        result = 0;
        return true;
    }
    return CToolTipDialog::OnMessage(message, wParam, lParam, result);
}

void CPlanetary::StartRecordingTimer()
{
    // Posting returns at once, so a calling camera thread does not wait, and the timer is set by
    // the window's own thread when OnMessage handles the request.
    if (m_hWnd)
        PostMessage(WM_ZAV_SET_TIMER, kRecordingTimer, kRecordingPeriodMs);
}

void CPlanetary::OnTimer(UINT_PTR id)
{
    if (id != kRecordingTimer)
        return;
    // Mode 0 removes a timer left over from an ended recording. Mode -2 reaches the default case,
    // where a late tick only repaints the status.
    switch (m_RecordingMode) {
    case 0:
        KillTimer(kRecordingTimer);
        break;
    case 1: {
        const int written = m_Host.RecordedFrames();
        // With a limit of 100, a count of 99 is shown and 100 ends the recording. The toggle acts
        // as a stop here because the mode is 1.
        if (written < m_FrameLimit) {
            CString text;
            text.Format("Saved %d frames", written);
            SetStatus(text);
        } else {
            OnRecordLiveView();
        }
        break;
    }
    case 2:
        // For 5 seconds, ticks one to four update the status and the fifth stops the movie.
        ++m_SecondsRecorded;
        if (m_SecondsRecorded < m_SecondsToRecord) {
            CString text;
            text.Format("Recorded %d s", m_SecondsRecorded);
            SetStatus(text);
        } else {
            OnRecordVideo();
        }
        break;
    default:
        break;
    }
    DrawStatus();
}

void CPlanetary::OnClose()
{
    // A running recording ends before the toggle, since stopping still works on this window's
    // controls. Mode -2 needs no second stop.
    if (m_RecordingMode == 1)
        OnRecordLiveView();
    else if (m_RecordingMode == 2)
        OnRecordVideo();
    m_Host.TogglePlanetary();
}

void CPlanetary::OnRecordLiveView()
{
    // Anything but 0 counts as a stop, so the button must stay disabled while a movie runs.
    if (m_RecordingMode == 0)
        StartLiveViewRecording();
    else
        StopLiveViewRecording();
}

void CPlanetary::StartLiveViewRecording()
{
    // The number is checked before live view or a folder is touched, so a rejected start changes
    // nothing.
    CString text;
    m_FramesEdit.GetWindowText(text);
    const int frames = LeadingInteger(text);
    if (frames < 1) {
        m_Host.Write("Please enter the number of frames to save", 7);
        return;
    }
    if (!m_Host.LiveViewOn()) {
        m_LiveViewOwner = 0;
        m_Host.StartLiveView();
    } else {
        m_LiveViewOwner = 1;
    }

    // Two starts within one second share the folder; the picture box never overwrites a frame there.
    const CString lvFolder = m_Host.ImageRoot() + "\\LV";
    // CreateDirectoryA makes one level at a time, so "LV" has to come before the stamped folder.
    // On later recordings the call fails because "LV" exists, and that result is ignored.
    CreateDirectoryA(lvFolder.GetString(), nullptr);
    const time_t now = m_Host.Now();
    tm local{};
    char stamp[32] = {};
    // Windows file names cannot hold colons, so 21:07:30 is written as 21_07_30.
    if (localtime_s(&local, &now) == 0)
        strftime(stamp, sizeof(stamp), "%Y-%m-%d %H_%M_%S", &local);
    const CString folder = lvFolder + "\\" + stamp;
    CreateDirectoryA(folder.GetString(), nullptr);
    m_RecordingFolder = folder + "\\";
    m_FrameLimit = frames;
    m_Host.StartRecording(m_RecordingFolder, frames);

    m_LiveViewStart.SetWindowText("Stop");
    m_VideoStart.EnableWindow(FALSE);
    m_TuneButton.EnableWindow(FALSE);
    m_Host.EnableLiveViewButton(false);
    SetStatus("Saved 0 frames");
    // Ticks come through the message loop, so the first one, about a second later, finds mode 1 in
    // place.
    SetTimer(kRecordingTimer, kRecordingPeriodMs);
    m_RecordingMode = 1;
    m_CloseButton.EnableWindow(FALSE);
    m_Host.EnablePlanetaryButton(false);
    m_Host.Write("Recording LiveView started.", 2);
}

void CPlanetary::StopLiveViewRecording()
{
    // The mode must be 0 before OnLiveViewChanged at the end, which returns early during a
    // recording.
    m_RecordingMode = 0;
    m_FrameLimit = 0;
    m_Host.StopRecording();
    SetStatus("");
    DrawStatus();
    m_LiveViewStart.SetWindowText("Start");
    m_Host.EnableLiveViewButton(true);
    // Live view that was running before the recording is left on.
    if (m_LiveViewOwner == 0)
        m_Host.StopLiveView();
    m_LiveViewOwner = -1;
    // The movie controls go off first; OnLiveViewChanged below turns them on again if live view
    // still runs and the camera can record movies.
    m_VideoStart.EnableWindow(FALSE);
    m_TuneButton.EnableWindow(FALSE);
    m_SecondsEdit.EnableWindow(FALSE);
    KillTimer(kRecordingTimer);
    m_Host.Write("Recording LiveView stopped.", 2);
    m_CloseButton.EnableWindow(TRUE);
    m_Host.EnablePlanetaryButton(m_Host.CameraKind() != 1);
    OnLiveViewChanged();
}

bool CPlanetary::DialModeReady()
{
    // The sign selects the required mode: a positive value needs mode 3, a negative one mode 20,
    // and 0 passes unchecked. A value of 1 with the camera in mode 4 shows the message and returns
    // false.
    const int dial = m_Host.MovieDial();
    const uint32_t mode = m_Host.CameraAEMode();
    if (dial > 0 && mode != kDialM) {
        m_Host.SkinMessageBox("Error", "Please set the camera in dial mode M", 0);
        return false;
    }
    if (dial < 0 && mode != kDialMovie) {
        m_Host.SkinMessageBox("Error", "Please set the camera in dial mode Movie", 0);
        return false;
    }
    return true;
}

void CPlanetary::SetMovieNameParts()
{
    // Any other kind leaves the download's format as it is (null).
    static const char* const kTimeFormats[] = {"", "%Y-%m-%d_%H-%M-%S_", "%Y-%m-%d_", "%H-%M-%S_"};
    const int kind = m_Host.ImageNamePrefix();
    const char* timeFormat = kind >= 0 && kind <= 3 ? kTimeFormats[kind] : nullptr;
    CString prefix = m_Host.ObjectName();
    // Trimming first keeps a name of blanks from leaving a lone underscore: " Jupiter " becomes
    // "Jupiter_", while blanks alone add nothing.
    prefix.Trim();
    if (!prefix.IsEmpty())
        prefix += "_";
    m_Host.SetMovieNameParts(prefix, timeFormat, "");
}

void CPlanetary::SetTune(bool pressed)
{
    m_TuneButton.m_Checked = pressed;
    // The pressed state is kept even without a window; only the redraw needs one.
    if (m_TuneButton.m_hWnd)
        m_TuneButton.Invalidate(FALSE);
}

void CPlanetary::OnRecordVideo()
{
    if (m_RecordingMode == 0)
        StartVideo();
    else
        StopVideo();
}

void CPlanetary::StartVideo()
{
    // With "Tune" pressed, OnVideoMode has already checked the dial, switched to movie mode and
    // started live view, so those steps are skipped below.
    const bool tuned = m_TuneButton.m_Checked;
    if (!tuned && !DialModeReady())
        return;
    m_SecondsRecorded = 0;
    CString text;
    m_SecondsEdit.GetWindowText(text);
    m_SecondsToRecord = LeadingInteger(text);
    if (m_SecondsToRecord < 1) {
        m_Host.Write("Please enter the number of seconds to record", 7);
        return;
    }
    if (!m_Host.LiveViewOn()) {
        // StopVideo neither reads nor clears this owner; ResetLiveViewOwner can set it back to -1.
        m_LiveViewOwner = 0;
    } else {
        m_LiveViewOwner = 1;
        // "Tune" has live view running in movie mode already: ending it here would leave the movie
        // without live view, since the movie-mode start below is skipped for a tuned camera.
        if (!tuned)
            m_Host.StopLiveView();
    }
    SetMovieNameParts();

    m_VideoStart.SetWindowText("Stop");
    // The button already reads "Stop" but is locked; the view's camera events can unlock it
    // through EnableVideoStart.
    m_VideoStart.EnableWindow(FALSE);
    m_TuneButton.EnableWindow(FALSE);
    m_LiveViewStart.EnableWindow(FALSE);
    m_CloseButton.EnableWindow(FALSE);
    m_Host.EnablePlanetaryButton(false);
    m_Host.EnableLiveViewButton(false);
    SetStatus("Recorded 0 s");
    // Saved before the view type is changed below, because StopVideo restores it from here.
    m_Host.SetSavedEvfViewType(m_Host.CameraEvfViewType());
    if (!tuned) {
        // The movie switch comes before live view, so that live view starts in movie mode.
        m_Host.FireCameraAction("MovieSelectSw", 1);
        m_Host.StartLiveView();
    }
    if (m_Host.CameraAEMode() != kDialBulb)
        m_Host.FireCameraAction("set_Evf_ViewType", 1);
    // The destination is set before recording starts, so it is requested ahead of the movie it
    // applies to.
    m_Host.FireCameraAction("SetImageDest", 1);
    m_Host.FireCameraAction("set_Recording", kRecordingStart);
    // No timer is set here, unlike for live-view frames: seconds count only once
    // StartRecordingTimer has been called.
    m_RecordingMode = 2;
}

void CPlanetary::StopVideo()
{
    // With -2 instead of 0, OnLiveViewChanged leaves the movie controls alone while the camera
    // finishes.
    m_RecordingMode = -2;
    m_SecondsRecorded = 0;
    m_SecondsToRecord = 0;
    SetStatus("");
    DrawStatus();
    m_VideoStart.SetWindowText("Start");
    SetTune(false);
    // Read ahead of the SetImageDest call further down, so the destination used for the movie
    // decides.
    if (m_Host.CameraImageDest() != 0) {
        // The movie file is transferred; the camera's "TransferCompleted" gives the buttons back.
        m_VideoStart.EnableWindow(FALSE);
        m_TuneButton.EnableWindow(FALSE);
    } else {
        m_LiveViewStart.EnableWindow(TRUE);
    }
    // Recording ends first and movie mode last, the reverse of the start. The view type is
    // restored under the same dial condition under which it was changed.
    m_Host.FireCameraAction("set_Recording", kRecordingStop);
    if (m_Host.CameraAEMode() != kDialBulb)
        m_Host.FireCameraAction("set_Evf_ViewType", m_Host.SavedEvfViewType());
    m_Host.SetImageDest();
    m_Host.FireCameraAction("MovieSelectSw", 0);
    KillTimer(kRecordingTimer);
    m_Host.Write("Recording HD Video stopped.", 2);
}

void CPlanetary::OnVideoMode()
{
    if (m_TuneButton.m_Checked) {
        // Releasing "Tune" unlocks what pressing it locked and leaves movie mode; live view is not
        // stopped here.
        SetTune(false);
        m_LiveViewStart.EnableWindow(TRUE);
        m_CloseButton.EnableWindow(TRUE);
        m_Host.EnablePlanetaryButton(m_Host.CameraKind() != 1);
        m_Host.EnableLiveViewButton(true);
        m_Host.SetImageDest();
        m_Host.FireCameraAction("MovieSelectSw", 0);
        return;
    }
    if (!DialModeReady())
        return;
    // Set before live view is restarted, so that OnLiveViewChanged calls during the restart return
    // early and leave the movie controls usable.
    SetTune(true);
    m_LiveViewStart.EnableWindow(FALSE);
    m_CloseButton.EnableWindow(FALSE);
    m_Host.EnablePlanetaryButton(false);
    m_Host.EnableLiveViewButton(false);
    // Movie mode needs live view to start afresh in it: a running live view ends first.
    if (m_Host.LiveViewOn())
        m_Host.StopLiveView();
    m_Host.FireCameraAction("MovieSelectSw", 1);
    m_Host.StartLiveView();
    // StartVideo sends this again in any case, so a tuned start does not depend on it.
    m_Host.FireCameraAction("SetImageDest", 1);
}
