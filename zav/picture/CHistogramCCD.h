#pragma once
// The CCD histogram window: the current CCD frame's 384-column display histogram with its black and
// white display points as triangle markers below it. The user moves a point with the arrow buttons of
// the second row (coarse 256 or fine 16 levels, shown by the expand button) or sets the chosen one
// with a right click in the band; the frame is rendered again with the new stretch at once, shown
// again, and the points are stored in the settings (CCDHistBlack, CCDHistWhite) and saved.
//
// The point logic needs no window: the handlers work on an object whose window was never created,
// which is how the tests drive them.
#include "CGdiObject.h"
#include "CPanelFrame.h"
#include "CRoundButton2.h"
#include "CRoundButtonLook.h"
#include "CToolWindow.h"

class CHistogramHost;
class CImageCCD;

class CHistogramCCD : public CToolWindow {
public:
    static constexpr UINT kTemplateId = 108;
    static constexpr int kWidth = 396;
    static constexpr int kHeight = 160;
    static constexpr int kExpandHeight = 40;
    static constexpr int kBandWidth = 384;
    static constexpr int kBandHeight = 110;
    static constexpr int kCoarseStep = 256;
    static constexpr int kFineStep = 16;
    static constexpr int kSeparation = 6;
    enum ControlId : UINT {
        IdSetBlack = 20400, IdSetWhite = 20401, IdExpand = 20402, IdBlackDown = 20403, IdBlackUp = 20404,
        IdWhiteUp = 20405, IdWhiteDown = 20406, IdStepSize = 20407
    };

    // The points start from the settings.
    explicit CHistogramCCD(CHistogramHost& host);
    ~CHistogramCCD() override;

    // A hidden popup owned by `parent`, sized kWidth x kHeight; then the controls.
    bool CreateIn(CWnd* parent);
    void CreateControls();

    // The height of a column holding `count` for the frame's histogram maximum: 0 for an empty bin or a
    // maximum of 0, at least 1 for a non-empty bin, else count / (maximum / 110) truncated.
    static int ColumnHeight(int count, int maximum);
    // The band: black fill, point markers, "L", the frame's columns; the range text is updated.
    void DrawBand(HDC dc, const RECT& client);

    // The commands; each works without a window too.
    void OnSetBlack();
    void OnSetWhite();
    void OnExpand();
    void OnBlackDown() { MoveBlack(-1); }
    void OnBlackUp() { MoveBlack(+1); }
    void OnWhiteDown() { MoveWhite(-1); }
    void OnWhiteUp() { MoveWhite(+1); }
    void OnStepSize();
    // A right click at client (x, y): counts for 3 <= y < 125 and sets the chosen point to x - 6.
    void SetPointAt(int x, int y);

    int BlackPoint() const { return m_Black; }
    int WhitePoint() const { return m_White; }
    bool SettingWhite() const { return m_SettingWhite; }
    bool FineSteps() const { return m_Fine != 0; }
    bool IsExpanded() const { return m_Expanded; }
    const CString& RangeText() const { return m_Range.m_Caption; }
    const CString& ArrowCaption(int index) const { return m_ArrowCaptions[index]; }
    const CString& StepCaption() const { return m_StepCaption; }

    void OnPaint() override;
    BOOL OnSetCursor(CWnd* window, UINT hitTest, UINT message) override;
    bool OnCommandId(UINT id) override;
    void OnRButtonUp(UINT flags, CPoint point) override;
    // A double click does nothing here.
    void OnLButtonDblClk(UINT, CPoint) override {}

private:
    void MoveBlack(int direction);
    void MoveWhite(int direction);
    int Step() const { return m_Fine ? kFineStep : kCoarseStep; }
    // Redraw, render and show the frame again, store and save the points; with `stretch` the frame's
    // levels are first set from the points.
    void Apply(bool stretch);
    void ShowChoice();
    void ShowStepCaptions();
    void PaintTexts(HDC dc);
    void DrawMarker(HDC dc, int x, int y, bool white);
    void CreateButton(CRoundButton2& button, const char* caption, UINT id, const CRect& rect, int toolTipSlot);
    void Redraw();

    CHistogramHost& m_Host;
    int m_Black;
    int m_White;
    CFont m_BoldFont;     // Verdana 12 bold
    CFont m_LabelFont;    // Verdana 15
    CFont m_ItalicFont;   // Verdana 12 italic
    CFont m_TurnedFont;   // Verdana 25 turned a quarter clockwise
    CPen m_MarkerPen;
    CRoundButtonLook m_Look;
    CPanelFrame m_Range;
    CPanelFrame m_Hint;
    CPanelFrame m_BlackLabel;
    CPanelFrame m_WhiteLabel;
    CRoundButton2 m_SetBlackButton;
    CRoundButton2 m_SetWhiteButton;
    CRoundButton2 m_ExpandButton;
    CRoundButton2 m_ArrowButtons[4];   // black down, black up, white down, white up
    CRoundButton2 m_StepButton;
    CString m_ArrowCaptions[4];
    CString m_StepCaption;
    int m_Fine = 0;
    bool m_SettingWhite = true;
    bool m_Expanded = false;
};
