/*
 * Runs a popup in which the user picks, adds, changes or deletes a focuser or focal length
 * profile, the mode given to Open deciding which configuration list is used. Choosing a row loads
 * an edit copy and remembers the record by address, because sorting moves records to other
 * indexes. Saving writes the edit texts to the record, sorts the list, refills the chooser and
 * then stores the configuration. Chooser rows 0 and 1 are fixed, so record i stands in row i + 2;
 * this holds only while the chooser is refilled after each sort. OK saves the chosen profile and
 * reports its value and index through m_OnChosen.
 */
#include "CProfileSelector.h"

#include "CSkinHandlers.h"
#include "CUiHost.h"
#include "ZavMessages.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

namespace {

COLORREF Word(int word)
{
    return CUiHost::Current().Palette()[word];
}

// Converting to int cuts the fraction off: 195.4 becomes 195.
CRect Truncated(double left, double top, double right, double bottom)
{
    return CRect(static_cast<int>(left), static_cast<int>(top), static_cast<int>(right), static_cast<int>(bottom));
}

}  // namespace

// The configuration is held by reference and its profile lists are edited in place, so it must
// outlive the dialog.
CProfileSelector::CProfileSelector(CConfiguration& configuration, std::function<void()> saveConfiguration)
    : CDialogSK(kTemplateId), m_Configuration(configuration), m_SaveConfiguration(std::move(saveConfiguration)),
      m_BackColor(Word(2)), m_TextColor(Word(3))
{
    // The dialog template is built in memory instead of being loaded from a resource. Its size is
    // in dialog units; Open then sets the window's size with SetWindowPos.
    CDialogTemplate shape;
    shape.style = WS_POPUP | DS_SETFONT;
    shape.cx = 186;
    shape.cy = 95;
    SetTemplate(shape);
}

CProfileSelector::~CProfileSelector()
{
    // Destroying the window here, while this object is still whole, lets messages sent during
    // destruction reach this class's own handlers.
    if (m_hWnd)
        DestroyWindow();
}

bool CProfileSelector::Open(CWnd* opener, int mode, int left, int top)
{
    // Set before BuildControls, which picks captions and the profile list by it. When Create
    // fails, no controls are built and the caller gets false.
    m_Mode = mode;
    if (!Create(kTemplateId, opener))
        return false;
    SetBackgroundColor(m_BackColor);
    SetTransparent(230);
    SetWindowPos(HWND_TOP, left, top, kWidth, kHeight, SWP_SHOWWINDOW);
    BuildControls();
    return true;
}

