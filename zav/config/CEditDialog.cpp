/*
 * Runs a modeless popup that edits plans and their exposure steps through a model, which commits
 * them to the configuration on OK. OpenFor fills the model, creates the window and builds the
 * controls; after that most button handlers read the fields into the model, let it change, and
 * refresh list, fields and enabled states through ShowModel. m_Built holds reads and refreshes
 * back until the controls exist, and m_Filling marks changes made by the dialog itself so they are
 * not taken for user input. OK and Cancel both end in SendClosed, which must stay their last step.
 */
#include "CEditDialog.h"

#include "CSkinHandlers.h"
#include "CUiHost.h"
#include "ZavMessages.h"

namespace {

// Tooltip slots of the editor's controls.
enum TipSlot {
    // The numbers are keys for the host's ToolTipText, so they must match its numbering. kNoTip
    // makes the control form of AddTip do nothing.
    kTipPlans = 39, kTipPlanName = 40, kTipPlanDel = 41, kTipPlanClone = 42, kTipGrid = 43, kTipExp = 44,
    kTipIso = 45, kTipPause = 46, kTipCount = 47, kTipQuality = 48, kTipUpdate = 49, kTipAdd = 50,
    kTipExpUp = 51, kTipExpDown = 52, kTipExpDel = 53, kTipScript = 143, kTipScriptWait = 144,
    kTipDontDither = 151, kTipBin = 172, kNoTip = -1
};

constexpr const char* kNoPlanCaption = "Plan to Edit : No selected plan!";
constexpr const char* kNoFilterCaption = "Filter: No Change";
// Stays well below the 512-byte buffer of WindowText, so a script typed up to this limit is read
// back whole.
constexpr int kScriptLimit = 255;
constexpr COLORREF kListBackground = RGB(76, 85, 118);
constexpr COLORREF kListText = RGB(222, 222, 222);

// The two camera kinds share column count, widths and alignment; only the headings differ. Column
// 2, for example, reads "ISO" or "Bin".
struct Column {
    const char* dslrHeading;
    const char* ccdHeading;
    int width;
    int format;
};
constexpr Column kColumns[CPlansEditorModel::kStepColumns] = {
    {"", "", 32, LVCFMT_LEFT},         {"Exp", "Exp", 74, LVCFMT_RIGHT},   {"ISO", "Bin", 63, LVCFMT_RIGHT},
    {"||", "||", 42, LVCFMT_RIGHT},    {"Cnt", "Cnt", 42, LVCFMT_RIGHT},   {"Qlty", "Fltr", 52, LVCFMT_RIGHT},
};

COLORREF Word(int word)
{
    return CUiHost::Current().Palette()[word];
}

// Reads at most 511 characters and cuts off the rest. The buffer starts zeroed, so a window that
// does not exist yields an empty string.
CString WindowText(const CWnd& window)
{
    char text[512] = {};
    ::GetWindowTextA(window.GetSafeHwnd(), text, sizeof text);
    return text;
}

}  // namespace

// m_BackBrush is made from m_BackColour, and members are initialised in the order of their
// declaration, so the colour must stay declared before the brush.
CEditDialog::CEditDialog(CPlansEditorHost& host, int kind)
    : CToolTipDialog(kTemplateId, nullptr),
      m_Host(host),
      m_pModel(CPlansEditorModel::Create(kind, host.AdvancedFlatBias())),
      m_BackColour(Word(2)),
      m_TextColour(Word(3)),
      m_BackBrush(m_BackColour)
{
    // An empty popup shell; the opener gives it its size.
    CDialogTemplate shape;
    shape.style = WS_POPUP | DS_SETFONT;
    shape.cx = 360;
    shape.cy = 330;
    SetTemplate(shape);
    SetBackgroundColor(m_BackColour);
}

CEditDialog::~CEditDialog()
{
    // The controls go before the fonts and looks they use. The model then frees whatever working plans
    // are left, also when the window goes without OK or Cancel.
    if (GetSafeHwnd())
        DestroyWindow();
}

// The model is filled before the window exists because BuildPlanEditorControls ends by showing the
// initial plan. If creation fails, nothing is sent to the view and the caller learns of it from
// the false result alone. The view is remembered after a successful Create, as the receiver of the
// closing message.
bool CEditDialog::OpenFor(CWnd* view, const void* livePlan, const CRect& place)
{
    m_pModel->CopyFrom(m_Host.Configuration(), livePlan);
    if (!Create(kTemplateId, view))
        return false;
    m_pView = view;
    // Not shown (the popup has no caption bar), but it names the window to the system and to tests.
    SetWindowText("Plans Editor");
    // The final size must be set before the controls are built, since their positions are computed
    // from the client rectangle.
    SetWindowPos(HWND_TOP, place.left, place.top, place.Width(), place.Height(), 0);
    BuildPlanEditorControls();
    ShowWindow(SW_SHOW);
    return true;
}

