/*
 * Shows four histogram strips, for red, green, blue and luminance, in a tool window. SetHistograms
 * copies the block it is given and repaints at once, so the caller's data need not outlive the
 * call. OnPaint then passes the client area to DrawStrips, which places the strips and lets
 * DrawStrip paint each from the stored copy.
 */
#include "CHistogram.h"

#include "CDC.h"
#include "CHistogramHost.h"
#include "CSkinHandlers.h"
#include "CUiHost.h"

#include <algorithm>
#include <cstring>

namespace {

COLORREF Word(int word)
{
    return CUiHost::Current().Palette()[word];
}

const COLORREF kCurveColours[4] = {RGB(88, 0, 0), RGB(72, 85, 33), RGB(48, 67, 94), RGB(88, 90, 88)};
const char* const kStripLabels[4] = {"R", "G", "B", "L"};
const int kGridX[4] = {27, 54, 81, 108};

const uint32_t* StripBins(const BitmapHistograms& block, int kind)
{
    switch (kind) {
    case 0:
        return block.red;
    case 1:
        return block.green;
    case 2:
        return block.blue;
    default:
        return block.luminance;
    }
}

}  // namespace

CHistogram::CHistogram(CHistogramHost& host) : CToolWindow(kTemplateId, kWidth, kHeight), m_Host(host) {}

CHistogram::~CHistogram()
{
    if (m_hWnd)
        DestroyWindow();
}

bool CHistogram::CreateIn(CWnd* parent)
{
    return CreateSized(parent, "Histogram");
}

void CHistogram::SetHistograms(const BitmapHistograms& block)
{
    std::memcpy(&m_Block, &block, sizeof m_Block);
    if (m_hWnd)
        RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW | RDW_ERASE);
}

// Averages two neighbouring bins and scales them so that 40 per cent of the luminance maximum
// already fills the strip. With a maximum of 1000, bins of 200 and 300 give 250 / 400 = 0.625 of
// the height; larger values are cut at the top.
double CHistogram::ColumnValue(uint32_t first, uint32_t second, uint32_t luminanceMaximum)
{
    if (luminanceMaximum == 0)
        return 0.0;
    const double value = (static_cast<double>(first) + second) * 0.5 / (luminanceMaximum / 2.5) * kStripHeight;
    return std::min(value, static_cast<double>(kStripHeight));
}

void CHistogram::DrawStrip(HDC dc, const RECT& strip, int kind, bool curve) const
{
    HBRUSH black = static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH));
    FillRect(dc, &strip, black);
    LOGBRUSH gridBrush = {BS_SOLID, Word(9), 0};
    CPen grid;
    grid.CreatePen(PS_GEOMETRIC | PS_DOT | PS_ENDCAP_SQUARE, 1, &gridBrush);
    {
        CDC::Selection pen(dc, grid.m_hObject);
        for (int x : kGridX) {
            MoveToEx(dc, x, strip.top, nullptr);
            LineTo(dc, x, strip.bottom);
        }
    }
    if (!curve)
        return;
    RECT label = {strip.right - 20, strip.top + 1, strip.right - 2, strip.top + 20};
    DrawTextA(dc, kStripLabels[kind], 1, &label, DT_RIGHT);
    // The luminance maximum scales all four strips, so their heights can be compared. At 0 there
    // is nothing to scale by, and the strip keeps its grid and label.
    const uint32_t maximum = m_Block.maxLuminance;
    if (maximum == 0)
        return;
    CPen curvePen(PS_SOLID, 1, kCurveColours[kind]);
    CDC::Selection pen(dc, curvePen.m_hObject);
    const uint32_t* bins = StripBins(m_Block, kind);
    for (int c = 0; c < kColumns; ++c) {
        const double value = ColumnValue(bins[2 * c], bins[2 * c + 1], maximum);
        MoveToEx(dc, strip.left + c, strip.bottom - 1, nullptr);
        // LineTo leaves out its end point, so a column with value 0 draws nothing.
        LineTo(dc, strip.left + c, static_cast<int>((strip.bottom - 1) - value));
    }
}

void CHistogram::DrawStrips(HDC dc, const RECT& client) const
{
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, m_TextColour);
    const bool monochrome = m_Host.PictureIsMonochrome();
    for (int kind = 0; kind < 4; ++kind) {
        const int top = client.top + 3 + kind * kStripPitch;
        const RECT strip = {client.left + 3, top, client.right - 3, top + kStripHeight};
        // A monochrome picture gets a curve in the luminance strip alone; the other three still
        // get their black ground and grid.
        DrawStrip(dc, strip, kind, !monochrome || kind == 3);
    }
}

void CHistogram::OnPaint()
{
    CPaintDC dc(this);
    CRect client;
    GetClientRect(&client);
    DrawStrips(dc, client);
}

BOOL CHistogram::OnSetCursor(CWnd*, UINT, UINT)
{
    return CSkinHandlers::OnSetCursorDialog();
}