void CProfileSelector::BuildControls()
{
    // The fonts are members because the frame and the labels keep pointers to them and use them at
    // each paint.
    m_SmallFont.CreateFont(15, 0, 0, 0, 1, 0, 0, 0, ANSI_CHARSET, OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS,
                           CLEARTYPE_QUALITY, DEFAULT_PITCH, "Verdana");
    m_LargeFont.CreateFont(20, 0, 0, 0, 1, 0, 0, 0, ANSI_CHARSET, OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS,
                           CLEARTYPE_QUALITY, DEFAULT_PITCH, "Verdana");
    const bool focuser = m_Mode == kFocuserMode;
    auto place = [](CPanelFrame& frame, const CRect& rect, const char* caption, int style, CFont* font) {
        frame.m_Left = rect.left;
        frame.m_Top = rect.top;
        frame.m_Right = rect.right;
        frame.m_Bottom = rect.bottom;
        frame.m_Caption = caption;
        frame.m_Style = style;
        frame.m_pFont = font;
    };
    place(m_Frame, CRect(1, 1, 268, 138), focuser ? "Focuser Profiles" : "Focal Length Profiles", 4, &m_SmallFont);
    place(m_NameLabel, CRect(5, 54, 70, 70), "Profile :", 0, &m_SmallFont);
    place(m_ValueLabel, CRect(5, 80, 70, 96), focuser ? "Step :" : "Focal Len:", 0, &m_SmallFont);

    m_ProfileButton.CreateDropButton("Profile: No selected Profile!", CRect(5, 20, 265, 44), this, kChooserId,
                                     CDropButton::kDefaultColour, CDropButton::kDefaultColour,
                                     CDropButton::kDefaultColour, CDropButton::kDefaultColour, nullptr, Word(38));
    m_ProfileButton.m_DropWidth = 260;
    m_ProfileButton.m_MaxDropHeight = 280;
    m_ProfileButton.m_ShowChoice = false;
    if (CDropList* list = List())
        list->SetSelectionColour(Word(39));

    // Both edits start disabled, as there is nothing to edit until OnDropListSelect has loaded a
    // profile.
    m_NameEdit.m_InputKind = 0;
    m_NameEdit.Create(WS_VISIBLE | WS_DISABLED, CRect(75, 54, 175, 70), this, kNameId);
    m_ValueEdit.m_InputKind = 2;
    m_ValueEdit.Create(WS_VISIBLE | WS_DISABLED, CRect(75, 80, 135, 96), this, kValueId);
    m_NameEdit.m_pOwner = this;
    m_ValueEdit.m_pOwner = this;

    // Fills entries 0, 3, 6 and 9 of the look with the palette colour that is also the dialog's
    // background.
    for (int word : {19, 22, 25, 28})
        m_ButtonLook.m_Colours[word - 19] = Word(2);
    m_ButtonLook.m_BitmapValid = false;
    // The font scale moves the button edges. With g at 0 Save starts at x = 195 and ends at y =
    // 76; with g at 1 it starts at 155 and ends at 86, leaving more room for the caption.
    const double g = CUiHost::Current().FontScaleMode();
    struct ButtonPlace {
        CRoundButton2* button;
        const char* caption;
        UINT id;
        CRect rect;
        bool enabled;
    } buttons[] = {
        {&m_SaveButton, "Save", kSaveId, Truncated(195.4 - 40 * g, 51, 265, 76 + 10 * g), false},
        {&m_DeleteButton, "Delete", kDeleteId, Truncated(195.4 - 40 * g, 77, 265, 102 + 10 * g), false},
        {&m_CancelButton, "Cancel", IDCANCEL, Truncated(115.8 - 80 * g, 106 - 10 * g, 185.4 - 40 * g, 131), true},
        {&m_OKButton, "OK", IDOK, Truncated(195.4 - 40 * g, 106 - 10 * g, 265, 131), true},
    };
    for (const ButtonPlace& place : buttons) {
        place.button->Create(place.caption, WS_CHILD | WS_VISIBLE | (place.enabled ? 0 : WS_DISABLED), place.rect, this,
                             place.id);
        place.button->SetLook(&m_ButtonLook);
    }
    // Sorting must come first, because the rows are filled in list order and later turned back
    // into list indexes.
    SortProfiles();
    FillProfileList(nullptr);
}

int CProfileSelector::Count() const
{
    return static_cast<int>(m_Mode == kFocuserMode ? m_Configuration.m_FocuserProfiles.GetSize()
                                                   : m_Configuration.m_FocalLengthProfiles.GetSize());
}

// The index must lie between 0 and Count() - 1; it is not checked here or in ValueAt, RecordAt,
// SetRecord and RemoveRecord.
CString CProfileSelector::NameAt(int index) const
{
    return m_Mode == kFocuserMode ? m_Configuration.m_FocuserProfiles[index]->m_Name
                                  : m_Configuration.m_FocalLengthProfiles[index]->m_Name;
}

CString CProfileSelector::ValueAt(int index) const
{
    return m_Mode == kFocuserMode ? m_Configuration.m_FocuserProfiles[index]->m_Step
                                  : m_Configuration.m_FocalLengthProfiles[index]->m_Length;
}

// The address identifies a record for as long as it exists, whatever its place in the list or its
// current name.
const void* CProfileSelector::RecordAt(int index) const
{
    return m_Mode == kFocuserMode ? static_cast<const void*>(m_Configuration.m_FocuserProfiles[index])
                                  : static_cast<const void*>(m_Configuration.m_FocalLengthProfiles[index]);
}

int CProfileSelector::IndexOf(const void* record) const
{
    // A null record matches nothing and gives -1, as does a record that is no longer in the list.
    for (int i = 0; i < Count(); ++i)
        if (record && RecordAt(i) == record)
            return i;
    return -1;
}