// A frame is not a window: it is a record that OnPaint draws, with positions in client
// coordinates. Both the frame and the font are kept by pointer, so they must live as long as the
// dialog; pass members, not locals.
void CEditDialog::CreateFrame(CPanelFrame& frame, int style, const char* caption, CFont* font, const CRect& rect)
{
    frame.m_Style = style;
    frame.m_Caption = caption;
    frame.m_pFont = font;
    frame.m_Left = rect.left;
    frame.m_Top = rect.top;
    frame.m_Right = rect.right;
    frame.m_Bottom = rect.bottom;
    m_Frames.push_back(&frame);
}

void CEditDialog::AddTip(CWnd& control, int tipSlot)
{
    if (tipSlot != kNoTip && m_ToolTip.GetSafeHwnd())
        m_ToolTip.AddTool(&control, m_Host.ToolTipText(tipSlot));
}

// For painted labels, which have no window of their own: the tool is the dialog itself, limited to
// the given rectangle.
void CEditDialog::AddTip(const CRect& rect, int tipSlot)
{
    if (m_ToolTip.GetSafeHwnd())
        m_ToolTip.AddTool(this, m_Host.ToolTipText(tipSlot), &rect);
}

// The enabled argument is just the starting state. The buttons that depend on a plan or a row
// start disabled and are then switched by UpdateEnables.
void CEditDialog::CreatePushButton(CRoundButton2& button, const char* caption, UINT id, const CRect& rect,
                                   bool enabled, int tipSlot)
{
    button.Create(caption, WS_CHILD | WS_VISIBLE | BS_PUSHBUTTON | (enabled ? 0 : WS_DISABLED), rect, this, id);
    button.SetLook(&m_ButtonLook);
    AddTip(button, tipSlot);
}

// Edits start disabled and stay so until UpdateEnables finds a chosen plan. The dialog is set as
// change sink, which is how typing in the name reaches OnEditCommitted.
void CEditDialog::CreateEdit(CMyEdit& edit, UINT id, const CRect& rect, int inputKind, int tipSlot)
{
    edit.Create(WS_CHILD | WS_VISIBLE | WS_DISABLED | WS_TABSTOP | ES_AUTOHSCROLL, rect, this, id);
    edit.m_pOwner = this;
    edit.m_pChangeSink = this;
    edit.m_InputKind = inputKind;
    AddTip(edit, tipSlot);
}

// The check box is a push button with a toggling glyph, so its state is read from m_GlyphOn and
// not through the standard check messages. If the host supplies no look for checks, the common
// button look is used.
void CEditDialog::CreateCheck(CRoundButton2& button, UINT id, const CRect& rect, int tipSlot)
{
    button.Create("", WS_CHILD | WS_VISIBLE | WS_DISABLED | WS_TABSTOP | BS_PUSHBUTTON, rect, this, id);
    CRoundButtonLook* look = m_Host.CheckLook();
    button.SetLook(look ? look : &m_ButtonLook);
    button.m_VToggle = true;
    button.SetCheckGlyphV(false);
    button.Invalidate();
    AddTip(button, tipSlot);
}

void CEditDialog::CreateChooser(CDropButton& chooser, const char* caption, UINT id, const CRect& rect,
                                int popupWidth, int popupHeight)
{
    chooser.CreateDropButton(caption, rect, this, id, Word(34), Word(35), Word(36), Word(37), nullptr,
                             RGB(255, 255, 255));
    chooser.m_DropWidth = popupWidth;
    chooser.m_MaxDropHeight = popupHeight;
    // Each choice handler writes the caption itself.
    chooser.m_ShowChoice = false;
    if (CDropList* list = chooser.GetList()) {
        list->SetItemColours(Word(38));
        list->SetSelectionColour(Word(39));
    }
}

// The popup and its list are separate windows, so each needs its own registration for the tip to
// appear while the mouse is over the opened list.
void CEditDialog::AddDropButtonToolTip(CDropButton& button, int tipSlot)
{
    AddTip(button, tipSlot);
    if (button.m_pPopup) {
        AddTip(*button.m_pPopup, tipSlot);
        if (CDropList* list = button.GetList())
            AddTip(*list, tipSlot);
    }
}

