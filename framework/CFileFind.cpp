/*
 * Lists matching files while staying one result ahead of the caller. FindFile stores the first
 * match in m_next, and FindNextFile moves it to m_current and fetches the one after, which is how
 * it can tell whether more follow. The name, size and attribute getters read m_current, so they
 * need a FindNextFile call first.
 */
#include "CFileFind.h"

#include <algorithm>
#include <cstring>

CFileFind::CFileFind(CFileFind&& other) noexcept
    : m_handle(other.m_handle), m_next(other.m_next), m_current(other.m_current), m_hasNext(other.m_hasNext),
      m_root(std::move(other.m_root))
{
    other.m_handle = INVALID_HANDLE_VALUE;
    // Makes FindNextFile on the emptied object stop before it uses the invalid handle.
    other.m_hasNext = false;
}

CFileFind& CFileFind::operator=(CFileFind&& other) noexcept
{
    if (this != &other) {
        Close();
        m_handle = other.m_handle;
        m_next = other.m_next;
        m_current = other.m_current;
        m_hasNext = other.m_hasNext;
        m_root = std::move(other.m_root);
        other.m_handle = INVALID_HANDLE_VALUE;
        other.m_hasNext = false;
    }
    return *this;
}

BOOL CFileFind::FindFile(const char* pattern)
{
    Close();
    CString search = pattern ? pattern : "*.*";
    // The later of the two separators ends the folder part: "C:\photos\*.jpg" gives 9 and the root
    // "C:\photos\". With no separator both are -1, and Left(0) leaves the root empty.
    int separator = std::max(search.ReverseFind('\\'), search.ReverseFind('/'));
    m_root = search.Left(separator + 1);
    m_handle = FindFirstFileA(search, &m_next);
    m_hasNext = m_handle != INVALID_HANDLE_VALUE;
    return m_hasNext;
}

BOOL CFileFind::FindNextFile()
{
    if (!m_hasNext)
        return FALSE;
    // With two matches, the first call makes the first current and returns TRUE; the second makes
    // the last current and returns FALSE, so the caller must still handle that entry.
    m_current = m_next;
    m_hasNext = ::FindNextFileA(m_handle, &m_next) != FALSE;
    return m_hasNext;
}

void CFileFind::Close()
{
    if (m_handle != INVALID_HANDLE_VALUE) {
        FindClose(m_handle);
        m_handle = INVALID_HANDLE_VALUE;
    }
    m_hasNext = false;
}

CString CFileFind::GetFileTitle() const
{
    CString name = GetFileName();
    int dot = name.ReverseFind('.');
    // A leading dot is no extension: ".profile" stays whole, while "a.tar.gz" becomes "a.tar".
    return dot > 0 ? name.Left(dot) : name;
}

ULONGLONG CFileFind::GetLength() const
{
    // The cast comes before the shift because the high half is a 32-bit DWORD; high 1 and low 5
    // give 4294967301.
    return (static_cast<ULONGLONG>(m_current.nFileSizeHigh) << 32) | m_current.nFileSizeLow;
}

bool CFileFind::IsDots() const
{
    return IsDirectory() && (strcmp(m_current.cFileName, ".") == 0 || strcmp(m_current.cFileName, "..") == 0);
}
