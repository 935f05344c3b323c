#pragma once
// The "Lens Control" tool window: a 600 x 50 strip over the lower left corner of the picture area that
// moves the lens focus in six step sizes during live view and starts an auto-focus run. The view opens
// and closes it with its lens toggle; every button only calls the host (the view), so the window holds
// no camera state of its own.
#include "CToolWindow.h"
#include "CGdiObject.h"
#include "CPanelFrame.h"
#include "CRoundButton2.h"
#include "CRoundButtonLook.h"

class CUiFont;

// What the lens strip calls: the view's lens steps, its toggle and the auto-focus run.
class CLensControlHost {
public:
    virtual void OnFocusNear3() = 0;
    virtual void OnFocusNear2() = 0;
    virtual void OnFocusNear1() = 0;
    virtual void OnFocusFar1() = 0;
    virtual void OnFocusFar2() = 0;
    virtual void OnFocusFar3() = 0;
    // The view's toggle: "X" closes the window through it (the view deletes the window after the
    // command has returned).
    virtual void OnLensControl() = 0;
    virtual void StartAutoFocus() = 0;
    // A font of the layout table, or null.
    virtual CUiFont* LayoutFont(int index) = 0;

protected:
    ~CLensControlHost() = default;
};

class CLensControl : public CToolWindow {
public:
    static constexpr UINT kTemplateId = 114;
    static constexpr int kWidth = 600;
    static constexpr int kHeight = 50;
    enum ControlId : UINT {
        IdAutoFocus = 10051,
        IdNear3 = 10030, IdNear2 = 10031, IdNear1 = 10032, IdFar1 = 10033, IdFar2 = 10034, IdFar3 = 10035,
        IdClose = 10036,
    };
    static constexpr int kButtonCount = 8;

    explicit CLensControl(CLensControlHost& host);
    ~CLensControl() override;

    // Creates the hidden popup owned by `parent`.
    bool CreateIn(CWnd* parent);
    // The font, the title frame and the eight buttons from the client rectangle.
    void BuildControls();

    BOOL OnInitDialog() override;
    void OnPaint() override;
    BOOL OnSetCursor(CWnd* window, UINT hitTest, UINT message) override;
    bool OnCommandId(UINT id) override;

    // The buttons left to right: "Start Auto Focus", "<<<" ... ">>>", "X".
    CRoundButton2& Button(int index) { return m_Buttons[index]; }

private:
    CLensControlHost& m_Host;
    CRoundButtonLook m_Look;
    CRoundButton2 m_Buttons[kButtonCount];
    CFont m_Font;
    CPanelFrame m_Title;
};
