#pragma once
// Helpers of the links tests: a message-only window that hands its messages to the test, message
// pumping with a time limit, and the control connection to the Linux-side peers (sim/peers/
// link_peers.py: a fake guiding program and API clients). The test executable runs inside the peer
// script, which names the control address in ZAV_LINK_PEERS; without it the tests that need a peer
// skip.
#include <winsock2.h>
#include <windows.h>

#include <cstdlib>
#include <functional>
#include <random>
#include <string>

// Dispatches this thread's messages until `done` holds or the time is up.
inline bool PumpUntil(const std::function<bool()>& done, DWORD timeoutMs = 10000)
{
    const ULONGLONG deadline = GetTickCount64() + timeoutMs;
    for (;;) {
        MSG msg;
        while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
            TranslateMessage(&msg);
            DispatchMessageA(&msg);
        }
        if (done())
            return true;
        if (GetTickCount64() >= deadline)
            return false;
        MsgWaitForMultipleObjects(0, nullptr, FALSE, 10, QS_ALLINPUT);
    }
}

// A message-only window (or, for broadcasts, a hidden top-level one) whose messages go to `handler`;
// the handler returns true when it took the message.
class HandlerWindow {
public:
    using Handler = std::function<bool(UINT, WPARAM, LPARAM, LRESULT&)>;

    explicit HandlerWindow(Handler handler, bool topLevel = false, const char* title = "") : m_handler(std::move(handler))
    {
        WNDCLASSA windowClass{};
        windowClass.lpfnWndProc = Proc;
        windowClass.hInstance = GetModuleHandleA(nullptr);
        windowClass.lpszClassName = "ZavLinksTestWindow";
        RegisterClassA(&windowClass);
        // A popup without a caption: Wine waits for a window manager when it hides a captioned one.
        m_window = CreateWindowExA(0, windowClass.lpszClassName, title, topLevel ? WS_POPUP : 0, 0, 0, 10, 10,
                                   topLevel ? nullptr : HWND_MESSAGE, nullptr, windowClass.hInstance, this);
    }
    ~HandlerWindow() { DestroyWindow(m_window); }
    HandlerWindow(const HandlerWindow&) = delete;
    HandlerWindow& operator=(const HandlerWindow&) = delete;
    HWND Handle() const { return m_window; }

private:
    static LRESULT CALLBACK Proc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
    {
        if (message == WM_NCCREATE) {
            auto* create = reinterpret_cast<CREATESTRUCTA*>(lParam);
            SetWindowLongPtrA(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(create->lpCreateParams));
        }
        auto* self = reinterpret_cast<HandlerWindow*>(GetWindowLongPtrA(window, GWLP_USERDATA));
        LRESULT result = 0;
        if (self && self->m_handler && self->m_handler(message, wParam, lParam, result))
            return result;
        return DefWindowProcA(window, message, wParam, lParam);
    }

    Handler m_handler;
    HWND m_window = nullptr;
};

// The control connection to the peer script. Every request is one JSON line answered by one line;
// while the answer is awaited this thread's messages are dispatched, so the sockets under test go on.
class LinkPeers {
public:
    static bool Available() { return std::getenv("ZAV_LINK_PEERS") != nullptr; }

    LinkPeers()
    {
        const char* control = std::getenv("ZAV_LINK_PEERS");
        if (!control)
            return;
        const std::string hostPort = control;
        const size_t colon = hostPort.find(':');
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_port = htons(static_cast<u_short>(std::atoi(hostPort.c_str() + colon + 1)));
        address.sin_addr.s_addr = inet_addr(hostPort.substr(0, colon).c_str());
        m_socket = socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
        if (connect(m_socket, reinterpret_cast<sockaddr*>(&address), sizeof(address)) != 0) {
            closesocket(m_socket);
            m_socket = INVALID_SOCKET;
            return;
        }
        u_long nonBlocking = 1;
        ioctlsocket(m_socket, FIONBIO, &nonBlocking);
    }
    ~LinkPeers()
    {
        if (m_socket != INVALID_SOCKET)
            closesocket(m_socket);
    }
    LinkPeers(const LinkPeers&) = delete;
    LinkPeers& operator=(const LinkPeers&) = delete;

    bool IsOpen() const { return m_socket != INVALID_SOCKET; }

    // The answer line, or "" when none came within the time limit.
    std::string Ask(const std::string& request, DWORD timeoutMs = 15000)
    {
        if (!IsOpen())
            return "";
        const std::string line = request + "\n";
        size_t sent = 0;
        while (sent < line.size()) {
            const int n = send(m_socket, line.data() + sent, static_cast<int>(line.size() - sent), 0);
            if (n <= 0 && WSAGetLastError() != WSAEWOULDBLOCK)
                return "";
            if (n > 0)
                sent += static_cast<size_t>(n);
        }
        std::string answer;
        PumpUntil([&] { return TakeLine(answer); }, timeoutMs);
        return answer;
    }

