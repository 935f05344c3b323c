#pragma once
// The DSLR histogram window: four strips (red, green, blue, luminance) of 128 columns, two histogram
// bins a column, all scaled to the luminance maximum so that a bin pair at 40 % of the luminance peak
// reaches the top. The picture box computes the histograms of the picture it shows and hands the
// whole block over with SetHistograms; for a monochrome picture only the luminance strip is drawn.
#include "CBitmapEx.h"
#include "CToolWindow.h"
#include "CGdiObject.h"

class CHistogramHost;

class CHistogram : public CToolWindow {
public:
    static constexpr UINT kTemplateId = 108;
    static constexpr int kWidth = 134;
    static constexpr int kHeight = 180;
    static constexpr int kStripHeight = 42;
    static constexpr int kStripPitch = 44;
    static constexpr int kColumns = 128;

    explicit CHistogram(CHistogramHost& host);
    ~CHistogram() override;

    // A hidden popup owned by `parent`, sized kWidth x kHeight.
    bool CreateIn(CWnd* parent);
    // Takes the picture box's block (overwritten whole) and redraws.
    void SetHistograms(const BitmapHistograms& block);
    const BitmapHistograms& Histograms() const { return m_Block; }

    // The strips on `dc` for a client area of `client`.
    void DrawStrips(HDC dc, const RECT& client) const;
    // The height of a column whose two bins hold `first` and `second`, for the luminance maximum: the
    // strip height at 40 % of the maximum and above, 0 when the maximum is 0.
    static double ColumnValue(uint32_t first, uint32_t second, uint32_t luminanceMaximum);

    void OnPaint() override;
    BOOL OnSetCursor(CWnd* window, UINT hitTest, UINT message) override;
    // Enter and Escape leave the window to its toggle (ending a modeless dialog would only hide it).
    void OnOK() override {}
    void OnCancel() override {}

private:
    void DrawStrip(HDC dc, const RECT& strip, int kind, bool curve) const;

    CHistogramHost& m_Host;
    BitmapHistograms m_Block = {};
};