// Lays out the controls for either camera kind and ends by showing the initial plan. It is meant
// to run once per window, as it creates the fonts and adds the frames to m_Frames.
void CEditDialog::BuildPlanEditorControls()
{
    const bool ccd = m_pModel->IsCcd();
    CRect client;
    GetClientRect(&client);
    const int W = client.Width();
    const int H = client.Height();
    // Y is the top of the script block. The shift closes the gap left by the quality chooser,
    // which CCD lacks: the filter chooser then starts at 270 - 34 = 236, exactly where the quality
    // chooser sits for DSLR, and the Update and Add buttons move up with it.
    const int Y = ccd ? 392 : 398;
    const int shift = ccd ? 34 : 0;

    // The fonts and the button look are members because the frames and buttons created below are
    // given their addresses.
    m_Font16.CreateFont(16, 0, 0, 0, 1, 0, 0, 0, ANSI_CHARSET, 0, 0, CLEARTYPE_QUALITY, 0, "Verdana");
    m_Font20.CreateFont(20, 0, 0, 0, 1, 0, 0, 0, ANSI_CHARSET, 0, 0, CLEARTYPE_QUALITY, 0, "Verdana");
    m_ButtonLook.SetBackground(m_BackColour);

    CreatePushButton(m_CancelButton, "Cancel", IDCANCEL, CRect(W - 110, H - 50, W - 10, H - 10), true, kNoTip);
    CreatePushButton(m_OkButton, "OK", IDOK, CRect(W - 220, H - 50, W - 120, H - 10), true, kNoTip);
    CreateFrame(m_TitleBarLeft, 3, "", &m_Font20, CRect(10, 10, 25, 25));
    CreateFrame(m_TitleFrame, 0, "Plans Editor", &m_Font20, CRect(35, 7, 324, 25));
    CreateFrame(m_TitleBarRight, 3, "", &m_Font20, CRect(148, 10, W - 10, 25));
    CreateChooser(m_PlanChooser, kNoPlanCaption, PlanChooserId, CRect(10, 40, 334, 64), 324, 300);
    AddDropButtonToolTip(m_PlanChooser, kTipPlans);
    CreateFrame(m_DontDitherLabel, 0, "Don't Dither this plan", &m_Font16, CRect(359, 45, 502, 61));
    AddTip(CRect(359, 45, 502, 61), kTipDontDither);
    CreateCheck(m_DontDitherCheck, DontDitherId, CRect(508, 41, 530, 63), kTipDontDither);
    CreateFrame(m_PlanFrame, 1, "", &m_Font16, CRect(10, 74, W - 10, 110));
    CreateFrame(m_NameLabel, 0, "Plan Name :", &m_Font16, CRect(20, 85, 100, 100));
    CreateEdit(m_NameEdit, NameId, CRect(110, 84, 320, 100), 6, kTipPlanName);
    CreatePushButton(m_DeletePlanButton, "Delete Plan", DeletePlanId, CRect(330, 80, 434, 105), false, kTipPlanDel);
    CreatePushButton(m_CloneButton, "Clone", CloneId, CRect(444, 80, 514, 105), false, kTipPlanClone);
    CreateFrame(m_ManageFrame, 1, "Manage Plan", &m_Font16, CRect(10, 122, 344, 464));
    BuildStepList(CRect(20, 132, 324, 422));
    CreatePushButton(m_UpButton, "Up", UpId, CRect(20, 432, 78, 457), false, kTipExpUp);
    CreatePushButton(m_DownButton, "Down", DownId, CRect(83, 432, 141, 457), false, kTipExpDown);
    CreatePushButton(m_DelButton, "Del", DelId, CRect(276, 432, 334, 457), false, kTipExpDel);
    CreateFrame(m_EditFrame, 1, "Add/Edit Exposure", &m_Font16, CRect(354, 122, W - 10, 464));
    CreateFrame(m_ExposureLabel, 0, "Exposure :", &m_Font16, CRect(364, 132, 434, 148));
    CreateEdit(m_ExposureEdit, ExposureId, CRect(444, 132, 514, 148), 1, kTipExp);
    CreateFrame(m_IsoBinLabel, 0, ccd ? "Bin :" : "ISO :", &m_Font16, CRect(364, 158, 434, 174));
    CreateEdit(m_IsoBinEdit, IsoBinId, CRect(444, 158, 514, 174), ccd ? 16 : 2, ccd ? kTipBin : kTipIso);
    CreateFrame(m_PauseLabel, 0, "Pause :", &m_Font16, CRect(364, 184, 434, 200));
    CreateEdit(m_PauseEdit, PauseId, CRect(444, 184, 514, 200), 2, kTipPause);
    CreateFrame(m_CountLabel, 0, "Count :", &m_Font16, CRect(364, 210, 434, 226));
    CreateEdit(m_CountEdit, CountId, CRect(444, 210, 514, 226), 2, kTipCount);
    // For CCD the quality chooser has no window, so later code must pick the chooser by IsCcd
    // before using it.
    if (!ccd) {
        CreateChooser(m_QualityChooser, "Quality: ", QualityId, CRect(364, 236, 514, 260), 150, 200);
        m_QualityChooser.EnableWindow(FALSE);
        AddDropButtonToolTip(m_QualityChooser, kTipQuality);
    }
    CreateChooser(m_FilterChooser, kNoFilterCaption, FilterId, CRect(364, 270 - shift, 514, 294 - shift), 150, 200);
    m_FilterChooser.EnableWindow(FALSE);
    // The filter carries the binning's text: the same tooltip as the Bin field.
    AddDropButtonToolTip(m_FilterChooser, kTipBin);
    // Needs the choosers created above, because the rows go into their lists.
    FillChoiceRows();
    CreatePushButton(m_UpdateButton, "<< Update current", UpdateId, CRect(364, 314 - shift, W - 20, 339 - shift),
                     false, kTipUpdate);
    CreatePushButton(m_AddButton, "<< Add as new", AddId, CRect(364, 344 - shift, W - 20, 369 - shift), false,
                     kTipAdd);
    CreateFrame(m_ScriptLabel, 0, "Script :", &m_Font16, CRect(364, Y, 434, Y + 16));
    CreateEdit(m_ScriptEdit, ScriptId, CRect(364, Y + 21, W - 20, Y + 37), -1, kTipScript);
    m_ScriptEdit.SendMessage(EM_LIMITTEXT, kScriptLimit);
    CreateFrame(m_WaitLabel, 0, "Wait script to end : ", &m_Font16, CRect(364, Y + 47, 490, Y + 63));
    AddTip(CRect(364, Y + 47, 490, Y + 63), kTipScriptWait);
    CreateCheck(m_WaitCheck, WaitId, CRect(W - 42, Y + 43, W - 20, Y + 65), kTipScriptWait);

    // In this mode the nine text buttons get one bold 16-pixel font in place of their own. The
    // check buttons are left out, as they have no caption.
    if (CUiHost::Current().FontScaleMode() != 0) {
        LOGFONTA font{};
        font.lfHeight = 16;
        font.lfWeight = FW_BOLD;
        font.lfQuality = CLEARTYPE_QUALITY;
        lstrcpyA(font.lfFaceName, "Verdana");
        for (CRoundButton2* button : {&m_UpdateButton, &m_AddButton, &m_CancelButton, &m_OkButton,
                                      &m_DeletePlanButton, &m_CloneButton, &m_UpButton, &m_DownButton, &m_DelButton})
            button->SetButtonFont(&font);
    }
    // Must come before FillPlanChooser: that call ends in ShowModel, which returns at once while
    // the flag is down and would leave the controls unfilled.
    m_Built = true;
    FillPlanChooser(nullptr);
}

