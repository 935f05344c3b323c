/*
 * Fills numbered layout slots with controls and keeps them placed. SetAnchors comes first for a
 * slot, because each Add function computes the rectangle at once from the anchors and creates or
 * places the control there. Afterwards Relayout computes the slots again in table order and moves
 * their controls. A slot anchored to a later one therefore sees that slot's previous rectangle, so
 * the order of slots matters. Frames are not moved as windows: they get a copy of their slot's
 * edges.
 */
#include "CLayoutTable.h"

#include "CDropButton.h"
#include "CMyEdit.h"
#include "CPanelFrame.h"
#include "CRoundButton2.h"
#include "CSkinListCtrl.h"
#include "CUiHost.h"

namespace {

// Font i of the table is made from row i, so moving a row changes the font that callers get by
// that number. Fewer rows than kFontCount would leave entries with a null face.
struct FontShape {
    const char* face;
    int step;  // height 6g + step; fixed height when `fixed`
    bool bold;
    bool fixed;
};

// The main window's fonts by number.
constexpr FontShape kUiFonts[CLayoutTable::kFontCount] = {
    {"Tahoma", 16, true, false},          {"Tahoma", 10, true, false},         {"Tahoma", 22, false, false},
    {"Tahoma", 17, true, false},          {"Wingdings", 24, false, false},     {"Wingdings 2", 14, false, false},
    {"Wingdings", 26, false, false},      {"Wingdings", 20, false, false},     {"Webdings", 26, false, false},
    {"Webdings", 22, false, false},       {"Verdana", 12, true, false},        {"Verdana", 13, true, false},
    {"Trebuchet", 15, true, false},       {"Trebuchet", 11, true, false},      {"Trebuchet", 17, true, false},
    {"Tahoma", 22, true, false},          {"Lucida Console", 18, true, false}, {"Lucida Console", 14, true, false},
    {"Verdana", 16, false, false},        {"Tahoma", 10, true, true},          {"Trebuchet", 33, true, true},
};

// The list colour the drop button gets at creation, replaced at once by the table's own.
constexpr COLORREF kInitialListColour = RGB(255, 255, 255);

}  // namespace

CLayoutTable::CLayoutTable()
{
    const CUiHost& host = CUiHost::Current();
    // Six palette entries from 34 on are copied once, so later palette changes do not reach this
    // table. AddDropButton uses them in order: face, hover face, two text colours, list rows and
    // selected row.
    for (int i = 0; i < 6; ++i)
        m_DropColours[i] = host.Palette()[34 + i];
    const int g = host.FontScaleMode();
    for (int i = 0; i < kFontCount; ++i) {
        const FontShape& shape = kUiFonts[i];
        // With g = 1 the first font is 6 + 16 = 22 high and the second 16; the last, being fixed,
        // is 33 whatever g is.
        m_Fonts[i].Create(shape.fixed ? shape.step : 6 * g + shape.step, shape.bold, shape.face);
    }
}

// Only records the rules; nothing is computed or moved until the slot's Add function or the next
// Relayout. Slots hold pointers to each other, so they must not change their place in memory while
// in use.
void CLayoutTable::SetAnchors(int slot, int parent, int hMode, int vMode, int left, int right, int upper, int lower)
{
    CLayoutSlot& s = m_Slots[slot];
    s.m_pParent = SlotOrNone(parent);
    s.m_HMode = hMode;
    s.m_VMode = vMode;
    s.m_pLeft = SlotOrNone(left);
    s.m_pRight = SlotOrNone(right);
    s.m_pUpper = SlotOrNone(upper);
    s.m_pLower = SlotOrNone(lower);
}

void CLayoutTable::AddFrame(int slot, CPanelFrame* frame, const char* caption, int style, int font, bool fitToText,
                            CDC* dc, int width, int height, BYTE visible)
{
    CLayoutSlot& s = m_Slots[slot];
    s.m_Kind = CLayoutSlot::kFrame;
    s.m_pFrame = frame;
    frame->m_Caption = caption;
    frame->m_Style = style;
    s.m_pFont = FontOrNone(font);
    frame->m_pFont = s.m_pFont ? &s.m_pFont->m_Font : nullptr;
    s.m_Visible = visible;
    if (fitToText && dc) {
        // Measuring reads the slot's kind, frame, caption and font, so all of them are set before
        // this. A width or height other than 0 then overrides the measured one: text of 63 by 14
        // with width 80 gives 80 by 14. Without a device context the given sizes are used as they
        // are, even if fitting was asked for.
        s.FitToText(*dc);
        if (width)
            s.m_Width = width;
        if (height)
            s.m_Height = height;
    } else {
        s.m_Width = width;
        s.m_Height = height;
    }
    s.ComputeRect(m_Container);
    // The frame keeps its own copy of the edges, so RelayoutSlot has to repeat this after each new
    // computation.
    frame->m_Left = s.m_Left;
    frame->m_Top = s.m_Top;
    frame->m_Right = s.m_Right;
    frame->m_Bottom = s.m_Bottom;
    frame->m_Visible = visible;
}

