#pragma once
// What the DSLR and the CCD camera panels share: a child panel in the view's panel colours with the
// skin's colour and cursor handlers and a tooltip, its caption frames painted with those colours, and
// the plan's step list. While a plan runs, the running step's row carries a progress line along its
// bottom (frames done of the step's count), and a click on the list only selects that row again.
//
// The panels build their own controls; the run buttons and the plan choice go in with AddRunControls,
// the step list with AddStepList. A panel destroys its window in its own destructor, while its
// controls still live.
#include "CCameraPanelHost.h"
#include "CDropButton.h"
#include "CGdiObject.h"
#include "CPanelFrame.h"
#include "CRoundButton2.h"
#include "CRoundButtonLook.h"
#include "CSkinListCtrl.h"
#include "CToolTipDialog.h"

#include <cstddef>
#include <initializer_list>

class CCameraPanel : public CToolTipDialog, public CListRowPainter {
public:
    struct StepColumn {
        const char* heading;
        int format;
        int width;
    };

    // The progress line's right end over a row from `left` to `right`; false when nothing is drawn.
    static bool ProgressLineEnd(int left, int right, int done, int count, int& x);

    BOOL OnInitDialog() override;
    bool OnNotifyCode(UINT id, UINT code, NMHDR* header, LRESULT* result) override;
    void OnLButtonDown(UINT flags, CPoint point) override;
    HBRUSH OnCtlColor(CDC* dc, CWnd* control, UINT ctlColor) override;
    BOOL OnSetCursor(CWnd* window, UINT hitTest, UINT message) override;
    void OnCustomDrawList(NMLVCUSTOMDRAW* draw, LRESULT* result) override;

    COLORREF m_BackColor;
    CBrush m_Brush;
    COLORREF m_TextColor;
    CPen m_LinePen;
    CRoundButtonLook m_ButtonLook;
    CRoundButton2 m_Connect;
    CRoundButton2 m_Start;
    CRoundButton2 m_Stop;
    CDropButton m_PlanChoice;
    CRoundButton2 m_Edit;
    CSkinListCtrl m_PlanSteps;

protected:
    // `planListId` is the step list's control id.
    CCameraPanel(UINT templateId, UINT planListId, CCameraPanelHost& host);

    // OnPaint's work: the caption frames in the panel's text colour on its background.
    void PaintFrames(std::initializer_list<CPanelFrame*> frames);
    // Registers `control` with the tooltip text of `key`.
    void AddToolTip(CWnd& control, const char* key);
    // A drop-down's tip shows over its button, its popup and the popup's list alike.
    void AddToolTip(CDropButton& button, const char* key);
    // Connect, Stop and Start (Start and Stop disabled) in three layout slots from `firstSlot` on,
    // the plan choice below Connect (on Start's id), and the plans editor's Edit button below Stop.
    void AddRunControls(int firstSlot, int panelSlot, UINT connectId, UINT stopId, UINT startId, UINT editId);
    // A drop-down in its layout slot, the font's height step added to its height and list height.
    void AddDropButton(int slot, CDropButton& button, const char* caption, UINT id, int width, bool enabled);
    // The step list in its layout slot with `columns` (their widths grow with the font step); its rows
    // are drawn through OnCustomDrawList.
    template <size_t N>
    void AddStepList(int slot, const StepColumn (&columns)[N])
    {
        AddStepList(slot, columns, static_cast<int>(N));
    }

private:
    void AddStepList(int slot, const StepColumn* columns, int count);

    const UINT m_PlanListId;
    CCameraPanelHost& m_PanelHost;
};
