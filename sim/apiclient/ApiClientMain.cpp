// zavapiclient.exe PORT REQUEST REPLYFILE: plays a client of ZAV's local API for the whole-program
// tests. It connects to 127.0.0.1:PORT, sends the bytes of REQUEST, waits up to 10 s for the answer
// and appends it to REPLYFILE followed by CR LF (an empty line when nothing came). Exit code 0 when an
// answer came, 1 otherwise.
#include <winsock2.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

std::string Ask(unsigned short port, const char* request)
{
    SOCKET client = socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
    if (client == INVALID_SOCKET)
        return std::string();
    const DWORD limitMs = 10000;
    setsockopt(client, SOL_SOCKET, SO_RCVTIMEO, reinterpret_cast<const char*>(&limitMs), sizeof limitMs);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(port);
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    std::string reply;
    if (connect(client, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0 &&
        send(client, request, static_cast<int>(std::strlen(request)), 0) > 0) {
        char buffer[128];
        const int received = recv(client, buffer, sizeof buffer, 0);
        if (received > 0)
            reply.assign(buffer, static_cast<size_t>(received));
    }
    closesocket(client);
    return reply;
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc != 4)
        return 2;
    WSADATA data;
    if (WSAStartup(MAKEWORD(2, 2), &data) != 0)
        return 2;
    const std::string reply = Ask(static_cast<unsigned short>(std::atoi(argv[1])), argv[2]);
    WSACleanup();
    if (FILE* file = std::fopen(argv[3], "ab")) {
        std::fprintf(file, "%s\r\n", reply.c_str());
        std::fclose(file);
    }
    return reply.empty() ? 1 : 0;
}