void CLayoutTable::AddFittedFrame(int slot, CPanelFrame* frame, const char* caption, int style, int font, CDC* dc,
                                  int width, BYTE visible)
{
    // The height of 0 lets the measured text height stand; a width of 0 does the same for the
    // width.
    AddFrame(slot, frame, caption, style, font, true, dc, width, 0, visible);
}

void CLayoutTable::AddRoundButton(int slot, CRoundButton2* button, const char* caption, UINT id, DWORD style,
                                  CWnd* parent, CRoundButtonLook* look, int font, int width, int height)
{
    CLayoutSlot& s = m_Slots[slot];
    s.m_Kind = CLayoutSlot::kRoundButton;
    s.m_pRoundButton = button;
    s.m_pFont = FontOrNone(font);
    s.m_Width = width;
    s.m_Height = height;
    s.ComputeRect(m_Container);
    // WS_CHILD is added here, so callers pass just the other style bits; the look and font are
    // applied once the window exists.
    button->Create(caption, style | WS_CHILD, s.Rect(), parent, id);
    button->SetLook(look);
    if (s.m_pFont)
        button->SetButtonFont(&s.m_pFont->m_LogFont);
}

void CLayoutTable::AddDropButton(int slot, CDropButton* button, const char* caption, UINT id, CWnd* parent, int font,
                                 int width, int height, int dropHeight)
{
    CLayoutSlot& s = m_Slots[slot];
    s.m_Kind = CLayoutSlot::kDropButton;
    s.m_pDropButton = button;
    s.m_pFont = FontOrNone(font);
    s.m_Width = width;
    s.m_Height = height;
    s.ComputeRect(m_Container);
    button->CreateDropButton(caption, s.Rect(), parent, id, m_DropColours[0], m_DropColours[1], m_DropColours[2],
                             m_DropColours[3], nullptr, kInitialListColour);
    button->m_DropWidth = width;
    button->m_MaxDropHeight = dropHeight;
    button->m_ShowChoice = false;
    // The list is null when the popup could not be created; its colours are then skipped.
    // Otherwise they replace the initial list colour passed above.
    if (CDropList* list = button->GetList()) {
        list->SetItemColours(m_DropColours[4]);
        list->SetSelectionColour(m_DropColours[5]);
    }
}

void CLayoutTable::AddCreatedWindow(int slot, CWnd* window, UINT id, CWnd* parent, int width, int height,
                                    CLayoutPictureHost* picture)
{
    CLayoutSlot& s = m_Slots[slot];
    s.m_Kind = CLayoutSlot::kCreatedWindow;
    s.m_pCreatedWindow = window;
    s.m_Width = width;
    s.m_Height = height;
    s.ComputeRect(m_Container);
    window->Create(nullptr, "", 0, s.Rect(), parent, id);
    // The table holds one picture host: each call replaces it, with null too, and RelayoutSlot
    // updates the last one given.
    m_pPicture = picture;
}

void CLayoutTable::PlaceWindow(CLayoutSlot& s, CWnd* window, BYTE visible)
{
    s.m_Visible = visible;
    // One call moves, sizes, raises and shows or hides the window, so it never appears at its old
    // place first.
    window->SetWindowPos(HWND_TOP, s.m_Left, s.m_Top, s.RectWidth(), s.RectHeight(),
                         visible ? SWP_SHOWWINDOW : SWP_HIDEWINDOW);
}

void CLayoutTable::AddExistingWindow(int slot, CWnd* window, int width, int height, BYTE visible)
{
    CLayoutSlot& s = m_Slots[slot];
    // This kind makes the slot a panel: slots that have it as parent are placed from the panel's
    // own origin.
    s.m_Kind = CLayoutSlot::kChildWindow;
    s.m_pChildWindow = window;
    s.m_Width = width;
    s.m_Height = height;
    s.ComputeRect(m_Container);
    PlaceWindow(s, window, visible);
}

void CLayoutTable::AddChildWindow(int slot, CWnd* window, UINT id, CWnd* parent, int width, int height, BYTE visible)
{
    CLayoutSlot& s = m_Slots[slot];
    s.m_Kind = CLayoutSlot::kChildWindow;
    s.m_pChildWindow = window;
    s.m_Width = width;
    s.m_Height = height;
    s.ComputeRect(m_Container);
    // The window must exist before PlaceWindow can position it; AddExistingWindow differs just in
    // leaving this step to its caller.
    window->Create(nullptr, "", 0, s.Rect(), parent, id);
    PlaceWindow(s, window, visible);
}

