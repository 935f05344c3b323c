#pragma once
// A text field that one thread writes while another reads it (the camera worker stores the last file's
// path while the user-interface thread answers an API request with it). Copies in and out under a lock.
#include <mutex>
#include <string>

class LockedString {
public:
    LockedString() = default;
    LockedString(const LockedString&) = delete;
    LockedString& operator=(const LockedString&) = delete;

    std::string Get() const
    {
        std::lock_guard guard(m_lock);
        return m_text;
    }
    void Set(const std::string& text)
    {
        std::lock_guard guard(m_lock);
        m_text = text;
    }
    bool Empty() const
    {
        std::lock_guard guard(m_lock);
        return m_text.empty();
    }

private:
    mutable std::mutex m_lock;
    std::string m_text;
};
