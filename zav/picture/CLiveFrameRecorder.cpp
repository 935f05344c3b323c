/*
 * Numbers and saves live-view frames while recording and tells the caller whether to draw, skip or
 * clear. Start sets the folder, limit and counters, then OnFrame runs once per frame until Stop.
 * The count rises before the save because SaveFrame takes the file name from it.
 */
#include "CLiveFrameRecorder.h"

#include <windows.h>

#include <cstdio>
#include <memory>

namespace {

struct HandleCloser {
    void operator()(HANDLE handle) const { CloseHandle(handle); }
};
using FileHandle = std::unique_ptr<void, HandleCloser>;

}  // namespace

void CLiveFrameRecorder::Start(const std::string& folder, int limit, int skip)
{
    m_Folder = folder;
    if (!m_Folder.empty() && m_Folder.back() != '\\')
        m_Folder += '\\';
    m_Limit = limit;
    m_Written = 0;
    m_Skip = skip;
    m_Recording = true;
}

void CLiveFrameRecorder::Stop()
{
    m_Recording = false;
    m_Written = 0;
}

std::string CLiveFrameRecorder::FrameName(int number)
{
    char name[32];
    snprintf(name, sizeof name, "LV_%06d.jpg", number);
    return name;
}

CLiveFrameRecorder::Outcome CLiveFrameRecorder::OnFrame(const void* jpeg, size_t length)
{
    if (m_Recording && m_Written < m_Limit) {
        ++m_Written;
        SaveFrame(jpeg, length);
    }
    if (m_Recording) {
        if (m_Written == m_Limit)
            return kClear;
        // From 22 the first frame is drawn and the counter restarts at 0, so frames 1, 24 and 47
        // are drawn. The test is for equality, so the start value must not exceed 22.
        if (m_Skip != kDrawEvery) {
            ++m_Skip;
            return kSkip;
        }
    }
    m_Skip = 0;
    return kDraw;
}

void CLiveFrameRecorder::SaveFrame(const void* jpeg, size_t length) const
{
    const std::string path = m_Folder + FrameName(m_Written);
    HANDLE handle = CreateFileA(path.c_str(), GENERIC_WRITE, FILE_SHARE_READ, nullptr, CREATE_NEW,
                                FILE_ATTRIBUTE_NORMAL, nullptr);
    if (handle == INVALID_HANDLE_VALUE)
        return;
    FileHandle file(handle);
    DWORD written = 0;
    WriteFile(file.get(), jpeg, static_cast<DWORD>(length), &written, nullptr);
}
