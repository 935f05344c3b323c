#pragma once
// A controller link whose connections follow a script: whether each connect succeeds, how many bytes
// each send takes, and the pieces the controller answers with. It records what the updater sent.
#include "ControllerConnection.h"

#include <windows.h>

#include <algorithm>
#include <cstring>
#include <deque>
#include <string>
#include <vector>

struct ConnectionScript {
    bool accepts = true;
    // Each receive returns (at most) the next piece; after the last one the controller closes.
    std::vector<std::string> replyPieces;
    // The most bytes one send takes; 0 takes all.
    int sendLimit = 0;
    bool sendFails = false;
    // Every receive fails, as one that timed out does.
    bool receiveFails = false;
    // When set, receives wait for this event first: the controller is busy writing its flash.
    HANDLE holdReceive = nullptr;
};

struct ConnectionRecord {
    std::string address;
    unsigned short port = 0;
    std::string sent;
    int sendCalls = 0;
    int receiveCalls = 0;
    bool closed = false;
};

class ScriptedLink : public ControllerLink {
public:
    explicit ScriptedLink(std::vector<ConnectionScript> script) : m_script(std::move(script)) {}

    std::unique_ptr<ControllerConnection> NewConnection() override
    {
        ConnectionScript script;
        if (m_records.size() < m_script.size())
            script = m_script[m_records.size()];
        else
            script.accepts = false;
        m_records.emplace_back();
        return std::make_unique<Connection>(script, m_records.back());
    }

    const std::deque<ConnectionRecord>& Records() const { return m_records; }

private:
    class Connection : public ControllerConnection {
    public:
        Connection(ConnectionScript script, ConnectionRecord& record) : m_script(std::move(script)), m_record(record) {}

        bool Connect(const char* address, unsigned short port) override
        {
            m_record.address = address;
            m_record.port = port;
            return m_script.accepts;
        }
        int Send(const char* data, int length) override
        {
            ++m_record.sendCalls;
            if (m_script.sendFails)
                return -1;
            const int taken = m_script.sendLimit > 0 ? std::min(length, m_script.sendLimit) : length;
            m_record.sent.append(data, static_cast<size_t>(taken));
            return taken;
        }
        int Receive(char* buffer, int length) override
        {
            ++m_record.receiveCalls;
            if (m_script.holdReceive)
                WaitForSingleObject(m_script.holdReceive, 10000);
            if (m_script.receiveFails)
                return -1;
            if (m_next >= m_script.replyPieces.size())
                return 0;
            std::string& piece = m_script.replyPieces[m_next];
            const int given = std::min(length, static_cast<int>(piece.size()));
            std::memcpy(buffer, piece.data(), static_cast<size_t>(given));
            piece.erase(0, static_cast<size_t>(given));
            if (piece.empty())
                ++m_next;
            return given;
        }
        void Close() override { m_record.closed = true; }

    private:
        ConnectionScript m_script;
        ConnectionRecord& m_record;
        size_t m_next = 0;
    };

    std::vector<ConnectionScript> m_script;
    std::deque<ConnectionRecord> m_records;
};
