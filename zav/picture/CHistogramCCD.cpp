/*
 * Draws the display histogram of the current CCD frame and lets the user set the black and white
 * points that stretch it. A right click goes through SetPointAt, which computes a column and has
 * the frame's levels set from it; an arrow button goes through MoveBlack or MoveWhite, which ask
 * the frame to move its point and take over the column it returns. Both ways end in Apply, which
 * repaints, renders and shows the frame and stores both points. Points are columns counted from
 * the band's left edge. DrawBand must run before PaintTexts because it writes the range text.
 */
#include "CHistogramCCD.h"

#include "CAppSettings.h"
#include "CDC.h"
#include "CHistogramHost.h"
#include "CImageCCD.h"
#include "CSkinHandlers.h"
#include "CUiFont.h"
#include "CUiHost.h"

#include <algorithm>

namespace {

// Client layout at creation; the second row lies below kBottom and shows when the window is expanded.
constexpr int kRight = CHistogramCCD::kWidth;
constexpr int kBottom = CHistogramCCD::kHeight;
constexpr int kBandLeft = 6;
constexpr int kBandTop = 3;
constexpr int kBandBottom = kBandTop + CHistogramCCD::kBandHeight;
constexpr int kMarkerSize = 5;
// A right click counts between these rows (the band and its markers).
constexpr int kClickTop = 3;
constexpr int kClickBottom = 125;

// Tooltip-text slots of the keys CCDHistBlack, CCDHistWhite, CCDHist_Move, CCDHist_Fine_Coarse.
constexpr int kTipBlack = 170;
constexpr int kTipWhite = 171;
constexpr int kTipMove = 209;
constexpr int kTipStep = 210;

COLORREF Word(int word)
{
    return CUiHost::Current().Palette()[word];
}

// The height is positive, so GDI takes it as the cell height. The angle is in tenths of a degree,
// so -900 is a quarter turn clockwise; it serves as escapement and orientation, so the letters
// turn with their line.
void CreateVerdana(CFont& font, int height, int escapement, int weight, BYTE italic)
{
    font.CreateFont(height, 0, escapement, escapement, weight, italic, 0, 0, ANSI_CHARSET, 0, 0, CLEARTYPE_QUALITY,
                    0, "Verdana");
}

}  // namespace

// The captions are set before any button exists because CreateControls passes m_ArrowCaptions and
// m_StepCaption to the buttons it makes. The Black and White labels start 10 rows below kBottom,
// so they show only in the expanded window.
CHistogramCCD::CHistogramCCD(CHistogramHost& host)
    : CToolWindow(kTemplateId, kWidth, kHeight),
      m_Host(host),
      m_Black(host.Settings().m_CCDHistBlack),
      m_White(host.Settings().m_CCDHistWhite)
{
    m_Range.Place(0, "Range : N/A", nullptr, CRect(224, 124, kRight - 3, 136));
    m_Hint.Place(0, "Right click to set a point", nullptr, CRect(224, 139, kRight - 3, 151));
    m_BlackLabel.Place(0, "Black", nullptr, CRect(66, kBottom + 10, 121, kBottom + 25));
    m_WhiteLabel.Place(0, "White", nullptr, CRect(kRight - 99, kBottom + 10, kRight - 61, kBottom + 25));
    ShowStepCaptions();
}

CHistogramCCD::~CHistogramCCD()
{
    // The window goes first, while the buttons and fonts it uses still exist; members are
    // destroyed only after this body ends.
    if (m_hWnd)
        DestroyWindow();
}

bool CHistogramCCD::CreateIn(CWnd* parent)
{
    if (!CreateSized(parent, "Histogram"))
        return false;
    // The buttons are children of this window, so they can be made only once it exists.
    CreateControls();
    return true;
}

void CHistogramCCD::CreateButton(CRoundButton2& button, const char* caption, UINT id, const CRect& rect,
                                 int toolTipSlot)
{
    button.Create(caption, WS_CHILD | WS_VISIBLE | BS_PUSHBUTTON, rect, this, id);
    button.SetLook(&m_Look);
    // A slot of -1 means no tooltip, as for the expand button.
    if (toolTipSlot >= 0 && m_ToolTip.m_hWnd)
        m_ToolTip.AddTool(&button, m_Host.ToolTipText(toolTipSlot));
}

