/*
 * Lists the catalogue's objects and mirrors the selected one into the details frames, the public
 * selection strings and the audio path. A row carries a raw pointer to its object in m_Objects,
 * and selecting it leads through OnRowSelected to ShowDetails, which also stops a note that is
 * playing. Playback is a toggle watched by a polling timer that restores the button when the note
 * ends. OK and Cancel stop the sound before reporting to the main view.
 */
#include "CObjectBrowserDS.h"

#include "CCatalogFile.h"

namespace {

constexpr const char* kRowCaptions[5] = {"NGC :", "Common Name :", "Type :", "Constelation :", "Distance (kly) :"};
constexpr int kRowHeight = 18;

}  // namespace

CObjectBrowserDS::CObjectBrowserDS(const CString& programFolder) : CObjectBrowserPage(kTemplateId)
{
    // m_Objects owns the objects, while list rows and m_pShown point into them, so it must not be
    // refilled while either is in use.
    m_Objects = CDeepSkyObject::Parse(CCatalogFile::ReadText((programFolder + "Objects.xml").GetString()));
}

// The player closed here may be one passed to SetAudioPlayer, which must then outlive the page or
// be replaced with null first.
CObjectBrowserDS::~CObjectBrowserDS()
{
    m_pPlayer->Close();
}

void CObjectBrowserDS::CreateControls()
{
    CRect c;
    GetClientRect(&c);
    // The list takes a little under half the page: a height of 500 gives 500 / 2.2 = 227 after
    // truncation, so the bottom lies at 237.
    const int listBottom = 10 + static_cast<int>(c.Height() / 2.2);
    CreateList(m_List, CRect(10, 10, c.right - 20, listBottom),
               {{"M", 46, LVCFMT_LEFT},
                {"NGC", 50, LVCFMT_LEFT},
                {"Name", 163, LVCFMT_LEFT},
                {"Type", 105, LVCFMT_LEFT},
                {"Const", 98, LVCFMT_LEFT},
                {"RA", 76, LVCFMT_LEFT},
                {"Dec", 82, LVCFMT_RIGHT},
                {"Mag", 44, LVCFMT_RIGHT},
                {"Size (')", 85, LVCFMT_RIGHT}});

    m_Details.Place(1, "Details", &m_Font, CRect(10, listBottom + 10, c.right - 10, c.bottom - 50));
    int top = m_Details.m_Top + 10 + kRowHeight / 2;
    for (int row = 0; row < 5; ++row, top += kRowHeight) {
        m_RowCaptions[row].Place(0, kRowCaptions[row], &m_Font, CRect(20, top, 150, top + kRowHeight));
        m_RowValues[row].Place(0, "", &m_Font, CRect(155, top, c.right - 20, top + kRowHeight));
    }
    CreateButton(m_PlayButton, "Play Audio", kPlayAudioId, CRect(20, top + 4, 130, top + 28));
    m_PlayButton.EnableWindow(FALSE);
    top += 36;
    m_Facts.Place(1, "Interesting facts", &m_Font, CRect(20, top, c.right - 20, m_Details.m_Bottom - 8));
    m_Desc.Place(6, "", &m_Font, CRect(30, top + 10, c.right - 30, m_Details.m_Bottom - 12));
    CreateOkCancel();
    // Filling comes last because it shows the first object, which writes into the frames and
    // enables or disables the play button.
    FillList();
}

