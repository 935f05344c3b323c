#pragma once
// Files for kestrom's tests: a private temporary folder, small file helpers and the test firmware.
#include "ChildProcess.h"
#include "ProgramMemory.h"

#include <windows.h>

#include <string>
#include <vector>

class TempFolder {
public:
    TempFolder();
    ~TempFolder();
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    const std::string& path() const { return m_path; }
    std::string file(const std::string& name) const { return m_path + "\\" + name; }

private:
    std::string m_path;
};

// Makes a folder the current one for the life of the object (the DLL writes "debug.txt" there).
class CurrentFolder {
public:
    explicit CurrentFolder(const std::string& path);
    ~CurrentFolder();

private:
    char m_previous[MAX_PATH] = {};
};

std::string readFile(const std::string& path);
void writeFile(const std::string& path, const std::string& content);
std::vector<std::string> linesOf(const std::string& text);

// The interpreter cases firmware (tests/firmware/cases.asm), loaded once.
const ProgramMemory& casesFirmware();
