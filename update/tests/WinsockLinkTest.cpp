// The update exchange over real loopback sockets, against a small controller on a port of its own.
#include "FirmwareUpdate.h"
#include "WinsockLink.h"

#include <gtest/gtest.h>
#include <winsock2.h>

#include <algorithm>
#include <string>
#include <thread>
#include <vector>

namespace {
// A TCP server on the loopback address. The constructor listens, Serve or ServeStalling starts the
// one thread that accepts connections in turn, and Received joins it. The thread fills m_received
// and m_held without a lock, so they may be read only after the join. Winsock must be started
// before construction.
class LoopbackController {
public:
    LoopbackController()
    {
        m_listener = socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        // The port is still zero here, which makes the system pick a free one; getsockname then
        // tells which.
        bind(m_listener, reinterpret_cast<sockaddr*>(&address), sizeof(address));
        int length = sizeof(address);
        getsockname(m_listener, reinterpret_cast<sockaddr*>(&address), &length);
        m_port = ntohs(address.sin_port);
        listen(m_listener, 4);
    }
    ~LoopbackController()
    {
        // Closing the listener first makes a waiting accept fail, which lets the thread end;
        // joining first could wait for ever. The held peers come last because the thread may add
        // to them until it ends.
        if (m_listener != INVALID_SOCKET)
            closesocket(m_listener);
        if (m_thread.joinable())
            m_thread.join();
        for (SOCKET peer : m_held)
            closesocket(peer);
    }

    unsigned short Port() const { return m_port; }
    void StopListening()
    {
        // m_port keeps its value, so a test can aim at a port nobody serves. The invalid value
        // stops a second close in the destructor.
        closesocket(m_listener);
        m_listener = INVALID_SOCKET;
    }

    // Serves one connection per expected request: reads all of it, then answers with the pieces. With
    // `keepOpen` each connection stays open after its answer until the controller goes away.
    void Serve(std::vector<size_t> requestSizes, std::vector<std::vector<std::string>> answers, bool keepOpen = false)
    {
        // The lists are captured by copy because the thread outlives this call. There must be an
        // answers entry for every request size, empty where nothing is to be sent.
        m_thread = std::thread([this, requestSizes, answers, keepOpen] {
            for (size_t i = 0; i < requestSizes.size(); ++i) {
                SOCKET peer = accept(m_listener, nullptr, nullptr);
                if (peer == INVALID_SOCKET)
                    return;
                // The request is read to its end before closesocket: closing with unread data can
                // reset the connection and lose the answer.
                m_received.push_back(ReadExactly(peer, requestSizes[i]));
                for (const std::string& piece : answers[i])
                    send(peer, piece.data(), static_cast<int>(piece.size()), 0);
                if (keepOpen)
                    m_held.push_back(peer);
                else
                    closesocket(peer);
            }
        });
    }

    // Answers the page request, then takes the first `readBytes` of each of `uploads` connections and
    // reads no more, with a small receive buffer, so that the sender soon finds no room.
    void ServeStalling(std::string page, size_t readBytes, int uploads)
    {
        const int small = 4096;
        // Accepted sockets inherit the buffer size from the listener, so it is set before the
        // first accept.
        setsockopt(m_listener, SOL_SOCKET, SO_RCVBUF, reinterpret_cast<const char*>(&small), sizeof(small));
        m_thread = std::thread([this, page, readBytes, uploads] {
            // One page connection plus the uploads: with uploads = 2 the loop accepts three.
            for (int i = 0; i <= uploads; ++i) {
                SOCKET peer = accept(m_listener, nullptr, nullptr);
                if (peer == INVALID_SOCKET)
                    return;
                m_received.push_back(ReadExactly(peer, i == 0 ? 25 : readBytes));
                if (i == 0) {
                    send(peer, page.data(), static_cast<int>(page.size()), 0);
                    closesocket(peer);
                } else {
                    m_held.push_back(peer);
                }
            }
        });
    }

    const std::vector<std::string>& Received()
    {
        // Waits until the thread has finished. Call it once, after serving has started: join
        // throws on a thread that is not joinable.
        m_thread.join();
        return m_received;
    }

private:
    static std::string ReadExactly(SOCKET peer, size_t size)
    {
        std::string bytes;
        char buffer[65536];
        while (bytes.size() < size) {
            // recv may return any part of what was sent, hence the loop. The limit keeps it from
            // taking bytes beyond size; after a close or error the caller gets what came so far.
            const int received = recv(peer, buffer, static_cast<int>(std::min(sizeof(buffer), size - bytes.size())), 0);
            if (received <= 0)
                break;
            bytes.append(buffer, static_cast<size_t>(received));
        }
        return bytes;
    }

