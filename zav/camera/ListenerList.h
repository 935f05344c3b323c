#pragma once
// The registered receivers of one sending side, kept in registration order. The list changes on the
// user-interface thread while the camera threads send, so every access takes the lock; a sender walks
// a snapshot and never holds the lock while a receiver runs (receivers send messages to the
// user-interface thread).
#include <algorithm>
#include <mutex>
#include <vector>

template <typename Receiver>
class ListenerList {
public:
    // Null and duplicates are ignored.
    void Add(Receiver* receiver)
    {
        std::lock_guard guard(m_lock);
        if (receiver && std::find(m_receivers.begin(), m_receivers.end(), receiver) == m_receivers.end())
            m_receivers.push_back(receiver);
    }
    // Removes the first occurrence; nothing happens for a receiver that is not registered.
    void Remove(Receiver* receiver)
    {
        std::lock_guard guard(m_lock);
        auto it = std::find(m_receivers.begin(), m_receivers.end(), receiver);
        if (it != m_receivers.end())
            m_receivers.erase(it);
    }
    std::vector<Receiver*> Snapshot()
    {
        std::lock_guard guard(m_lock);
        return m_receivers;
    }
    // A sender asks again before each call, so that a receiver removed meanwhile is not called.
    bool Contains(Receiver* receiver)
    {
        std::lock_guard guard(m_lock);
        return std::find(m_receivers.begin(), m_receivers.end(), receiver) != m_receivers.end();
    }

private:
    std::vector<Receiver*> m_receivers;
    std::mutex m_lock;
};