void CHistogramCCD::CreateControls()
{
    CreateVerdana(m_BoldFont, 12, 0, FW_BOLD, 0);
    CreateVerdana(m_LabelFont, 15, 0, 1, 0);
    CreateVerdana(m_ItalicFont, 12, 0, 1, 1);
    CreateVerdana(m_TurnedFont, 25, -900, 1, 0);
    // A geometric pen takes its colour from a brush description. The palette is read here, so the
    // markers keep this colour until the pen is created again.
    LOGBRUSH marker = {BS_SOLID, Word(48), 0};
    m_MarkerPen.CreatePen(PS_GEOMETRIC | PS_SOLID | PS_ENDCAP_SQUARE, 1, &marker);
    m_Look.SetBackground(m_BackColour);
    m_Range.m_pFont = &m_BoldFont;
    m_Hint.m_pFont = &m_ItalicFont;
    m_BlackLabel.m_pFont = &m_LabelFont;
    m_WhiteLabel.m_pFont = &m_LabelFont;

    CreateButton(m_SetBlackButton, "Set Black", IdSetBlack, CRect(6, 124, 106, 154), kTipBlack);
    CreateButton(m_SetWhiteButton, "Set White", IdSetWhite, CRect(112, 124, 212, 154), kTipWhite);
    CreateButton(m_ExpandButton, "\xBB", IdExpand, CRect(kRight - 28, kBottom - 28, kRight - 3, kBottom - 3), -1);
    // SetButtonFont is given a LOGFONT, so the turned font is read back into one. With the caption
    // at the same angle the double arrow points down.
    LOGFONTA turned = {};
    GetObjectA(m_TurnedFont.m_hObject, sizeof turned, &turned);
    m_ExpandButton.SetButtonFont(&turned);
    m_ExpandButton.m_CaptionAngle = -900;
    const int middle = kRight / 2;
    // The array runs black down, black up, white down, white up, but IdWhiteUp comes before
    // IdWhiteDown in the enum, so an index cannot be had by subtracting ids.
    CreateButton(m_ArrowButtons[0], m_ArrowCaptions[0], IdBlackDown, CRect(6, kBottom + 3, 56, kBottom + 33), kTipMove);
    CreateButton(m_ArrowButtons[1], m_ArrowCaptions[1], IdBlackUp, CRect(109, kBottom + 3, 159, kBottom + 33), kTipMove);
    CreateButton(m_StepButton, m_StepCaption, IdStepSize, CRect(middle - 30, kBottom + 3, middle + 36, kBottom + 33),
                 kTipStep);
    CreateButton(m_ArrowButtons[2], m_ArrowCaptions[2], IdWhiteDown,
                 CRect(kRight - 154, kBottom + 3, kRight - 104, kBottom + 33), kTipMove);
    CreateButton(m_ArrowButtons[3], m_ArrowCaptions[3], IdWhiteUp,
                 CRect(kRight - 56, kBottom + 3, kRight - 6, kBottom + 33), kTipMove);
    ShowChoice();
}

// Scales a count so that the maximum fills the 110 rows: 50 of 200 gives 27.5, cut to 27, and 1 of
// 60000 is raised to 1 so that a rare value stays visible. The result fits the band only while
// count does not exceed maximum.
int CHistogramCCD::ColumnHeight(int count, int maximum)
{
    // A maximum of 0 means an empty histogram: nothing to scale, and nothing to divide by.
    if (count <= 0 || maximum <= 0)
        return 0;
    const double h = count / (maximum / static_cast<double>(kBandHeight));
    return h < 1.0 ? 1 : static_cast<int>(h);
}

// The apex is at (x, y) and the base five rows lower, drawn with the pen and brush the caller has
// selected. The upright line tells the white marker from the black one.
void CHistogramCCD::DrawMarker(HDC dc, int x, int y, bool white)
{
    const POINT triangle[3] = {{x, y}, {x - kMarkerSize, y + kMarkerSize}, {x + kMarkerSize, y + kMarkerSize}};
    Polygon(dc, triangle, 3);
    if (white) {
        MoveToEx(dc, x, y, nullptr);
        LineTo(dc, x, y + kMarkerSize);
    }
}

