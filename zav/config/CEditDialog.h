#pragma once
// The Plans Editor window: a modeless skinned dialog over CPlansEditorModel, which holds the working
// copies and does every plan and step operation. The window builds its controls in code, turns each
// click, choice and keystroke into one model operation and shows the model's state again.
//
// How it opens and closes: the opener constructs it for one camera kind, calls OpenFor (working
// copies, window, place, controls, the opener's chosen plan shown). OK commits the working plans into
// the host's configuration, Cancel drops them; either way the window hides and, as its very last
// action, sends WM_ZAV_PLANS_EDITED to the opener's window (wParam: the new live plan of the chosen
// one, -1 for none, 0 after Cancel). Nothing of the dialog is touched after the send. The send comes
// from inside the dialog's own OK or Cancel handler, so the opener deletes the object only once that
// handler has returned (at its next opening, say), not while handling the message.
#include "CDropButton.h"
#include "CMyEdit.h"
#include "CPanelFrame.h"
#include "CPlansEditorHost.h"
#include "CPlansEditorModel.h"
#include "CRoundButton2.h"
#include "CRoundButtonLook.h"
#include "CSkinListCtrl.h"
#include "CToolTipDialog.h"

#include <memory>
#include <vector>

class CEditDialog : public CToolTipDialog, public CEditChangeSink {
public:
    static constexpr UINT kTemplateId = 132;
    static constexpr int kWidth = 540;
    static constexpr int kHeight = 540;
    enum ControlId : UINT {
        PlanChooserId = 20001, StepListId = 20002, ExposureId = 20003, IsoBinId = 20004, PauseId = 20005,
        CountId = 20006, UpId = 20007, DownId = 20008, DelId = 20009, UpdateId = 20010, AddId = 20011,
        NameId = 20012, DeletePlanId = 20013, QualityId = 20014, CloneId = 20015, ScriptId = 20016,
        WaitId = 20017, DontDitherId = 20018, FilterId = 20019
    };

    // kind: KIND_DSLR or KIND_CCD.
    CEditDialog(CPlansEditorHost& host, int kind);
    ~CEditDialog() override;

    // Copies the live plans of the kind, creates the window over `view` at `place` (screen), builds
    // the controls and shows the copy of `livePlan` (a live plan of the kind, or null). False when
    // the window could not be created.
    bool OpenFor(CWnd* view, const void* livePlan, const CRect& place);
    void BuildPlanEditorControls();

    void OnPaint() override;
    void OnOK() override;
    void OnCancel() override;
    bool OnCommandId(UINT id) override;
    bool OnMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result) override;
    bool OnNotifyCode(UINT id, UINT code, NMHDR* header, LRESULT* result) override;
    HBRUSH OnCtlColor(CDC* dc, CWnd* control, UINT ctlColor) override;
    BOOL OnSetCursor(CWnd* window, UINT hitTest, UINT message) override;
    void OnEditCommitted(CMyEdit* edit) override;

    // Rebuilds the chooser from the working plans and chooses `plan` (null: the initial plan once).
    void FillPlanChooser(void* plan);
    void OnDropListSelect(UINT id, int row);
    void OnDeletePlan();
    void OnClonePlan();
    void OnDontDither();
    void OnUpdateRow();
    void OnAddRow();
    void OnDeleteRow();
    void OnRowUp();
    void OnRowDown();

    CPlansEditorModel& Model() { return *m_pModel; }
    // The window that receives WM_ZAV_PLANS_EDITED.
    CWnd* m_pView = nullptr;

    CRoundButton2 m_OkButton, m_CancelButton, m_UpButton, m_DownButton, m_DelButton, m_DeletePlanButton,
        m_CloneButton, m_UpdateButton, m_AddButton;
    CSkinListCtrl m_StepList;
    CDropButton m_PlanChooser, m_QualityChooser, m_FilterChooser;
    CMyEdit m_NameEdit, m_ExposureEdit, m_IsoBinEdit, m_PauseEdit, m_CountEdit, m_ScriptEdit;
    CRoundButton2 m_WaitCheck, m_DontDitherCheck;
    // The chooser's rows as listed, by row index.
    std::vector<CChooserRow> m_ChooserRows;

private:
    void CreateFrame(CPanelFrame& frame, int style, const char* caption, CFont* font, const CRect& rect);
    void CreatePushButton(CRoundButton2& button, const char* caption, UINT id, const CRect& rect, bool enabled,
                          int tipSlot);
    void CreateEdit(CMyEdit& edit, UINT id, const CRect& rect, int inputKind, int tipSlot);
    void CreateCheck(CRoundButton2& button, UINT id, const CRect& rect, int tipSlot);
    void CreateChooser(CDropButton& chooser, const char* caption, UINT id, const CRect& rect, int popupWidth,
                       int popupHeight);
    void BuildStepList(const CRect& rect);
    void FillChoiceRows();
    void AddDropButtonToolTip(CDropButton& button, int tipSlot);
    void AddTip(CWnd& control, int tipSlot);
    void AddTip(const CRect& rect, int tipSlot);

    // Model state into the controls.
    void ListSteps();
    void ShowFields();
    void ShowChoiceCaption();
    void UpdateEnables();
    void ShowModel();
    // Control texts into the model's fields.
    void ReadFields();
    void SetText(CMyEdit& edit, const CString& text);
    // A refused field: the beep and the focus (the caret at the end of the exposure).
    void ReportRefusal(CPlansEditorModel::Field field);
    void SendClosed(WPARAM result);
    void SetChooserRow(int row);

    CPlansEditorHost& m_Host;
    std::unique_ptr<CPlansEditorModel> m_pModel;
    COLORREF m_BackColour;
    COLORREF m_TextColour;
    CBrush m_BackBrush;
    CFont m_Font16, m_Font20, m_ListFont;
    CRoundButtonLook m_ButtonLook;
    CPanelFrame m_TitleFrame, m_TitleBarRight, m_TitleBarLeft, m_ManageFrame, m_PlanFrame, m_NameLabel,
        m_EditFrame, m_ExposureLabel, m_IsoBinLabel, m_PauseLabel, m_CountLabel, m_ScriptLabel, m_WaitLabel,
        m_DontDitherLabel;
    // The painted elements in paint order.
    std::vector<CPanelFrame*> m_Frames;
    // Set while the dialog writes its own controls: their change reports are not the user's.
    bool m_Filling = false;
    bool m_Built = false;
};
