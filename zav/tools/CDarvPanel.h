#pragma once
// The drift-alignment (DARV) panels: two small tool windows, one for each procedure, that start a run
// and follow it. Both show a prompt line and a countdown line and carry the set-up buttons (the
// azimuth-or-altitude choice and Start) and Stop; the automatic panel adds the drift seconds, the
// manual one the "next" button the user presses once the mount has been moved or stopped by hand.
//
// The panel decides nothing about the run: its buttons call the host, and the run (CDarvRun) sets
// the lines and the buttons' states back through the view. Set-up buttons and the drift field are on
// while no run is in progress, Stop while one is; "next" only when the manual run asks for it.
#include "CMyEdit.h"
#include "CPanelFrame.h"
#include "CRoundButton2.h"
#include "CRoundButtonLook.h"
#include "CToolWindow.h"

class CDarvPanelHost;

class CDarvPanel : public CToolWindow {
public:
    enum Kind { kAutomatic, kManual };
    static constexpr UINT kTemplateId = 160;
    static constexpr int kWidth = 262;
    static constexpr int kHeight = 140;
    static constexpr BYTE kAlpha = 230;
    enum ControlId : UINT {
        IdAzimuth = 32101, IdAltitude = 32102, IdStart = 32103, IdStop = 32104, IdNext = 32105, IdDrift = 32106,
        IdClose = 32107
    };

    CDarvPanel(CDarvPanelHost& host, Kind kind);
    ~CDarvPanel() override;

    // A hidden popup owned by `parent`, sized kWidth x kHeight, with its controls in the idle state.
    bool CreateIn(CWnd* parent);

    bool Manual() const { return m_Kind == kManual; }
    // The choice the run's result asks for: altitude (up/down) or azimuth (left/right) corrections.
    bool AltitudeChosen() const { return m_Altitude; }
    // Running: Stop on, the set-up buttons and the drift field off; "next" off either way.
    void EnableButtons(bool running);
    void EnableNext(bool enable);
    void ShowPrompt(const char* text);
    void ShowCountdown(const char* text);
    const CString& PromptText() const { return m_Prompt.m_Caption; }
    const CString& CountdownText() const { return m_Countdown.m_Caption; }
    CString DriftText() const;

    void OnPaint() override;
    BOOL OnSetCursor(CWnd* window, UINT hitTest, UINT message) override;
    HBRUSH OnCtlColor(CDC* dc, CWnd* control, UINT ctlColor) override;
    bool OnCommandId(UINT id) override;
    bool OnMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result) override;

private:
    void CreateControls();
    void CreateButton(CRoundButton2& button, const char* caption, UINT id, const CRect& rect, int tipSlot);
    void Choose(bool altitude);
    // The typed drift into the setting; a text that is no whole number of seconds above 0 gives way
    // to the setting again.
    void CommitDrift();
    void ShowLine(CPanelFrame& line, const char* text);

    CDarvPanelHost& m_Host;
    Kind m_Kind;
    bool m_Altitude = false;
    CFont m_TextFont;   // Verdana 15
    CPanelFrame m_Title;
    CPanelFrame m_Prompt;
    CPanelFrame m_Countdown;
    CPanelFrame m_DriftLabel;
    CRoundButton2 m_AzimuthButton;
    CRoundButton2 m_AltitudeButton;
    CRoundButton2 m_StartButton;
    CRoundButton2 m_StopButton;
    CRoundButton2 m_NextButton;
    CRoundButton2 m_CloseButton;
    CMyEdit m_DriftField;
    CRoundButtonLook m_Look;
};
