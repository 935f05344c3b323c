/*
 * Text written to std::cout gathers in one static buffer, and each full buffer or flush hands its
 * content to DebugSend, which passes it to a viewer window as a global atom. DebugChannelStart has
 * to run first: until then std::cout keeps its own buffer, and DebugSend drops its text because no
 * message is registered. A lock lets one send run at a time.
 */
#include "DebugChannel.h"

#include <iostream>
#include <mutex>
#include <streambuf>

const char kDebugViewerClass[] = ".BrimselDebug.";
const char kDebugMessageName[] = ".Brimsel_DebugMsg.";

namespace {

const size_t kLargestPiece = 10241;

std::mutex g_sendLock;
UINT g_debugMessage = 0;
WORD g_senderNumber = 1;

// The standard output's buffer: full or flushed, its content is one piece on the channel.
class DebugStreamBuf : public std::streambuf {
public:
    DebugStreamBuf() { setp(m_buffer, m_buffer + kDebugPieceSize); }

protected:
    int_type overflow(int_type ch) override
    {
        // Emptying the buffer first makes room for ch, which opens the next piece: 130 characters
        // plus CR LF leave as 128 and then 4.
        SendPending();
        if (!traits_type::eq_int_type(ch, traits_type::eof())) {
            *pptr() = traits_type::to_char_type(ch);
            pbump(1);
        }
        return traits_type::not_eof(ch);
    }

    int sync() override
    {
        SendPending();
        return 0;
    }

private:
    void SendPending()
    {
        if (pptr() > pbase())
            DebugSend(std::string(pbase(), pptr() - pbase()));
        setp(m_buffer, m_buffer + kDebugPieceSize);
    }

    char m_buffer[kDebugPieceSize];
};

DebugStreamBuf& StreamBuf()
{
    static DebugStreamBuf buffer;
    return buffer;
}

}  // namespace

void DebugChannelStart()
{
    if (g_debugMessage == 0)
        g_debugMessage = RegisterWindowMessageA(kDebugMessageName);
    std::cout.rdbuf(&StreamBuf());
}

void SetDebugChannelNumber(WORD number)
{
    g_senderNumber = number;
}

void DebugSend(const std::string& text)
{
    std::lock_guard<std::mutex> lock(g_sendLock);
    // Looked up on each send, so a viewer opened or closed midway is noticed.
    HWND viewer = FindWindowA(kDebugViewerClass, nullptr);
    if (!viewer || g_debugMessage == 0)
        return;
    const std::string piece = text.substr(0, kLargestPiece);
    ATOM atom = GlobalAddAtomA(piece.c_str());
    if (atom == 0)
        return;
    SendMessageA(viewer, g_debugMessage, g_senderNumber, atom);
    GlobalDeleteAtom(atom);
}

void DebugLine(const std::string& text)
{
    std::cout << text << "\r\n" << std::flush;
}
