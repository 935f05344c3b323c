/*
 * Builds the controls the camera panels share, follows a running plan in the step list and paints
 * in the palette's colours. Controls are created through the host's layout table, slot by slot,
 * anchored to the panel or to a neighbour, and then registered with the tooltip. The host also
 * tells whether the plan runner is idle; while it is not, OnCustomDrawList adds the progress line
 * and OnNotifyCode catches clicks on the list. Sizes grow with the application's font step.
 */
#include "CCameraPanel.h"

#include "CLayoutTable.h"
#include "CSkinHandlers.h"
#include "CUiHost.h"

namespace {

constexpr int kLinePenWord = 48;
// Layout fonts (CLayoutTable): the small Edit button in Trebuchet 11 bold, the step list in Verdana 13
// bold.
constexpr int kSmallButtonFont = 13;
constexpr int kListFont = 11;

int FontStep()
{
    return CUiHost::Current().FontScaleMode();
}

}  // namespace

// Members are initialised in the order the class declares them, which puts m_BackColor before the
// brush made from it. The host is kept by reference and must outlive the panel.
CCameraPanel::CCameraPanel(UINT templateId, UINT planListId, CCameraPanelHost& host)
    : CToolTipDialog(templateId), m_BackColor(CUiHost::Current().Palette()[1]), m_Brush(m_BackColor),
      m_TextColor(CUiHost::Current().Palette()[3]),
      m_LinePen(PS_SOLID | PS_COSMETIC, 1, CUiHost::Current().Palette()[kLinePenWord]), m_PlanListId(planListId),
      m_PanelHost(host)
{
    CDialogTemplate shape;
    // Without WS_VISIBLE, creating the panel does not show it, and WS_EX_CONTROLPARENT lets the
    // Tab key move into its controls.
    shape.style = WS_CHILD | DS_SETFONT | DS_FIXEDSYS | DS_ABSALIGN;
    shape.exStyle = WS_EX_CONTROLPARENT;
    shape.cx = 186;
    shape.cy = 93;
    SetTemplate(shape);
}

BOOL CCameraPanel::OnInitDialog()
{
    CToolTipDialog::OnInitDialog();
    SetBackgroundColor(m_BackColor);
    return TRUE;
}

// ---- Building ----

void CCameraPanel::AddToolTip(CWnd& control, const char* key)
{
    if (m_ToolTip.m_hWnd && control.m_hWnd)
        m_ToolTip.AddTool(&control, m_PanelHost.ToolTipText(key));
}

void CCameraPanel::AddToolTip(CDropButton& button, const char* key)
{
    // The cast picks the CWnd overload; without it the call would choose this method again and
    // recurse without end.
    AddToolTip(static_cast<CWnd&>(button), key);
    if (button.m_pPopup)
        AddToolTip(*button.m_pPopup, key);
    if (CDropList* list = button.GetList())
        AddToolTip(*list, key);
}

void CCameraPanel::AddRunControls(int firstSlot, int panelSlot, UINT connectId, UINT stopId, UINT startId,
                                  UINT editId)
{
    CLayoutTable& layout = m_PanelHost.Layout();
    const int g = FontStep();
    const int connectSlot = firstSlot, stopSlot = firstSlot + 1, startSlot = firstSlot + 2;
    const int planSlot = firstSlot + 3, editSlot = firstSlot + 4;
    layout.SetAnchors(connectSlot, panelSlot, 0, 0, -1, -1, -1, -1);
    layout.AddRoundButton(connectSlot, &m_Connect, "Connect", connectId, WS_VISIBLE, this, &m_ButtonLook, -1,
                          100 + 40 * g, 40 + 5 * g);
    AddToolTip(m_Connect, "Connect2");
    layout.SetAnchors(stopSlot, panelSlot, 2, 0, -1, -1, -1, -1);
    layout.AddRoundButton(stopSlot, &m_Stop, "Stop", stopId, WS_VISIBLE | WS_DISABLED, this, &m_ButtonLook, -1,
                          80 + 5 * g, 40 + 5 * g);
    AddToolTip(m_Stop, "Stop");
    layout.SetAnchors(startSlot, panelSlot, 2, 0, -1, stopSlot, -1, -1);
    layout.AddRoundButton(startSlot, &m_Start, "Start", startId, WS_VISIBLE | WS_DISABLED, this, &m_ButtonLook, -1,
                          80 + 5 * g, 40 + 5 * g);
    AddToolTip(m_Start, "Start");

    const CLayoutSlot& panel = layout.Slot(panelSlot);
    layout.SetAnchors(planSlot, panelSlot, 0, 0, -1, -1, connectSlot, -1);
    // The width leaves room for the Edit button: a panel 300 wide with margins of 10 gives 300 -
    // 30 - 70 = 200. A choice reaches the parent as WM_ZAV_DROPLIST_SELECT, not as a click, so it
    // can share Start's id.
    layout.AddDropButton(planSlot, &m_PlanChoice, "Plan : No selected plan!", startId, this, -1,
                         panel.RectWidth() - 3 * panel.m_MarginX - 70, 22 + 5 * g, 300 + 20 * g);
    AddToolTip(m_PlanChoice, "Plans");

    layout.SetAnchors(editSlot, panelSlot, 2, 0, -1, -1, stopSlot, -1);
    layout.Slot(editSlot).m_MarginY = 1;
    layout.AddRoundButton(editSlot, &m_Edit, "Edit", editId, WS_VISIBLE, this, &m_ButtonLook, kSmallButtonFont, 50, 26);
    AddToolTip(m_Edit, "Edit");
}

