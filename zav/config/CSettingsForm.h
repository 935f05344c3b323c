#pragma once
// The common ground of the settings windows (the settings dialog, its three pages and the guide
// settings): the skin's background and text colours, the two "Verdana" fonts, the tooltip and its
// relay, the painted labels, and the builders of the skinned drop-downs, edits and "v" check buttons
// they are made of. Every control is made in code from the client rectangle.
//
// Drop-downs carry their value as the item data of the selected row; their first row is a header,
// which carries 0 unless a form gives it another value, and which counts as a row like any other: a
// header left as the list's current row is read as its item data at OK. A choice only changes the
// caption; the value is read at OK.
#include "CDropButton.h"
#include "CMyEdit.h"
#include "CPanelFrame.h"
#include "CRoundButton2.h"
#include "CRoundButtonLook.h"
#include "CToolTipDialog.h"

#include <deque>
#include <initializer_list>
#include <vector>

class CSettingsHost;

class CSettingsForm : public CToolTipDialog {
public:
    struct Row {
        const char* text;
        int data;
    };

    // A child page (`child`) or a popup; `host` gives the tooltip texts.
    CSettingsForm(UINT templateId, bool child, CSettingsHost& host, CRoundButtonLook* checkLook);

    void OnPaint() override;
    BOOL OnSetCursor(CWnd* window, UINT hitTest, UINT message) override;
    HBRUSH OnCtlColor(CDC* dc, CWnd* control, UINT ctlColor) override;

    // The item data of a drop-down's current row (the header's included): false when no row is selected.
    static bool ChosenData(const CDropButton& button, int& value);
    // Trimmed text of a window.
    static CString TrimmedText(const CWnd& window);

protected:
    void CreateFonts();
    CPanelFrame& AddLabel(const char* text, const CRect& rect, int style = 0, CFont* font = nullptr);
    void AddFrame(CPanelFrame& frame, const char* text, const CRect& rect, int style, CFont* font);
    void CreateDrop(CDropButton& button, UINT id, const CRect& rect, const char* caption, int popupWidth,
                    int popupHeight);
    void AddRows(CDropButton& button, const char* header, std::initializer_list<Row> rows, int headerData = 0);
    void AddRow(CDropButton& button, const char* text, int data);
    // Selects the row carrying `value` and shows `prefix` + its text; false (nothing changed) when no
    // row carries it.
    bool SelectData(CDropButton& button, int value, const char* prefix);
    // A choice posted by the drop-down: the row is selected and the caption shows `prefix` + its text,
    // a header's text too. False (nothing changed) for an index outside the list.
    bool ShowChoice(CDropButton& button, int index, const char* prefix);
    void CreateEdit(CMyEdit& edit, UINT id, const CRect& rect, int kind, int limit, const CString& text,
                    bool tellsPage);
    void CreateCheck(CRoundButton2& button, UINT id, const CRect& rect, bool on);
    void AddTip(CWnd& control, int slot);
    void AddTip(const CRect& rect, int slot);
    void AddDropTip(CDropButton& button, int slot);
    // A refused value: the focus goes to the field and the refusal sound plays.
    static void Refuse(CWnd& field);

    CSettingsHost& m_Host;
    COLORREF m_BackgroundColour;
    CBrush m_Brush;
    COLORREF m_TextColour;
    CFont m_SmallFont;
    CFont m_LargeFont;
    CRoundButtonLook m_OwnLook;
    CRoundButtonLook* m_pCheckLook;
    std::vector<CPanelFrame*> m_Frames;

private:
    std::deque<CPanelFrame> m_Labels;
};
