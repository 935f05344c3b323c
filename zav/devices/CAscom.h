#pragma once
// The telescope panel: a child dialog on the main view's "Telescope" tab with the mount area
// (connect, guide, position read-out, GoTo fields, rate and the direction cross) and three
// collapsible sections: the AutoStar keypad with the Meade focuser keys, the focuser and the filter
// wheel, and the two openers of the drift-alignment panels. Its controls live in slots 93 to 168, 218
// and 219 of the view's layout table.
//
// The panel owns the three device controllers (CMountControl, CFocuserControl, CWheelControl), which
// own the driver wrappers and hold the connection flags; it maps its buttons to their operations and
// shows their state. The view, the plan runner and the drift-alignment runs call the mount, focuser
// and wheel operations through the accessors below.
//
// How it works
// - The direction buttons and the Meade focuser keys act on press and release: PreTranslateMessage
//   hands every left-button press and release inside the panel to the mount before the button sees
//   it; a press on the panel's own background goes no further.
// - Timer 33100 refreshes the position read-out, the slewing state, the focuser position and a
//   turning wheel twice a second; it runs while the window lives.
// - Destruction writes false to the connection member of every driver that answers true, then
//   releases the drivers.
#include "CAscomHost.h"
#include "CDialogSK.h"
#include "CFocuserControl.h"
#include "CMountControl.h"
#include "CMyEdit.h"
#include "CPPToolTip.h"
#include "CPanelFrame.h"
#include "CRoundButton2.h"
#include "CRoundButtonLook.h"
#include "CWheelControl.h"

#include <map>
#include <memory>

class CProfileSelector;

class CAscom : public CDialogSK {
public:
    static constexpr UINT kTemplateId = 111;
    static constexpr UINT_PTR TIMER_SCOPE_POSITION = 33100;
    static constexpr UINT kPositionPeriodMs = 500;
    static constexpr int kPanelSlot = 92;
    // The buttons that open the automatic and the manual drift-alignment panels, and their slots.
    static constexpr UINT kDarvOpener = 33402;
    static constexpr UINT kManualDarvOpener = 33403;
    static constexpr int kDarvOpenerSlot = 218;
    static constexpr int kManualDarvOpenerSlot = 219;

    explicit CAscom(CAscomHost& host);
    ~CAscom() override;

    // Creates the (hidden) child window from the empty template on `parent`.
    BOOL CreatePanel(CWnd* parent);
    // Builds every control in its layout slot, starts the position timer and shows the three
    // connection states quietly. Once, after the view placed the panel in slot 92.
    void CreateControls();
    // Collapses the sections whose hide setting is on; once, at the end of the view's start-up.
    void ApplySectionVisibility();

    void OnTelescopeConnection(bool connected, bool quiet);
    void OnFocuserConnection(bool connected, bool quiet);
    void OnWheelConnection(bool connected, bool quiet);
    void EnableTelescopeControls(bool enable);
    void EnableMountControls(bool enable);
    void SetSlewingState(bool slewing);
    // Repaints the six value frames at once.
    void DrawLabels();

    // Connection commands (also the view's automatic connections at start-up) and the drivers' setup
    // dialogs. A connection change frees or replaces the driver object and the wheel's setup drops the
    // filter lists, so none starts while a driver call is under way, whatever device it is on (its
    // caller goes on with the devices when it returns): the click is not taken.
    void OnConnectScope();
    void OnConnectFocuser();
    void OnConnectWheel();
    void OnFocuserSettings();
    void OnWheelSettings();

