/*
 * Builds the whole dialog in code from an empty popup template and keeps the user's choices in
 * public members that the caller reads back. OnInitDialog hands over to BuildControls, which
 * measures the texts, stacks the rows downwards and finally sizes the window to fit. From then on
 * button clicks arrive through OnCommandId and drop-down choices through OnMessage, and the
 * handlers keep the settings and the controls in step. The texts are frames without windows of
 * their own, so OnPaint draws them.
 */
#include "CCamTypeSelect.h"

#include "CSkinHandlers.h"
#include "CUiHost.h"
#include "ZavMessages.h"

#include <mmsystem.h>

namespace {

constexpr const char* kNote =
    "* ZAV remembers your choise and will use it as default type when you use the 'Connect' button. If you "
    "want to change the default type, please hold 'Shift' key when you click on 'Connect' button.";
// Row order is shared with the checks, ids and states arrays in BuildControls: the same index must
// mean the same row in each of them.
constexpr const char* kRowLabels[3] = {"Canon EOS Camera", "ASCOM Camera", "Render FITS as color (de-Bayer)"};
constexpr int kMargin = 12;
constexpr int kRowHeight = 30;
constexpr int kCheckSize = 24;

COLORREF Word(int word)
{
    return CUiHost::Current().Palette()[word];
}

// DT_CALCRECT makes DrawText adjust the rectangle instead of drawing. With a positive wrapWidth
// the text is broken at words and the height grows with the lines; with 0 there is no wrapping and
// the width comes from the text itself.
CSize TextSize(CDC& dc, CFont& font, const char* text, int wrapWidth)
{
    auto selection = dc.Select(font);
    CRect measure(0, 0, wrapWidth, 0);
    dc.DrawText(text, &measure, DT_CALCRECT | (wrapWidth > 0 ? DT_WORDBREAK : 0));
    return CSize(measure.Width(), measure.Height());
}

}  // namespace

// The initialisers depend on the declaration order in the class: m_BackgroundColour precedes
// m_Brush, which is made from it, and m_Look precedes the two pointers that may refer to it.
CCamTypeSelect::CCamTypeSelect(CRoundButtonLook* starLook, CRoundButtonLook* checkLook)
    : CDialogSK(kTemplateId, nullptr),
      m_BackgroundColour(Word(2)),
      m_Brush(m_BackgroundColour),
      m_TextColour(Word(3)),
      m_pStarLook(starLook ? starLook : &m_Look),
      m_pCheckLook(checkLook ? checkLook : &m_Look)
{
    // The program's template 147 is an empty popup of this size; programs without it get the same shell.
    CDialogTemplate shape;
    shape.style = WS_POPUP | DS_SETFONT | DS_FIXEDSYS;
    shape.cx = 313;
    shape.cy = 175;
    SetTemplate(shape);
    SetBackgroundColor(m_BackgroundColour);
}

BOOL CCamTypeSelect::OnInitDialog()
{
    CDialogSK::OnInitDialog();
    BuildControls();
    RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
    CUiHost::Current().PlayAppSound("Default Beep", nullptr, SND_ALIAS | SND_ASYNC);
    return TRUE;
}

