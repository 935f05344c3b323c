#pragma once
// The player of an object's spoken audio note: a media window inside the deep-sky page. Behind this
// interface so that the page can be tested without sound.
#include <windows.h>

class CAudioNotePlayer {
public:
    virtual ~CAudioNotePlayer() = default;
    // Opens `path` in a player window, a visible child of `parent` without a play bar, and starts it.
    // False when no player could be made.
    virtual bool Play(HWND parent, const char* path) = 0;
    // True while a player window exists (from Play until Close).
    virtual bool IsOpen() const = 0;
    // True while the player's mode is "playing".
    virtual bool IsPlaying() = 0;
    // Stops playback and destroys the player window; nothing when there is none.
    virtual void Close() = 0;
};
