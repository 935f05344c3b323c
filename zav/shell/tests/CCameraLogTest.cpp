/*
 * Drives CCameraLog through its whole life: opening its file, writing tagged lines to file and
 * list, sharing between threads, and deletion. The fixture fixes the time zone, the clock and the
 * working folder, so the tests can compare complete file contents byte for byte. Most tests keep
 * the log in an inner scope, because its destructor writes the end banner and releases the file
 * that is read afterwards. List rows are checked separately, since some levels reach only the file
 * or only the list.
 */
#include "CCameraLog.h"

#include "CSeams.h"
#include "ShellTestSupport.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <ctime>
#include <thread>

namespace {
// 18 September 2010, 21:41:07 UTC.
constexpr time_t kInstant = 1284846067;

// Two hours east of UTC for the log's local stamps, and a fixed clock, for the test's lifetime.
class CCameraLogTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The sign in a TZ string counts westward, so XXX-2 means two hours east: 21:41:07 UTC
        // becomes 23:41:07 local. The runtime takes up the new value only at _tzset.
        _putenv("TZ=XXX-2");
        _tzset();
        // The lambda reads m_now at each call, so a test moves the log's time by changing that
        // field.
        CSeams::SetClock([this] { return m_now; });
        // Must precede the first log: a CCameraLog is given only an instance number, and its file
        // is then looked for in this folder.
        m_folder.Enter();
    }
    void TearDown() override
    {
        // The clock captured this fixture, so it has to go before the fixture does.
        CSeams::Reset();
        // TZ belongs to the whole process; left as it was, it would shift the local times of later
        // tests by two hours.
        _putenv("TZ=UTC");
        _tzset();
    }
    // Reads raw bytes, so the CR LF pairs stay visible. Call it after the log is destroyed,
    // because an open log refuses other handles on its file.
    std::string LogText(int instance = 1) const { return ReadFileBytes(m_folder.File(CCameraLog::FileName(instance))); }

    time_t m_now = kInstant;
    TempFolder m_folder;
};

// The stamp of kInstant: local time, then UT in brackets, then a tab. A tag and a second tab
// follow in each line; the banners have an empty tag, hence their leading tab.
const char kStamp[] = "2010/09/18 23:41:07 (UT 2010/09/18 21:41:07)\t";
const std::string kStart = std::string(kStamp) + "\t-------------------------------------------Start 2.20---\r\n";
const std::string kEnd = std::string(kStamp) + "\t--------------------------------------------------End---\r\n";

// A report list in a popup, with the log's two columns.
class LogListWindow {
public:
    LogListWindow()
    {
        m_parent.CreateEx(0, "STATIC", "", WS_POPUP, 0, 0, 400, 200, nullptr, nullptr);
        m_list.Create(WS_CHILD | WS_VISIBLE | LVS_REPORT | LVS_NOCOLUMNHEADER, CRect(0, 0, 400, 200), &m_parent, 10053);
        m_list.InsertColumn(0, "", LVCFMT_LEFT, 10);
        m_list.InsertColumn(1, "", LVCFMT_LEFT, 370);
    }
    // The log is handed a pointer to this list, so the window must outlive the log; the tests
    // declare it first.
    CListCtrl& List() { return m_list; }
    // Each pair is one row: the mark from column 0, then the message from column 1.
    std::vector<std::pair<std::string, std::string>> Rows() const
    {
        std::vector<std::pair<std::string, std::string>> rows;
        for (int i = 0; i < m_list.GetItemCount(); ++i)
            rows.emplace_back(m_list.GetItemText(i, 0).Str(), m_list.GetItemText(i, 1).Str());
        return rows;
    }

private:
    // Declared before the list, so it is destroyed after it and the child never outlives its
    // parent object.
    CWnd m_parent;
    CListCtrl m_list;
};
}  // namespace

TEST_F(CCameraLogTest, WritesBannersAndTaggedLinesWithCrLf)
{
    {
        CCameraLog log(3);
        ASSERT_TRUE(log.HasFile());
        log.Write("Synchronizing...", 2);
        // The percent sign must reach the file unchanged, which it would not if the text were used
        // as a format string.
        log.Write("100% done", 0);
        // Moves the clock to 23:41:08, so both the next line and the end banner carry the later
        // stamp.
        m_now += 1;
        log.Write("Disconnected from Camera x", 8);
    }
    const std::string later = "2010/09/18 23:41:08 (UT 2010/09/18 21:41:08)\t";
    EXPECT_EQ(LogText(3), kStart + kStamp + "Op\tSynchronizing...\r\n" + kStamp + "Obs\t100% done\r\n" + later +
                              "\tDisconnected from Camera x\r\n" + later +
                              "\t--------------------------------------------------End---\r\n");
}

