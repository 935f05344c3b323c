#pragma once
// Shared by the configuration tests: a throw-away folder and a log that keeps its lines.
#include "CFile.h"
#include "CFileFind.h"
#include "CLogSink.h"
#include "CString.h"
#include "TempFolder.h"

#include <string>
#include <utility>
#include <vector>

class FakeLog : public CLogSink {
public:
    void Write(CString message, int level) override { lines.emplace_back(message.Str(), level); }
    // The level-1 messages, the ones the user sees marked as errors.
    std::vector<std::string> Errors() const
    {
        std::vector<std::string> errors;
        for (const auto& [text, level] : lines) {
            if (level == 1)
                errors.push_back(text);
        }
        return errors;
    }

    std::vector<std::pair<std::string, int>> lines;
};

inline std::string FileBytes(const char* path)
{
    std::vector<char> bytes;
    if (!CFile::ReadAll(path, bytes))
        return "<missing>";
    return std::string(bytes.begin(), bytes.end());
}

inline bool WriteBytes(const char* path, const std::string& bytes)
{
    CFile file;
    return file.Open(path, CFile::modeCreate | CFile::modeWrite) &&
           file.Write(bytes.data(), static_cast<UINT>(bytes.size()));
}
