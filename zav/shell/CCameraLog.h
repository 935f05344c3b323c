#pragma once
// The program's one reporting channel: every message goes, time-stamped and tagged by its level, to
// the per-camera file "ZAV_Camera_<n>.log" in the working folder, and as a row to the on-screen log
// list of the main view.
//
// How it works
// - The file is opened exclusively (a second instance with the same number gets no file) and only
//   appended to; lines end in CR LF. Without a file, rows still reach the list.
// - Levels: -1 goes to the list only, 7 to the file only; rows of levels 1, 4, 5 and 8 carry "!".
// - Write is called from the user-interface thread and the camera command thread. The file part of
//   one call is done under a lock, so lines never interleave and their order is the order in which
//   the calls took it. The list part runs outside the lock: list rows are inserted by synchronous
//   window messages, and a camera thread holding the lock while the user-interface thread waited on it
//   would deadlock.
// - No writer is inside the log when it is destroyed: the destructor shuts the door to new calls, then
//   waits for the calls already inside to leave, letting messages sent to its thread through meanwhile
//   (a camera thread may be parked in the synchronous message that inserts its row). A call that
//   reaches the list once the door is shut drops its row; a call that arrives after it is dropped.
//   The owner still stops the threads that hold its pointer before it deletes the log.
// - Owners delete the log with DeleteLog, which clears their pointer before the End banner is written,
//   and log through WriteTo, which drops messages once the pointer is cleared.
#include "CLogSink.h"

#include "CFile.h"
#include "CListCtrl.h"
#include "CString.h"

#include <windows.h>

#include <atomic>
#include <ctime>
#include <mutex>

class CCameraLog : public CLogSink {
public:
    static constexpr const char* kVersion = "2.20";

    explicit CCameraLog(int instance);
    ~CCameraLog() override;
    CCameraLog(const CCameraLog&) = delete;
    CCameraLog& operator=(const CCameraLog&) = delete;

    void Write(CString message, int level) override;

    // The view's log list (borrowed; it outlives the log's use of it). Null: file only.
    void SetList(CListCtrl* list) { m_pList = list; }
    bool HasFile() const { return m_File.IsOpen(); }

    // Clears `log` first, then deletes the object, so that whatever logs while the End banner is
    // written (or later) through WriteTo finds no log.
    static void DeleteLog(CCameraLog*& log);
    // Write on a log that may already be gone.
    static void WriteTo(CCameraLog* log, const CString& message, int level);

    static CString FileName(int instance);
    // "<local> (UT <utc>)\t" for one instant.
    static CString TimeStamp(time_t when);
    // The level's tag including its tab ("Op\t"); "\t" for -1, 8 and unknown levels.
    static const char* Tag(int level);
    static bool GoesToFile(int level) { return level != -1; }
    static bool GoesToList(int level) { return level != 7; }
    static bool IsMarked(int level) { return level == 1 || level == 4 || level == 5 || level == 8; }

private:
    // Counts a call in; false once the log is closing (the call then does nothing).
    bool EnterWriter();
    void LeaveWriter();
    // Shuts the door and returns when no call is inside any more.
    void WaitForWriters();
    void AddToList(const CString& message, int level);
    // Text-mode semantics: every LF becomes CR LF on the way to the file.
    void AppendToFile(const CString& text);

    CFile m_File;
    CListCtrl* m_pList = nullptr;
    std::mutex m_FileLock;

    std::mutex m_WritersLock;
    int m_Writers = 0;
    std::atomic<bool> m_Closing{false};
    // Set while no call is inside.
    HANDLE m_NoWriters = CreateEventA(nullptr, TRUE, TRUE, nullptr);
};
