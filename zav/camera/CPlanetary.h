#pragma once
// The "Planetary" tool window: records planetary video in two ways. "Record LiveView" saves a given
// number of live-view frames as JPEG files into a new time-stamped folder LV\<stamp>\ below the image
// folder (the picture box writes them); "Record HD Video (MOV)" switches the camera into movie mode and
// lets it record a movie for a given number of seconds. A status line counts frames or seconds once
// per second (TIMER_RECORDING on this window).
//
// Recording modes: 0 idle, 1 live-view frames being saved, 2 HD movie recording, -2 movie stopped and
// waiting for the camera (the view's camera events set 0 again). Live-view ownership: 0 this window
// switched live view on for the recording (and switches it off at the stop), 1 it was on already, -1 no
// recording owns it.
//
// Threads: the handlers run on the user-interface thread; the view's camera-event handler calls the
// mode, enable and timer methods from the camera command thread. Enabling a window is a sent message,
// the timer start is posted to this window, and the mode is an atomic int.
#include "CGdiObject.h"
#include "CMyEdit.h"
#include "CPanelFrame.h"
#include "CPlanetaryHost.h"
#include "CRoundButton2.h"
#include "CRoundButtonLook.h"
#include "CToolTipDialog.h"
#include "ViewTimers.h"

#include <atomic>

class CPlanetary : public CToolTipDialog {
public:
    static constexpr UINT kTemplateId = 141;
    static constexpr UINT_PTR kRecordingTimer = TIMER_RECORDING;
    static constexpr UINT kRecordingPeriodMs = 1000;
    enum ControlId : UINT {
        IdFrames = 20301, IdLiveViewStart = 20302, IdSeconds = 20303, IdVideoStart = 20304, IdClose = 20305,
        IdTune = 20306,
    };
    // Tooltip-text slots of the keys Record, PPLVFrames, PPVideoSeconds, PPStartVideo and PPStatus.
    static constexpr int kRecordTip = 111, kFramesTip = 153, kSecondsTip = 154, kStartVideoTip = 155,
                         kStatusTip = 156;

    explicit CPlanetary(CPlanetaryHost& host);
    ~CPlanetary() override;

    // (80 g + 210) x (10 g + 241) for the font-size step g.
    static int Width(int g) { return 80 * g + 210; }
    static int Height(int g) { return 10 * g + 241; }

    // Creates the hidden popup owned by `parent` in the size for the font-size step g and builds its
    // controls.
    bool CreateIn(CWnd* parent, int g = 0);

    void OnPaint() override;
    void OnTimer(UINT_PTR id) override;
    BOOL OnSetCursor(CWnd* window, UINT hitTest, UINT message) override;
    HBRUSH OnCtlColor(CDC* dc, CWnd* control, UINT ctlColor) override;
    bool OnCommandId(UINT id) override;
    bool OnMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result) override;

    // The buttons' handlers.
    void OnRecordLiveView();
    void OnRecordVideo();
    void OnVideoMode();
    void OnClose() override;
    // Repaints the status line at once.
    void DrawStatus();
    // The HD-movie controls are usable while live view runs on a body with a movie mode and nothing
    // records; the view calls this when live view starts or ends.
    void OnLiveViewChanged();

    // What the view's camera events change (also from the camera command thread).
    int RecordingMode() const { return m_RecordingMode; }
    void SetRecordingMode(int mode) { m_RecordingMode = mode; }
    void ResetLiveViewOwner() { m_LiveViewOwner = -1; }
    void EnableVideoStart(bool enable) { m_VideoStart.EnableWindow(enable); }
    void EnableLiveViewRecordStart(bool enable) { m_LiveViewStart.EnableWindow(enable); }
    void EnableClose(bool enable) { m_CloseButton.EnableWindow(enable); }
    void StartRecordingTimer();

    int LiveViewOwner() const { return m_LiveViewOwner; }
    bool TunePressed() const { return m_TuneButton.m_Checked; }
    const CString& StatusText() const { return m_Status.m_Caption; }
    CMyEdit& FramesField() { return m_FramesEdit; }
    CMyEdit& SecondsField() { return m_SecondsEdit; }
    CRoundButton2& LiveViewStartButton() { return m_LiveViewStart; }
    CRoundButton2& VideoStartButton() { return m_VideoStart; }
    CRoundButton2& TuneButton() { return m_TuneButton; }
    CRoundButton2& CloseButton() { return m_CloseButton; }
    // The folder of the last live-view recording (ending in a backslash).
    const CString& RecordingFolder() const { return m_RecordingFolder; }

private:
    void BuildControls();
    void StartLiveViewRecording();
    void StopLiveViewRecording();
    void StartVideo();
    void StopVideo();
    // The shooting mode the body's movie dial needs; false (after the message) when it is not set.
    bool DialModeReady();
    void SetMovieNameParts();
    void SetTune(bool pressed);
    void SetStatus(const CString& text);
    // The integer that leads a field's text ("12.5" is 12); 0 for none.
    static int LeadingInteger(const CString& text);
    void CreateButton(CRoundButton2& button, const char* caption, UINT id, const CRect& rect, int toolTipSlot);
    // An edit with its tip, which its label frame (placed before) shares.
    void CreateField(CMyEdit& edit, UINT id, const CRect& rect, const CString& text, int toolTipSlot,
                     const CPanelFrame& label);

    CPlanetaryHost& m_Host;
    CRoundButton2 m_LiveViewStart;
    CRoundButton2 m_VideoStart;
    CRoundButton2 m_TuneButton;
    CRoundButton2 m_CloseButton;
    int m_LiveViewOwner = -1;
    std::atomic<int> m_RecordingMode{0};
    COLORREF m_BackColour;
    CBrush m_BackBrush;
    COLORREF m_TextColour;
    int m_SecondsRecorded = 0;
    int m_SecondsToRecord = 0;
    int m_FrameLimit = 0;
    CFont m_Font;
    CFont m_StatusFont;
    CPanelFrame m_Title;
    CPanelFrame m_LiveViewFrame;
    CPanelFrame m_VideoFrame;
    CPanelFrame m_StatusFrame;
    CPanelFrame m_Status;
    CPanelFrame m_FramesLabel;
    CMyEdit m_FramesEdit;
    CPanelFrame m_SecondsLabel;
    CMyEdit m_SecondsEdit;
    CRoundButtonLook m_Look;
    CString m_RecordingFolder;
};