    SOCKET m_listener = INVALID_SOCKET;
    unsigned short m_port = 0;
    std::thread m_thread;
    std::vector<std::string> m_received;
    std::vector<SOCKET> m_held;
};

std::string LargeRequest()
{
    std::string request = "POST /send.html HTTP/1.1\r\n\r\n";
    // 31 is odd, so each run of 256 bytes holds every value once, and i / 256 shifts each run by
    // one: i = 0 gives 0, i = 256 gives 7937 % 256 = 1. A lost or repeated run therefore shows.
    for (int i = 0; i < 3 * 1024 * 1024; ++i)
        request += static_cast<char>((i * 31 + i / 256) % 256);
    return request;
}
}  // namespace

TEST(WinsockLink, CarriesTheWholeExchangeByteForByte)
{
    WinsockLink link;
    LoopbackController controller;
    const std::string request = LargeRequest();
    controller.Serve({25, request.size()}, {{"<html>ORBILUMEN v1.10</html>"}, {"Update finished"}});

    FirmwareUpdate update(link, ModelCheck::Orbilumen(), request);
    update.UsePort(controller.Port());
    EXPECT_EQ(update.Run("127.0.0.1"), UpdateResult::Finished);

    const std::vector<std::string>& received = controller.Received();
    ASSERT_EQ(received.size(), 2u);
    EXPECT_EQ(received[0], std::string(FirmwareUpdate::kPageRequest));
    EXPECT_TRUE(received[1] == request) << "upload of " << received[1].size() << " bytes differs";
}

TEST(WinsockLink, NobodyListeningIsAConnectionFailure)
{
    WinsockLink link;
    LoopbackController controller;
    controller.StopListening();

    FirmwareUpdate update(link, ModelCheck::Orbilumen(), "POST /send.html HTTP/1.1\r\n\r\n");
    update.UsePort(controller.Port());
    EXPECT_EQ(update.Run("127.0.0.1"), UpdateResult::CannotConnect);
    // 256 does not fit in an octet: an unusable address must give the same result as a refused
    // connection.
    EXPECT_EQ(update.Run("127.0.0.256"), UpdateResult::CannotConnect);
}

TEST(WinsockLink, AControllerThatAnswersWithoutAcknowledgingAndStaysConnectedIsGivenUp)
{
    // A keep-alive server that never closes: the first upload is answered without the acknowledgement,
    // the second not at all, which only the receive time-out ends.
    WinsockLink link(300);
    LoopbackController controller;
    const std::string request = "POST /send.html HTTP/1.1\r\n\r\nfirmware";
    controller.Serve({25, request.size(), request.size()},
                     {{"<html>ORBILUMEN v1.10</html>"}, {"HTTP/1.1 200 OK\r\n"}, {}}, true);

    FirmwareUpdate update(link, ModelCheck::Orbilumen(), request);
    update.UsePort(controller.Port());
    EXPECT_EQ(update.Run("127.0.0.1"), UpdateResult::UploadFailed);
    // One page request and two uploads: the same request was tried a second time.
    EXPECT_EQ(controller.Received().size(), 3u);
}

TEST(WinsockLink, AControllerThatStopsReadingTheUploadIsGivenUpAfterTheTimeOut)
{
    // The send can only end by its time-out: each upload then counts as unacknowledged.
    WinsockLink link(300);
    LoopbackController controller;
    const std::string request = LargeRequest();
    controller.ServeStalling("<html>ORBILUMEN v1.10</html>", 1000, 2);

    FirmwareUpdate update(link, ModelCheck::Orbilumen(), request);
    update.UsePort(controller.Port());
    EXPECT_EQ(update.Run("127.0.0.1"), UpdateResult::UploadFailed);
    const std::vector<std::string>& received = controller.Received();
    ASSERT_EQ(received.size(), 3u);
    // Both attempts begin at the first byte of the request, not where the stalled one stopped.
    EXPECT_EQ(received[1], request.substr(0, 1000));
    EXPECT_EQ(received[2], request.substr(0, 1000));
}
