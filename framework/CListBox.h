/*
 * Wraps the list box messages in typed calls, nearly all of them a single SendMessage with the
 * control's own result cast back. The control holds all the state, so failures come back as LB_ERR
 * (-1) and not as exceptions. An owner-drawn list derives from this class and overrides DrawItem
 * and MeasureItem.
 */
#pragma once
// The native LISTBOX control. Owner-drawn list boxes get WM_DRAWITEM and WM_MEASUREITEM reflected to
// DrawItem and MeasureItem.
#include "CWnd.h"

class CListBox : public CWnd {
public:
    virtual BOOL Create(DWORD style, const RECT& rect, CWnd* parent, UINT id);
    virtual void DrawItem(LPDRAWITEMSTRUCT item);
    virtual void MeasureItem(LPMEASUREITEMSTRUCT item);
    bool OnReflectDrawItem(LPDRAWITEMSTRUCT item) override;
    bool OnReflectMeasureItem(LPMEASUREITEMSTRUCT item) override;

    int AddString(const char* text) { return Send(LB_ADDSTRING, 0, text); }
    // Index -1 appends; unlike AddString, this does not sort the list even with LBS_SORT.
    int InsertString(int index, const char* text) { return Send(LB_INSERTSTRING, index, text); }
    int DeleteString(UINT index) { return static_cast<int>(SendMessage(LB_DELETESTRING, index)); }
    void ResetContent() { SendMessage(LB_RESETCONTENT); }
    int GetText(int index, CString& text) const;
    int GetTextLen(int index) const { return static_cast<int>(SendMessage(LB_GETTEXTLEN, index)); }
    // A failure reads as LB_ERR cast to DWORD_PTR, the same as a stored -1.
    DWORD_PTR GetItemData(int index) const { return static_cast<DWORD_PTR>(SendMessage(LB_GETITEMDATA, index)); }
    int SetItemData(int index, DWORD_PTR data) { return static_cast<int>(SendMessage(LB_SETITEMDATA, index, static_cast<LPARAM>(data))); }
    int GetCount() const { return static_cast<int>(SendMessage(LB_GETCOUNT)); }
    int GetTopIndex() const { return static_cast<int>(SendMessage(LB_GETTOPINDEX)); }
    int SetTopIndex(int index) { return static_cast<int>(SendMessage(LB_SETTOPINDEX, index)); }
    int GetItemHeight(int index) const { return static_cast<int>(SendMessage(LB_GETITEMHEIGHT, index)); }
    int SetItemHeight(int index, UINT height) { return static_cast<int>(SendMessage(LB_SETITEMHEIGHT, index, height)); }
    int GetCurSel() const { return static_cast<int>(SendMessage(LB_GETCURSEL)); }
    // Index -1 clears the selection, and the control then returns LB_ERR although nothing failed.
    int SetCurSel(int index) { return static_cast<int>(SendMessage(LB_SETCURSEL, index)); }
    int GetItemRect(int index, LPRECT rect) const;
    // The search wraps round to the top; -1 searches the whole list from its start.
    int FindStringExact(int startAfter, const char* text) const { return Send(LB_FINDSTRINGEXACT, startAfter, text); }

private:
    int Send(UINT message, WPARAM wParam, const char* text) const
    {
        return static_cast<int>(SendMessage(message, wParam, reinterpret_cast<LPARAM>(text)));
    }
};