void CHistogramCCD::DrawBand(HDC dc, const RECT& client)
{
    const RECT band = {client.left + kBandLeft, client.top + kBandTop, client.right - kBandLeft,
                       client.top + kBandBottom};
    FillRect(dc, &band, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
    {
        // Before CreateControls has run there is no marker pen, so the stock white one is used.
        CDC::Selection pen(dc, m_MarkerPen.m_hObject ? m_MarkerPen.m_hObject : GetStockObject(WHITE_PEN));
        CDC::Selection brush(dc, m_BackBrush.m_hObject);
        // FillRect leaves out the bottom edge, so band.bottom is the first row below the black
        // area and the apex touches it.
        DrawMarker(dc, band.left + m_Black, band.bottom, false);
        DrawMarker(dc, band.left + m_White, band.bottom, true);
    }
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, m_TextColour);
    {
        CUiFont* font = m_Host.LayoutFont(13);
        CDC::Selection selected(dc, font ? font->m_Font.m_hObject : GetStockObject(DEFAULT_GUI_FONT));
        RECT label = {band.right - 20, band.top + 1, band.right - 2, band.top + 20};
        DrawTextA(dc, "L", 1, &label, DT_RIGHT);
    }
    const CImageCCD* frame = m_Host.CurrentCcdFrame();
    if (!frame || !frame->m_pDisplayHistogram) {
        m_Range.m_Caption = "Range : N/A";
        return;
    }
    m_Range.m_Caption.Format("Range : %d - %d", frame->m_LowLevel, frame->m_HighLevel);
    // Declared before the selection that uses it, so the selection ends first and the pen outlives
    // it.
    CPen columnPen(PS_SOLID, 1, m_TextColour);
    CDC::Selection pen(dc, columnPen.m_hObject);
    const int columns = std::min(kBandWidth, frame->m_DisplayWidth);
    for (int x = 0; x < columns; ++x) {
        const int h = ColumnHeight(frame->m_pDisplayHistogram[x], frame->m_DisplayMax);
        if (h == 0)
            continue;
        MoveToEx(dc, band.left + x, band.bottom - 1, nullptr);
        // LineTo leaves out its end point, so the line covers exactly h pixels: for h = 27, the
        // rows bottom - 1 to bottom - 27.
        LineTo(dc, band.left + x, band.bottom - h - 1);
    }
}

void CHistogramCCD::PaintTexts(HDC dc)
{
    CDC canvas(dc);
    canvas.SetBkMode(TRANSPARENT);
    canvas.SetBkColor(m_BackColour);
    canvas.SetTextColor(m_TextColour);
    {
        auto brush = canvas.Select(m_BackBrush);
        for (CPanelFrame* frame : {&m_Range, &m_Hint, &m_BlackLabel, &m_WhiteLabel})
            frame->Paint(&canvas, nullptr);
    }
    // The context belongs to the caller, so canvas lets go of it before its destructor runs.
    canvas.Detach();
}

void CHistogramCCD::OnPaint()
{
    CPaintDC dc(this);
    // This is the collapsed size even when the window is expanded, so the band does not grow with
    // it.
    CRect client(0, 0, kWidth, kHeight);
    DrawBand(dc, client);
    PaintTexts(dc);
}

BOOL CHistogramCCD::OnSetCursor(CWnd*, UINT, UINT)
{
    return CSkinHandlers::OnSetCursorDialog();
}

bool CHistogramCCD::OnCommandId(UINT id)
{
    switch (id) {
    case IdSetBlack:
        OnSetBlack();
        return true;
    case IdSetWhite:
        OnSetWhite();
        return true;
    case IdExpand:
        OnExpand();
        return true;
    case IdBlackDown:
        OnBlackDown();
        return true;
    case IdBlackUp:
        OnBlackUp();
        return true;
    case IdWhiteUp:
        OnWhiteUp();
        return true;
    case IdWhiteDown:
        OnWhiteDown();
        return true;
    case IdStepSize:
        OnStepSize();
        return true;
    case IDOK:
    case IDCANCEL:
        // Enter and Escape leave the window to its toggle.
        return true;
    default:
        return CToolWindow::OnCommandId(id);
    }
}

void CHistogramCCD::OnRButtonUp(UINT flags, CPoint point)
{
    SetPointAt(point.x, point.y);
    // The default handling runs for every right click.
    CToolWindow::OnRButtonUp(flags, point);
}

void CHistogramCCD::ShowChoice()
{
    m_SetBlackButton.m_Checked = !m_SettingWhite;
    m_SetWhiteButton.m_Checked = m_SettingWhite;
    for (CRoundButton2* button : {&m_SetBlackButton, &m_SetWhiteButton})
        if (button->m_hWnd)
            button->Invalidate(FALSE);
}

void CHistogramCCD::OnSetBlack()
{
    m_SettingWhite = false;
    ShowChoice();
}

