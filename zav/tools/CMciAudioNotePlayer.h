#pragma once
// The audio note played by a Video for Windows MCI window.
#include "CAudioNotePlayer.h"

class CMciAudioNotePlayer : public CAudioNotePlayer {
public:
    ~CMciAudioNotePlayer() override;
    bool Play(HWND parent, const char* path) override;
    bool IsOpen() const override { return m_hPlayer != nullptr; }
    bool IsPlaying() override;
    void Close() override;

private:
    HWND m_hPlayer = nullptr;
};