void CCamTypeSelect::BuildControls()
{
    // The fonts come first because TextSize needs them to measure the texts.
    m_TextFont.CreateFont(16, 0, 0, 0, 1, 0, 0, 0, ANSI_CHARSET, 0, 0, CLEARTYPE_QUALITY, 0, "Verdana");
    m_TitleFont.CreateFont(18, 0, 0, 0, FW_BOLD, 0, 0, 0, ANSI_CHARSET, 0, 0, CLEARTYPE_QUALITY, 0, "Verdana");
    m_NoteFont.CreateFont(13, 0, 0, 0, 1, 0, 0, 0, ANSI_CHARSET, 0, 0, CLEARTYPE_QUALITY, 0, "Verdana");
    m_LabelFont.CreateFont(16, 0, 0, 0, FW_BOLD, 0, 0, 0, ANSI_CHARSET, 0, 0, CLEARTYPE_QUALITY, 0, "Verdana");

    CRect c;
    GetClientRect(&c);
    const int innerWidth = c.Width() - 2 * kMargin;
    CSize title, question, note;
    {
        CClientDC dc(this);
        title = TextSize(dc, m_TitleFont, "Select Camera Type", 0);
        question = TextSize(dc, m_TextFont, "What camera type you want to use?", innerWidth);
        note = TextSize(dc, m_NoteFont, kNote, innerWidth);
    }
    m_TitleMark.Place(3, "", &m_TitleFont, CRect(kMargin, 10, kMargin + 15, 25));
    m_Title.Place(0, "Select Camera Type", &m_TitleFont, CRect(kMargin + 25, 8, kMargin + 35 + title.cx, 30));
    // The bar starts where the title ends, so m_Title must be placed first. With a title 150
    // pixels wide, m_Title spans 37 to 197 and the bar begins at 207.
    m_TitleBar.Place(3, "", &m_TitleFont, CRect(m_Title.m_Right + 10, 10, c.right - kMargin, 25));
    int top = 40;
    m_Question.Place(6, "What camera type you want to use?", &m_TextFont,
                     CRect(kMargin, top, c.right - kMargin, top + question.cy + 4));
    top = m_Question.m_Bottom + 8;

    // A type not chosen yet means the EOS camera: OK alone keeps that choice.
    if (m_CameraType == -1) {
        m_CameraType = 0;
        m_AdvancedFlatBias = 0;
    }
    const int checkLeft = c.right - kMargin - kCheckSize;
    CRoundButton2* checks[3] = {&m_EosButton, &m_AscomButton, &m_DebayerButton};
    const UINT ids[3] = {EosCameraId, AscomCameraId, DebayerId};
    // Read after the default above has been applied, so an unchosen type lights the EOS star. Any
    // non-zero m_Debayer, whatever the pattern, sets the third mark.
    const bool states[3] = {m_CameraType == 0, m_CameraType == 1, m_Debayer != 0};
    for (int row = 0; row < 3; ++row) {
        const int rowTop = top + row * kRowHeight;
        m_Labels[row].Place(6, kRowLabels[row], &m_LabelFont,
                            CRect(kMargin + 10, rowTop + 4, checkLeft - 10, rowTop + kRowHeight - 2));
        CreateCheckButton(*checks[row], ids[row], CRect(checkLeft, rowTop, checkLeft + kCheckSize, rowTop + kCheckSize),
                          row < 2 ? m_pStarLook : m_pCheckLook, row < 2, states[row]);
    }
    top += 3 * kRowHeight;

    m_BayerDrop.CreateDropButton("Bayer Filter : RGGB", CRect(kMargin + 10, top, c.right - kMargin, top + 22), this,
                                 BayerPatternId, CDropButton::kDefaultColour, CDropButton::kDefaultColour,
                                 CDropButton::kDefaultColour, CDropButton::kDefaultColour, nullptr, Word(38));
    // The dialog writes the caption itself, with the "Bayer Filter : " prefix.
    m_BayerDrop.m_ShowChoice = false;
    if (CDropList* list = m_BayerDrop.GetList()) {
        list->AddDropItem("Bayer Filter", 0, Word(3), Word(3));
        for (int pattern = 1; pattern <= 5; ++pattern) {
            // The pattern number is stored as item data, which lets OnBayerPattern work without
            // knowing how rows are counted around the heading.
            int row = list->AddDropItem(kPatterns[pattern - 1], 0, Word(3), Word(3));
            list->SetItemData(row, pattern);
        }
    }
    m_BayerDrop.EnableWindow(m_Debayer != 0);
    // The range check guards the index into kPatterns. With 0 the caption keeps its initial RGGB
    // text and the list stays disabled.
    if (m_Debayer >= 1 && m_Debayer <= 5)
        ShowPattern(m_Debayer);
    top += 30;

    m_Note.Place(6, kNote, &m_NoteFont, CRect(kMargin, top, c.right - kMargin, top + note.cy + 4));
    top = m_Note.m_Bottom + 8;

    m_Look.SetBackground(m_BackgroundColour);
    m_OkButton.Create("OK", WS_CHILD | WS_VISIBLE | BS_PUSHBUTTON,
                      CRect(c.right - kMargin - 100, top, c.right - kMargin, top + 36), this, IDOK);
    m_OkButton.SetLook(&m_Look);
    CRect desktop;
    ::GetClientRect(::GetDesktopWindow(), &desktop);
    // The height follows from the content: if the button starts at 300, the window becomes 300 +
    // 36 + 12 = 348 high. The client width can serve as window width because the popup style has
    // no border.
    const int height = top + 36 + kMargin;
    SetWindowPos(static_cast<HWND>(nullptr), (desktop.Width() - c.Width()) / 2, (desktop.Height() - height) / 2, c.Width(), height,
                 SWP_NOZORDER);
}

