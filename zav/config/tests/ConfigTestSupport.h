#pragma once
// Shared by the configuration tests: a throw-away folder and a log that keeps its lines.
#include "CFile.h"
#include "CFileFind.h"
#include "CLogSink.h"
#include "CString.h"

#include <string>
#include <utility>
#include <vector>

class TempFolder {
public:
    TempFolder()
    {
        char base[MAX_PATH];
        GetTempPathA(MAX_PATH, base);
        static int counter = 0;
        m_path.Format("%szavcfg_%lu_%d\\", base, GetCurrentProcessId(), counter++);
        CreateDirectoryA(m_path, nullptr);
    }
    ~TempFolder() { RemoveTree(m_path); }
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    CString File(const char* name) const { return m_path + name; }
    const CString& Path() const { return m_path; }

private:
    static void RemoveTree(const CString& folder)
    {
        CFileFind finder;
        for (BOOL more = finder.FindFile(folder + "*"); more;) {
            more = finder.FindNextFile();
            if (finder.IsDots())
                continue;
            if (finder.IsDirectory())
                RemoveTree(finder.GetFilePath() + "\\");
            else
                DeleteFileA(finder.GetFilePath());
        }
        finder.Close();
        RemoveDirectoryA(folder);
    }

    CString m_path;
};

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
