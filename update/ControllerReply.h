#pragma once
// The controller's answer on one connection as the updater judges it: at most MaxBytes bytes are kept,
// and the text that counts runs to the first zero byte (the controller's server may send one).
#include <string>
#include <string_view>

class ControllerReply {
public:
    static constexpr int MaxBytes = 2000;

    // Keeps as much of `data` as still fits.
    void Append(const char* data, int length);
    int Room() const { return MaxBytes - static_cast<int>(m_bytes.size()); }
    bool IsFull() const { return Room() == 0; }

    std::string_view Text() const;
    bool Contains(std::string_view text) const { return Text().find(text) != std::string_view::npos; }
    // The controller acknowledges a written firmware with "終了" in Shift-JIS or with a text
    // ending in "nished" ("finished").
    bool ReportsFinished() const;

private:
    std::string m_bytes;
};
