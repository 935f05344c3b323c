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
    WaitForWriters();
    if (m_NoWriters)
        CloseHandle(m_NoWriters);
    if (!m_File.IsOpen())
        return;
    std::lock_guard<std::mutex> lock(m_FileLock);
    AppendToFile(BannerLine("--------------------------------------------------End---\n"));
    m_File.Close();
}

void CCameraLog::Write(CString message, int level)
{
    if (!EnterWriter())
        return;
    struct Leave {
        CCameraLog* log;
        ~Leave() { log->LeaveWriter(); }
    } leave{this};
    if (m_pList && GoesToList(level) && !m_Closing)
        AddToList(message, level);
    if (!m_File.IsOpen() || !GoesToFile(level))
        return;
    std::lock_guard<std::mutex> lock(m_FileLock);
    AppendToFile(TimeStamp(CSeams::Now()) + Tag(level) + message + "\n");
}

bool CCameraLog::EnterWriter()
{
    std::lock_guard<std::mutex> lock(m_WritersLock);
    if (m_Closing)
        return false;
    if (m_Writers++ == 0 && m_NoWriters)
        ResetEvent(m_NoWriters);
    return true;
}

void CCameraLog::LeaveWriter()
{
    std::lock_guard<std::mutex> lock(m_WritersLock);
    if (--m_Writers == 0 && m_NoWriters)
        SetEvent(m_NoWriters);
}

void CCameraLog::WaitForWriters()
{
    {
        std::lock_guard<std::mutex> lock(m_WritersLock);
        m_Closing = true;
        if (m_Writers == 0 || !m_NoWriters)
            return;
    }
    // A writer on another thread may be inside the synchronous message that inserts its row into the
    // list of this thread: those messages are let through, everything else stays queued.
    // Messages already waiting count too (MWMO_INPUTAVAILABLE): a look at the queue may have made
    // them "old" for a plain wait.
    for (;;) {
        MSG message;
        PeekMessageA(&message, nullptr, 0, 0, PM_NOREMOVE | PM_QS_SENDMESSAGE);
        if (MsgWaitForMultipleObjectsEx(1, &m_NoWriters, INFINITE, QS_SENDMESSAGE, MWMO_INPUTAVAILABLE) !=
            WAIT_OBJECT_0 + 1)
            break;
    }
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