void CProfileSelector::SetRecord(int index, const CString& name, const CString& value)
{
    if (m_Mode == kFocuserMode) {
        m_Configuration.m_FocuserProfiles[index]->m_Name = name;
        m_Configuration.m_FocuserProfiles[index]->m_Step = value;
    } else {
        m_Configuration.m_FocalLengthProfiles[index]->m_Name = name;
        m_Configuration.m_FocalLengthProfiles[index]->m_Length = value;
    }
}

// Adds at the end without regard to the order, so the caller has to sort afterwards. The
// configuration's list holds the new object; the returned address is for finding it again.
const void* CProfileSelector::AppendRecord(const CString& name, const CString& value)
{
    if (m_Mode == kFocuserMode) {
        auto* profile = new CFocuserProfile;
        profile->m_Name = name;
        profile->m_Step = value;
        m_Configuration.m_FocuserProfiles.Add(profile);
        return profile;
    }
    auto* profile = new CFocalLengthProfile;
    profile->m_Name = name;
    profile->m_Length = value;
    m_Configuration.m_FocalLengthProfiles.Add(profile);
    return profile;
}

// Frees the record and then closes its slot. Pointers to it dangle from here on, which is why
// OnDelete clears m_pTarget.
void CProfileSelector::RemoveRecord(int index)
{
    if (m_Mode == kFocuserMode) {
        delete m_Configuration.m_FocuserProfiles[index];
        m_Configuration.m_FocuserProfiles.RemoveAt(index);
    } else {
        delete m_Configuration.m_FocalLengthProfiles[index];
        m_Configuration.m_FocalLengthProfiles.RemoveAt(index);
    }
}

int CProfileSelector::CompareProfiles(const CString& nameA, const CString& valueA, const CString& nameB,
                                      const CString& valueB)
{
    // Values compare as whole numbers, so "50" comes before "200", which a text comparison would
    // reverse. "10" and "10.5" both count as 10, and the case-sensitive name order decides.
    const int a = atoi(valueA.GetString());
    const int b = atoi(valueB.GetString());
    if (a != b)
        return a < b ? -1 : 1;
    const int names = strcmp(nameA.GetString(), nameB.GetString());
    return names < 0 ? -1 : names > 0 ? 1 : 0;
}

void CProfileSelector::SortProfiles()
{
    auto sort = [](auto& list, auto value) {
        // The pointers are sorted in a vector and written back over the same slots, so no record
        // is created or lost. The list[0] in the type is not evaluated, so an empty list is fine.
        std::vector<std::remove_reference_t<decltype(list[0])>> records;
        for (INT_PTR i = 0; i < list.GetSize(); ++i)
            records.push_back(list[i]);
        // A stable sort keeps records with equal value and name in their previous order.
        std::stable_sort(records.begin(), records.end(), [&](auto* a, auto* b) {
            return CompareProfiles(a->m_Name, value(a), b->m_Name, value(b)) < 0;
        });
        for (size_t i = 0; i < records.size(); ++i)
            list.SetAt(static_cast<INT_PTR>(i), records[i]);
    };
    if (m_Mode == kFocuserMode)
        sort(m_Configuration.m_FocuserProfiles, [](CFocuserProfile* p) { return p->m_Step; });
    else
        sort(m_Configuration.m_FocalLengthProfiles, [](CFocalLengthProfile* p) { return p->m_Length; });
}

CString CProfileSelector::RowText(int index) const
{
    CString text;
    // Format takes variable arguments, so plain character pointers are passed for %s. A profile
    // "A" with value "100" reads "A (100)".
    text.Format("%s (%s)", NameAt(index).GetString(), ValueAt(index).GetString());
    return text;
}

