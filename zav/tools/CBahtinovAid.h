#pragma once
// The Bahtinov aid: a small tool window the user lays over the picture box so that its capture square
// covers a star's Bahtinov-mask pattern. Every frame the picture box draws (and every paint or move of
// the aid) is grabbed under the square, averaged in the frame ring, saved as "BG_1_Data.bmp" in the
// working folder and handed to the analysis server (CBahtinovAnalysis); the aid shows the server's
// graphs in three panes with the focus error and a verdict.
//
// How it works:
// - The aid opens in cross mode: it only shows the raw average with a dotted cross, so the user can
//   centre the pattern. "Recalc" leaves cross mode and measures from then on; "Cross" toggles it.
// - A grab that finds another grab (or a change of the ring) in progress is dropped: the in-use flag.
//   A paint grabs too unless a button's analysis runs (the busy flag); grabs repaint, so synchronous
//   repaints re-enter and are dropped.
// - The first position change only posts WM_ZAV_BAHTINOV_ANALYSIS (3, 3) to the aid itself; its
//   arrival arms grabbing on moves, so the placing moves at creation grab nothing.
// - Buttons "Recalc" and "Cross" check the optics and then send WM_ZAV_BAHTINOV_ANALYSIS (0, 1) to
//   the aid, which analyses again the picture the server analysed last.
#include "CBahtinovAidHost.h"
#include "CBahtinovAnalysis.h"
#include "CBahtinovFrameRing.h"
#include "CMyEdit.h"
#include "CPanelFrame.h"
#include "CRoundButton2.h"
#include "CRoundButtonLook.h"
#include "CToolTipDialog.h"

class CBahtinovAid : public CToolTipDialog {
public:
    static constexpr UINT kTemplateId = 150;
    static constexpr int kWidth = 292;
    static constexpr int kHeight = 330;
    static constexpr BYTE kAlpha = 254;
    // The averaged grab, in the working folder.
    static constexpr const char* kPictureName = "BG_1_Data.bmp";
    // The capture square in client coordinates; a grab is one pixel smaller in each direction.
    static constexpr RECT kSquare = {5, 15, 205, 215};

    enum ControlId : UINT {
        StackLessId = 20501, StackMoreId = 20502, RecalcId = 20503, CloseId = 20504, CrossId = 20505,
        FocalEditId = 20506, DiameterEditId = 20507, PixelEditId = 20508
    };

    // Creates the analysis server (of class `server`) and the empty frame ring (stack size from the
    // settings, clamped to 1..40).
    explicit CBahtinovAid(CBahtinovAidHost& host, const CLSID& server = CLSID_BahtinovAnalyzer);
    ~CBahtinovAid() override;

    // Creates the hidden popup owned by `view` (the view places, shows and fills it).
    bool Open(CWnd* view);
    // Builds the controls, fills the optics fields from the settings, enters cross mode.
    void CreateControls();

    // The picture box has drawn a frame on `pictureDC`: grab, average, analyse and repaint.
    void OnFrame(HDC pictureDC);
    // The camera (or the chosen model) changed: the pixel-size field follows it.
    void UpdatePixelSize();
    // The tools tab chose a focal length.
    void SetFocalLength(const CString& length);
    // 4 without the fields, 1-3 for the first bad value (see CBahtinovAnalysis::CheckOptics), else 0.
    int ValidateOptics();

    void OnStackLess();
    void OnStackMore();
    void OnRecalc();
    void OnCross();
    void OnAnalysisMessage(WPARAM wParam, LPARAM lParam);
    void OnEditCommitted(CMyEdit* edit);

    bool OnCommandId(UINT id) override;
    bool OnMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result) override;
    void OnPaint() override;
    void OnWindowPosChanged(WINDOWPOS* pos) override;
    HBRUSH OnCtlColor(CDC* dc, CWnd* control, UINT ctlColor) override;
    BOOL OnSetCursor(CWnd* window, UINT hitTest, UINT message) override;
    void OnOK() override {}
    void OnCancel() override {}

    CBahtinovAnalysis& Analysis() { return m_Analysis; }
    const CBahtinovFrameRing& Ring() const { return m_Ring; }
    bool IsGrabArmed() const { return m_GrabArmed; }
    bool IsBusy() const { return m_Busy; }

    // Copied from the view when the aid opens, cleared by the view when live view ends.
    bool m_LiveView = false;

    CMyEdit m_FocalEdit;
    CMyEdit m_DiameterEdit;
    CMyEdit m_PixelEdit;
    CRoundButton2 m_StackLess;
    CRoundButton2 m_StackMore;
    CRoundButton2 m_Recalc;
    CRoundButton2 m_Cross;
    CRoundButton2 m_Close;
    CString m_StackLabel;

private:
    bool LocateSquare(CRect& square, CRect& picture) const;
    bool Grab(HDC pictureDC, const CRect& square, const CRect& picture);
    void PushFrame(std::unique_ptr<CBitmapEx> frame);
    void GrabFromPicture();
    void DrawResults(HDC dc, bool onPicture);
    void DrawCross(HDC dc);
    void ClearPanes(HDC dc);
    void ApplyStackSize(int size);
    void ShowCrossMode(bool on);
    void CreateButton(CRoundButton2& button, const char* caption, UINT id, const CRect& rect, int tip);
    void CreateEdit(CMyEdit& edit, UINT id, const CRect& rect, const CString& text, int tip);
    void AddTip(const CRect& rect, int tip);
    void PaintFrames(CDC& dc);

    CBahtinovAidHost& m_Host;
    CBahtinovAnalysis m_Analysis;
    CBahtinovFrameRing m_Ring;
    CBitmapEx m_Work;
    bool m_InUse = false;
    bool m_Busy = false;
    bool m_GrabArmed = false;
    bool m_ArmPosted = false;

    COLORREF m_BackgroundColour;
    COLORREF m_TextColour;
    CBrush m_Brush;
    CFont m_FrameFont;
    CFont m_LabelFont;
    CFont m_ValueFont;
    CFont m_VerdictFont;
    CRoundButtonLook m_Look;
    CPanelFrame m_Outer, m_SquareFrame, m_PaneAFrame, m_PaneBFrame, m_DistanceLabel, m_Value, m_VerdictLine;
    CPanelFrame m_FocalLabel, m_DiameterLabel, m_PixelLabel, m_StackCount;
};