void CEditDialog::BuildStepList(const CRect& rect)
{
    // Single selection matches the model's single m_Row. Headers do not react to clicks because
    // the row order is the order of the steps, not a view that can be sorted.
    m_StepList.Create(WS_CHILD | WS_VISIBLE | WS_TABSTOP | LVS_REPORT | LVS_SINGLESEL | LVS_SHOWSELALWAYS |
                          LVS_NOSORTHEADER,
                      rect, this, StepListId);
    m_StepList.SetExtendedStyle(LVS_EX_FULLROWSELECT);
    m_StepList.InitScrollbars();
    m_StepList.m_Colours.m_Background = kListBackground;
    m_StepList.m_Colours.m_Text = kListText;
    m_StepList.SetBkColor(kListBackground);
    m_StepList.SetTextBkColor(kListBackground);
    m_StepList.SetTextColor(kListText);
    m_ListFont.CreateFont(18, 0, 0, 0, FW_BOLD, 0, 0, 0, ANSI_CHARSET, 0, 0, CLEARTYPE_QUALITY, 0, "Trebuchet");
    m_StepList.SetFont(static_cast<HFONT>(m_ListFont.m_hObject));
    const bool ccd = m_pModel->IsCcd();
    for (int column = 0; column < CPlansEditorModel::kStepColumns; ++column) {
        const Column& c = kColumns[column];
        m_StepList.InsertColumn(column, ccd ? c.ccdHeading : c.dslrHeading, c.format, c.width);
    }
    AddTip(m_StepList, kTipGrid);
}

// Row numbers carry meaning here, because the model stores the chosen row and not the item data.
// In the quality list the header takes row 0, so row 3 is quality 3 with label index 2. In the
// filter list the header and "No Change" take rows 0 and 1, so filter 1 is row 2 and filter 12 is
// row 13. Inserting a row would shift these meanings.
void CEditDialog::FillChoiceRows()
{
    const COLORREF rowText = Word(40);
    const COLORREF rowBack = Word(41);
    if (CDropList* list = m_QualityChooser.GetList()) {
        list->AddDropItem("Quality ", 0, rowBack, rowBack);
        for (int id = 1; id <= 7; ++id) {
            const int row = list->AddDropItem(kImageQualityLabels[id - 1], 0, rowText, rowBack);
            list->SetItemData(row, static_cast<DWORD_PTR>(id));
        }
    }
    if (CDropList* list = m_FilterChooser.GetList()) {
        list->SetItemData(list->AddDropItem("Filter ", 0, rowBack, rowBack), static_cast<DWORD_PTR>(-1));
        list->SetItemData(list->AddDropItem("No Change", 0, rowText, rowBack), 0);
        list->SetCurSel(0);
        for (int filter = 1; filter <= 12; ++filter) {
            CString text;
            text.Format("%d", filter);
            list->SetItemData(list->AddDropItem(text, 0, rowText, rowBack), static_cast<DWORD_PTR>(filter));
        }
    }
}

