#include "CCameraLog.h"

#include "CSeams.h"

namespace {
const char kDitheringFinished[] = "Dithering Finished.";
const char kDitheringStarted[] = "Dithering started.";
const char kDitheringCompleted[] = "Dithering completed.";

// The list appends at an index past any real row count.
constexpr int kAppendIndex = 1000000;

CString FormatTime(const char* format, const tm& fields)
{
    char text[64] = {};
    size_t length = strftime(text, sizeof(text), format, &fields);
    return CString(text, static_cast<int>(length));
}

// "<local> (UT <utc>)" followed by `tail`; the formats touch only the stamps, never a message.
CString BannerLine(const char* tail)
{
    return CCameraLog::TimeStamp(CSeams::Now()) + "\t" + tail;
}
}  // namespace

CCameraLog::CCameraLog(int instance)
{
    if (!m_File.Open(FileName(instance), CFile::modeWrite | CFile::modeCreate | CFile::modeNoTruncate |
                                             CFile::shareExclusive)) {
        OutputDebugStringA("CCameraLog: the log file cannot be opened; logging to the list only\n");
        return;
    }
    std::lock_guard<std::mutex> lock(m_FileLock);
    AppendToFile(BannerLine(CString("-------------------------------------------Start ") + kVersion + "---\n"));
}

CCameraLog::~CCameraLog()
{
    if (!m_File.IsOpen())
        return;
    std::lock_guard<std::mutex> lock(m_FileLock);
    AppendToFile(BannerLine("--------------------------------------------------End---\n"));
    m_File.Close();
}

void CCameraLog::Write(CString message, int level)
{
    if (m_pList && GoesToList(level))
        AddToList(message, level);
    if (!m_File.IsOpen() || !GoesToFile(level))
        return;
    std::lock_guard<std::mutex> lock(m_FileLock);
    AppendToFile(TimeStamp(CSeams::Now()) + Tag(level) + message + "\n");
}

void CCameraLog::DeleteLog(CCameraLog*& log)
{
    CCameraLog* dying = log;
    log = nullptr;
    delete dying;
}

void CCameraLog::WriteTo(CCameraLog* log, const CString& message, int level)
{
    if (log)
        log->Write(message, level);
}

CString CCameraLog::FileName(int instance)
{
    CString name;
    name.Format("ZAV_Camera_%d.log", instance);
    return name;
}

CString CCameraLog::TimeStamp(time_t when)
{
    const __time64_t instant = when;
    tm local{};
    tm utc{};
    _localtime64_s(&local, &instant);
    _gmtime64_s(&utc, &instant);
    return FormatTime("%Y/%m/%d %H:%M:%S (", local) + FormatTime("UT %Y/%m/%d %H:%M:%S)\t", utc);
}

const char* CCameraLog::Tag(int level)
{
    static const char* const kTags[] = {"Obs\t", "OpErr\t", "Op\t", "ObsExt\t", "CErr\t", "CodeErr\t", "Trace\t", "DBG\t"};
    return level >= 0 && level <= 7 ? kTags[level] : "\t";
}

void CCameraLog::AddToList(const CString& message, int level)
{
    const int count = m_pList->GetItemCount();
    if (message == kDitheringFinished && count > 0 && m_pList->GetItemText(count - 1, 1) == kDitheringStarted) {
        m_pList->SetItemText(count - 1, 1, kDitheringCompleted);
        return;
    }
    const int row = m_pList->InsertItem(kAppendIndex, IsMarked(level) ? "!" : "");
    if (row < 0)
        return;
    m_pList->SetItemText(row, 1, message);
    m_pList->EnsureVisible(row, FALSE);
    m_pList->RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
}

void CCameraLog::AppendToFile(const CString& text)
{
    CString bytes(text);
    bytes.Replace("\n", "\r\n");
    // Only this handle may write the file, but seeking per line keeps the promise of appending even
    // if the position was ever moved.
    m_File.SeekToEnd();
    m_File.Write(bytes.GetString(), static_cast<UINT>(bytes.GetLength()));
}
