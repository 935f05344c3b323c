#pragma once
// The colour and cursor handlers shared by the skinned dialogs and panels. A dialog calls them from
// its own OnCtlColor and OnSetCursor:
//
//     HBRUSH OnCtlColor(CDC* dc, CWnd*, UINT type) override { return CSkinHandlers::OnCtlColor(dc, type); }
//     BOOL OnSetCursor(CWnd*, UINT, UINT) override { return CSkinHandlers::OnSetCursorDialog(); }
//
// The brushes are created once per colour and kept for the whole run: thousands of colour messages
// never create another brush object.
#include "CDC.h"

class CSkinHandlers {
public:
    // Static texts: text colour word 3 on word 12; returns the brush of word 12.
    static HBRUSH OnCtlColorStatic(CDC* dc);
    // Edit fields: text colour word 13 on word 11; returns the brush of word 11.
    static HBRUSH OnCtlColorEdit(CDC* dc);
    // The two above by control type (CTLCOLOR_STATIC, CTLCOLOR_EDIT); null for other types, which the
    // caller leaves to its base handling.
    static HBRUSH OnCtlColor(CDC* dc, UINT ctlColor);
    // The cursor of skin element 0 (dialogs) or 1 (the drop-down list window and edit fields) for every
    // hit-test code; always handled, so the default cursor processing never runs.
    static BOOL OnSetCursorDialog();
    static BOOL OnSetCursorListEdit();

    // A solid brush of `colour`, created on first use and kept.
    static HBRUSH SharedBrush(COLORREF colour);
    // The cursor of skin element `element` from the skin's resources (shared, never destroyed).
    static HCURSOR SkinCursor(int element);
};
