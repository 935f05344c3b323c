/*
 * Translates CFile flags into a C runtime open mode, then reads and writes strings through the
 * resulting FILE*. A null m_file means closed, and ReadString and WriteString answer it with
 * false.
 */
#include "CStdioFile.h"

CStdioFile& CStdioFile::operator=(CStdioFile&& other) noexcept
{
    if (this != &other) {
        Close();
        m_file = other.m_file;
        other.m_file = nullptr;
    }
    return *this;
}

bool CStdioFile::Open(const char* path, UINT flags)
{
    Close();
    const bool binary = (flags & CFile::typeBinary) != 0;
    const char* mode;
    // Read-write is tested before write. "r+" needs an existing file, whereas "w" and "a" create
    // one; modeWrite with both modeCreate and modeNoTruncate appends.
    if (flags & CFile::modeReadWrite)
        mode = (flags & CFile::modeCreate) ? (binary ? "w+b" : "w+t") : (binary ? "r+b" : "r+t");
    else if (flags & CFile::modeWrite)
        mode = (flags & CFile::modeCreate) && !(flags & CFile::modeNoTruncate) ? (binary ? "wb" : "wt")
                                                                              : (binary ? "ab" : "at");
    else
        mode = binary ? "rb" : "rt";
    m_file = fopen(path, mode);
    return m_file != nullptr;
}

void CStdioFile::Close()
{
    if (m_file) {
        fclose(m_file);
        m_file = nullptr;
    }
}

bool CStdioFile::WriteString(const char* text)
{
    return m_file && text && fputs(text, m_file) >= 0;
}

bool CStdioFile::ReadString(CString& line)
{
    line.Empty();
    if (!m_file)
        return false;
    char chunk[512];
    bool readAny = false;
    // fgets takes at most 511 characters, so longer lines are joined from chunks. An empty line
    // returns true with an empty text, and so does not look like the end of the file.
    while (fgets(chunk, sizeof(chunk), m_file)) {
        readAny = true;
        line += chunk;
        if (line.GetLength() > 0 && line[line.GetLength() - 1] == '\n') {
            line.Delete(line.GetLength() - 1);
            break;
        }
    }
    // A CR left by a binary-mode read or a lone CR before LF in the file is not part of the line.
    if (line.GetLength() > 0 && line[line.GetLength() - 1] == '\r')
        line.Delete(line.GetLength() - 1);
    return readAny;
}
