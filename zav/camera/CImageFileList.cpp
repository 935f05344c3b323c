/*
 * Keeps a folder's image files in time order and steps through them relative to a current name.
 * GetImage is the way in: Scan passes the directory entries it accepts to Insert, PickName chooses
 * a name from the list, and GetImage stores the choice as the new current name. PickName is const
 * and only reports whether the mode was known, so the position moves in one place.
 */
#include "CImageFileList.h"

#include "CFileFind.h"

#include <algorithm>
#include <cctype>

namespace {

std::string Lowered(std::string text)
{
    // std::tolower is undefined for negative values, hence the unsigned char for names with bytes
    // above 127.
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text;
}

uint64_t TimeOf(const FILETIME& time)
{
    return (static_cast<uint64_t>(time.dwHighDateTime) << 32) | time.dwLowDateTime;
}

// An extension counts only after the first character: a file named ".jpg" is no image.
size_t FindAfterFirst(const std::string& lowerName, const char* extension)
{
    size_t at = lowerName.find(extension);
    return at != std::string::npos && at > 0 ? at : std::string::npos;
}

bool FileExists(const std::string& path)
{
    return GetFileAttributesA(path.c_str()) != INVALID_FILE_ATTRIBUTES;
}

} // namespace

void CImageFileList::Scan(const std::string& folder)
{
    // The current name belongs to the old folder's list, so both are dropped together.
    if (folder != m_Folder) {
        m_Files.clear();
        m_CurrentName.clear();
    }
    m_Folder = folder;

    CFileFind finder;
    // FindNextFile loads an entry and returns whether another follows, so the body must still
    // handle the entry for which it returned FALSE.
    for (BOOL more = finder.FindFile((folder + "\\*.*").c_str()); more;) {
        more = finder.FindNextFile();
        if (finder.IsDirectory())
            continue;
        std::string name = finder.GetFileName().GetString();
        std::string lower = Lowered(name);
        uint64_t lastWrite = TimeOf(finder.GetLastWriteTime());
        size_t raw = FindAfterFirst(lower, ".cr2");
        if (raw != std::string::npos) {
            // A raw file whose JPEG twin is there is shown through the JPEG.
            std::string twin = lower;
            // With "img_1.cr2", raw is 5 and the twin becomes "img_1.jpg".
            twin.replace(raw, 4, ".jpg");
            if (!FileExists(folder + "\\" + twin))
                Insert(name, lastWrite);
        } else if (FindAfterFirst(lower, ".jpg") != std::string::npos ||
                   FindAfterFirst(lower, ".fit") != std::string::npos) {
            Insert(name, lastWrite);
        }
    }
}

void CImageFileList::Insert(const std::string& name, uint64_t lastWrite)
{
    // The list is sorted, so the walk from the newest end can stop at the first older file.
    // Inserting time 20 into 10, 20, 30 passes 30 and the equal 20 and lands right after 10.
    for (auto it = m_Files.end(); it != m_Files.begin();) {
        --it;
        if (it->m_Name == name && it->m_LastWrite == lastWrite)
            return;
        if (it->m_LastWrite < lastWrite) {
            m_Files.insert(std::next(it), CFileName{name, lastWrite});
            return;
        }
    }
    m_Files.push_front(CFileName{name, lastWrite});
}

std::string CImageFileList::GetImage(const std::string& folder, int mode)
{
    Scan(folder);
    bool known = true;
    std::string name = PickName(mode, known);
    if (known)
        m_CurrentName = name;
    return name;
}

std::string CImageFileList::PickName(int mode, bool& known) const
{
    if (m_Files.empty())
        return std::string();
    if (m_CurrentName.empty())
        return mode == First || mode == Previous ? m_Files.front().m_Name : m_Files.back().m_Name;
    if (mode == First || m_Files.size() == 1)
        return m_Files.front().m_Name;
    if (mode == Last)
        return m_Files.back().m_Name;
    if (mode != Previous && mode != Next) {
        known = false;
        return std::string();
    }

    auto found = m_Files.end();
    // A file rewritten under the same name is listed twice; searching backwards finds its newest
    // entry.
    for (auto it = m_Files.end(); it != m_Files.begin();) {
        --it;
        if (it->m_Name == m_CurrentName) {
            found = it;
            break;
        }
    }
    if (found == m_Files.end())
        return mode == Previous ? m_Files.front().m_Name : m_Files.back().m_Name;
    if (mode == Previous)
        return found == m_Files.begin() ? m_CurrentName : std::prev(found)->m_Name;
    auto newer = std::next(found);
    return newer == m_Files.end() ? m_CurrentName : newer->m_Name;
}