    // --- the fake guider ---
    // Starts a guider with `replies` (JSON object of request byte -> [[reply, delay ms], ...]);
    // its loopback address, or "".
    std::string StartGuider(const std::string& replies = "{}", bool hung = false)
    {
        const std::string answer = Ask("{\"guider\": {\"replies\": " + replies + ", \"hung\": " +
                                       (hung ? "true" : "false") + "}}");
        return answer.rfind("address ", 0) == 0 ? answer.substr(8) : "";
    }
    // The bytes the guider received so far, as hex.
    std::string GuiderReceived(const std::string& guider)
    {
        const std::string answer = Ask("{\"received\": \"" + guider + "\"}");
        const size_t end = answer.find(' ', 9);
        return answer.rfind("received ", 0) == 0 ? answer.substr(9, end - 9) : "?";
    }
    // Waits until the guider has received exactly `hex`.
    bool WaitGuiderReceived(const std::string& guider, const std::string& hex, DWORD timeoutMs = 30000)
    {
        const ULONGLONG deadline = GetTickCount64() + timeoutMs;
        for (;;) {
            if (GuiderReceived(guider) == hex)
                return true;
            if (GetTickCount64() >= deadline)
                return false;
            PumpUntil([] { return false; }, 20);
        }
    }
    void DropGuiderConnections(const std::string& guider) { Ask("{\"drop\": \"" + guider + "\"}"); }
    void StopGuider(const std::string& guider) { Ask("{\"stop\": \"" + guider + "\"}"); }

    // --- API clients ---
    int ConnectClient(const std::string& host, UINT port)
    {
        const std::string answer =
            Ask("{\"connect\": " + std::to_string(port) + ", \"host\": \"" + host + "\"}");
        return answer.rfind("client ", 0) == 0 ? std::atoi(answer.c_str() + 7) : -1;
    }
    void Send(int client, const std::string& bytes) { Ask("{\"send\": " + std::to_string(client) + ", \"data\": \"" + Hex(bytes) + "\"}"); }
    // What the client read: up to `count` bytes within `ms`; `closed` tells whether the server closed.
    std::string Read(int client, int count, int ms, bool* closed = nullptr)
    {
        const std::string answer = Ask("{\"read\": " + std::to_string(client) + ", \"count\": " +
                                       std::to_string(count) + ", \"ms\": " + std::to_string(ms) + "}");
        if (answer.rfind("read ", 0) != 0)
            return "?" + answer;
        const size_t space = answer.find(' ', 5);
        if (closed)
            *closed = answer.compare(space + 1, std::string::npos, "closed") == 0;
        return Unhex(answer.substr(5, space - 5));
    }
    // Sends a request and reads a three-letter reply.
    std::string Request(int client, const std::string& bytes, int count = 3)
    {
        Send(client, bytes);
        return Read(client, count, 5000);
    }
    void CloseClient(int client) { Ask("{\"close\": " + std::to_string(client) + "}"); }

    static std::string Hex(const std::string& bytes)
    {
        static const char digits[] = "0123456789abcdef";
        std::string hex;
        for (unsigned char byte : bytes) {
            hex += digits[byte >> 4];
            hex += digits[byte & 15];
        }
        return hex;
    }
    static std::string Unhex(const std::string& hex)
    {
        std::string bytes;
        for (size_t i = 0; i + 1 < hex.size(); i += 2)
            bytes += static_cast<char>(std::stoi(hex.substr(i, 2), nullptr, 16));
        return bytes;
    }

private:
    bool TakeLine(std::string& line)
    {
        char buffer[4096];
        const int n = recv(m_socket, buffer, sizeof(buffer), 0);
        if (n > 0)
            m_pending.append(buffer, static_cast<size_t>(n));
        const size_t end = m_pending.find('\n');
        if (end == std::string::npos)
            return n == 0;  // the peer script went away: nothing more will come
        line = m_pending.substr(0, end);
        m_pending.erase(0, end + 1);
        return true;
    }

    SOCKET m_socket = INVALID_SOCKET;
    std::string m_pending;
};

// A loopback address of this test run's own (127.x.y.z), so parallel runs never share a port.
inline std::string OwnLoopbackAddress()
{
    std::random_device seed;
    std::mt19937 random(seed());
    std::uniform_int_distribution<int> part(1, 250);
    return "127." + std::to_string(part(random)) + "." + std::to_string(part(random)) + "." +
           std::to_string(part(random));
}
