#pragma once
// The small modal dialog in which the user chooses what this instance drives: a Canon EOS camera
// through the camera maker's SDK, or an astronomical camera through its ASCOM driver, and for the ASCOM
// camera whether FITS frames are rendered in colour and with which Bayer pattern.
//
// A form: the caller fills the three settings, runs DoModal and takes them back (every click changes
// them at once; there is no Cancel), then saves the configuration whatever the result.
#include "CDialogSK.h"
#include "CDropButton.h"
#include "CPanelFrame.h"
#include "CRoundButton2.h"
#include "CRoundButtonLook.h"

class CCamTypeSelect : public CDialogSK {
public:
    static constexpr UINT kTemplateId = 147;
    enum ControlId : UINT { EosCameraId = 30301, AscomCameraId = 30302, DebayerId = 30303, BayerPatternId = 30304 };
    // The patterns of the Bayer drop-down, by their data words 1 to 5.
    static constexpr const char* kPatterns[5] = {"RGGB", "GRBG", "GBRG", "BGGR", "CMYG"};

    // `starLook` and `checkLook` are the program's shared looks for the two kinds of check buttons;
    // null gives the dialog's own.
    explicit CCamTypeSelect(CRoundButtonLook* starLook = nullptr, CRoundButtonLook* checkLook = nullptr);

    BOOL OnInitDialog() override;
    void OnPaint() override;
    BOOL OnSetCursor(CWnd* window, UINT hitTest, UINT message) override;
    bool OnCommandId(UINT id) override;
    bool OnMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result) override;

    // The settings: camera type (0 EOS, 1 ASCOM, -1 not chosen), the advanced flat and bias frames
    // (follow the type), the colour rendering (0 none, 1-5 the pattern).
    int m_CameraType = -1;
    int m_AdvancedFlatBias = 0;
    int m_Debayer = 0;

    void OnEosCamera();
    void OnAscomCamera();
    void OnDebayer();
    void OnBayerPattern(int index);

    CRoundButton2 m_EosButton;
    CRoundButton2 m_AscomButton;
    CRoundButton2 m_DebayerButton;
    CDropButton m_BayerDrop;
    CRoundButton2 m_OkButton;

private:
    void BuildControls();
    void CreateCheckButton(CRoundButton2& button, UINT id, const CRect& rect, CRoundButtonLook* look, bool star,
                           bool on);
    void ShowPattern(int pattern);

    COLORREF m_BackgroundColour;
    CBrush m_Brush;
    COLORREF m_TextColour;
    CFont m_TextFont;
    CFont m_TitleFont;
    CFont m_NoteFont;
    CFont m_LabelFont;
    CRoundButtonLook m_Look;
    CRoundButtonLook* m_pStarLook;
    CRoundButtonLook* m_pCheckLook;
    CPanelFrame m_Title;
    CPanelFrame m_TitleMark;
    CPanelFrame m_TitleBar;
    CPanelFrame m_Question;
    CPanelFrame m_Note;
    CPanelFrame m_Labels[3];
};