    // The operations the view and the plan runner call.
    CMountControl& Mount() { return m_Mount; }
    CFocuserControl& FocuserControl() { return m_FocuserControl; }
    CWheelControl& WheelControl() { return m_WheelControl; }
    bool IsScopeConnected() const { return m_Mount.m_bScopeConnected; }
    bool IsFocuserConnected() const { return m_FocuserControl.m_bFocuserConnected; }
    bool IsWheelConnected() const { return m_WheelControl.m_bWheelConnected; }
    int GetWheelPosition() { return m_WheelControl.GetWheelPosition(); }
    int GetFilterCount() const { return m_WheelControl.GetFilterCount(); }
    std::string GetFilterName(int slot) { return m_WheelControl.GetFilterName(slot); }
    bool ChangeFilter(int target, int current) { return m_WheelControl.ChangeFilter(target, current); }
    // True while an offset move of the focuser runs and must end before the exposure.
    bool IsFocuserMoving();
    void StopSlew() { m_Mount.StopSlew(); }
    void Dither(float scale) { m_Mount.Dither(scale); }
    void DarvMoveWest() { m_Mount.DarvMoveWest(); }
    void DarvMoveEast() { m_Mount.DarvMoveEast(); }
    void DarvStop() { m_Mount.DarvStop(); }
    // The position read-out texts the CCD image copies into its header.
    const std::string& RightAscensionText() const { return m_Mount.m_PositionTexts[CMountControl::kRightAscension]; }
    const std::string& DeclinationText() const { return m_Mount.m_PositionTexts[CMountControl::kDeclination]; }

    // The chosen focuser profile comes back here from the profile popup.
    void OnFocuserProfileChosen(const CString& step, int index);

    // The button, frame or edit of a layout slot (tests and the view read states through them).
    CRoundButton2* Button(int slot);
    CPanelFrame* Frame(int slot);
    CProfileSelector* ProfileSelector() const { return m_pProfileSelector.get(); }

    BOOL OnInitDialog() override;
    BOOL PreTranslateMessage(MSG* msg) override;
    bool OnCommandId(UINT id) override;
    bool OnMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result) override;
    void OnPaint() override;
    void OnTimer(UINT_PTR id) override;
    void OnDestroy() override;
    HBRUSH OnCtlColor(CDC* dc, CWnd* control, UINT ctlColor) override;
    BOOL OnSetCursor(CWnd* window, UINT hitTest, UINT message) override;

    CMyEdit m_EditGoToRA;
    CMyEdit m_EditGoToDec;
    CMyEdit m_EditFocuserStep;
    int m_FocuserProfileIndex = -1;
    COLORREF m_BackColor;
    COLORREF m_TextColor;

    // One row of the panel's control table (layout slot, kind, caption, id, size, font, anchors, gaps,
    // tooltip key).
    struct SlotSpec;

private:
    void AddControl(const SlotSpec& entry, CDC& dc);
    void AddToolTip(const SlotSpec& entry);
    // The edit of slot 104, 106 or 157.
    CMyEdit& EditOf(int slot);
    CString GuideCaption();
    CMountControl::Target TargetOf(HWND window, int& meadeKey);
    void UpdateTabCaption(bool connected);
    void PlayConnectionSound(bool connected, bool quiet);
    void EnableSlots(std::initializer_list<int> slots, bool enable);
    void ShowPositionTexts();
    // Collapses or expands one section: frame, caption bar, toggle, and the next section's frame.
    void ApplySection(int frameSlot, bool hide, int nextFrameSlot);
    void ToggleSection(int& setting, int frameSlot, int nextFrameSlot);
    void ApplyAutoStarSection();
    void ApplyFocuserSection();
    void ApplyWheelSection();
    void OnToggleRate();
    void OnGoToOrSync(bool slew);
    void OnFocuserProfiles();
    void OnWheelAdjustFocuser();
    void PaintFrames(CDC& dc, std::initializer_list<int> slots);

    CAscomHost& m_Host;
    CMountControl m_Mount;
    CFocuserControl m_FocuserControl;
    CWheelControl m_WheelControl;
    CBrush m_Brush;
    CPPToolTip m_ToolTip;
    CRoundButtonLook m_ButtonLook;
    std::map<int, std::unique_ptr<CRoundButton2>> m_Buttons;
    std::map<int, std::unique_ptr<CPanelFrame>> m_Frames;
    std::unique_ptr<CProfileSelector> m_pProfileSelector;
    bool m_ControlsBuilt = false;
};
