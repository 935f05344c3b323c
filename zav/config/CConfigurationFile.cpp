/*
 * Connects the configuration reader and writer to the files on disk. LoadConfiguration notes in
 * m_keepUnreadable whether the read stopped at a fault, and SaveConfiguration acts on that flag
 * before it lets ReplaceFile touch the old file. A file failure during a save is logged twice,
 * with the details at level 7 and a general message at level 1.
 */
#include "CConfigurationFile.h"

#include "CConfigurationReader.h"
#include "CConfigurationWriter.h"
#include "CFile.h"
#include "CProfileSettings.h"

namespace {
const char* const kCannotOpen = "Cannot open configuration file";
const char* const kCannotWrite = "Cannot write configuration file";
}  // namespace

CString CConfigurationFile::GetPath() const
{
    return m_settings.m_ProgramFolder + "ZAV.xml";
}

void CConfigurationFile::LoadConfiguration()
{
    std::vector<char> bytes;
    if (!CFile::ReadAll(GetPath(), bytes)) {
        m_log.Write(kCannotOpen, 1);
        return;
    }
    m_keepUnreadable = CConfigurationReader::Read(bytes, m_configuration, m_settings, m_log) != 0;
}

bool CConfigurationFile::SaveProfileSettings()
{
    if (CProfileSettings::Save(m_settings, m_profile))
        return true;
    CString detail;
    detail.Format("WritePrivateProfileString failed for \"%s\", error %lu", m_profile.GetPath().GetString(),
                  GetLastError());
    m_log.Write(detail, 7);
    return false;
}

bool CConfigurationFile::SaveConfiguration()
{
    // The result is not used: a failed profile write is logged, and the file is still saved.
    SaveProfileSettings();
    if (m_keepUnreadable && !KeepUnreadableFile())
        return false;
    return ReplaceFile(CConfigurationWriter::Format(m_configuration, m_settings));
}

bool CConfigurationFile::KeepUnreadableFile()
{
    const CString path = GetPath();
    const CString kept = path + ".bad";
    // FALSE lets the copy replace an older ".bad" file. A missing source is no failure, because
    // there is nothing to keep.
    if (!CopyFileA(path, kept, FALSE) && GetLastError() != ERROR_FILE_NOT_FOUND) {
        // Without the copy the save would overwrite what the read could not reach.
        LogFailure(kCannotWrite, "CopyFile", kept, GetLastError());
        return false;
    }
    // Cleared only after success, so a failed copy is tried again at the next save. If the flag
    // stayed set, a later save would copy the newly written file over the kept one.
    m_keepUnreadable = false;
    return true;
}

bool CConfigurationFile::ReplaceFile(const CString& text)
{
    const CString path = GetPath();
    const CString temporary = path + ".tmp";
    CFile file;
    if (!file.Open(temporary, CFile::modeCreate | CFile::modeWrite)) {
        LogFailure(kCannotOpen, "CreateFile", temporary, GetLastError());
        return false;
    }
    if (!file.Write(text.GetString(), static_cast<UINT>(text.GetLength())) || !file.Flush()) {
        // The error code is taken first, because Close and DeleteFileA may change it.
        const DWORD error = GetLastError();
        file.Close();
        DeleteFileA(temporary);
        LogFailure(kCannotWrite, "WriteFile", temporary, error);
        return false;
    }
    // Closed before the move, which an open handle could make fail.
    file.Close();
    // Until this call succeeds the old file stays in place, so every failure above costs only the
    // temporary file.
    if (!MoveFileExA(temporary, path, MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
        const DWORD error = GetLastError();
        DeleteFileA(temporary);
        LogFailure(kCannotWrite, "MoveFileEx", path, error);
        return false;
    }
    return true;
}

void CConfigurationFile::LogFailure(const char* message, const char* call, const CString& path, DWORD error)
{
    CString detail;
    detail.Format("%s \"%s\" failed, error %lu", call, path.GetString(), error);
    m_log.Write(detail, 7);
    m_log.Write(message, 1);
}