void CHistogramCCD::OnSetWhite()
{
    m_SettingWhite = true;
    ShowChoice();
}

void CHistogramCCD::ShowStepCaptions()
{
    const char* down = m_Fine ? "<" : "<<";
    const char* up = m_Fine ? ">" : ">>";
    m_ArrowCaptions[0] = down;
    m_ArrowCaptions[1] = up;
    m_ArrowCaptions[2] = down;
    m_ArrowCaptions[3] = up;
    m_StepCaption = m_Fine ? "Fine" : "Coarse";
    for (int i = 0; i < 4; ++i)
        if (m_ArrowButtons[i].m_hWnd)
            m_ArrowButtons[i].SetWindowText(m_ArrowCaptions[i]);
    if (m_StepButton.m_hWnd)
        m_StepButton.SetWindowText(m_StepCaption);
}

void CHistogramCCD::OnStepSize()
{
    m_Fine = m_Fine ? 0 : 1;
    ShowStepCaptions();
}

void CHistogramCCD::OnExpand()
{
    m_Expanded = !m_Expanded;
    m_ExpandButton.m_Checked = m_Expanded;
    if (!m_hWnd)
        return;
    m_ExpandButton.Invalidate(FALSE);
    CRect window;
    GetWindowRect(&window);
    // Expanding and collapsing change the current height by the same 40 rows, so a pair of clicks
    // restores it.
    const int height = window.Height() + (m_Expanded ? kExpandHeight : -kExpandHeight);
    SetWindowPos(static_cast<HWND>(nullptr), 0, 0, window.Width(), height, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    Redraw();
}

// The frame turns the step in levels into a column, so Apply gets false and does not set the
// levels from the points. Without a frame nothing moves and nothing is saved.
void CHistogramCCD::MoveBlack(int direction)
{
    CImageCCD* frame = m_Host.CurrentCcdFrame();
    if (!frame)
        return;
    const int position = frame->MoveBlackPoint(direction * Step(), kBandWidth);
    m_Black = std::clamp(position, 0, kBandWidth);
    // When the points meet or cross, black gives way: with white at 200 it lands on 194, with
    // white at 3 on 0.
    if (m_Black >= m_White)
        m_Black = std::max(m_White - kSeparation, 0);
    Apply(false);
}

void CHistogramCCD::MoveWhite(int direction)
{
    CImageCCD* frame = m_Host.CurrentCcdFrame();
    if (!frame)
        return;
    const int position = frame->MoveWhitePoint(direction * Step(), kBandWidth);
    m_White = std::clamp(position, 0, kBandWidth);
    if (m_Black >= m_White)
        m_Black = std::max(m_White - kSeparation, 0);
    Apply(false);
}

// Here the chosen point itself gives way on a collision: with black at 210, a white click at x =
// 206 asks for column 200 and ends at 216. There is no test of x. A click left of the band puts
// black at 0 and white 6 columns right of black.
void CHistogramCCD::SetPointAt(int x, int y)
{
    if (y < kClickTop || y >= kClickBottom)
        return;
    const int position = x - kBandLeft;
    if (m_SettingWhite) {
        m_White = std::min(position, kBandWidth);
        if (m_Black >= m_White)
            m_White = std::min(m_Black + kSeparation, kBandWidth);
    } else {
        m_Black = std::max(position, 0);
        if (m_Black >= m_White)
            m_Black = std::max(m_White - kSeparation, 0);
    }
    Apply(true);
}

// The levels are set before the repaint, so the range text is read from the frame afterwards. The
// points are saved even without a frame, so a right click is kept in the settings.
void CHistogramCCD::Apply(bool stretch)
{
    CImageCCD* frame = m_Host.CurrentCcdFrame();
    if (frame && stretch)
        frame->SetStretch(m_Black, m_White, kBandWidth);
    Redraw();
    if (frame) {
        frame->Render();
        m_Host.ShowCcdImage(*frame);
    }
    CAppSettings& settings = m_Host.Settings();
    settings.m_CCDHistBlack = m_Black;
    settings.m_CCDHistWhite = m_White;
    m_Host.SaveConfiguration();
}

void CHistogramCCD::Redraw()
{
    // RDW_UPDATENOW paints before the call returns, so the moved markers are on screen before
    // Apply starts to render.
    if (m_hWnd)
        RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW | RDW_ERASE | RDW_ALLCHILDREN);
}