void CCamTypeSelect::CreateCheckButton(CRoundButton2& button, UINT id, const CRect& rect, CRoundButtonLook* look,
                                       bool star, bool on)
{
    button.Create("", WS_CHILD | WS_VISIBLE | BS_PUSHBUTTON, rect, this, id);
    button.SetLook(look);
    // The colour switch flips its own mark; the two camera rows are marked by the dialog, one of them.
    button.m_VToggle = !star;
    if (star)
        button.SetCheckGlyphStar(on);
    else
        button.SetCheckGlyphV(on);
}

bool CCamTypeSelect::OnCommandId(UINT id)
{
    switch (id) {
    case EosCameraId:
        OnEosCamera();
        return true;
    case AscomCameraId:
        OnAscomCamera();
        return true;
    case DebayerId:
        OnDebayer();
        return true;
    default:
        return CDialogSK::OnCommandId(id);
    }
}

bool CCamTypeSelect::OnMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result)
{
    if (message == WM_ZAV_DROPLIST_SELECT && wParam == BayerPatternId) {
        OnBayerPattern(static_cast<int>(lParam));
        result = 1;
        return true;
    }
    return CDialogSK::OnMessage(message, wParam, lParam, result);
}

// The two camera handlers act as a radio group: each sets its own star, clears the other and
// writes both settings that depend on the type. m_Debayer is left alone.
void CCamTypeSelect::OnEosCamera()
{
    m_EosButton.SetCheckGlyphStar(true);
    m_AscomButton.SetCheckGlyphStar(false);
    m_CameraType = 0;
    m_AdvancedFlatBias = 0;
}

void CCamTypeSelect::OnAscomCamera()
{
    m_EosButton.SetCheckGlyphStar(false);
    m_AscomButton.SetCheckGlyphStar(true);
    m_CameraType = 1;
    m_AdvancedFlatBias = 1;
}

void CCamTypeSelect::OnDebayer()
{
    // The button's own toggle has already flipped its mark when the click arrives.
    m_Debayer = m_DebayerButton.m_GlyphOn ? 1 : 0;
    m_BayerDrop.EnableWindow(m_Debayer != 0);
}

// Turns a row into a pattern through its item data. A negative row, the heading or data outside 1
// to 5 changes nothing; data 3 sets m_Debayer to 3 and shows kPatterns[2], GBRG.
void CCamTypeSelect::OnBayerPattern(int index)
{
    CDropList* list = m_BayerDrop.GetList();
    if (!list || index < 0 || list->IsHeader(index))
        return;
    int pattern = static_cast<int>(list->GetItemData(index));
    if (pattern >= 1 && pattern <= 5) {
        m_Debayer = pattern;
        ShowPattern(pattern);
    }
}

// Expects 1 to 5; both callers check this before the call, as the array is indexed with pattern -
// 1.
void CCamTypeSelect::ShowPattern(int pattern)
{
    m_BayerDrop.SetWindowText(CString("Bayer Filter : ") + kPatterns[pattern - 1]);
    m_BayerDrop.Invalidate();
}

void CCamTypeSelect::OnPaint()
{
    CPaintDC dc(this);
    dc.SetBkMode(TRANSPARENT);
    dc.SetBkColor(m_BackgroundColour);
    dc.SetTextColor(m_TextColour);
    auto brush = dc.Select(m_Brush);
    for (CPanelFrame* frame : {&m_TitleMark, &m_Title, &m_TitleBar, &m_Question, &m_Note})
        frame->Paint(&dc, nullptr);
    for (CPanelFrame& label : m_Labels)
        label.Paint(&dc, nullptr);
}

BOOL CCamTypeSelect::OnSetCursor(CWnd*, UINT, UINT)
{
    return CSkinHandlers::OnSetCursorDialog();
}
