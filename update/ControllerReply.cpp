#include "ControllerReply.h"

#include <algorithm>

namespace {
// "終了" in Shift-JIS, written as bytes so that the source's own encoding cannot change them.
constexpr char kFinishedShiftJis[] = "\x8F\x49\x97\xB9";
constexpr char kFinishedEnglish[] = "nished";
}  // namespace

void ControllerReply::Append(const char* data, int length)
{
    const int kept = std::clamp(length, 0, Room());
    m_bytes.append(data, static_cast<size_t>(kept));
}

std::string_view ControllerReply::Text() const
{
    std::string_view bytes(m_bytes);
    return bytes.substr(0, bytes.find('\0'));
}

bool ControllerReply::ReportsFinished() const
{
    return Contains(kFinishedShiftJis) || Contains(kFinishedEnglish);
}
