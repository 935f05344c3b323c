/*
 * Checks which messages the debug log lets through, how it cuts and prefixes them, and what
 * happens when its ring is full, its file cannot be opened or its writer is stuck. Messages pass
 * through a ring of slots to a writer, so the tests call stop before they read the file. The last
 * two tests cover waitFor with and without a predicate.
 */
#include "DebugLog.h"
#include "TestFiles.h"
#include "Timing.h"

#include <gtest/gtest.h>

namespace {

// Returns the length from snprintf, here 24 characters. It is used for messages whose first
// argument is true.
int fixedPrefix(char* slot, size_t size)
{
    return std::snprintf(slot, size, "0x%08x 0x%08x>>>", 0x12u, 0x34u);
}

}

TEST(DebugLog, WritesOnlyOptionsThatAreOn)
{
    TempFolder folder;
    DebugLog log;
    ASSERT_TRUE(log.start(folder.file("log.txt").c_str(), fixedPrefix));
    // Option 0 is on from the start, while option 2 has to be switched on first.
    log.write(false, 0, "zero %d\r\n", 0);
    log.write(false, 2, "two silent\r\n");
    // The result 4 is 1 << 2, the bit of option 2.
    EXPECT_EQ(log.setOption(true, 2), 4u);
    log.write(false, 2, "two on\r\n");
    // Option numbers wrap at 32, so 34 falls on bit 2.
    log.write(false, 34, "thirty-four is option two\r\n");
    EXPECT_EQ(log.setOption(false, 2), 1u);
    log.write(false, 2, "two off\r\n");
    log.write(true, 0, "prefixed\r\n");
    log.stop();

    const std::vector<std::string> lines = linesOf(readFile(folder.file("log.txt")));
    const std::vector<std::string> expected = {"zero 0", "two on", "thirty-four is option two",
                                               "0x00000012 0x00000034>>>prefixed"};
    EXPECT_EQ(lines, expected);
}

TEST(DebugLog, HostTextIsWrittenAsItStandsAndLongMessagesAreCut)
{
    TempFolder folder;
    DebugLog log;
    ASSERT_TRUE(log.start(folder.file("log.txt").c_str(), nullptr));
    log.setOption(true, 11);
    // writeText must not treat its text as a format: the percent signs have to arrive unchanged, 4
    // + 6 = 10 characters with no line end added.
    log.writeText(false, 11, "100%");
    log.writeText(false, 11, "%s%n%d");
    log.write(false, 0, "%s", std::string(3000, 'x').c_str());
    log.stop();
    const std::string text = readFile(folder.file("log.txt"));
    EXPECT_EQ(text.substr(0, 10), "100%%s%n%d");
    // The long message keeps kSlotSize - 1 characters, as one place in the slot goes to the
    // terminator.
    EXPECT_EQ(text.size(), 10u + DebugLog::kSlotSize - 1);
}

TEST(DebugLog, WithoutAFileMessagesAreDroppedSafely)
{
    TempFolder folder;
    DebugLog log;
    EXPECT_FALSE(log.start(folder.file("no\\such\\folder\\log.txt").c_str(), nullptr));
    // Three times the ring's size: if write waited for a free slot here, the loop would never end,
    // since no writer empties the ring.
    for (int i = 0; i < 3 * DebugLog::kSlotCount; ++i)
        log.write(false, 0, "dropped %d\r\n", i);
    EXPECT_FALSE(log.writerRunning());
}

TEST(DebugLog, AFullRingWaitsForTheWriterInsteadOfLosingLines)
{
    TempFolder folder;
    DebugLog log;
    ASSERT_TRUE(log.start(folder.file("log.txt").c_str(), nullptr));
    for (int i = 0; i < 3 * DebugLog::kSlotCount; ++i)
        log.write(false, 0, "line %d\r\n", i);
    log.stop();
    const std::vector<std::string> lines = linesOf(readFile(folder.file("log.txt")));
    ASSERT_EQ(lines.size(), 3u * DebugLog::kSlotCount);
    // Numbering starts at 0, so 3 * 1024 lines end with 3071.
    EXPECT_EQ(lines.back(), "line 3071");
}

TEST(DebugLog, UnloadingWaitsAShortWhileForAWriterThatCannotFinish)
{
    // The file is a pipe nobody reads: once its buffer is full the writer blocks in its write.
    const std::string name = "\\\\.\\pipe\\kestrom-log-test-" + std::to_string(GetCurrentProcessId());
    HANDLE pipe = CreateNamedPipeA(name.c_str(), PIPE_ACCESS_INBOUND, PIPE_TYPE_BYTE | PIPE_WAIT, 1, 1, 1, 0, nullptr);
    ASSERT_NE(pipe, INVALID_HANDLE_VALUE);
    DebugLog log;
    ASSERT_TRUE(log.start(name.c_str(), nullptr));
    const std::string line(1000, 'x');
    // 200 messages fit in the ring's 1024 slots, so this thread does not block while the writer
    // does.
    for (int i = 0; i < 200; ++i)
        log.write(false, 0, "%s\r\n", line.c_str());
    // Gives the writer time to get stuck in its write before stop is called.
    Sleep(200);
    ASSERT_TRUE(log.writerRunning());
    const ULONGLONG start = GetTickCount64();
    log.stop(DebugLog::StopMode::LoaderLockHeld);
    const ULONGLONG waited = GetTickCount64() - start;
    // The 20 ms allow for the coarse steps of GetTickCount64.
    EXPECT_GE(waited + 20, DebugLog::kUnloadWaitMs);
    EXPECT_LT(waited, 10 * DebugLog::kUnloadWaitMs);
    EXPECT_FALSE(log.writerRunning()) << "the writer is ended, not left running";
    CloseHandle(pipe);
}

// The writer is ended in the middle of a write: nothing it held may keep the host from exiting later.
// A host that hung would be stopped at the time-out; an exit takes well under a second.
TEST(DebugLog, AHostExitsAfterUnloadingEndedAWriterInTheMiddleOfAWrite)
{
    const std::string name = "\\\\.\\pipe\\kestrom-log-host-" + std::to_string(GetCurrentProcessId());
    HANDLE pipe = CreateNamedPipeA(name.c_str(), PIPE_ACCESS_INBOUND, PIPE_TYPE_BYTE | PIPE_WAIT, 1, 1, 1, 0, nullptr);
    ASSERT_NE(pipe, INVALID_HANDLE_VALUE);
    ChildProcess host;
    ASSERT_TRUE(host.Start(ChildProcess::BesideMe("kestrom_log_host.exe"), name));
    EXPECT_TRUE(host.WaitForExit(15000)) << "the host hangs in its exit";
    EXPECT_EQ(host.ExitCode(), 0u);
    CloseHandle(pipe);
}

TEST(Timing, WaitForEndsWhenThePredicateHolds)
{
    initTiming();
    int asked = 0;
    // The predicate holds on the third call; an elapsed time far below 15000 shows that the wait
    // ended early.
    const uint32_t elapsed = waitFor(15000, [&] { return ++asked == 3; });
    EXPECT_EQ(asked, 3);
    EXPECT_LT(elapsed, 1000u);
}

TEST(Timing, WaitForWithoutPredicateWaitsTheTime)
{
    initTiming();
    const uint32_t elapsed = waitFor(50);
    // One millisecond of slack allows for rounding of the measured time.
    EXPECT_GE(elapsed, 49u);
    EXPECT_LT(elapsed, 1000u);
}
