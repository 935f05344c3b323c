/*
 * Wraps a Win32 file handle, with INVALID_HANDLE_VALUE as the one mark of a closed file. Open
 * closes what was open before, and the reading, writing and seeking methods test the mark first,
 * so on a closed file they return their failure value. The static helpers build on a local CFile
 * whose destructor closes the handle on each return path.
 */
#include "CFile.h"

CFile::CFile(CFile&& other) noexcept : m_handle(other.m_handle), m_path(std::move(other.m_path))
{
    // Both objects would otherwise close the same handle.
    other.m_handle = INVALID_HANDLE_VALUE;
}

CFile& CFile::operator=(CFile&& other) noexcept
{
    if (this != &other) {
        Close();
        m_handle = other.m_handle;
        m_path = std::move(other.m_path);
        other.m_handle = INVALID_HANDLE_VALUE;
    }
    return *this;
}

bool CFile::Open(const char* path, UINT flags)
{
    Close();
    // modeRead is zero and can't be tested as a bit, so reading is what remains when neither write
    // flag is set.
    DWORD access = GENERIC_READ;
    if (flags & modeWrite)
        access = GENERIC_WRITE;
    else if (flags & modeReadWrite)
        access = GENERIC_READ | GENERIC_WRITE;
    DWORD share = FILE_SHARE_READ | FILE_SHARE_WRITE;
    if (flags & shareDenyWrite)
        share = FILE_SHARE_READ;
    else if (flags & shareExclusive)
        share = 0;
    DWORD disposition = OPEN_EXISTING;
    // modeCreate | modeNoTruncate opens an existing file with its contents kept, or makes a new
    // one; without modeCreate a missing file is a failure.
    if (flags & modeCreate)
        disposition = (flags & modeNoTruncate) ? OPEN_ALWAYS : CREATE_ALWAYS;
    m_handle = CreateFileA(path, access, share, nullptr, disposition, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (m_handle == INVALID_HANDLE_VALUE)
        return false;
    m_path = path;
    return true;
}

void CFile::Close()
{
    if (m_handle != INVALID_HANDLE_VALUE) {
        CloseHandle(m_handle);
        // Resetting the mark lets the destructor call Close again after an explicit Close.
        m_handle = INVALID_HANDLE_VALUE;
    }
}

UINT CFile::Read(void* buffer, UINT count)
{
    DWORD read = 0;
    if (!IsOpen() || !ReadFile(m_handle, buffer, count, &read, nullptr))
        return 0;
    return read;
}

bool CFile::Write(const void* buffer, UINT count)
{
    DWORD written = 0;
    // A partial write counts as failure, although the file position has then already moved.
    return IsOpen() && WriteFile(m_handle, buffer, count, &written, nullptr) && written == count;
}

LONGLONG CFile::Seek(LONGLONG offset, SeekPosition from)
{
    LARGE_INTEGER distance, position;
    distance.QuadPart = offset;
    if (!IsOpen() || !SetFilePointerEx(m_handle, distance, &position, from))
        return -1;
    return position.QuadPart;
}

LONGLONG CFile::GetPosition() const
{
    // Moving by zero bytes from the current position changes nothing and reports where it is.
    LARGE_INTEGER zero{}, position;
    if (!IsOpen() || !SetFilePointerEx(m_handle, zero, &position, FILE_CURRENT))
        return -1;
    return position.QuadPart;
}

LONGLONG CFile::GetLength() const
{
    LARGE_INTEGER size;
    if (!IsOpen() || !GetFileSizeEx(m_handle, &size))
        return -1;
    return size.QuadPart;
}

bool CFile::Flush()
{
    return IsOpen() && FlushFileBuffers(m_handle);
}

bool CFile::ReadAll(const char* path, std::vector<char>& bytes)
{
    CFile file;
    if (!file.Open(path, modeRead | shareDenyNone))
        return false;
    LONGLONG length = file.GetLength();
    // Also catches the -1 of a failed GetLength before it is turned into a huge size.
    if (length < 0 || length > 0x7FFFFFFF)
        return false;
    bytes.resize(static_cast<size_t>(length));
    // An empty file succeeds without a read; otherwise fewer bytes than the measured length mean
    // failure, with `bytes` already resized.
    return length == 0 || file.Read(bytes.data(), static_cast<UINT>(length)) == length;
}

bool CFile::WriteAll(const char* path, const void* data, size_t size)
{
    if (size > 0xFFFFFFFFu)
        return false;
    const CString temporary = CString(path) + ".tmp";
    {
        // The inner block ends the file's life before the move: Open doesn't share delete access,
        // so Windows would refuse to rename the file while this handle is open.
        CFile file;
        if (!file.Open(temporary, modeCreate | modeWrite))
            return false;
        // Flushing first puts the new contents on disk before they take the old file's place.
        if (!file.Write(data, static_cast<UINT>(size)) || !file.Flush()) {
            file.Close();
            DeleteFileA(temporary);
            return false;
        }
    }
    if (!MoveFileExA(temporary, path, MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
        DeleteFileA(temporary);
        return false;
    }
    return true;
}

bool CFile::Exists(const char* path)
{
    return GetFileAttributesA(path) != INVALID_FILE_ATTRIBUTES;
}
