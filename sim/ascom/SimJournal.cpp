/*
 * Keeps journal lines either in memory or in a file, depending on whether the path given at
 * construction is empty. Write, Lines and Clear share one mutex, so calls on the same object do
 * not interleave. Lines and Clear touch the memory list only, not the file.
 */
#include "SimJournal.h"

#include <windows.h>

SimJournal::SimJournal(std::string filePath) : m_filePath(std::move(filePath))
{
}

std::shared_ptr<SimJournal> SimJournal::FromEnvironment()
{
    char path[MAX_PATH] = "";
    const DWORD length = GetEnvironmentVariableA("ZAVSIM_JOURNAL", path, sizeof path);
    // For a value that does not fit, the call returns the size it needs, so a path too long for
    // the buffer is treated like an unset variable and the lines stay in memory.
    return std::make_shared<SimJournal>(length > 0 && length < sizeof path ? path : "");
}

void SimJournal::Write(const std::string& line)
{
    std::lock_guard<std::mutex> guard(m_lock);
    if (m_filePath.empty()) {
        m_lines.push_back(line);
        return;
    }
    // Opened per line and shared, so that several driver objects and a reading test can hold it.
    HANDLE file = CreateFileA(m_filePath.c_str(), FILE_APPEND_DATA, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                              OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return;
    // The newline is joined on first so that the whole line goes out in a single append.
    const std::string text = line + "\n";
    DWORD written = 0;
    WriteFile(file, text.data(), static_cast<DWORD>(text.size()), &written, nullptr);
    CloseHandle(file);
}

std::vector<std::string> SimJournal::Lines() const
{
    std::lock_guard<std::mutex> guard(m_lock);
    return m_lines;
}

void SimJournal::Clear()
{
    std::lock_guard<std::mutex> guard(m_lock);
    m_lines.clear();
}
