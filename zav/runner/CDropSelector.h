#pragma once
// A camera-panel drop-down (CDropButton with its CDropList) as a selector of the camera-event handler:
// rows with their item data in the list, the selection, and the choice shown as the button's caption.
// The list keeps its own row records beside the list box's, so it is filled and read on the window's
// own thread only (the camera-event handler posts what the camera reports).
#include "ICameraEventHost.h"

#include <windows.h>

class CDropButton;
class CDropList;

class CDropSelector : public ICameraSelector {
public:
    // Rows get `text` on `background`, the heading `background` on itself (the palette's words 40, 41).
    CDropSelector(CDropButton& button, COLORREF text, COLORREF background)
        : m_Button(button), m_Text(text), m_Background(background)
    {
    }

    void ResetRows() override;
    void AddRow(const char* text, LONG_PTR data, bool heading) override;
    int RowCount() override;
    LONG_PTR RowData(int row) override;
    CString RowText(int row) override;
    void SelectRow(int row) override;
    int SelectedRow() override;
    void SetCaption(const CString& caption) override;

private:
    CDropList* List();

    CDropButton& m_Button;
    COLORREF m_Text;
    COLORREF m_Background;
};