TEST_F(CCameraLogTest, LevelsChooseTagFileListAndMark)
{
    struct Case {
        int level;
        const char* tag;
        bool toFile;
        bool toList;
        const char* mark;
    };
    // Level -1 goes to the list only and level 7 to the file only; the others go to both. Levels
    // 1, 4, 5 and 8 are marked with an exclamation mark. An empty tag still leaves its tab: level
    // 8 writes the stamp, a tab and the message.
    const Case cases[] = {
        {-1, "\t", false, true, ""},     {0, "Obs\t", true, true, ""},      {1, "OpErr\t", true, true, "!"},
        {2, "Op\t", true, true, ""},     {3, "ObsExt\t", true, true, ""},   {4, "CErr\t", true, true, "!"},
        {5, "CodeErr\t", true, true, "!"}, {6, "Trace\t", true, true, ""},  {7, "DBG\t", true, false, ""},
        {8, "\t", true, true, "!"},      {9, "\t", true, true, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.level);
        // Each case gets its own folder, because a log appends to an existing file and the lines
        // of earlier cases would pile up.
        TempFolder folder;
        folder.Enter();
        LogListWindow window;
        {
            CCameraLog log(1);
            log.SetList(&window.List());
            log.Write("message", c.level);
        }
        const std::string text = ReadFileBytes(folder.File("ZAV_Camera_1.log"));
        const std::string line = std::string(kStamp) + c.tag + "message\r\n";
        // A level kept out of the file must leave nothing between the two banners.
        EXPECT_EQ(text, kStart + (c.toFile ? line : std::string()) + kEnd);
        const auto rows = window.Rows();
        if (c.toList) {
            ASSERT_EQ(rows.size(), 1u);
            EXPECT_EQ(rows[0].first, c.mark);
            EXPECT_EQ(rows[0].second, "message");
        } else {
            EXPECT_TRUE(rows.empty());
        }
    }
}

TEST_F(CCameraLogTest, DitheringFinishedCompletesTheStartedRowOnly)
{
    LogListWindow window;
    {
        CCameraLog log(1);
        log.Write("before the list", 2);
        log.SetList(&window.List());
        log.Write("Dithering Finished.", 2);  // empty list: a row of its own
        log.Write("Dithering started.", 2);
        log.Write("Dithering Finished.", 2);  // merges
        log.Write("Dithering started.", 2);
        log.Write("Dithering finished.", 2);  // another literal: a row of its own
        log.Write("Dithering Finished.", 2);
    }
    // Six calls made with the list attached give five rows. Only the third finds "Dithering
    // started." as the last row and turns it into "Dithering completed."; the first meets an empty
    // list, and the last follows the lower-case text, so both stay rows of their own. The message
    // written before SetList has no row.
    const std::vector<std::pair<std::string, std::string>> expected = {
        {"", "Dithering Finished."}, {"", "Dithering completed."}, {"", "Dithering started."},
        {"", "Dithering finished."}, {"", "Dithering Finished."}};
    EXPECT_EQ(window.Rows(), expected);
    // The file keeps every call as its own line, the merged one too.
    const std::string text = LogText();
    size_t count = 0;
    // The search is case-sensitive and includes the line end, so it counts the three calls with a
    // capital F and skips the lower-case one.
    for (size_t at = text.find("Op\tDithering Finished.\r\n"); at != std::string::npos;
         at = text.find("Op\tDithering Finished.\r\n", at + 1))
        ++count;
    EXPECT_EQ(count, 3u);
    EXPECT_NE(text.find("Op\tbefore the list\r\n"), std::string::npos);
}

TEST_F(CCameraLogTest, RestartAppendsBelowTheOldEndBanner)
{
    { CCameraLog first(1); }
    { CCameraLog second(1); }
    // The second log keeps the first one's text and adds its own pair of banners behind it.
    EXPECT_EQ(LogText(), kStart + kEnd + kStart + kEnd);
}

TEST_F(CCameraLogTest, FileHeldElsewhereGivesListOnly)
{
    CFile holder;
    // Creates the log's own file name empty and holds it exclusively, so the log cannot open it.
    ASSERT_TRUE(holder.Open(m_folder.File("ZAV_Camera_1.log"), CFile::modeWrite | CFile::modeCreate | CFile::shareExclusive));
    LogListWindow window;
    {
        CCameraLog log(1);
        EXPECT_FALSE(log.HasFile());
        log.SetList(&window.List());
        log.Write("still shown", 1);
    }
    // The exclusive handle has to be closed before the file can be read back; the text is then
    // still empty, because the log wrote only to the list.
    holder.Close();
    EXPECT_EQ(LogText(), "");
    ASSERT_EQ(window.Rows().size(), 1u);
    EXPECT_EQ(window.Rows()[0].second, "still shown");
}

