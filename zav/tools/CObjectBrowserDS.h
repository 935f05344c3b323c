#pragma once
// The object browser's deep-sky page: the objects of "Objects.xml" in a list, the selected one's
// details, its spoken audio note when one is installed, and OK (wParam 1) or Cancel (wParam 0) to the
// main view, which then reads the selection below.
#include "CAudioNotePlayer.h"
#include "CDeepSkyObject.h"
#include "CMciAudioNotePlayer.h"
#include "CObjectBrowserPage.h"

class CObjectBrowserDS : public CObjectBrowserPage {
public:
    static constexpr UINT kTemplateId = 151;
    static constexpr UINT kPlayAudioId = 20002;
    static constexpr UINT_PTR kAudioPollTimer = 20002;
    static constexpr UINT kAudioPollMs = 500;

    // Reads the catalogue "Objects.xml" of `programFolder` (which ends with a backslash).
    explicit CObjectBrowserDS(const CString& programFolder);
    ~CObjectBrowserDS() override;

    void CreateControls() override;
    void ShowDetails(const CDeepSkyObject* object);

    void OnOK() override;
    void OnCancel() override;
    void OnPlayAudio();
    void OnTimer(UINT_PTR id) override;
    void OnPaint() override;
    void OnRowSelected(int item) override;
    bool OnCommandId(UINT id) override;

    // Another player in place of the MCI window (tests); null restores the page's own.
    void SetAudioPlayer(CAudioNotePlayer* player) { m_pPlayer = player ? player : &m_OwnPlayer; }
    const std::vector<std::unique_ptr<CDeepSkyObject>>& Objects() const { return m_Objects; }

    // The selection the main view reads after WM_ZAV_TARGET_CHOSEN with wParam 1.
    CString m_Title;
    CString m_RaText;
    CString m_DecText;
    CString m_SizeText;
    CString m_AppMag;
    CString m_AudioPath;
    // Audio notes are looked up relative to the current folder, where the installer puts them.
    CString m_AudioFolder = ".\\ObjectBrowserAudio\\";

    CSkinListCtrl m_List;
    CRoundButton2 m_PlayButton;
    CPanelFrame m_Details;
    CPanelFrame m_RowCaptions[5];
    CPanelFrame m_RowValues[5];
    CPanelFrame m_Facts;
    CPanelFrame m_Desc;

private:
    void FillList();
    void StopAudio();

    std::vector<std::unique_ptr<CDeepSkyObject>> m_Objects;
    const CDeepSkyObject* m_pShown = nullptr;
    CMciAudioNotePlayer m_OwnPlayer;
    CAudioNotePlayer* m_pPlayer = &m_OwnPlayer;
};
