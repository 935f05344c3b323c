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

private:
    CString m_Name;
};