// Rebuilds the chooser from the model and marks the given plan. With null it falls back to the
// model's initial plan, if there is one. Plans are matched by address, so a pointer the model no
// longer holds finds no row and the caption says that no plan is selected.
void CEditDialog::FillPlanChooser(void* plan)
{
    const bool fromInitial = !plan && m_pModel->InitialPlan();
    if (fromInitial)
        plan = m_pModel->InitialPlan();
    CDropList* list = m_PlanChooser.GetList();
    if (!list)
        return;
    list->ResetDropItems();
    // Kept as a member because a list row is later used as an index into it. The rows must go into
    // the list in the same order, with nothing sorted or skipped.
    m_ChooserRows = m_pModel->ChooserRows();
    const COLORREF rowText = Word(40);
    const COLORREF rowBack = Word(41);
    int chosenRow = -1;
    for (size_t i = 0; i < m_ChooserRows.size(); ++i) {
        const CChooserRow& row = m_ChooserRows[i];
        const int group = row.m_PlanType - 1;
        const bool header = row.m_Kind == CChooserRow::Header;
        const int index = list->AddDropItem(row.m_Text, group, header ? rowBack : rowText, rowBack);
        // Plan rows carry their plan's address; headers and "add new" rows carry -1.
        list->SetItemData(index, row.m_Kind == CChooserRow::Plan ? reinterpret_cast<DWORD_PTR>(row.m_pPlan)
                                                                 : static_cast<DWORD_PTR>(-1));
        if (plan && row.m_pPlan == plan)
            chosenRow = index;
    }
    SetChooserRow(chosenRow);
    // The initial plan has not been chosen in the model yet, so it takes the same path as a user's
    // click, which chooses it and fills in the name. The other callers pass a plan the model
    // already has chosen, or have none, and need just the refresh.
    if (fromInitial && chosenRow >= 0)
        OnDropListSelect(PlanChooserId, chosenRow);
    else
        ShowModel();
}

// A negative row means no plan: the list selection is cleared, m_Choice falls back to 0 and the
// caption says so. Other values must be valid indexes into m_ChooserRows, as they are not checked
// here.
void CEditDialog::SetChooserRow(int row)
{
    if (CDropList* list = m_PlanChooser.GetList()) {
        list->SetCurSel(row);
        list->m_Choice = row < 0 ? 0 : row;
    }
    m_PlanChooser.SetWindowText(row >= 0 ? "Plan : " + m_ChooserRows[static_cast<size_t>(row)].m_Text
                                         : CString(kNoPlanCaption));
    m_PlanChooser.Invalidate();
}

// Choices from the drop lists arrive as a message with the chooser's control id in wParam and the
// row in lParam. The result 1 marks it as handled.
bool CEditDialog::OnMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result)
{
    if (message == WM_ZAV_DROPLIST_SELECT) {
        OnDropListSelect(static_cast<UINT>(wParam), static_cast<int>(lParam));
        result = 1;
        return true;
    }
    return CToolTipDialog::OnMessage(message, wParam, lParam, result);
}

void CEditDialog::OnDropListSelect(UINT id, int row)
{
    if (id == PlanChooserId) {
        if (row < 0 || row >= static_cast<int>(m_ChooserRows.size()))
            return;
        // Taken as a copy because FillPlanChooser below replaces m_ChooserRows, which would leave
        // a reference dangling.
        const CChooserRow chosen = m_ChooserRows[static_cast<size_t>(row)];
        // Saves what has been typed before the model moves on. The refresh writes the model's
        // fields back into the controls, so unread text would be replaced by older values.
        ReadFields();
        if (chosen.m_Kind == CChooserRow::AddNew) {
            m_pModel->NewPlan(chosen.m_PlanType);
            FillPlanChooser(m_pModel->Chosen());
            SetText(m_NameEdit, m_pModel->ChosenName());
        } else if (chosen.m_Kind == CChooserRow::Plan) {
            m_pModel->ChoosePlan(chosen.m_pPlan);
            SetChooserRow(row);
            SetText(m_NameEdit, m_pModel->ChosenName());
            ShowModel();
        }
    } else if (id == QualityId || id == FilterId) {
        if (row < 0)
            return;
        // The choice is taken by the next Update or Add; the header carries none.
        m_pModel->m_Fields.m_ChoiceRow = row;
        ShowChoiceCaption();
    } else {
        return;
    }
    SetFocus();
}

