#pragma once
// A fresh folder under the temporary folder for one test, removed again at its end.
#include <string>

#include "StubFiles.h"
#include "StubPaths.h"
#include "StubText.h"

class StubTestFolder {
public:
    explicit StubTestFolder(const std::string& name)
        : m_path(TempFolder(true) + name + " " + RandomNumberText(999999, 100000))
    {
        DeleteFolderTree(m_path, true);
        CreateDirectoryA(m_path.c_str(), nullptr);
    }
    ~StubTestFolder() { DeleteFolderTree(m_path, true); }
    StubTestFolder(const StubTestFolder&) = delete;
    StubTestFolder& operator=(const StubTestFolder&) = delete;

    const std::string& Path() const { return m_path; }
    std::string operator/(const std::string& name) const { return m_path + "\\" + name; }

private:
    std::string m_path;
};
