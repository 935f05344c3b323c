#include <gtest/gtest.h>

#include "CShutterCable.h"
#include "TempFolder.h"

#include <fstream>
#include <string>
#include <vector>

namespace {

using Calls = std::vector<std::string>;

// Points the cable stand-ins at a journal of their own and reads it back as "1:3" (second library,
// ordinal 3) or "0:1".
class CableJournal {
public:
    CableJournal()
    {
        // Set before the cable is used, so that its first call is already logged.
        SetEnvironmentVariableA("ZAVSIM_DSUSB_JOURNAL", m_folder.File("cable.log"));
        SetEnvironmentVariableA("ZAVSIM_DSUSB_FAIL", nullptr);
    }
    ~CableJournal()
    {
        // Removes both settings, so that a failure list cannot reach the next test.
        SetEnvironmentVariableA("ZAVSIM_DSUSB_JOURNAL", nullptr);
        SetEnvironmentVariableA("ZAVSIM_DSUSB_FAIL", nullptr);
    }
    void Fail(const char* ordinals) { SetEnvironmentVariableA("ZAVSIM_DSUSB_FAIL", ordinals); }
    Calls Take()
    {
        Calls calls;
        {
            // The inner block closes the stream first, because Windows would refuse to delete the
            // file while it is open. Without a file the loop does not run and the list is empty.
            std::ifstream file(m_folder.File("cable.log").GetString());
            std::string library;
            int ordinal = 0;
            while (file >> library >> ordinal)
                calls.push_back(std::string(library == "ShoestringDSUSB_DLL" ? "0:" : "1:") + std::to_string(ordinal));
        }
        DeleteFileA(m_folder.File("cable.log"));
        return calls;
    }

private:
    TempFolder m_folder;
};

void WINAPI NoWait(DWORD) {}

} // namespace

TEST(CShutterCable, KindChangesCloseAnOpenCableOfTheOldKind)
{
    CableJournal journal;
    CShutterCable cable;
    cable.Close();                      // never given a kind: the second library
    EXPECT_EQ(journal.Take(), (Calls{"1:2", "1:9"}));
    EXPECT_EQ(cable.GetKind(), CShutterCable::None);

    cable.SetKind(0);
    ASSERT_TRUE(cable.Open());
    EXPECT_EQ(journal.Take(), (Calls{"0:1", "0:8", "0:10"}));

    cable.SetKind(0);                   // same kind, open: nothing
    EXPECT_TRUE(journal.Take().empty());
    ASSERT_TRUE(cable.Open());          // open already: re-open
    EXPECT_EQ(journal.Take(), (Calls{"0:3", "0:8", "0:10"}));

    cable.SetKind(1);
    EXPECT_FALSE(cable.IsOpen());
    EXPECT_EQ(cable.GetKind(), 1);
    EXPECT_EQ(journal.Take(), (Calls{"0:2", "0:9"}));
    ASSERT_TRUE(cable.Open());
    EXPECT_EQ(journal.Take(), (Calls{"1:1", "1:8", "1:10"}));
}

TEST(CShutterCable, FailuresStopTheNotices)
{
    CableJournal journal;
    CShutterCable cable;
    cable.SetKind(1);
    ASSERT_TRUE(cable.Open());
    journal.Take();

    // Makes re-open, press and release fail. The notices 8, 10 and 11 that follow a success must
    // then be absent.
    journal.Fail("3,4,5");
    EXPECT_FALSE(cable.Open());
    EXPECT_TRUE(cable.IsOpen());        // a failed re-open keeps the flag
    EXPECT_FALSE(cable.Press());
    EXPECT_FALSE(cable.Release());
    EXPECT_EQ(journal.Take(), (Calls{"1:3", "1:4", "1:5"}));

    journal.Fail(nullptr);
    EXPECT_TRUE(cable.Press());
    EXPECT_TRUE(cable.Release());
    EXPECT_EQ(journal.Take(), (Calls{"1:4", "1:11", "1:5", "1:10"}));
}

TEST(CShutterCable, PulseAlwaysEndsWithTheLineOff)
{
    CableJournal journal;
    CShutterCable cable;
    cable.SetKind(0);
    journal.Fail("4");
    DWORD start = GetTickCount();
    EXPECT_TRUE(cable.Pulse());
    // No sleeper is set yet, so this measures the real wait.
    EXPECT_GE(GetTickCount() - start, 250u);
    EXPECT_EQ(journal.Take(), (Calls{"0:4", "0:5"}));

    // From here on the cable's waits take no time.
    cable.SetSleeper(&NoWait);
    cable.Shutdown();
    EXPECT_EQ(journal.Take(), (Calls{"0:2", "0:9"}));
    EXPECT_EQ(cable.GetKind(), 0);
}