// Reacts to the name field alone; the step fields are read in bulk by ReadFields when a button
// needs them. The m_Filling test stops a name set by the dialog itself from being taken as a
// rename.
void CEditDialog::OnEditCommitted(CMyEdit* edit)
{
    if (m_Filling)
        return;
    if (edit != &m_NameEdit || !m_pModel->Chosen())
        return;
    // Every keystroke renames the plan; the chooser is sorted again and the plan stays chosen.
    m_pModel->RenameChosen(WindowText(m_NameEdit));
    // Rebuilding the chooser leaves the name field alone, so the caret stays where the user is
    // typing.
    FillPlanChooser(m_pModel->Chosen());
}

// Maps the editor's own buttons to their handlers; other ids, OK and Cancel among them, go to the
// base class.
bool CEditDialog::OnCommandId(UINT id)
{
    switch (id) {
    case UpId: OnRowUp(); return true;
    case DownId: OnRowDown(); return true;
    case DelId: OnDeleteRow(); return true;
    case UpdateId: OnUpdateRow(); return true;
    case AddId: OnAddRow(); return true;
    case DeletePlanId: OnDeletePlan(); return true;
    case CloneId: OnClonePlan(); return true;
    case DontDitherId: OnDontDither(); return true;
    default: return CToolTipDialog::OnCommandId(id);
    }
}

bool CEditDialog::OnNotifyCode(UINT id, UINT code, NMHDR* header, LRESULT* result)
{
    // ListSteps removes, inserts and selects rows, and each of these raises notifications. Without
    // the m_Filling test, a refresh could start another refresh from within itself.
    if (id == StepListId && code == LVN_ITEMCHANGED && !m_Filling) {
        const auto* change = reinterpret_cast<const NMLISTVIEW*>(header);
        // A row the model already shows is ignored, so selecting it again does not rebuild the
        // list.
        if (change->uNewState == LVIS_SELECTED && change->iItem != m_pModel->m_Row) {
            m_pModel->ShowRow(change->iItem);
            ShowModel();
        }
    }
    return CToolTipDialog::OnNotifyCode(id, code, header, result);
}

void CEditDialog::OnDeletePlan()
{
    if (!m_pModel->Chosen())
        return;
    m_pModel->DeleteChosen();
    FillPlanChooser(nullptr);
    // SetText raises m_Filling, so emptying the name is not passed on as a rename.
    SetText(m_NameEdit, "");
}

// The clone becomes the chosen plan, and the focus moves to its name with the caret at the end and
// nothing selected, so the user can extend the name at once.
void CEditDialog::OnClonePlan()
{
    if (!m_pModel->Chosen())
        return;
    ReadFields();
    m_pModel->CloneChosen();
    FillPlanChooser(m_pModel->Chosen());
    SetText(m_NameEdit, m_pModel->ChosenName());
    m_NameEdit.SetFocus();
    const int end = m_NameEdit.GetWindowTextLength();
    m_NameEdit.SendMessage(EM_SETSEL, end, end);
    m_NameEdit.SendMessage(EM_SCROLLCARET);
}

// Copies the button's glyph state into the model. Without a chosen plan there is nothing to store
// it in.
void CEditDialog::OnDontDither()
{
    if (m_pModel->Chosen())
        m_pModel->SetDontDither(m_DontDitherCheck.m_GlyphOn);
}

// The refusal is reported after the refresh, because rewriting a field's text moves its caret and
// UpdateEnables can change what may take the focus. Reporting first could lose both.
void CEditDialog::OnUpdateRow()
{
    ReadFields();
    const CPlansEditorModel::Field refused = m_pModel->UpdateRow();
    ShowModel();
    ReportRefusal(refused);
}

void CEditDialog::OnAddRow()
{
    ReadFields();
    const CPlansEditorModel::Field refused = m_pModel->AddRow();
    ShowModel();
    ReportRefusal(refused);
}

// The fields are read first here as well, so the model starts from what the controls show and not
// from values of an earlier read.
void CEditDialog::OnDeleteRow()
{
    ReadFields();
    m_pModel->DeleteRow();
    ShowModel();
}

void CEditDialog::OnRowUp()
{
    ReadFields();
    m_pModel->RowUp();
    ShowModel();
}

void CEditDialog::OnRowDown()
{
    ReadFields();
    m_pModel->RowDown();
    ShowModel();
}

// The commit needs the fields, so they are read while the controls still exist. The base class
// then closes the window, and the view is told last.
void CEditDialog::OnOK()
{
    ReadFields();
    CPlansEditorModel::Field refused = CPlansEditorModel::Field::None;
    void* live = m_pModel->CommitOnOk(m_Host.Configuration(), refused);
    // A refused field is only beeped at: OK commits the plans as they stand.
    ReportRefusal(refused);
    CToolTipDialog::OnOK();
    // Zero is taken by Cancel, so an OK that yields no live plan is sent as -1. Otherwise the
    // value is the address of the plan.
    SendClosed(live ? reinterpret_cast<WPARAM>(live) : static_cast<WPARAM>(-1));
}

void CEditDialog::OnCancel()
{
    // Drops the working plans before the view hears of the close; the fields are not read, as
    // nothing typed is kept.
    m_pModel->Discard();
    CToolTipDialog::OnCancel();
    SendClosed(0);
}

