#pragma once
// The image files of one folder, oldest first by last-write time, and the file shown now: the image
// browser's First / Previous / Next / Last buttons ask for a name relative to it. Every request rescans
// the folder, so new frames appear as they are stored; files that vanished stay listed (showing one
// then fails where it is loaded, as for any unreadable file).
#include <cstdint>
#include <list>
#include <string>

// One file of the list: its name as the file system reports it and its last-write time.
struct CFileName {
    std::string m_Name;
    uint64_t m_LastWrite = 0;
};

class CImageFileList {
public:
    enum Mode { First = 1, Previous = 2, Next = 3, Last = 4 };

    // Refreshes the list from `folder`; another folder (compared exactly) empties it first.
    void Scan(const std::string& folder);
    // Adds one file in time order; equal times put the later arrival before the earlier one, and a
    // file already listed with the same name and time is not added again.
    void Insert(const std::string& name, uint64_t lastWrite);
    // Rescans `folder` and returns the name that `mode` leads to from the current one, which it becomes;
    // empty when the list is empty or the mode is unknown (the current name then stays).
    std::string GetImage(const std::string& folder, int mode);

    const std::list<CFileName>& Files() const { return m_Files; }
    const std::string& CurrentName() const { return m_CurrentName; }

private:
    std::string PickName(int mode, bool& known) const;

    std::list<CFileName> m_Files;
    std::string m_Folder;
    std::string m_CurrentName;
};
