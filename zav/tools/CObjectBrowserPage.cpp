/*
 * Supplies the common life of a page: construction sets colours and template, SetTarget stores
 * where reports go, CreatePage makes the window and fonts, and the derived CreateControls then
 * uses the helpers for buttons and lists. List notifications are turned into the virtual calls
 * OnRowSelected and OnOK, so a derived page supplies the reaction. SendChoice and Log carry the
 * result out.
 */
#include "CObjectBrowserPage.h"

#include "CSkinHandlers.h"
#include "CUiHost.h"
#include "ZavMessages.h"

namespace {

COLORREF Word(int word)
{
    return CUiHost::Current().Palette()[word];
}

constexpr COLORREF kListBackground = RGB(76, 85, 118);
constexpr COLORREF kListText = RGB(222, 222, 222);

}  // namespace

CObjectBrowserPage::CObjectBrowserPage(UINT templateId)
    : CDialogSK(templateId), m_BackgroundColour(Word(2)), m_TextColour(Word(3)), m_Brush(m_BackgroundColour)
{
    CDialogTemplate shape;
    shape.style = WS_CHILD | WS_CLIPCHILDREN | DS_SETFONT;
    SetTemplate(shape);
    SetBackgroundColor(m_BackgroundColour);
}

// Either argument may be null: SendChoice and Log then do nothing.
void CObjectBrowserPage::SetTarget(HWND target, CObjectBrowserHost* host)
{
    m_hTarget = target;
    m_pHost = host;
}

BOOL CObjectBrowserPage::CreatePage(CWnd* parent, const CRect& area)
{
    EnableEasyMove(false);
    SetBorderLine(false);
    if (!Create(m_templateId, parent))
        return FALSE;
    SetWindowPos(static_cast<HWND>(nullptr), area.left, area.top, area.Width(), area.Height(),
                 SWP_NOZORDER | SWP_HIDEWINDOW);
    // The fonts must exist before CreateControls runs, since buttons, frames and lists use them.
    // After a failed Create there are none, so the caller must not go on to build controls.
    CreateFonts();
    return TRUE;
}

void CObjectBrowserPage::CreateFonts()
{
    m_Font.CreateFont(15, 0, 0, 0, 1, 0, 0, 0, ANSI_CHARSET, 0, 0, CLEARTYPE_QUALITY, 0, "Verdana");
    m_BigFont.CreateFont(20, 0, 0, 0, 1, 0, 0, 0, ANSI_CHARSET, 0, 0, CLEARTYPE_QUALITY, 0, "Verdana");
    m_ListFont.CreateFont(15, 0, 0, 0, FW_BOLD, 0, 0, 0, ANSI_CHARSET, 0, 0, CLEARTYPE_QUALITY, 0, "Verdana");
}

// The call blocks until the target has handled the message, so the selection members must be final
// before it is made.
void CObjectBrowserPage::SendChoice(WPARAM kind)
{
    if (m_hTarget)
        ::SendMessageA(m_hTarget, WM_ZAV_TARGET_CHOSEN, kind, 0);
}

void CObjectBrowserPage::Log(const CString& text)
{
    if (m_pHost)
        m_pHost->LogScreen(text.GetString());
}

void CObjectBrowserPage::CreateButton(CRoundButton2& button, const char* caption, UINT id, const CRect& rect,
                                      DWORD extraStyle)
{
    button.Create(caption, WS_CHILD | WS_VISIBLE | BS_PUSHBUTTON | extraStyle, rect, this, id);
    button.SetLook(&m_Look);
    LOGFONTA font{};
    m_Font.GetLogFont(&font);
    button.SetButtonFont(&font);
}

void CObjectBrowserPage::CreateOkCancel()
{
    CRect c;
    GetClientRect(&c);
    // Both buttons are 100 wide and 40 high with 10 between them. In a client area 778 wide, OK
    // spans 558 to 658 and Cancel 668 to 768.
    CreateButton(m_OkButton, "OK", IDOK, CRect(c.right - 220, c.bottom - 45, c.right - 120, c.bottom - 5));
    CreateButton(m_CancelButton, "Cancel", IDCANCEL, CRect(c.right - 110, c.bottom - 45, c.right - 10, c.bottom - 5));
}

void CObjectBrowserPage::CreateList(CSkinListCtrl& list, const CRect& rect, std::initializer_list<Column> columns)
{
    list.m_Colours.m_Background = kListBackground;
    list.m_Colours.m_Text = kListText;
    list.Create(WS_CHILD | WS_VISIBLE | LVS_REPORT | LVS_SINGLESEL | LVS_SHOWSELALWAYS, rect, this, kListId);
    list.SetExtendedStyle(LVS_EX_FULLROWSELECT);
    list.SetBkColor(kListBackground);
    list.SetTextBkColor(kListBackground);
    list.SetTextColor(kListText);
    list.SetFont(static_cast<HFONT>(m_ListFont.m_hObject));
    // Columns are numbered in the order given, and the pages' FillList methods write their texts
    // by these numbers.
    int index = 0;
    for (const Column& column : columns)
        list.InsertColumn(index++, column.heading, column.format, column.width);
    list.InitScrollbars();
}

void CObjectBrowserPage::PaintFrames(CDC& dc, std::initializer_list<CPanelFrame*> frames)
{
    dc.SetBkMode(TRANSPARENT);
    dc.SetBkColor(m_BackgroundColour);
    dc.SetTextColor(m_TextColour);
    auto brush = dc.Select(m_Brush);
    for (CPanelFrame* frame : frames)
        frame->Paint(&dc, nullptr);
}

BOOL CObjectBrowserPage::OnSetCursor(CWnd*, UINT, UINT)
{
    return CSkinHandlers::OnSetCursorDialog();
}

BOOL CObjectBrowserPage::OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* result)
{
    const auto* header = reinterpret_cast<const NMHDR*>(lParam);
    if (header && header->idFrom == kListId) {
        if (header->code == LVN_ITEMCHANGED) {
            const auto* change = reinterpret_cast<const NMLISTVIEW*>(lParam);
            // Only the change from unselected to selected counts. The row losing its selection,
            // and changes of focus alone, are ignored.
            if ((change->uChanged & LVIF_STATE) && (change->uNewState & LVIS_SELECTED) &&
                !(change->uOldState & LVIS_SELECTED))
                OnRowSelected(change->iItem);
        } else if (header->code == NM_DBLCLK) {
            // The virtual call reaches the derived page's OnOK, so a double click reports the same
            // choice as its button.
            OnOK();
            *result = 0;
            return TRUE;
        }
    }
    return CDialogSK::OnNotify(wParam, lParam, result);
}
