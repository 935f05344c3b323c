/*
 * Checks how an after-frame command line is filled in and how the result is run. Expand asks a
 * CAfterFrameValues source for raw texts, strips units and punctuation from them and puts them in
 * place of the macros; a fake source with settable fields and presence flags decides what it
 * reads. The last test starts real commands that redirect to bare file names, so it needs the
 * Windows command processor and the scratch folder as the current directory.
 */
#include <gtest/gtest.h>

#include "CAfterFrameCommand.h"
#include "TempFolder.h"

#include <windows.h>

#include <fstream>
#include <sstream>

namespace {

class FakeValues : public CAfterFrameValues {
public:
    std::string LastFile() override { return lastFile; }
    int FramesDone() override { return framesDone; }
    int PlanFrameTotal() override { return total; }
    std::string RemainingTimeLine() override { return remaining; }
    std::string ComputerBatteryLine() override { return pcBattery; }
    std::string CameraBatteryLine() override { return camBattery; }
    std::string CardSpaceLine() override { return cardSpace; }
    bool SensorTemperature(std::string& text) override { return Give(hasSensor, sensor, text); }
    bool StatusTemperature(std::string& text) override { return Give(hasClimate, temperature, text); }
    bool StatusHumidity(std::string& text) override { return Give(hasClimate, humidity, text); }
    bool StatusDewPoint(std::string& text) override { return Give(hasClimate, dewPoint, text); }
    bool MountRightAscension(std::string& text) override { return Give(hasMount, ra, text); }
    bool MountDeclination(std::string& text) override { return Give(hasMount, dec, text); }
    std::string ObjectName() override { return objectName; }
    std::string FocalLength() override { return focal; }
    bool FilterPosition(int& position) override
    {
        ++filterReads;
        position = filter;
        return hasWheel;
    }
    bool FocuserPosition(std::string& text) override { return Give(hasFocuser, focuser, text); }
    int ImageHeight() override { return 3456; }
    int ImageWidth() override { return 5184; }
    double PixelSize() override { return 4.29; }

    std::string lastFile = "C:\\ZAV Images\\2026-12-17\\M42_0001.CR2";
    int framesDone = 0;
    int total = 2;
    std::string remaining = "012' ~ 21:05";
    std::string pcBattery = ": 85% (1:20h)";
    std::string camBattery = ": 100 %";
    std::string cardSpace = ": 12.34 GB free";
    bool hasSensor = true;
    std::string sensor = "23.2 \xB0";
    bool hasClimate = true;
    std::string temperature = "-3.6 \xB0";
    std::string humidity = "50.45 %";
    std::string dewPoint = "13.99 \xB0";
    bool hasMount = true;
    std::string ra = "05 35 17";
    std::string dec = "-05 23 28";
    std::string objectName = "M 42";
    std::string focal = "1000";
    bool hasWheel = true;
    // 65535 must come out as -1, so the position has to be taken as a signed 16-bit number.
    int filter = 0xFFFF;
    int filterReads = 0;
    bool hasFocuser = true;
    std::string focuser = "12500";

private:
    // Fills the text even when the source is absent, so Expand passes the NA test only if it goes
    // by the returned flag rather than by an empty text.
    static bool Give(bool present, const std::string& value, std::string& text)
    {
        text = value;
        return present;
    }
};

} // namespace

TEST(CAfterFrameCommand, EveryMacroGetsItsCleanedValue)
{
    // 0 frames done still counts as exposure 1. The sensor's 23.2 is expected as 24, while the
    // other readings go to the nearest whole number: -3.6 to -4, 50.45 to 50 and 13.99 to 14. An
    // unknown macro or a lone percent sign stays as typed.
    struct Case {
        const char* command;
        const char* expected;
    } cases[] = {
        {"x %LastFile%", "x \"C:\\ZAV Images\\2026-12-17\\M42_0001.CR2\""},
        {"%CurrExp%/%TotalCount%", "1/2"},
        {"%EDuration% %ETime%", "012m 21:05"},
        {"%PCBat% %CamBat% %CamSpace%", "85 100 12.34GB"},
        {"%ExifT% %Temp% %Hum% %DewP%", "24 -4 50 14"},
        {"%RA% %DEC%", "053517 -052328"},
        {"%Obj% %FocalLen%", "M_42 1000"},
        {"%FilterPos% %FocusPos%", "-1 12500"},
        {"%ImageX%x%ImageY% %Pixel%", "5184x3456 4.3"},
        {"no macro here", "no macro here"},
        {"100% %Unknown% %", "100% %Unknown% %"},
    };
    for (const Case& c : cases) {
        FakeValues values;
        EXPECT_EQ(CAfterFrameCommand::Expand(c.command, values), c.expected) << c.command;
    }
}

