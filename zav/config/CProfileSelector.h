#pragma once
// The popup in which the user keeps named focuser steps (mode 1, opened by the telescope panel) or
// named focal lengths (mode 2): a chooser with a header row, an "Add New" row and one row per
// profile, the name and value fields, and Save, Delete, Cancel and OK. Every Save and Delete writes
// the configuration file at once; OK saves and hands the chosen profile's value and index back.
//
// Rows: 0 the header, 1 the "Add New" row (item data -1), then the mode's profiles in the order of
// the configuration's list, which opening sorts in place (value as atoi reads it, then the name,
// case distinguished), so a row's index minus 2 is the profile's index. An unsaved new profile
// appends a "New profile" row that carries the working copy; the row goes whenever that copy is
// discarded, so no row ever refers to a discarded copy.
#include "CConfiguration.h"
#include "CDialogSK.h"
#include "CDropButton.h"
#include "CMyEdit.h"
#include "CPanelFrame.h"
#include "CRoundButton2.h"
#include "CRoundButtonLook.h"

#include <functional>
#include <memory>

class CProfileSelector : public CDialogSK {
public:
    static constexpr UINT kTemplateId = 140;
    static constexpr int kFocuserMode = 1;
    static constexpr int kFocalLengthMode = 2;
    static constexpr int kWidth = 270;
    static constexpr int kHeight = 140;
    static constexpr UINT kChooserId = 35001, kNameId = 35002, kSaveId = 35003, kDeleteId = 35004, kValueId = 35005;

    // `saveConfiguration` writes the whole configuration file.
    CProfileSelector(CConfiguration& configuration, std::function<void()> saveConfiguration);
    ~CProfileSelector() override;

    // Creates the popup owned by `opener` at (left, top) in screen coordinates, 230 of 255 opaque, and
    // builds its controls.
    bool Open(CWnd* opener, int mode, int left, int top);

    // Orders two profiles: by the value as atoi reads it, then by the name, character codes compared.
    static int CompareProfiles(const CString& nameA, const CString& valueA, const CString& nameB,
                               const CString& valueB);
    void SortProfiles();
    // Refills the chooser; the row of `selected` (a record of the list, or null) becomes current.
    void FillProfileList(const void* selected);

    void OnDropListSelect(int row);
    void OnSave();
    void OnDelete();
    void OnOK() override;
    void OnCancel() override;

    // OK hands the chosen profile's value and its index in the list back to the opener.
    std::function<void(const CString& value, int index)> m_OnChosen;

    int m_Mode = kFocuserMode;
    CDropButton m_ProfileButton;
    CMyEdit m_NameEdit;
    CMyEdit m_ValueEdit;
    CRoundButton2 m_SaveButton;
    CRoundButton2 m_DeleteButton;
    CRoundButton2 m_CancelButton;
    CRoundButton2 m_OKButton;
    bool m_IsNew = false;

    bool OnCommandId(UINT id) override;
    bool OnMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result) override;
    void OnPaint() override;
    HBRUSH OnCtlColor(CDC* dc, CWnd* control, UINT ctlColor) override;
    BOOL OnSetCursor(CWnd* window, UINT hitTest, UINT message) override;

private:
    // The working copy of the profile being edited.
    struct Copy {
        CString name;
        CString value;
    };

    void BuildControls();
    int Count() const;
    CString NameAt(int index) const;
    CString ValueAt(int index) const;
    const void* RecordAt(int index) const;
    int IndexOf(const void* record) const;
    void SetRecord(int index, const CString& name, const CString& value);
    const void* AppendRecord(const CString& name, const CString& value);
    void RemoveRecord(int index);
    // Drops the working copy; an unsaved new profile takes its row with it.
    void DiscardCopy();
    void EnableEditing(bool enable);
    CDropList* List() const { return m_ProfileButton.GetList(); }
    CString RowText(int index) const;

    CConfiguration& m_Configuration;
    std::function<void()> m_SaveConfiguration;
    std::unique_ptr<Copy> m_pCopy;
    const void* m_pTarget = nullptr;
    int m_NewRow = -1;
    COLORREF m_BackColor;
    COLORREF m_TextColor;
    CFont m_SmallFont;
    CFont m_LargeFont;
    CPanelFrame m_Frame;
    CPanelFrame m_NameLabel;
    CPanelFrame m_ValueLabel;
    CRoundButtonLook m_ButtonLook;
};
