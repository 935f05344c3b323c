/*
 * Builds and paints the skinned controls that the settings pages share. The constructor takes its
 * colours from the palette; a page then calls CreateFonts and the Create and Add helpers, which
 * need the page's window because the controls become its children. Labels are not windows but
 * frames, kept by pointer in m_Frames and drawn by OnPaint. Drop-down values travel as item data,
 * written by AddRow and AddRows and read back by ChosenData and SelectData.
 */
#include "CSettingsForm.h"

#include "CSettingsHost.h"
#include "CSkinHandlers.h"
#include "CUiHost.h"

namespace {

COLORREF Word(int word)
{
    return CUiHost::Current().Palette()[word];
}

}  // namespace

// Members are initialised in the order the class declares them, so m_BackgroundColour has its
// value before m_Brush is made from it. A look passed in is kept by pointer and must outlive the
// form; null falls back to m_OwnLook.
CSettingsForm::CSettingsForm(UINT templateId, bool child, CSettingsHost& host, CRoundButtonLook* checkLook)
    : CToolTipDialog(templateId),
      m_Host(host),
      m_BackgroundColour(Word(2)),
      m_Brush(m_BackgroundColour),
      m_TextColour(Word(3)),
      m_pCheckLook(checkLook ? checkLook : &m_OwnLook)
{
    // The program's templates are empty shells of this shape; the opener sizes the window.
    CDialogTemplate shape;
    shape.style = (child ? WS_CHILD : WS_POPUP) | DS_SETFONT;
    shape.exStyle = WS_EX_CONTROLPARENT;
    shape.cx = 186;
    shape.cy = 95;
    SetTemplate(shape);
    SetBackgroundColor(m_BackgroundColour);
}

void CSettingsForm::CreateFonts()
{
    m_SmallFont.CreateFont(15, 0, 0, 0, 1, 0, 0, 0, ANSI_CHARSET, 0, 0, CLEARTYPE_QUALITY, 0, "Verdana");
    m_LargeFont.CreateFont(20, 0, 0, 0, 1, 0, 0, 0, ANSI_CHARSET, 0, 0, CLEARTYPE_QUALITY, 0, "Verdana");
}

CPanelFrame& CSettingsForm::AddLabel(const char* text, const CRect& rect, int style, CFont* font)
{
    // A deque leaves its elements in place when it grows at the end, so the pointers in m_Frames
    // and the references handed out earlier stay valid. A vector could move the labels and leave
    // them dangling.
    m_Labels.emplace_back();
    AddFrame(m_Labels.back(), text, rect, style, font ? font : &m_SmallFont);
    return m_Labels.back();
}

// The frame and the font are kept by pointer: both must live as long as the form can paint. Frames
// are painted in the order they were added.
void CSettingsForm::AddFrame(CPanelFrame& frame, const char* text, const CRect& rect, int style, CFont* font)
{
    frame.m_Style = style;
    frame.m_Caption = text;
    frame.m_pFont = font;
    frame.m_Left = rect.left;
    frame.m_Top = rect.top;
    frame.m_Right = rect.right;
    frame.m_Bottom = rect.bottom;
    m_Frames.push_back(&frame);
}

void CSettingsForm::CreateDrop(CDropButton& button, UINT id, const CRect& rect, const char* caption, int popupWidth,
                               int popupHeight)
{
    // The list's rows are filled in palette word 38 (the kit takes the list colour for them).
    if (!button.CreateDropButton(caption, rect, this, id, Word(34), Word(35), Word(36), Word(37), nullptr, Word(38)))
        return;
    // The form writes the caption itself, with the drop-down's prefix.
    button.m_ShowChoice = false;
    button.m_DropWidth = popupWidth;
    button.m_MaxDropHeight = popupHeight;
    if (CDropList* list = button.GetList())
        list->SetSelectionColour(Word(39));
}

void CSettingsForm::AddRows(CDropButton& button, const char* header, std::initializer_list<Row> rows,
                            int headerData)
{
    CDropList* list = button.GetList();
    if (!list)
        return;
    const int index = list->AddDropItem(header, 0, Word(41), Word(41));
    // The step through INT_PTR sign-extends the value, so a heading's -1 reads back as -1 in a
    // 64-bit build too.
    if (index >= 0)
        list->SetItemData(index, static_cast<DWORD_PTR>(static_cast<INT_PTR>(headerData)));
    for (const Row& row : rows)
        AddRow(button, row.text, row.data);
}

void CSettingsForm::AddRow(CDropButton& button, const char* text, int data)
{
    CDropList* list = button.GetList();
    if (!list)
        return;
    const int index = list->AddDropItem(text, 0, Word(40), Word(41));
    if (index >= 0)
        list->SetItemData(index, static_cast<DWORD_PTR>(static_cast<INT_PTR>(data)));
}

bool CSettingsForm::ChosenData(const CDropButton& button, int& value)
{
    CDropList* list = button.GetList();
    if (!list || !list->GetSafeHwnd())
        return false;
    const int index = list->GetCurSel();
    if (index < 0)
        return false;
    // The output is written on success alone, so a caller can put a default in it first.
    value = static_cast<int>(static_cast<INT_PTR>(list->GetItemData(index)));
    return true;
}