void CProfileSelector::FillProfileList(const void* selected)
{
    CDropList* list = List();
    if (!list)
        return;
    const bool focuser = m_Mode == kFocuserMode;
    list->ResetDropItems();
    list->AddDropItem(focuser ? "FOCUSER PROFILES" : "FOCAL LENGTH PROFILES", 0, Word(41), Word(41));
    // The two fixed rows carry -1 as data in place of a record's address.
    list->SetItemData(0, static_cast<DWORD_PTR>(-1));
    const int add = list->AddDropItem(focuser ? "Add New Focuser Profile" : "Add New Focal Length Profile", 0, Word(40),
                                      Word(41));
    list->SetItemData(add, static_cast<DWORD_PTR>(-1));
    list->SetCurSel(-1);
    // The reset above also removed an unsaved "New profile" row, so its old number must not be
    // used any more.
    m_NewRow = -1;
    for (int i = 0; i < Count(); ++i) {
        const int row = list->AddDropItem(RowText(i), 0, Word(40), Word(41));
        list->SetItemData(row, reinterpret_cast<DWORD_PTR>(RecordAt(i)));
        // Selects the row of the given record again after a sort; with null no row is selected and
        // the button keeps its text.
        if (selected && RecordAt(i) == selected) {
            list->SetCurSel(row);
            m_ProfileButton.SetWindowText(RowText(i));
        }
    }
}

// Drops the edit copy and, for an unsaved new profile, its row too, as that row's data points into
// the copy. Stored records are not touched.
void CProfileSelector::DiscardCopy()
{
    m_pCopy.reset();
    m_pTarget = nullptr;
    if (m_IsNew && m_NewRow >= 0 && List())
        List()->DeleteDropItem(m_NewRow);
    m_NewRow = -1;
    m_IsNew = false;
}

void CProfileSelector::EnableEditing(bool enable)
{
    m_NameEdit.EnableWindow(enable);
    m_ValueEdit.EnableWindow(enable);
    m_NameEdit.OnNcPaint();
    m_ValueEdit.OnNcPaint();
    m_SaveButton.EnableWindow(enable);
    m_DeleteButton.EnableWindow(enable);
}

void CProfileSelector::OnDropListSelect(int row)
{
    CDropList* list = List();
    // The header cannot be chosen, and choosing the unsaved new row again must not discard what
    // was typed into it.
    if (!list || row <= 0 || (m_IsNew && row == m_NewRow))
        return;
    // Clears the earlier edit before another begins, so at most one unsaved new row exists.
    DiscardCopy();
    list->SetCurSel(row);
    if (row == 1) {
        const bool focuser = m_Mode == kFocuserMode;
        // A new profile lives only in this copy until OnSave appends it to the configuration.
        m_pCopy = std::make_unique<Copy>(Copy{"New profile", focuser ? "10" : "100"});
        m_IsNew = true;
        m_ValueEdit.SetWindowText(m_pCopy->value);
        m_NameEdit.SetWindowText(m_pCopy->name);
        m_NewRow = list->AddDropItem("New profile", 0, Word(40), Word(41));
        list->SetItemData(m_NewRow, reinterpret_cast<DWORD_PTR>(m_pCopy.get()));
        list->SetCurSel(m_NewRow);
        m_ProfileButton.SetWindowText("Profile : New Profile");
        EnableEditing(true);
        m_NameEdit.SetFocus();
        // For a focuser the whole name is selected, so typing replaces it; for a focal length the
        // caret goes behind the last character.
        if (focuser)
            m_NameEdit.SendMessage(EM_SETSEL, 0, -1);
        else
            m_NameEdit.SendMessage(EM_SETSEL, m_pCopy->name.GetLength(), m_pCopy->name.GetLength());
        return;
    }
    // Skips the two fixed rows: row 2 is record 0.
    const int index = row - 2;
    if (index >= Count())
        return;
    m_pCopy = std::make_unique<Copy>(Copy{NameAt(index), ValueAt(index)});
    // The address is kept, not the index, so that OnSave and OnDelete still find the record after
    // a sort.
    m_pTarget = RecordAt(index);
    m_ProfileButton.SetWindowText(CString("Profile : ") + RowText(index));
    m_NameEdit.SetWindowText(m_pCopy->name);
    m_ValueEdit.SetWindowText(m_pCopy->value);
    EnableEditing(true);
}

void CProfileSelector::OnSave()
{
    if (!m_pCopy)
        return;
    m_pCopy->name = m_NameEdit.GetWindowText();
    m_pCopy->value = m_ValueEdit.GetWindowText();
    if (m_IsNew) {
        // The new record becomes the target, so the refilled chooser selects it and a second Save
        // changes it instead of adding another.
        m_pTarget = AppendRecord(m_pCopy->name, m_pCopy->value);
        m_IsNew = false;
        m_NewRow = -1;
    } else {
        const int index = IndexOf(m_pTarget);
        if (index >= 0)
            SetRecord(index, m_pCopy->name, m_pCopy->value);
    }
    // A changed value can move the record, so sorting comes before the refill. The configuration
    // is stored last and therefore in sorted order.
    SortProfiles();
    FillProfileList(m_pTarget);
    m_SaveConfiguration();
}