TEST_F(CCameraLogTest, ItsOwnFileCannotBeOpenedByAnotherHandle)
{
    CCameraLog log(2);
    CFile other;
    // Even opening for reading fails while the log lives, which is why the other tests read the
    // file only afterwards.
    EXPECT_FALSE(other.Open(m_folder.File("ZAV_Camera_2.log"), CFile::modeRead));
}

TEST_F(CCameraLogTest, TwoThreadsLeaveIntactLinesInCallOrder)
{
    constexpr int kLines = 5000;
    {
        CCameraLog log(1);
        auto writer = [&log](char thread) {
            for (int i = 0; i < kLines; ++i) {
                CString message;
                // A letter and five digits, such as A00042, make each message exactly six
                // characters; the length check below relies on that to spot torn or mixed lines.
                message.Format("%c%05d", thread, i);
                log.Write(message, 2);
            }
        };
        // Both threads may read m_now through the clock, which takes no lock of its own, so the
        // test must not change it while they run.
        std::thread a(writer, 'A');
        std::thread b(writer, 'B');
        a.join();
        b.join();
    }
    const std::string text = LogText();
    const std::string prefix = std::string(kStamp) + "Op\t";
    int next[2] = {0, 0};
    size_t lines = 0;
    // The walk starts behind the start banner and stops where the end banner begins, so only the
    // threads' lines are parsed.
    size_t at = kStart.size();
    const size_t end = text.size() - kEnd.size();
    ASSERT_EQ(text.compare(end, kEnd.size(), kEnd), 0);
    while (at < end) {
        const size_t lineEnd = text.find("\r\n", at);
        ASSERT_NE(lineEnd, std::string::npos);
        const std::string line = text.substr(at, lineEnd - at);
        ASSERT_EQ(line.size(), prefix.size() + 6) << line;
        ASSERT_EQ(line.compare(0, prefix.size(), prefix), 0) << line;
        const int thread = line[prefix.size()] == 'A' ? 0 : 1;
        // Each thread has its own counter: its numbers must rise by one from 0, while the two
        // threads may interleave in whatever way they like.
        EXPECT_EQ(atoi(line.c_str() + prefix.size() + 1), next[thread]++);
        ++lines;
        at = lineEnd + 2;
    }
    EXPECT_EQ(lines, 2u * kLines);
}

TEST_F(CCameraLogTest, DeletedLogTakesNoMoreMessages)
{
    auto* log = new CCameraLog(1);
    CCameraLog::WriteTo(log, "alive", 2);
    // Takes the pointer by reference and clears it, so the WriteTo call below receives null and
    // drops its message.
    CCameraLog::DeleteLog(log);
    EXPECT_EQ(log, nullptr);
    CCameraLog::WriteTo(log, "Disconnected from Camera x", 2);
    EXPECT_EQ(LogText(), kStart + kStamp + "Op\talive\r\n" + kEnd);
}

// A camera thread is parked in the synchronous message that inserts its row into the list of this
// (the user-interface) thread when the owner deletes the log: the delete lets the row through and waits
// for the writer to leave, so the writer never resumes on a freed log.
TEST_F(CCameraLogTest, DeleteWaitsForAWriterParkedInItsListRow)
{
    LogListWindow window;
    auto* log = new CCameraLog(1);
    log->SetList(&window.List());
    std::atomic<bool> written{false};
    // The pointer is captured by value, because DeleteLog clears the local variable while the
    // writer is still inside Write.
    std::thread writer([log, &written] {
        log->Write("from the camera thread", 1);
        written = true;
    });
    const ULONGLONG end = GetTickCount64() + 5000;
    // The high word of GetQueueStatus tells what is waiting in the queue now, so the bit shows
    // that the writer's sent message has arrived. Neither this call nor Sleep dispatches it, so
    // the writer stays parked until the delete. The wait gives up after five seconds.
    while (!(HIWORD(GetQueueStatus(QS_SENDMESSAGE)) & QS_SENDMESSAGE) && GetTickCount64() < end)
        Sleep(1);
    ASSERT_TRUE(HIWORD(GetQueueStatus(QS_SENDMESSAGE)) & QS_SENDMESSAGE) << "the writer never reached the list";

    CCameraLog::DeleteLog(log);
    // The user-interface thread goes on with its messages.
    while (!written && GetTickCount64() < end + 5000) {
        MSG message;
        // PeekMessage also delivers messages sent by other threads, so a writer still waiting on
        // this thread could finish here.
        while (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE))
            DispatchMessageA(&message);
        Sleep(1);
    }
    writer.join();
    EXPECT_EQ(window.Rows(), (std::vector<std::pair<std::string, std::string>>{{"!", "from the camera thread"}}));
    // The writer's line stands before the end banner, so the log was not closed under it.
    EXPECT_EQ(LogText(), kStart + kStamp + "OpErr\tfrom the camera thread\r\n" + kEnd);
}