void CLayoutTable::AddSkinList(int slot, CSkinListCtrl* list, UINT id, CWnd* parent, int font, bool useStyle,
                               DWORD style)
{
    CLayoutSlot& s = m_Slots[slot];
    s.m_Kind = CLayoutSlot::kSkinList;
    s.m_pList = list;
    s.m_pFont = FontOrNone(font);
    // No width or height is passed in, so the size comes from stretching anchors or from what the
    // slot already holds.
    s.ComputeRect(m_Container);
    s.m_Right -= kListScrollBarGap;
    list->Create(useStyle ? style : kDefaultListStyle, s.Rect(), parent, id);
    list->InitScrollbars();
    // Without a font the message carries null, which makes the control use the system font.
    list->SendMessage(WM_SETFONT, reinterpret_cast<WPARAM>(s.m_pFont ? s.m_pFont->m_Font.m_hObject : nullptr), TRUE);
    list->SetExtendedStyle(LVS_EX_FULLROWSELECT);
}

void CLayoutTable::AddEdit(int slot, CMyEdit* edit, UINT id, DWORD style, CWnd* parent, int inputKind, int font,
                           int width, int height)
{
    CLayoutSlot& s = m_Slots[slot];
    s.m_Kind = CLayoutSlot::kEdit;
    s.m_pEdit = edit;
    s.m_pFont = FontOrNone(font);
    s.m_Width = width;
    s.m_Height = height;
    s.ComputeRect(m_Container);
    edit->Create(style, s.Rect(), parent, id);
    edit->m_pOwner = parent;
    edit->m_pChangeSink = nullptr;
    edit->m_InputKind = inputKind;
    if (s.m_pFont)
        edit->SetFont(s.m_pFont->m_Font);
}

void CLayoutTable::RelayoutSlot(CLayoutSlot& s)
{
    s.ComputeRect(m_Container);
    CRect rect = s.Rect();
    switch (s.m_Kind) {
    case CLayoutSlot::kFrame:
        s.m_pFrame->m_Left = s.m_Left;
        s.m_pFrame->m_Top = s.m_Top;
        s.m_pFrame->m_Right = s.m_Right;
        s.m_pFrame->m_Bottom = s.m_Bottom;
        s.m_pFrame->Repaint();
        break;
    case CLayoutSlot::kDropButton:
        s.m_pDropButton->MoveWindow(&rect);
        break;
    case CLayoutSlot::kEdit:
        s.m_pEdit->MoveWindow(&rect);
        break;
    case CLayoutSlot::kRoundButton:
        s.m_pRoundButton->MoveWindow(&rect);
        break;
    case CLayoutSlot::kSkinList:
        // The gap is taken off again because ComputeRect has just set the right edge anew. The
        // local rect was copied before that, so it is read again.
        s.m_Right -= kListScrollBarGap;
        rect = s.Rect();
        s.m_pList->MoveWindow(&rect);
        s.m_pList->PositionScrollbar();
        break;
    case CLayoutSlot::kCreatedWindow: {
        s.m_pCreatedWindow->MoveWindow(&rect);
        if (m_pPicture) {
            const CLayoutSlot& image = m_Slots[kImageAreaSlot];
            // The zoom box is a fifth of the image area each way: an area of 500 by 300 gives a
            // box from (1, 1) to (100, 60). The image slot's rectangle is used as it stands, so
            // that slot should come earlier in the table.
            m_pPicture->SetZoomBoxGeometry(CRect(1, 1, image.RectWidth() / 5, image.RectHeight() / 5), image.Rect());
            m_pPicture->ResetPicture(CRect(0, 0, s.RectWidth(), s.RectHeight()));
            m_pPicture->SetEllipseGeometry(CRect(0, 0, s.RectWidth(), s.RectHeight()), -1, -1);
        }
        break;
    }
    case CLayoutSlot::kChildWindow: {
        // Panels sit 3 pixels in from their slot.
        rect.OffsetRect(3, 3);
        // Only the local rectangle is shifted. The slot keeps its own edges, so neighbours anchor
        // to the unshifted place and repeated layouts do not add up the offset.
        s.m_pChildWindow->MoveWindow(&rect);
        break;
    }
    default:
        break;
    }
}

void CLayoutTable::Relayout(bool)
{
    // One pass in table order, with no repeat for slots that depend on later ones.
    for (CLayoutSlot& slot : m_Slots)
        RelayoutSlot(slot);
    for (int index : kPanelSlots) {
        CLayoutSlot& panel = m_Slots[index];
        // Redrawn after every slot has been moved, so a panel paints with its children in their
        // final places. Slots of other kinds and panels without a window are passed over.
        if (panel.m_Kind == CLayoutSlot::kChildWindow && panel.m_pChildWindow && panel.m_pChildWindow->GetSafeHwnd())
            panel.m_pChildWindow->RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
    }
}
