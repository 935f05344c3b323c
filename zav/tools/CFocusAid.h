#pragma once
// The focus aid, "Focusing Aid": a small floating window that the user drags over a star in the picture
// box. After every picture the picture box draws it copies the 74 x 74 pixels under its graph square,
// stacks and measures them (CFocusAidStack) and shows the grey square with FScr, Peak, Sat, FWHM and
// Best; during an auto-focus run it tells the view after each measured star.
#include "CFocusAidHost.h"
#include "CFocusAidStack.h"
#include "CPanelFrame.h"
#include "CRoundButton2.h"
#include "CRoundButtonLook.h"
#include "CToolTipDialog.h"

class CFocusAid : public CToolTipDialog {
public:
    static constexpr UINT kTemplateId = 109;
    static constexpr int kWidth = 300;
    static constexpr int kHeight = 155;
    static constexpr BYTE kAlpha = 254;
    static constexpr int kGrabSide = 74;
    enum ControlId : UINT { IdMinus = 20101, IdPlus = 20102, IdReset = 20103, IdClose = 20104 };
    enum Frame {
        FrameTitle, FrameGraph, FrameFScrLabel, FramePeakLabel, FrameSatLabel, FrameFScr, FramePeak, FrameSat,
        FrameFwhmLabel, FrameFwhm, FrameBestLabel, FrameBest, FrameStack, kFrameCount
    };

    CFocusAid(CFocusAidHost& host, int stackSize, CWnd* parent);
    ~CFocusAid() override;

    BOOL OnInitDialog() override;
    void OnPaint() override;
    void OnWindowPosChanged(WINDOWPOS* pos) override;
    BOOL OnSetCursor(CWnd* window, UINT hitTest, UINT message) override;
    bool OnCommandId(UINT id) override;

    // Fonts, frames, buttons and tooltips (after the window exists).
    void CreateControls();
    // Called by the picture box after drawing a picture, with its device context: grab, stack,
    // measure, show. Ignored while a frame is being added.
    void AddFocusFrame(HDC source);
    void SetLiveView(bool on) { m_Stack.SetLiveView(on); }
    void OnStackMinus();
    void OnStackPlus();
    void ResetBest();

    // Where the graph square lies in the picture box's coordinates, from the two windows' screen
    // rectangles; false when the square's test point is not over the picture.
    static bool MarkerOrigin(const RECT& aid, const RECT& picture, POINT& origin);

    CFocusAidStack& Stack() { return m_Stack; }
    const CPanelFrame& FrameAt(Frame frame) const { return m_Frames[frame]; }
    CRoundButton2& Button(ControlId id) { return m_Buttons[id - IdMinus]; }

private:
    void AddFromPicture();
    bool Grab(HDC source, const POINT& origin, CBitmapEx& grab);
    void ShowReadouts();
    void PaintFrames(CDC& dc);
    void ClearGraph();
    void ChangeStackSize(int size);

    CFocusAidHost& m_Host;
    CFocusAidStack m_Stack;
    bool m_Busy = false;
    COLORREF m_BackColour;
    CBrush m_BackBrush;
    COLORREF m_TextColour;
    uint32_t m_MarkerColour;
    CFont m_SmallFont;
    CFont m_TextFont;
    CFont m_FwhmFont;
    CFont m_BestFont;
    CPanelFrame m_Frames[kFrameCount];
    CRoundButtonLook m_Look;
    CRoundButton2 m_Buttons[4];
};
