/*
 * Each request to the fake controller is one line of JSON, sent by Ask over a control connection
 * of its own; the answer is read as lines up to a closing one. Start keeps the address it is
 * given, and Fetch and Stop use it to say which controller they mean. Payload bytes travel as hex
 * in both directions, so zero bytes and quotes need no escaping.
 */
#include "FakeController.h"

#include <winsock2.h>
#include <ws2tcpip.h>

#include <cstdlib>

namespace {
const char* ControlAddress() { return std::getenv("ZAV_FAKE_CONTROLLER"); }

std::string Hex(const std::string& bytes)
{
    static const char digits[] = "0123456789abcdef";
    std::string hex;
    // Unsigned, so that a byte such as 0x8F gives the indices 8 and 15 and not a negative one.
    for (unsigned char byte : bytes) {
        hex += digits[byte >> 4];
        hex += digits[byte & 15];
    }
    return hex;
}

std::string Unhex(const std::string& hex)
{
    std::string bytes;
    // Takes two digits at a time; an odd last digit is ignored.
    for (size_t i = 0; i + 1 < hex.size(); i += 2)
        bytes += static_cast<char>(std::stoi(hex.substr(i, 2), nullptr, 16));
    return bytes;
}

// No answer becomes null and an empty list of pieces becomes [], so the two stay distinct. The
// single piece "ok" becomes ["6f6b"].
std::string AnswerJson(const FakeController::Answer& answer)
{
    if (!answer)
        return "null";
    std::string json = "[";
    for (const std::string& piece : *answer)
        json += (json.size() > 1 ? ",\"" : "\"") + Hex(piece) + "\"";
    return json + "]";
}

bool IsLastLine(const std::string& line)
{
    // rfind with position 0 matches only at the start of the line. Lines starting with
    // "connections " or "received " do not match, so reading goes on past them.
    return line.rfind("address ", 0) == 0 || line == "end" || line == "ok" || line.rfind("error", 0) == 0;
}
}  // namespace

bool FakeController::Available() { return ControlAddress() != nullptr; }

FakeController::~FakeController() { Stop(); }

bool FakeController::Serve(const Answer& page, const std::vector<Answer>& uploads, bool keepOpen)
{
    std::string uploadsJson = "[";
    for (const Answer& upload : uploads)
        uploadsJson += (uploadsJson.size() > 1 ? "," : "") + AnswerJson(upload);
    uploadsJson += "]";
    return Start("{\"page\": " + AnswerJson(page) + ", \"uploads\": " + uploadsJson +
                 ", \"keep_open\": " + (keepOpen ? "true" : "false") + "}");
}

bool FakeController::ServeStallingUploads(const Answer& page, int bytesRead)
{
    return Start("{\"page\": " + AnswerJson(page) + ", \"stall_uploads_after\": " + std::to_string(bytesRead) + "}");
}

bool FakeController::Start(const std::string& script)
{
    const auto lines = Ask("{\"serve\": " + script + "}");
    // The list is empty when there is no control address or the connection failed; an error line
    // fails the second test.
    if (lines.empty() || lines.back().rfind("address ", 0) != 0)
        return false;
    m_address = lines.back().substr(8);
    m_serving = true;
    return true;
}

FakeController::Report FakeController::Fetch() const
{
    Report report;
    for (const std::string& line : Ask("{\"report\": \"" + m_address + "\"}")) {
        // 12 and, below, 9 are the lengths of the prefixes, so only the value after each is
        // converted.
        if (line.rfind("connections ", 0) == 0)
            report.connections = std::atoi(line.c_str() + 12);
        else if (line.rfind("received ", 0) == 0)
            report.received.push_back(Unhex(line.substr(9)));
    }
    return report;
}

void FakeController::Stop()
{
    if (m_serving)
        Ask("{\"stop\": \"" + m_address + "\"}");
    // A second Stop, as from the destructor, then sends nothing. m_address is kept, so a test can
    // still connect to where the controller was.
    m_serving = false;
}

std::vector<std::string> FakeController::Ask(const std::string& request)
{
    std::vector<std::string> lines;
    const char* control = ControlAddress();
    if (!control)
        return lines;
    const std::string hostPort = control;
    const size_t colon = hostPort.find(':');
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<u_short>(std::atoi(hostPort.c_str() + colon + 1)));
    inet_pton(AF_INET, hostPort.substr(0, colon).c_str(), &address.sin_addr);

    WSADATA data;
    // WinSock counts starts and cleanups, so this pair does not close the library for a link that
    // is open in the same process.
    WSAStartup(MAKEWORD(2, 2), &data);
    SOCKET control_socket = socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
    if (connect(control_socket, reinterpret_cast<sockaddr*>(&address), sizeof(address)) == 0) {
        const std::string line = request + "\n";
        send(control_socket, line.data(), static_cast<int>(line.size()), 0);
        std::string pending;
        char buffer[65536];
        bool done = false;
        while (!done) {
            const int received = recv(control_socket, buffer, sizeof(buffer), 0);
            // A broken connection ends the reading; the lines completed so far are still returned.
            if (received <= 0)
                break;
            pending.append(buffer, static_cast<size_t>(received));
            size_t end;
            // A receive may end inside a line: "connections 2\nrec" yields one line, and "rec"
            // waits in pending for the rest.
            while (!done && (end = pending.find('\n')) != std::string::npos) {
                lines.push_back(pending.substr(0, end));
                pending.erase(0, end + 1);
                done = IsLastLine(lines.back());
            }
        }
    }
    closesocket(control_socket);
    WSACleanup();
    return lines;
}