TEST(CAfterFrameCommand, AbsentSourcesGiveNA)
{
    FakeValues values;
    values.hasSensor = values.hasClimate = values.hasMount = values.hasWheel = values.hasFocuser = false;
    // Blanks alone clean down to nothing, which must give NA as well: an empty argument would
    // shift those after it.
    values.objectName = "   ";
    values.pcBattery = ": AC";
    values.camBattery = ": N/A";
    EXPECT_EQ(CAfterFrameCommand::Expand(
                  "%ExifT% %Temp% %Hum% %DewP% %RA% %DEC% %FilterPos% %FocusPos% %Obj% %PCBat% %CamBat%", values),
              "NA NA NA NA NA NA NA NA NA AC NA");
}

TEST(CAfterFrameCommand, ValuesAreReadOnceAndNeverRescanned)
{
    FakeValues values;
    values.framesDone = 3;
    values.objectName = "  M 42: a/b ";
    // 3 frames done gives 3 here, not 4, and the filter named twice is read once.
    EXPECT_EQ(CAfterFrameCommand::Expand("%FilterPos%,%FilterPos%,%CurrExp%", values), "-1,-1,3");
    EXPECT_EQ(values.filterReads, 1);

    FakeValues unused;
    CAfterFrameCommand::Expand("%Obj%", unused);
    EXPECT_EQ(unused.filterReads, 0);

    // A value that looks like a macro or carries the command processor's characters stays inert.
    values.objectName = "x%RA%y & del *|more <in >out ^\"q\"";
    // Blanks turn into underscores; percent signs, ampersand, star, pipe, angle brackets, caret
    // and quotes vanish, so this name adds no second command or redirection.
    EXPECT_EQ(CAfterFrameCommand::Expand("echo %Obj%", values), "echo xRAy__del_more_in_out_q");
    values.ra = "%Obj%&calc";
    EXPECT_EQ(CAfterFrameCommand::Expand("%RA%", values), "Objcalc");
    values.lastFile = "C:\\a&b\\%PATH%.jpg";
    // The path keeps its ampersand because quotes enclose it, but loses its percent signs, since
    // cmd expands variables inside quotes too.
    EXPECT_EQ(CAfterFrameCommand::Expand("%LastFile%", values), "\"C:\\a&b\\PATH.jpg\"");
}

namespace {

// Tries every 50 ms until the file holds something, and gives an empty string once the timeout has
// passed. The first text seen may be incomplete, so a caller can rely on its beginning only.
std::string ReadWhenPresent(const CString& path, DWORD timeoutMs)
{
    for (DWORD waited = 0; waited <= timeoutMs; waited += 50) {
        std::ifstream file(path.GetString());
        std::stringstream text;
        text << file.rdbuf();
        if (!text.str().empty())
            return text.str();
        Sleep(50);
    }
    return std::string();
}

} // namespace

TEST(CAfterFrameCommand, RunsWaitedAndUnwaitedCommands)
{
    TempFolder folder;
    folder.Enter();
    FakeValues values;
    // A waited command runs as a process of its own that the caller polls; the file is complete once
    // it has ended.
    CAfterFrameProcess process;
    EXPECT_FALSE(process.Running());
    ASSERT_TRUE(process.Start(CAfterFrameCommand::Expand("echo %CurrExp%-%TotalCount% %Obj%>af.txt", values)));
    const ULONGLONG deadline = GetTickCount64() + 20000;
    while (process.Running() && GetTickCount64() < deadline)
        Sleep(20);
    ASSERT_FALSE(process.Running());
    std::ifstream written(folder.File("af.txt").GetString());
    std::string line;
    std::getline(written, line);
    EXPECT_EQ(line.substr(0, line.find_last_not_of("\r ") + 1), "1-2 M_42");

    // echo is built into the command processor, so this line names cmd itself; nothing here waits
    // for the process, hence the polling for its file.
    CAfterFrameCommand::Run("cmd /c echo later>late.txt");
    EXPECT_EQ(ReadWhenPresent(folder.File("late.txt"), 20000).substr(0, 5), "later");
}
