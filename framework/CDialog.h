#pragma once
// Dialogs with every control created in code. The dialog's window comes from its template: the
// program's dialog resource of that id when there is one (the empty shells compiled into the
// program), otherwise an empty template built in memory from a CDialogTemplate.
//
// Modal: DoModal disables the owner (the parent's top-level window, or the application's main window
// when no parent is given), shows the dialog and runs its own message loop through the pre-translate
// chain until EndDialog, then re-enables the owner and destroys the window. Modeless: Create, and
// DestroyWindow when done. In both, IDOK and IDCANCEL clicks (also Enter and Escape through
// IsDialogMessage) call OnOK and OnCancel, whose defaults end the dialog.
#include "CWnd.h"

// The shape of an in-memory dialog template (sizes in dialog units).
struct CDialogTemplate {
    DWORD style = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_SETFONT;
    DWORD exStyle = 0;
    short x = 0;
    short y = 0;
    short cx = 200;
    short cy = 100;
    CString caption;
    CString fontName = "MS Shell Dlg";
    WORD pointSize = 8;
};

class CDialog : public CWnd {
public:
    explicit CDialog(UINT templateId = 0, CWnd* parent = nullptr);
    CDialog(const CDialogTemplate& shape, CWnd* parent = nullptr);
    ~CDialog() override;

    // The in-memory template used when no dialog resource has the template id.
    void SetTemplate(const CDialogTemplate& shape) { m_shape = shape; }
    const CDialogTemplate& GetTemplate() const { return m_shape; }
    // Modeless creation; the dialog shows itself when its template has WS_VISIBLE.
    virtual BOOL Create(UINT templateId, CWnd* parent = nullptr);
    BOOL Create(CWnd* parent = nullptr) { return Create(m_templateId, parent); }
    virtual INT_PTR DoModal();
    // Ends a modal dialog with `result`; hides a modeless one.
    void EndDialog(int result);
    bool IsModal() const { return m_inModal; }

    // Reads a field as an unsigned integer within [minimum, maximum]. A text that is no such number
    // gets the framework's message ("Please enter an integer between 0 and 255.") and the focus, and
    // the result is false.
    bool GetDlgItemUInt(int id, UINT& value, UINT minimum, UINT maximum);

    virtual BOOL OnInitDialog();
    virtual void OnOK();
    virtual void OnCancel();

    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    BOOL PreTranslateMessage(MSG* msg) override;
    bool OnCommandId(UINT id) override;

    UINT m_templateId = 0;
    CWnd* m_pParentWnd = nullptr;

private:
    // The template bytes for CreateDialogIndirectParam (DWORD aligned).
    std::vector<WORD> BuildTemplate() const;
    BOOL CreateFor(HWND parent);

    CDialogTemplate m_shape;
    bool m_inModal = false;
    INT_PTR m_modalResult = -1;
};
