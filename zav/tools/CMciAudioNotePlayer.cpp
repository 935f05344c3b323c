/*
 * Plays one sound file at a time in an MCIWnd child window; Play closes the previous window first,
 * and the destructor closes the last.
 */
#include "CMciAudioNotePlayer.h"

#include <mmsystem.h>
#include <vfw.h>

CMciAudioNotePlayer::~CMciAudioNotePlayer()
{
    Close();
}

bool CMciAudioNotePlayer::Play(HWND parent, const char* path)
{
    Close();
    m_hPlayer = MCIWndCreateA(parent, GetModuleHandleA(nullptr), WS_CHILD | WS_VISIBLE | MCIWNDF_NOPLAYBAR, path);
    if (!m_hPlayer)
        return false;
    MCIWndPlay(m_hPlayer);
    return true;
}

bool CMciAudioNotePlayer::IsPlaying()
{
    if (!m_hPlayer)
        return false;
    // Receives the mode's name, cut to fit; the test uses the returned mode code instead.
    char mode[4] = {};
    return SendMessageA(m_hPlayer, MCIWNDM_GETMODEA, sizeof(mode), reinterpret_cast<LPARAM>(mode)) == MCI_MODE_PLAY;
}

void CMciAudioNotePlayer::Close()
{
    if (!m_hPlayer)
        return;
    MCIWndStop(m_hPlayer);
    MCIWndDestroy(m_hPlayer);
    m_hPlayer = nullptr;
}
