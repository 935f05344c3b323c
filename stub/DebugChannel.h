#pragma once
// The debug channel: every line the stub writes to its standard output reaches a debug viewer window
// (class ".BrimselDebug.") when one runs, and nowhere otherwise.
//
// How it works: DebugChannelStart puts a stream buffer of 128 characters behind std::cout. Each time it
// flushes (full, or at the end of a line) its content goes out as one piece: a global atom named by the
// text, sent with SendMessage and the registered message ".Brimsel_DebugMsg." (wParam the sender
// number), and deleted as soon as SendMessage returns, so the viewer reads it while handling the message.
// A long line therefore arrives in pieces of 128 characters; each line ends with CR LF.
#include <windows.h>

#include <string>

extern const char kDebugViewerClass[];
extern const char kDebugMessageName[];
const size_t kDebugPieceSize = 128;

void DebugChannelStart();
void SetDebugChannelNumber(WORD number);
void DebugSend(const std::string& text);
// Writes one line to the standard output (and so to the channel).
void DebugLine(const std::string& text);
