/*
 * Supplies the text colours, background brushes and cursors of skinned windows from the current
 * palette. The control colour handlers look up two palette words and hand them to Paint, which
 * sets them on the device context and returns the shared brush of the background, so text and
 * surroundings match.
 */
#include "CSkinHandlers.h"

#include "CUiHost.h"

#include <map>

namespace {

COLORREF Word(int word)
{
    return CUiHost::Current().Palette()[word];
}

HBRUSH Paint(CDC* dc, COLORREF text, COLORREF background)
{
    // Without a device context the caller still gets the brush.
    if (dc) {
        dc->SetTextColor(text);
        dc->SetBkColor(background);
    }
    return CSkinHandlers::SharedBrush(background);
}

}  // namespace

HBRUSH CSkinHandlers::SharedBrush(COLORREF colour)
{
    // Every skinned window of the run shares these; they go with the process.
    static std::map<COLORREF, CBrush> brushes;
    // Indexing the map adds an empty brush for a new colour. The check below fills it, and tries
    // again on a later call if creation failed.
    CBrush& brush = brushes[colour];
    if (!brush.IsValid())
        brush.CreateSolidBrush(colour);
    return brush;
}

HCURSOR CSkinHandlers::SkinCursor(int element)
{
    const WORD id = CUiHost::Current().Palette().GetElementId(element);
    return LoadCursorA(CUiHost::Current().ResourceModule(), MAKEINTRESOURCEA(id));
}

HBRUSH CSkinHandlers::OnCtlColorStatic(CDC* dc)
{
    return Paint(dc, Word(3), Word(12));
}

HBRUSH CSkinHandlers::OnCtlColorEdit(CDC* dc)
{
    return Paint(dc, Word(13), Word(11));
}

HBRUSH CSkinHandlers::OnCtlColor(CDC* dc, UINT ctlColor)
{
    switch (ctlColor) {
    case CTLCOLOR_STATIC: return OnCtlColorStatic(dc);
    case CTLCOLOR_EDIT: return OnCtlColorEdit(dc);
    default: return nullptr;
    }
}

BOOL CSkinHandlers::OnSetCursorDialog()
{
    SetCursor(SkinCursor(CSkinPalette::kDialogCursor));
    return TRUE;
}

BOOL CSkinHandlers::OnSetCursorListEdit()
{
    SetCursor(SkinCursor(CSkinPalette::kListEditCursor));
    return TRUE;
}
