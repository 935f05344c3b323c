/*
 * Gives the tests throwaway folders, whole-file reads and writes, and a firmware image shared by
 * its callers. TempFolder creates a folder and deletes its tree on destruction; CurrentFolder
 * switches the process to a folder and back again, so it must end before the folder it points to.
 */
#include "TestFiles.h"

#include "FirmwareImage.h"

#include <cstdio>
#include <fstream>
#include <sstream>

static void removeTree(const std::string& path)
{
    WIN32_FIND_DATAA entry;
    HANDLE find = FindFirstFileA((path + "\\*").c_str(), &entry);
    if (find != INVALID_HANDLE_VALUE) {
        do {
            const std::string name = entry.cFileName;
            // Following these entries would recurse into the same folder or climb into its parent.
            if (name == "." || name == "..")
                continue;
            const std::string full = path + "\\" + name;
            if (entry.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)
                removeTree(full);
            else
                DeleteFileA(full.c_str());
        } while (FindNextFileA(find, &entry));
        // The search must be closed and the folder emptied before RemoveDirectoryA can succeed.
        FindClose(find);
    }
    RemoveDirectoryA(path.c_str());
}

TempFolder::TempFolder()
{
    char base[MAX_PATH];
    GetTempPathA(MAX_PATH, base);
    static int counter = 0;
    char name[MAX_PATH];
    // The process id separates test programs running side by side, and the counter separates
    // folders within one. The temp path already ends in a backslash.
    std::snprintf(name, sizeof name, "%skestrom_%lu_%d", base, GetCurrentProcessId(), ++counter);
    m_path = name;
    CreateDirectoryA(m_path.c_str(), nullptr);
}

TempFolder::~TempFolder()
{
    removeTree(m_path);
}

CurrentFolder::CurrentFolder(const std::string& path)
{
    GetCurrentDirectoryA(MAX_PATH, m_previous);
    SetCurrentDirectoryA(path.c_str());
}

CurrentFolder::~CurrentFolder()
{
    SetCurrentDirectoryA(m_previous);
}

std::string readFile(const std::string& path)
{
    // Binary mode keeps "\r\n" as written; a file that cannot be opened gives an empty string.
    std::ifstream in(path, std::ios::binary);
    std::ostringstream content;
    content << in.rdbuf();
    return content.str();
}

void writeFile(const std::string& path, const std::string& content)
{
    std::ofstream out(path, std::ios::binary);
    out << content;
}

std::vector<std::string> linesOf(const std::string& text)
{
    std::vector<std::string> lines;
    std::istringstream in(text);
    std::string line;
    while (std::getline(in, line)) {
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        lines.push_back(line);
    }
    return lines;
}

const ProgramMemory& casesFirmware()
{
    static ProgramMemory program;
    // A static initializer runs once, so later calls skip the load.
    static const int loaded = loadFirmware(program, ChildProcess::BesideMe("kestrom_cases.fw").c_str());
    (void)loaded;
    return program;
}
