#pragma once
// ZAV's single-line text field. It filters typed characters by an input kind, draws its own one-pixel
// border and caret in the skin's colours, and tells its owner window three things: the text was
// committed (the field lost the focus with a modified text), Up or Down was pressed, Enter was pressed
// (ZavMessages.h). Pasted text is not filtered.
//
// Input kinds: 0 anything, but the field may not be left empty; 1 digits, one "/", one "."; 2 digits;
// 3 anything but / \ * ? : & % $ + ! > <; 4 digits, dots, one "x"; 5 anything but / * ? & % $ + ! > <;
// 6 anything but > <; 7 digits, minus signs, one "."; 8 digits, one "."; 9 digits and up to two ":";
// 10 as 9 with one "-"; 11 digits and dots; 12 digits, spaces, one each of ". - +"; 13 n N s S;
// 14 e E w W; 15 digits, dots, one "-", one "+"; 16 digits, one "x". Any other kind takes anything.
#include "CDC.h"
#include "CEdit.h"

class CMyEdit;

// The plans editor: told of every change of the fields it links to itself.
class CEditChangeSink {
public:
    virtual void OnEditCommitted(CMyEdit* edit) = 0;

protected:
    ~CEditChangeSink() = default;
};

class CMyEdit : public CEdit {
public:
    // The dialog code: the arrow keys and characters stay in the field.
    static constexpr LRESULT kDialogCode = DLGC_WANTARROWS | DLGC_WANTCHARS;

    CMyEdit();

    BOOL Create(DWORD style, const RECT& rect, CWnd* parent, UINT id) override;

    // True when `kind` lets `ch` into a field that holds `text` (the whole text counts, whatever is
    // selected).
    static bool Accepts(int kind, const CString& text, UINT ch);
    // "AxB" as "BxA", lower-cased; other texts lower-cased only.
    static CString SwapPair(const CString& text);

    void OnNcPaint() override;

    CEditChangeSink* m_pChangeSink = nullptr;
    CWnd* m_pOwner = nullptr;
    CBitmap m_CaretBitmap;
    CPen m_BorderPen;
    CPen m_BorderPenDisabled;
    // Until the creator sets a kind the field takes anything and may stay empty.
    int m_InputKind = -1;

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    void OnChar(UINT ch, UINT repeat, UINT flags) override;
    void OnSysChar(UINT ch, UINT repeat, UINT flags) override;
    void OnSetFocus(CWnd* oldFocus) override;
    void OnKillFocus(CWnd* newFocus) override;
    void OnLButtonDblClk(UINT flags, CPoint point) override;
    BOOL OnSetCursor(CWnd* window, UINT hitTest, UINT message) override;
    bool OnReflectCommand(UINT code) override;

private:
    void Tell(UINT message, LPARAM lParam);
    LRESULT OnDialogCode(const MSG* pending);
    bool MayTakeFocusBackFrom(CWnd* newFocus) const;
    bool IsEmptyMandatoryField() const;
};
