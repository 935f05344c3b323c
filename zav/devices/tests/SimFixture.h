#pragma once
// In-process simulated drivers for the wrapper tests: one reference held for the test, a journal in
// memory, and a clock the test moves by hand so that slews, moves and exposures take no real time.
#include "SimDispatch.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

template <typename Device>
class SimRef {
public:
    explicit SimRef(Device* device) : m_device(device) {}
    ~SimRef() { m_device->Release(); }
    SimRef(const SimRef&) = delete;
    SimRef& operator=(const SimRef&) = delete;
    Device* operator->() const { return m_device; }
    Device* get() const { return m_device; }

private:
    Device* m_device;
};

struct ManualClock {
    ULONGLONG now = 100000;
    std::function<ULONGLONG()> Function()
    {
        return [this] { return now; };
    }
};

inline SimKnobs KnobsOf(std::initializer_list<std::pair<const char*, const char*>> values)
{
    SimKnobs knobs;
    for (const auto& [key, value] : values)
        knobs.Set(key, value);
    return knobs;
}

// The system's own message for an HRESULT without its line end; empty when there is none. Wine's
// texts differ from Windows' (and Wine has none for most COM codes), so tests compute it.
inline std::string SystemText(HRESULT result)
{
    char* buffer = nullptr;
    const DWORD length = FormatMessageA(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM, nullptr,
                                        static_cast<DWORD>(result), MAKELANGID(LANG_NEUTRAL, SUBLANG_DEFAULT),
                                        reinterpret_cast<LPSTR>(&buffer), 0, nullptr);
    std::string text = buffer ? std::string(buffer, length) : std::string();
    if (buffer)
        LocalFree(buffer);
    while (!text.empty() && static_cast<unsigned char>(text.back()) <= 32)
        text.pop_back();
    return text;
}

constexpr const char* kNoText = " NEED ERROR MESSAGE HEX VALUE";

// What a wrapper appends for a failed HRESULT on this system.
inline std::string ExpectedErrorText(HRESULT result)
{
    const std::string text = SystemText(result);
    return text.empty() ? std::string(kNoText) : " " + text;
}

inline std::string LastLine(SimJournal& journal)
{
    const std::vector<std::string> lines = journal.Lines();
    return lines.empty() ? std::string() : lines.back();
}