void CObjectBrowserDS::FillList()
{
    m_List.SetRedraw(FALSE);
    int row = 0;
    for (const auto& object : m_Objects) {
        m_List.InsertItem(row, object->M.GetString());
        const CString* texts[] = {&object->NGC,    &object->CommonName, &object->Type, &object->Const,
                                  &object->RaList, &object->DecList,    &object->AppMag, &object->Size};
        // The M text went in with InsertItem as column 0, so texts[0] belongs to column 1 and
        // texts[7] to column 8.
        for (int column = 0; column < 8; ++column)
            m_List.SetItemText(row, column + 1, texts[column]->GetString());
        // The pointer, not the row number, identifies the object, so a sorted list still finds the
        // right details.
        m_List.SetItemData(row, reinterpret_cast<DWORD_PTR>(object.get()));
        ++row;
    }
    m_List.SetRedraw(TRUE);
    if (!m_Objects.empty()) {
        m_List.SetSelectionMark(0);
        m_List.SetItemState(0, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
        ShowDetails(m_Objects.front().get());
    }
}

void CObjectBrowserDS::ShowDetails(const CDeepSkyObject* object)
{
    if (!object)
        return;
    m_pShown = object;
    const CString* values[5] = {&object->NGC, &object->CommonName, &object->Type, &object->Const, &object->Dist};
    for (int row = 0; row < 5; ++row)
        m_RowValues[row].m_Caption = *values[row];
    m_Desc.m_Caption = object->Desc;
    m_AppMag = object->AppMag;
    m_SizeText = object->Size;
    m_RaText = CDeepSkyObject::RaTextOf(object->RA);
    m_DecText = CDeepSkyObject::DecTextOf(object->DEC);
    m_Title = object->Title();
    if (GetSafeHwnd()) {
        // A rectangle's right and bottom edges are exclusive; the extra pixel includes the frame's
        // last column and row.
        CRect details(m_Details.m_Left, m_Details.m_Top, m_Details.m_Right + 1, m_Details.m_Bottom + 1);
        InvalidateRect(&details);
    }

    const CString candidate = m_AudioFolder + object->AudioKey() + ".mp3";
    // An empty path means no note is installed; it disables the button here and makes OnPlayAudio
    // return.
    m_AudioPath = GetFileAttributesA(candidate.GetString()) != INVALID_FILE_ATTRIBUTES ? candidate : CString();
    StopAudio();
    if (m_PlayButton.GetSafeHwnd())
        m_PlayButton.EnableWindow(!m_AudioPath.IsEmpty());
}

// The poll timer is left running: its next tick finds the player closed and removes it.
void CObjectBrowserDS::StopAudio()
{
    m_pPlayer->Close();
    if (m_PlayButton.GetSafeHwnd()) {
        m_PlayButton.SetWindowText("Play Audio");
        m_PlayButton.Invalidate();
    }
}

void CObjectBrowserDS::OnPlayAudio()
{
    if (m_pPlayer->IsOpen()) {
        StopAudio();
        return;
    }
    if (m_AudioPath.IsEmpty() || !m_pPlayer->Play(m_hWnd, m_AudioPath.GetString()))
        return;
    m_PlayButton.SetWindowText("Stop Audio");
    m_PlayButton.Invalidate();
    SetTimer(kAudioPollTimer, kAudioPollMs);
}

void CObjectBrowserDS::OnTimer(UINT_PTR id)
{
    if (id != kAudioPollTimer) {
        CObjectBrowserPage::OnTimer(id);
        return;
    }
    // While the note plays the timer keeps ticking. Once it has ended, the player is still open,
    // so the tick closes it and resets the caption, at most about one 500 ms interval late.
    if (m_pPlayer->IsOpen() && m_pPlayer->IsPlaying())
        return;
    if (m_pPlayer->IsOpen())
        StopAudio();
    KillTimer(kAudioPollTimer);
}

void CObjectBrowserDS::OnOK()
{
    const CString text = m_pShown ? m_pShown->LogText() : CString();
    StopAudio();
    Log(text);
    // Sending comes last because SendMessage returns only after the main view has handled the
    // choice.
    SendChoice(1);
}

void CObjectBrowserDS::OnCancel()
{
    StopAudio();
    SendChoice(0);
}

bool CObjectBrowserDS::OnCommandId(UINT id)
{
    if (id == kPlayAudioId) {
        OnPlayAudio();
        return true;
    }
    return CObjectBrowserPage::OnCommandId(id);
}

void CObjectBrowserDS::OnRowSelected(int item)
{
    const auto* object = reinterpret_cast<const CDeepSkyObject*>(m_List.GetItemData(item));
    // The skinned list selects a row again each time it paints it (uncovered, or moved by a sort):
    // the object already shown keeps its details and a playing note.
    if (object == m_pShown)
        return;
    ShowDetails(object);
}

void CObjectBrowserDS::OnPaint()
{
    CPaintDC dc(this);
    PaintFrames(dc, {&m_Details, &m_Facts, &m_Desc});
    for (int row = 0; row < 5; ++row)
        PaintFrames(dc, {&m_RowCaptions[row], &m_RowValues[row]});
}