bool CSettingsForm::SelectData(CDropButton& button, int value, const char* prefix)
{
    CDropList* list = button.GetList();
    if (!list)
        return false;
    for (int index = 0; index < list->GetCount(); ++index) {
        // A heading can carry the same 0 as a real row, so it is passed over. Where two rows share
        // a value, the first one wins.
        if (list->IsHeader(index) || static_cast<int>(static_cast<INT_PTR>(list->GetItemData(index))) != value)
            continue;
        list->SetCurSel(index);
        list->m_Choice = index;
        CString text;
        list->GetText(index, text);
        button.SetWindowText(CString(prefix) + text);
        button.Invalidate();
        return true;
    }
    return false;
}

bool CSettingsForm::ShowChoice(CDropButton& button, int index, const char* prefix)
{
    CDropList* list = button.GetList();
    if (!list || index < 0 || index >= list->GetCount())
        return false;
    // The list's current row is what ChosenData reads later; m_Choice is set to the same row so
    // that the two agree.
    list->SetCurSel(index);
    list->m_Choice = index;
    CString text;
    list->GetText(index, text);
    button.SetWindowText(CString(prefix) + text);
    button.Invalidate();
    return true;
}

void CSettingsForm::CreateEdit(CMyEdit& edit, UINT id, const CRect& rect, int kind, int limit, const CString& text,
                               bool tellsPage)
{
    if (!edit.Create(WS_CHILD | WS_VISIBLE | WS_TABSTOP | ES_AUTOHSCROLL, rect, this, id))
        return;
    edit.m_pOwner = tellsPage ? this : nullptr;
    edit.m_InputKind = kind;
    // The limit bounds typing, not SetWindowText, so a longer stored text still goes in whole.
    edit.LimitText(limit);
    edit.SetWindowText(text);
    // Clears the flag once the first text is in, so that GetModify speaks of later changes;
    // CSettingsLocation::SiteFieldsEdited relies on it.
    edit.SetModify(FALSE);
}

void CSettingsForm::CreateCheck(CRoundButton2& button, UINT id, const CRect& rect, bool on)
{
    // A push button has no checked state of its own: on and off live in the "v" glyph.
    if (!button.Create("", WS_CHILD | WS_VISIBLE | BS_PUSHBUTTON, rect, this, id))
        return;
    button.SetLook(m_pCheckLook);
    // A click flips the "v" before the page hears of it.
    button.m_VToggle = true;
    button.SetCheckGlyphV(on);
    button.Invalidate();
}

void CSettingsForm::AddTip(CWnd& control, int slot)
{
    if (m_ToolTip.GetSafeHwnd() && control.GetSafeHwnd())
        m_ToolTip.AddTool(&control, m_Host.ToolTipText(slot));
}

void CSettingsForm::AddTip(const CRect& rect, int slot)
{
    // A painted label has no window to hang a tooltip on, so the page itself is the tool, limited
    // to this rectangle.
    if (m_ToolTip.GetSafeHwnd())
        m_ToolTip.AddTool(this, m_Host.ToolTipText(slot), &rect);
}

void CSettingsForm::AddDropTip(CDropButton& button, int slot)
{
    // The button, its popup and the list are separate windows, so the tip is added to each of
    // them.
    AddTip(button, slot);
    if (button.m_pPopup) {
        AddTip(*button.m_pPopup, slot);
        if (CDropList* list = button.GetList())
            AddTip(*list, slot);
    }
}

void CSettingsForm::Refuse(CWnd& field)
{
    if (field.GetSafeHwnd())
        field.SetFocus();
    CUiHost::Current().Beep();
}

CString CSettingsForm::TrimmedText(const CWnd& window)
{
    // A window not yet created reads as empty text.
    CString text = window.GetSafeHwnd() ? window.GetWindowText() : CString();
    text.Trim();
    return text;
}

void CSettingsForm::OnPaint()
{
    CPaintDC dc(this);
    dc.SetBkMode(TRANSPARENT);
    dc.SetBkColor(m_BackgroundColour);
    dc.SetTextColor(m_TextColour);
    auto brush = dc.Select(m_Brush);
    for (CPanelFrame* frame : m_Frames)
        frame->Paint(&dc, nullptr);
}

BOOL CSettingsForm::OnSetCursor(CWnd*, UINT, UINT)
{
    return CSkinHandlers::OnSetCursorDialog();
}

HBRUSH CSettingsForm::OnCtlColor(CDC* dc, CWnd* control, UINT ctlColor)
{
    // A disabled or read-only edit asks for its colours as a static, so both kinds are needed to
    // cover the edits.
    if (ctlColor == CTLCOLOR_EDIT || ctlColor == CTLCOLOR_STATIC)
        return CSkinHandlers::OnCtlColor(dc, ctlColor);
    return CToolTipDialog::OnCtlColor(dc, control, ctlColor);
}