void CCameraPanel::AddDropButton(int slot, CDropButton& button, const char* caption, UINT id, int width, bool enabled)
{
    const int g = FontStep();
    m_PanelHost.Layout().AddDropButton(slot, &button, caption, id, this, -1, width, 22 + 5 * g, 300 + 20 * g);
    button.EnableWindow(enabled);
}

void CCameraPanel::AddStepList(int slot, const StepColumn* columns, int count)
{
    const int g = FontStep();
    m_PanelHost.Layout().AddSkinList(slot, &m_PlanSteps, m_PlanListId, this, kListFont, false, 0);
    for (int column = 0; column < count; ++column) {
        const StepColumn& entry = columns[column];
        // The array index becomes the column number. At font step 2 a width of 60 becomes 80.
        m_PlanSteps.InsertColumn(column, entry.heading, entry.format, entry.width + 10 * g);
    }
    m_PlanSteps.m_pRowPainter = this;
    AddToolTip(m_PlanSteps, "Grid");
}

// ---- Step list ----

bool CCameraPanel::ProgressLineEnd(int left, int right, int done, int count, int& x)
{
    // A hand-edited plan may hold a step of no frames: there is no progress to draw.
    if (count <= 0)
        return false;
    // With left 10, right 210 and 25 of 100 frames done, 25 percent of 200 pixels puts x at 60.
    // When the count is not positive x stays untouched, so callers must test the result first.
    const float percent = static_cast<float>(done) / static_cast<float>(count) * 100.0f;
    x = left + static_cast<int>(percent * static_cast<float>(right - left) / 100.0f);
    return true;
}

void CCameraPanel::OnCustomDrawList(NMLVCUSTOMDRAW* draw, LRESULT* result)
{
    if (draw->nmcd.dwDrawStage != CDDS_ITEMPOSTPAINT || m_PanelHost.RunnerIdle())
        return;
    const int row = static_cast<int>(draw->nmcd.dwItemSpec);
    if (!(m_PlanSteps.GetItemState(row, LVIS_SELECTED) & LVIS_SELECTED))
        return;
    int done = 0;
    int count = 0;
    CRect bounds;
    int x = 0;
    // The order matters: the frame counts and the row's bounds have to be filled in before
    // ProgressLineEnd uses them. If one of the three fails, the row stays as the list drew it.
    if (!m_PanelHost.RunningStepFrames(done, count) || !m_PlanSteps.GetItemRect(row, &bounds, LVIR_BOUNDS) ||
        !ProgressLineEnd(bounds.left, bounds.right, done, count, x))
        return;
    // LineTo leaves out its end point, so the line of a finished step ends at right - 1, inside
    // the row. The old pen goes back because the device context belongs to the list and outlives
    // this call.
    const HGDIOBJ old = ::SelectObject(draw->nmcd.hdc, m_LinePen.m_hObject);
    ::MoveToEx(draw->nmcd.hdc, bounds.left, bounds.bottom - 1, nullptr);
    ::LineTo(draw->nmcd.hdc, x, bounds.bottom - 1);
    ::SelectObject(draw->nmcd.hdc, old);
    *result = CDRF_SKIPDEFAULT;
}

bool CCameraPanel::OnNotifyCode(UINT id, UINT code, NMHDR* header, LRESULT* result)
{
    // While a plan runs the step list follows the runner: a click only selects the running step again.
    if (id == m_PlanListId && code == NM_CLICK && !m_PanelHost.RunnerIdle()) {
        // Progress is drawn on the selected row alone, so the selection has to return to the
        // running step for its line to stay in place.
        m_PanelHost.SelectCurrentPlanRow();
        *result = 0;
        return true;
    }
    return CToolTipDialog::OnNotifyCode(id, code, header, result);
}

// ---- Painting and the skin's handlers ----

void CCameraPanel::PaintFrames(std::initializer_list<CPanelFrame*> frames)
{
    // CPaintDC validates the window's update region, so this may be called only while WM_PAINT is
    // handled.
    CPaintDC dc(this);
    dc.SetBkMode(TRANSPARENT);
    dc.SetBkColor(m_BackColor);
    dc.SetTextColor(m_TextColor);
    const HGDIOBJ old = dc.SelectObject(&m_Brush);
    for (CPanelFrame* frame : frames)
        frame->Paint(&dc, nullptr);
    dc.SelectObject(old);
}

// The panel is not dragged by its background as other skinned dialogs are.
void CCameraPanel::OnLButtonDown(UINT, CPoint) {}

HBRUSH CCameraPanel::OnCtlColor(CDC* dc, CWnd* control, UINT ctlColor)
{
    if (HBRUSH brush = CSkinHandlers::OnCtlColor(dc, ctlColor))
        return brush;
    return CToolTipDialog::OnCtlColor(dc, control, ctlColor);
}

BOOL CCameraPanel::OnSetCursor(CWnd*, UINT, UINT)
{
    return CSkinHandlers::OnSetCursorDialog();
}