void CProfileSelector::OnDelete()
{
    CDropList* list = List();
    if (m_IsNew) {
        // An unsaved profile never reached the configuration, so nothing is removed from it or
        // stored.
        DiscardCopy();
    } else if (m_pTarget) {
        const int index = IndexOf(m_pTarget);
        if (index >= 0) {
            RemoveRecord(index);
            m_pCopy.reset();
            m_pTarget = nullptr;
            m_SaveConfiguration();
            FillProfileList(nullptr);
        }
    }
    // After a stored record was removed, the refill has left no selection, which reads as LB_ERR,
    // and no further row is deleted here.
    if (list && list->GetCurSel() != LB_ERR)
        list->DeleteDropItem(list->GetCurSel());
    m_ProfileButton.SetWindowText("Profile: No selected Profile!");
    m_NameEdit.SetWindowText("");
    m_ValueEdit.SetWindowText("");
    EnableEditing(false);
}

void CProfileSelector::OnOK()
{
    CDropList* list = List();
    const int row = list ? list->GetCurSel() : LB_ERR;
    // Row 2 onwards is a profile, including an unsaved new one, which OnSave stores first. With
    // nothing chosen the dialog closes without a report.
    if (row != LB_ERR && row >= 2) {
        OnSave();
        // Read again because saving may have moved the row. With values 50, 100 and 200, changing
        // the first to 150 moves it from row 2 to row 3, so index 1 is reported.
        const int current = list->GetCurSel();
        if (current >= 2 && current - 2 < Count() && m_OnChosen)
            m_OnChosen(ValueAt(current - 2), current - 2);
    }
    CDialogSK::OnOK();
}

void CProfileSelector::OnCancel()
{
    // Drops texts not yet saved; profiles already saved or deleted in this dialog stay that way.
    CDialogSK::OnCancel();
}

bool CProfileSelector::OnCommandId(UINT id)
{
    switch (id) {
    case kSaveId:
        OnSave();
        return true;
    case kDeleteId:
        OnDelete();
        return true;
    // OK and Cancel have no case here and go to the base class.
    default:
        return CDialogSK::OnCommandId(id);
    }
}

bool CProfileSelector::OnMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result)
{
    // The chooser sends the row in lParam.
    if (message == WM_ZAV_DROPLIST_SELECT && wParam == kChooserId) {
        OnDropListSelect(static_cast<int>(lParam));
        result = 1;
        return true;
    }
    // The edits name this dialog as their owner. Their notices are taken without action, since
    // OnSave reads the texts when they are needed.
    if (message == WM_ZAV_EDIT_COMMITTED || message == WM_ZAV_EDIT_UPDOWN || message == WM_ZAV_EDIT_ENTER) {
        result = 0;
        return true;
    }
    return CDialogSK::OnMessage(message, wParam, lParam, result);
}

void CProfileSelector::OnPaint()
{
    // The frame and the labels are drawn here, not as child windows. CPaintDC also validates the
    // update region; without that, Windows would keep sending paint messages.
    CPaintDC dc(this);
    dc.SetBkColor(m_BackColor);
    dc.SetTextColor(m_TextColor);
    dc.SelectStockObject(NULL_BRUSH);
    m_Frame.Paint(&dc, nullptr);
    m_NameLabel.Paint(&dc, nullptr);
    m_ValueLabel.Paint(&dc, nullptr);
}

HBRUSH CProfileSelector::OnCtlColor(CDC* dc, CWnd* control, UINT ctlColor)
{
    // The skin's brush goes first; a null from it leaves the colours to the base class.
    if (HBRUSH brush = CSkinHandlers::OnCtlColor(dc, ctlColor))
        return brush;
    return CDialogSK::OnCtlColor(dc, control, ctlColor);
}

BOOL CProfileSelector::OnSetCursor(CWnd*, UINT, UINT)
{
    return CSkinHandlers::OnSetCursorDialog();
}
