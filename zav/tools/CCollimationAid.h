#pragma once
// The collimation aid: a small tool window that sets the picture box's collimation overlay (a cross and
// concentric circles): the outer circle's size, the circles count and the distance between circles,
// each with "-" and "+" and a field, "Apply" for typed values, and four arrows that move the overlay's
// centre one pixel. Every change is stored in the settings and saved at once, and the picture box is
// repainted unless a DSLR's live view will show it with its next frame.
#include "CGdiObject.h"
#include "CMyEdit.h"
#include "CPanelFrame.h"
#include "CRoundButton2.h"
#include "CRoundButtonLook.h"
#include "CToolWindow.h"

class CCollimationAidHost;

// The field's integer plus 1 (up) or minus 1, held within 1..9999; text without digits reads 0.
int StepCollimationValue(const CString& text, bool up);

class CCollimationAid : public CToolWindow {
public:
    static constexpr UINT kTemplateId = 110;
    static constexpr int kWidth = 248;
    static constexpr int kHeight = 176;
    static constexpr BYTE kAlpha = 230;
    enum ControlId : UINT {
        IdSizeDown = 32001, IdSizeField = 32002, IdSizeUp = 32003, IdCountDown = 32004, IdCountField = 32005,
        IdCountUp = 32006, IdDistanceDown = 32007, IdDistanceField = 32008, IdDistanceUp = 32009, IdApply = 32010,
        IdClose = 32011, IdMoveLeft = 32012, IdMoveDown = 32013, IdMoveUp = 32014, IdMoveRight = 32015
    };
    // The three settings, in the order of m_Collimation.
    enum Row { RowSize, RowCount, RowDistance, kRowCount };
    // Step modes: take the field as it is, step down, step up.
    static constexpr int kTakeField = -1;
    static constexpr int kStepDown = 0;
    static constexpr int kStepUp = 1;

    explicit CCollimationAid(CCollimationAidHost& host);
    ~CCollimationAid() override;

    // A hidden popup owned by `parent`, sized kWidth x kHeight; then the controls.
    bool CreateIn(CWnd* parent);
    void CreateControls();

    void StepCircleSize(int mode) { StepRow(RowSize, mode); }
    void StepCirclesCount(int mode) { StepRow(RowCount, mode); }
    void StepDistance(int mode) { StepRow(RowDistance, mode); }
    void OnApply();
    CString FieldText(Row row) const;

    void OnPaint() override;
    BOOL OnSetCursor(CWnd* window, UINT hitTest, UINT message) override;
    HBRUSH OnCtlColor(CDC* dc, CWnd* control, UINT ctlColor) override;
    bool OnCommandId(UINT id) override;
    bool OnMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result) override;

private:
    // The row's value stepped (or taken), into the setting and the field; nothing saved yet.
    void StepRow(Row row, int mode);
    void SetRow(Row row, int value);
    // Save and repaint after a change.
    void Changed();
    void CreateButton(CRoundButton2& button, const char* caption, UINT id, const CRect& rect);

    CCollimationAidHost& m_Host;
    CFont m_TextFont;     // Verdana 15
    CFont m_ArrowFont;    // Wingdings 21
    CPanelFrame m_Title;
    CPanelFrame m_Labels[kRowCount];
    CRoundButton2 m_DownButtons[kRowCount];
    CMyEdit m_Fields[kRowCount];
    CRoundButton2 m_UpButtons[kRowCount];
    CRoundButton2 m_ApplyButton;
    CRoundButton2 m_ArrowButtons[4];   // left, down, up, right
    CRoundButton2 m_CloseButton;
    CRoundButtonLook m_Look;
};