// SendMessage returns after the view has handled the message, so by then this object may be gone.
// Callers must do the rest of their work before this call.
void CEditDialog::SendClosed(WPARAM result)
{
    // The receiver deletes this dialog: nothing of it may be touched after the send.
    if (CWnd* view = m_pView)
        view->SendMessage(WM_ZAV_PLANS_EDITED, result, 0);
}

// Beeps and puts the focus on the refused control. For None it does nothing, so callers can pass
// on the model's answer without testing it.
void CEditDialog::ReportRefusal(CPlansEditorModel::Field field)
{
    using Field = CPlansEditorModel::Field;
    if (field == Field::None)
        return;
    CUiHost::Current().Beep();
    CWnd* target = nullptr;
    switch (field) {
    case Field::Exposure: target = &m_ExposureEdit; break;
    case Field::IsoOrBin: target = &m_IsoBinEdit; break;
    case Field::Pause: target = &m_PauseEdit; break;
    case Field::Count: target = &m_CountEdit; break;
    // The refused choice belongs to whichever chooser the camera kind has.
    case Field::Chooser: target = m_pModel->IsCcd() ? &m_FilterChooser : &m_QualityChooser; break;
    case Field::None: break;
    }
    // The beep has already sounded, so a target without a window costs just the focus change.
    if (!target || !target->GetSafeHwnd())
        return;
    target->SetFocus();
    // The exposure field alone also gets its caret moved to the end of the text, ready for
    // correction.
    if (field == Field::Exposure) {
        const int end = m_ExposureEdit.GetWindowTextLength();
        m_ExposureEdit.SendMessage(EM_SETSEL, end, end);
        m_ExposureEdit.SendMessage(EM_SCROLLCARET);
    }
}

// Copies the step controls into the model as raw text, with no checking. The plan name and the
// chosen quality or filter row are not read here: they reach the model as they change, through
// OnEditCommitted and OnDropListSelect.
void CEditDialog::ReadFields()
{
    if (!m_Built)
        return;
    CStepFields& fields = m_pModel->m_Fields;
    fields.m_Exposure = WindowText(m_ExposureEdit);
    fields.m_IsoOrBin = WindowText(m_IsoBinEdit);
    fields.m_Pause = WindowText(m_PauseEdit);
    fields.m_Count = WindowText(m_CountEdit);
    fields.m_Script = WindowText(m_ScriptEdit);
    fields.m_Wait = m_WaitCheck.m_GlyphOn;
}

// Equal text is left alone, which keeps the caret and selection in place. The flag is a plain bool
// and not a counter, so calling this while ListSteps has it raised would lower it too early.
void CEditDialog::SetText(CMyEdit& edit, const CString& text)
{
    if (WindowText(edit) == text)
        return;
    m_Filling = true;
    edit.SetWindowText(text);
    m_Filling = false;
}

// UpdateEnables must come after ShowFields, because it can empty the exposure field that
// ShowFields has just filled.
void CEditDialog::ShowModel()
{
    if (!m_Built)
        return;
    ListSteps();
    ShowFields();
    UpdateEnables();
}

