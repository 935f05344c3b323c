#pragma once
// A skinned, empty dialog window standing where a panel or a tool window of the main view belongs
// until that window's own class takes its place: it has the template id, size, opacity and position
// of the real one, so the view's ownership, toggles, tabs and layout work already.
#include "CDialogSK.h"

class CPanelPlaceholder : public CDialogSK {
public:
    enum Kind { kChildPanel, kToolWindow };

    // `name` becomes the window text (tool windows have no caption bar; it names them for tests).
    CPanelPlaceholder(UINT templateId, Kind kind, const char* name);

    // A child panel is created hidden inside `parent`; a tool window as a hidden popup owned by it.
    bool CreateIn(CWnd* parent, COLORREF background);
    // Enter and Escape post `message` to `target` with wParam 1 (OK) or 0 (cancel): the target owns
    // the window and deletes it there, so the message is posted, never sent from inside this window.
    void SetCloseMessage(CWnd* target, UINT message)
    {
        m_pCloseTarget = target;
        m_CloseMessage = message;
    }

    void OnOK() override { PostClose(1); }
    void OnCancel() override { PostClose(0); }

private:
    void PostClose(WPARAM ok);

    CString m_Name;
    CWnd* m_pCloseTarget = nullptr;
    UINT m_CloseMessage = 0;
};
