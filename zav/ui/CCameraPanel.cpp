#include "CCameraPanel.h"

#include "CLayoutTable.h"
#include "CSkinHandlers.h"
#include "CUiHost.h"

namespace {

constexpr int kLinePenWord = 48;
// The step list's layout font: Verdana 13 bold.
constexpr int kListFont = 11;

int FontStep()
{
    return CUiHost::Current().FontScaleMode();
}

}  // namespace

CCameraPanel::CCameraPanel(UINT templateId, UINT planListId, CCameraPanelHost& host)
    : CToolTipDialog(templateId), m_BackColor(CUiHost::Current().Palette()[1]), m_Brush(m_BackColor),
      m_TextColor(CUiHost::Current().Palette()[3]),
      m_LinePen(PS_SOLID | PS_COSMETIC, 1, CUiHost::Current().Palette()[kLinePenWord]), m_PlanListId(planListId),
      m_PanelHost(host)
{
    CDialogTemplate shape;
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
    if (!m_PanelHost.RunningStepFrames(done, count) || !m_PlanSteps.GetItemRect(row, &bounds, LVIR_BOUNDS) ||
        !ProgressLineEnd(bounds.left, bounds.right, done, count, x))
        return;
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
        m_PanelHost.SelectCurrentPlanRow();
        *result = 0;
        return true;
    }
    return CToolTipDialog::OnNotifyCode(id, code, header, result);
}

// ---- Painting and the skin's handlers ----

void CCameraPanel::PaintFrames(std::initializer_list<CPanelFrame*> frames)
{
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