void CEditDialog::ListSteps()
{
    m_Filling = true;
    // Painting is off while the rows are replaced, so the list does not flicker. It needs the
    // matching SetRedraw(TRUE) below, or it would stay frozen.
    m_StepList.SetRedraw(FALSE);
    m_StepList.DeleteAllItems();
    const int count = m_pModel->StepCount();
    for (int row = 0; row < count; ++row) {
        const CPlansEditorModel::RowTexts texts = m_pModel->StepRow(row);
        // Inserting the item sets column 0, so the loop for the remaining columns starts at 1.
        m_StepList.InsertItem(row, texts[0]);
        for (int column = 1; column < CPlansEditorModel::kStepColumns; ++column)
            m_StepList.SetItemText(row, column, texts[static_cast<size_t>(column)]);
        m_StepList.SetItemData(row, static_cast<DWORD_PTR>(row));
    }
    // A value of -1 means no row is shown: the mark is removed and no item is selected. Otherwise
    // the fresh rows get the model's selection back and the row is scrolled into view.
    const int shown = m_pModel->m_Row;
    m_StepList.SetSelectionMark(shown);
    if (shown >= 0) {
        m_StepList.SetItemState(shown, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
        m_StepList.EnsureVisible(shown, FALSE);
    }
    m_StepList.SetRedraw(TRUE);
    // Changes made with painting off were not drawn, so the list is repainted in full at once.
    m_StepList.RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
    m_Filling = false;
}

void CEditDialog::ShowFields()
{
    const CStepFields& fields = m_pModel->m_Fields;
    SetText(m_ExposureEdit, fields.m_Exposure);
    SetText(m_IsoBinEdit, fields.m_IsoOrBin);
    SetText(m_PauseEdit, fields.m_Pause);
    SetText(m_CountEdit, fields.m_Count);
    SetText(m_ScriptEdit, fields.m_Script);
    // The glyph is set when it differs, which avoids a needless repaint.
    if (m_WaitCheck.m_GlyphOn != fields.m_Wait)
        m_WaitCheck.SetCheckGlyphV(fields.m_Wait);
    ShowChoiceCaption();
}

// Puts the model's choice row into the chooser of the current camera kind. For CCD, row 5 gives
// "Filter: 4", as two rows precede the numbers, and a negative row leaves the part after the colon
// empty. For DSLR, row 3 appends the label at index 2, and a row outside 1 to 7 appends nothing.
void CEditDialog::ShowChoiceCaption()
{
    const int row = m_pModel->m_Fields.m_ChoiceRow;
    CDropButton& chooser = m_pModel->IsCcd() ? m_FilterChooser : m_QualityChooser;
    CDropList* list = chooser.GetList();
    if (!list)
        return;
    list->SetCurSel(row);
    list->m_Choice = row < 0 ? 0 : row;
    CString caption;
    if (m_pModel->IsCcd()) {
        // The header and "No Change" both leave the filter as it is.
        if (row == 0 || row == 1) {
            caption = kNoFilterCaption;
        } else {
            CString text;
            if (row > 1)
                list->GetText(row, text);
            caption = "Filter: " + text;
        }
    } else {
        caption = "Quality: ";
        if (row >= 1 && row <= 7)
            caption += kImageQualityLabels[row - 1];
    }
    chooser.SetWindowText(caption);
    chooser.Invalidate();
}

// Derives the enabled states from the model, so handlers never switch single controls themselves.
// A row counts as shown only while a plan is chosen. With three steps, row 0 allows Down but not
// Up, and row 2 allows Up but not Down, since 2 < 3 - 1 is false.
void CEditDialog::UpdateEnables()
{
    const bool chosen = m_pModel->Chosen() != nullptr;
    const int row = m_pModel->m_Row;
    const int count = m_pModel->StepCount();
    const bool shown = chosen && row >= 0;
    m_NameEdit.EnableWindow(chosen);
    m_DeletePlanButton.EnableWindow(chosen);
    m_CloneButton.EnableWindow(chosen);
    m_AddButton.EnableWindow(chosen);
    m_UpdateButton.EnableWindow(shown);
    m_DelButton.EnableWindow(shown);
    m_UpButton.EnableWindow(shown && row > 0);
    m_DownButton.EnableWindow(shown && row < count - 1);
    m_ExposureEdit.EnableWindow(chosen && m_pModel->ExposureEnabled());
    // Plans that take no exposure show an empty field. The next ReadFields then passes that empty
    // text to the model.
    if (chosen && !m_pModel->ExposureEnabled())
        SetText(m_ExposureEdit, "");
    for (CMyEdit* edit : {&m_IsoBinEdit, &m_PauseEdit, &m_CountEdit, &m_ScriptEdit})
        edit->EnableWindow(chosen);
    m_WaitCheck.EnableWindow(chosen);
    if (m_pModel->IsCcd())
        m_FilterChooser.EnableWindow(chosen);
    else
        m_QualityChooser.EnableWindow(chosen);
    // These two flags come from the model, so the rule for which plans may have the option stays
    // there.
    m_DontDitherCheck.EnableWindow(m_pModel->m_DontDitherEnabled);
    if (m_DontDitherCheck.m_GlyphOn != m_pModel->m_DontDitherChecked)
        m_DontDitherCheck.SetCheckGlyphV(m_pModel->m_DontDitherChecked);
    // The borders show the enabled colour only when painted again.
    for (CMyEdit* edit : {&m_NameEdit, &m_ExposureEdit, &m_IsoBinEdit, &m_PauseEdit, &m_CountEdit, &m_ScriptEdit})
        edit->OnNcPaint();
}

void CEditDialog::OnPaint()
{
    CPaintDC dc(this);
    dc.SetBkMode(TRANSPARENT);
    dc.SetBkColor(m_BackColour);
    dc.SetTextColor(m_TextColour);
    auto brush = dc.Select(m_BackBrush);
    // Frames are painted in the order they were created, so a later one draws over an earlier one
    // where they overlap.
    for (CPanelFrame* frame : m_Frames)
        frame->Paint(&dc, nullptr);
}

HBRUSH CEditDialog::OnCtlColor(CDC* dc, CWnd* control, UINT ctlColor)
{
    // The skin decides first; a null brush means it has no colour for this control type, and the
    // base class answers.
    if (HBRUSH brush = CSkinHandlers::OnCtlColor(dc, ctlColor))
        return brush;
    return CToolTipDialog::OnCtlColor(dc, control, ctlColor);
}

BOOL CEditDialog::OnSetCursor(CWnd*, UINT, UINT)
{
    return CSkinHandlers::OnSetCursorDialog();
}
