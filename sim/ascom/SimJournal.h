#pragma once
// The call journal of the simulated drivers: one line per Invoke, in the order the calls came.
// With a file path (the server takes $ZAVSIM_JOURNAL) each line is appended to that file at once, so
// that a test can read what ZAV did while ZAV still runs; without one the lines stay in memory for an
// in-process test.
#include <memory>
#include <mutex>
#include <string>
#include <vector>

class SimJournal {
public:
    explicit SimJournal(std::string filePath = "");

    static std::shared_ptr<SimJournal> FromEnvironment();

    void Write(const std::string& line);
    std::vector<std::string> Lines() const;
    void Clear();

private:
    std::string m_filePath;
    mutable std::mutex m_lock;
    std::vector<std::string> m_lines;
};
