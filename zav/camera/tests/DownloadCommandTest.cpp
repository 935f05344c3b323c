/*
 * Runs the download command against a simulated camera and a real folder under the temporary path,
 * then compares the files on disk, the files left on the card and the events the model sent. Tests
 * of the fixture start with an open session and a fixed session date; Shoot puts files on the
 * card, Item looks one up by name and Download executes the command on the test's own thread, so
 * its results can be checked as soon as it returns. The progress observer is a member of the
 * fixture and leaves the model before the base class tears down. One plain test covers the naming
 * functions without a camera.
 */
#include "CameraTestFixture.h"

#include "DownloadCommand.h"
#include "FileNaming.h"

#include <algorithm>
#include <ctime>
#include <fstream>

namespace {

// Takes what it needs out of an event's argument while the event is being delivered and keeps only
// numbers, so no test holds a pointer or stream after the command has gone.
struct ProgressRecorder : Observer {
    void OnModelEvent(Observable*, ModelEvent* event) override
    {
        if (event->m_strEvent == "ProgressReport")
            percents.push_back(*static_cast<uint32_t*>(event->m_pArg));
        if (event->m_strEvent == "ImageToShow" || event->m_strEvent == "ImageToShowRAW") {
            void* pointer = nullptr;
            uint64_t length = 0;
            // The argument is the address of a stream reference, not the reference itself, hence
            // the cast to a pointer and one dereference.
            CamSdkRef stream = *static_cast<CamSdkRef*>(event->m_pArg);
            CameraSdk::Instance().GetPointer(stream, &pointer);
            CameraSdk::Instance().GetLength(stream, &length);
            shownBytes = length;
        }
    }
    std::vector<uint32_t> percents;
    uint64_t shownBytes = 0;
};

// Works depth first, because RemoveDirectoryA removes only an empty folder. If the folder does not
// exist the search yields INVALID_HANDLE_VALUE and the last call merely fails, so SetUp can call
// this before anything has been created.
void DeleteTree(const std::string& folder)
{
    WIN32_FIND_DATAA found;
    HANDLE find = FindFirstFileA((folder + "\\*").c_str(), &found);
    if (find != INVALID_HANDLE_VALUE) {
        do {
            const std::string name = found.cFileName;
            // The search also returns the folder itself and its parent; following them would
            // recurse without end or delete outside the tree.
            if (name == "." || name == "..")
                continue;
            const std::string path = folder + "\\" + name;
            if (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)
                DeleteTree(path);
            else
                DeleteFileA(path.c_str());
        } while (FindNextFileA(find, &found));
        // The search handle must be closed before the removal below, since an open one keeps the
        // folder in use.
        FindClose(find);
    }
    RemoveDirectoryA(folder.c_str());
}

// True for a folder as well as a file; the tests ask about both.
bool Exists(const std::string& path)
{
    return GetFileAttributesA(path.c_str()) != INVALID_FILE_ATTRIBUTES;
}

class DownloadTest : public CameraTest {
protected:
    void SetUp() override
    {
        char temp[MAX_PATH];
        GetTempPathA(MAX_PATH, temp);
        // The process id keeps test processes running at the same time out of each other's
        // folders. An id can come round again, so leftovers are deleted before the test starts.
        root = std::string(temp) + "zav_download_test_" + std::to_string(GetCurrentProcessId());
        DeleteTree(root);
        Connect("Canon EOS 60D", 1);
        sim.SetOption(cam, "sensorTemp", 14);
        OpenSession();
        // tm_year counts from 1900 and tm_mon from 0, so this is 5 January 2013, the date
        // DayFolder spells out. Noon keeps the day the same even if local daylight saving moves
        // the time by an hour.
        tm day{};
        day.tm_year = 2013 - 1900;
        day.tm_mon = 0;
        day.tm_mday = 5;
        day.tm_hour = 12;
        model->m_sessionDate = mktime(&day);
        CaptureSettings& s = model->m_captureSettings;
        s.m_strImageRoot.Set(root);
        // Destination 1 stores on the PC only, so a stored file leaves the card. Tests that need
        // the file to stay there set 2.
        s.m_nImageDest = 1;
        s.m_nImagePreview = 0;
        s.m_nFrameKind = 1;
        model->AddObserver(&progress);
    }
    void TearDown() override
    {
        model->RemoveObserver(&progress);
        CameraTest::TearDown();
        DeleteTree(root);
    }
    // Takes one shot with the simulated camera and waits until its files are on the card.
    void Shoot(uint32_t quality)
    {
        uint32_t tv = 0x70;
        // A failed ASSERT in a helper returns from the helper only; the calling test goes on.
        ASSERT_EQ(sdk.SetPropertyData(camera, CamProp_Tv, 0, 4, &tv), CamSdkOk);
        ASSERT_EQ(sdk.SetPropertyData(camera, CamProp_ImageQuality, 0, 4, &quality), CamSdkOk);
        ASSERT_EQ(sdk.SendCommand(camera, CamCmd_TakePicture, 0), CamSdkOk);
        const ULONGLONG end = GetTickCount64() + 5000;
        // The simulated exposure finishes in its own time, so the state is polled for up to five
        // seconds.
        while (sim.State(cam, "exposing") != 0 && GetTickCount64() < end)
            Sleep(2);
        sim.ClearLog();
    }
    // A fresh reference to a file in the card's 100CANON folder, or null.
    CamSdkRef Item(const std::string& name)
    {
        // Walks from the camera to its first volume, that volume's first folder and the first
        // folder inside it. Each step yields a reference that has to be released; only the
        // matching file's reference survives and passes to the caller.
        CamSdkRef volume = nullptr, dcim = nullptr, folder = nullptr, found = nullptr;
        sdk.GetChildAtIndex(camera, 0, &volume);
        sdk.GetChildAtIndex(volume, 0, &dcim);
        sdk.GetChildAtIndex(dcim, 0, &folder);
        uint32_t count = 0;
        sdk.GetChildCount(folder, &count);
        for (uint32_t i = 0; i < count && !found; ++i) {
            CamSdkRef child = nullptr;
            sdk.GetChildAtIndex(folder, static_cast<int32_t>(i), &child);
            CamSdkDirItemInfo info{};
            sdk.GetDirectoryItemInfo(child, &info);
            // A match also ends the loop through its condition, so no later child is fetched and
            // left unreleased.
            if (name == info.fileName)
                found = child;
            else
                sdk.Release(child);
        }
        for (CamSdkRef ref : {folder, dcim, volume})
            sdk.Release(ref);
        return found;
    }
    bool SimOnCard(const std::string& name)
    {
        CamSdkRef item = Item(name);
        if (item)
            sdk.Release(item);
        // The reference is already released here; only its being null or not is used.
        return item != nullptr;
    }
    void Download(const std::string& name, bool showOnly = false)
    {
        // The reference from Item is handed to the command and is not released here. It is null
        // when the card has no such file.
        DownloadCommand command(model.get(), Item(name), showOnly, true);
        // True means the command is finished and needs no retry, not that the file arrived: the
        // failed transfer below also expects true.
        EXPECT_TRUE(command.Execute());
    }
    // The model's events without the progress reports.
    std::vector<std::string> Names()
    {
        // How many progress reports come depends on the transfer, so they are left out to let
        // tests compare exact lists.
        std::vector<std::string> names;
        for (const std::string& name : events.Names())
            if (name != "ProgressReport")
                names.push_back(name);
        return names;
    }
    std::string DayFolder() const { return root + "\\2013-01-05\\"; }

    std::string root;
    ProgressRecorder progress;
};

}  // namespace

TEST_F(DownloadTest, CameraOnlyWithoutPreviewOnlyCompletesTheTransfer)
{
    model->m_captureSettings.m_nImageDest = 0;
    model->m_captureSettings.m_nImagePreview = 1;
    // With the camera as the only destination and no preview there is nothing to fetch, so a null
    // item is enough. The log is cleared after construction so that the empty call list speaks for
    // Execute alone.
    DownloadCommand command(model.get(), nullptr, false, true);
    sim.ClearLog();
    EXPECT_TRUE(command.Execute());
    EXPECT_EQ(events.Names(), std::vector<std::string>{"TransferCompleted"});
    EXPECT_TRUE(Calls().empty());
}

TEST_F(DownloadTest, RawAndJpegLandInTheGroupedDatedFolderUnderTheirNames)
{
    Shoot(0x00640013);
    CaptureSettings& s = model->m_captureSettings;
    // Grouping 3 nests two folders: the prefix without its final underscore, then the frame kind,
    // where 2 gives "Darks". The file name is tag, prefix, picture number and suffix: "D_" +
    // "M31_" + "0001" + "_ISO800".
    s.m_nGrouping = 3;
    s.m_nFrameKind = 2;
    s.m_strKindTag.Set("D_");
    s.m_strNamePrefix.Set("M31_");
    s.m_strSuffix.Set("_ISO800");
    Download("IMG_0001.CR2");
    // The raw file alone does not complete the transfer, because the JPEG of the same shot is
    // still to come; TransferCompleted follows the second download.
    EXPECT_EQ(Names(), (std::vector<std::string>{"DownloadStart", "DownloadComplete"}));
    Download("IMG_0001.JPG");
    const std::string folder = DayFolder() + "M31\\Darks\\";
    EXPECT_TRUE(Exists(folder + "D_M31_0001_ISO800.CR2"));
    EXPECT_TRUE(Exists(folder + "D_M31_0001_ISO800.JPG"));
    EXPECT_EQ(s.m_strLastFile.Get(), folder + "D_M31_0001_ISO800.JPG");
    EXPECT_EQ(Names(), (std::vector<std::string>{"DownloadStart", "DownloadComplete", "DownloadStart",
                                                        "DownloadComplete", "ImageToShow", "TransferCompleted"}));
    EXPECT_GT(progress.shownBytes, 100u);
    ASSERT_FALSE(progress.percents.empty());
    EXPECT_EQ(progress.percents.back(), 100u);
    // PC only on a newer body: the card keeps nothing, and the temporary folder is empty again.
    EXPECT_FALSE(SimOnCard("IMG_0001.CR2"));
    EXPECT_FALSE(SimOnCard("IMG_0001.JPG"));
    EXPECT_FALSE(Exists(root + "\\TemporaryStorage\\D_M31_0001_ISO800.CR2"));
    EXPECT_EQ(s.m_lastItem, nullptr);  // the shown item was deleted from the card: nothing to keep
}

TEST_F(DownloadTest, TakenNamesGetANumberAndTheTemperatureGoesIntoTheName)
{
    Shoot(0x0064FF0F);
    CaptureSettings& s = model->m_captureSettings;
    s.m_nImageDest = 2;  // camera and PC: the card keeps its files
    s.m_bRawOnly = true;
    s.m_strKindTag.Set("L_");
    // The three @ signs are the place for the temperature: the simulated 14 degrees Celsius are
    // 57.2 Fahrenheit, expected as "58F" in the name.
    s.m_strSuffix.Set("_ISO800__@@@");
    s.m_nUseRawTemp = 2;
    s.m_nTempIndex = 25;
    s.m_nTempUnit = 1;
    Download("IMG_0001.CR2");
    // The same picture is fetched twice, which works only because destination 2 leaves it on the
    // card. The second copy finds its name taken and gets "(1)".
    Download("IMG_0001.CR2");
    EXPECT_EQ(s.m_nSensorTemp, 14);
    EXPECT_TRUE(Exists(DayFolder() + "L_0001_ISO800__58F.CR2"));
    EXPECT_TRUE(Exists(DayFolder() + "L_0001_ISO800__58F(1).CR2"));
    const auto names = events.Names();
    // With raw only there is no JPEG to wait for, so each of the two downloads shows its picture
    // and completes by itself.
    EXPECT_EQ(std::count(names.begin(), names.end(), "ImageToShowRAW"), 2);
    EXPECT_EQ(std::count(names.begin(), names.end(), "TransferCompleted"), 2);
    EXPECT_TRUE(SimOnCard("IMG_0001.CR2"));
}

TEST_F(DownloadTest, FocusingFramesReplaceOneAnotherAndLeaveTheCard)
{
    Shoot(0x0064FF0F);
    Shoot(0x0064FF0F);
    CaptureSettings& s = model->m_captureSettings;
    s.m_nImageDest = 2;
    // Focusing overrides three settings here: the name comes from the camera number alone,
    // grouping 1 adds no folder, and the card is cleared although destination 2 would keep the
    // files.
    s.m_bFocusing = 1;
    s.m_nCameraNumber = 2;
    s.m_nGrouping = 1;
    Download("IMG_0001.CR2");
    Download("IMG_0002.CR2");
    EXPECT_TRUE(Exists(DayFolder() + "Focusing_Camera_2.CR2"));
    // No numbered copy means that the second frame took the first one's place instead of being
    // made unique.
    EXPECT_FALSE(Exists(DayFolder() + "Focusing_Camera_2(1).CR2"));
    EXPECT_FALSE(SimOnCard("IMG_0001.CR2"));
    EXPECT_FALSE(SimOnCard("IMG_0002.CR2"));
}

TEST_F(DownloadTest, StoredRawGetsATiffCopyBesideIt)
{
    Shoot(0x0064FF0F);
    CaptureSettings& s = model->m_captureSettings;
    s.m_nImageDest = 2;
    s.m_bStoreTiff = 1;
    s.m_strKindTag.Set("L_");
    Download("IMG_0001.CR2");
    EXPECT_TRUE(Exists(DayFolder() + "L_0001.CR2"));
    WIN32_FILE_ATTRIBUTE_DATA tiff{};
    ASSERT_TRUE(GetFileAttributesExA((DayFolder() + "L_0001.TIF").c_str(), GetFileExInfoStandard, &tiff));
    // The copy must exceed 18432 bytes, so a file that was merely created or holds only a header
    // does not pass.
    EXPECT_GT(tiff.nFileSizeLow, 64u * 48u * 6u);
}

TEST_F(DownloadTest, ShowOnlyFetchesTheNewestPictureIntoMemory)
{
    Shoot(0x00640013);
    CaptureSettings& s = model->m_captureSettings;
    s.m_nImageDest = 0;
    // Taken after the shot and before the command exists. The block below destroys the command
    // before the second count, so whatever its destructor releases is included.
    const int baseline = sim.LiveObjects();
    {
        // With a null item the command finds the picture itself; of the raw and JPEG pair it shows
        // the JPEG, and no dated folder is created.
        DownloadCommand command(model.get(), nullptr, true, true);
        EXPECT_TRUE(command.Execute());
    }
    EXPECT_EQ(Names(), (std::vector<std::string>{"DownloadStart", "DownloadComplete", "ImageToShow",
                                                        "TransferCompleted"}));
    EXPECT_GT(progress.shownBytes, 100u);
    EXPECT_FALSE(Exists(DayFolder()));
    EXPECT_TRUE(SimOnCard("IMG_0001.JPG"));
    EXPECT_EQ(sim.LiveObjects(), baseline + 1);  // the DCIM folder the lookup refreshed; the item is gone
}

TEST_F(DownloadTest, FailedTransferIsReportedAndStoresNothing)
{
    Shoot(0x0013FF0F);
    // The last argument limits the injected error 0x29 to one call.
    sim.Inject(cam, CamSdkOrd_Download, 100, 0x29, 1);
    Download("IMG_0001.JPG");
    const auto all = events.Events();
    std::vector<std::string> sources;
    for (const RecordedEvent& e : all)
        if (e.event == "error")
            sources.push_back(e.source);
    // One failed transfer is reported twice, under two numbered sources, and in this order.
    EXPECT_EQ(sources, (std::vector<std::string>{"DownloadCommand 1", "DownloadCommand 2"}));
    EXPECT_FALSE(Exists(DayFolder() + "0001.JPG"));
    // The destination is PC only, yet the card keeps the picture because it was never stored.
    EXPECT_TRUE(SimOnCard("IMG_0001.JPG"));
}

TEST_F(DownloadTest, AFailedTransferAfterAStoredFrameIsNeitherShownNorNamedAsTheLastFile)
{
    struct Case {
        const char* name;
        uint32_t ordinal;   // the operation that fails on the second frame
    } cases[] = {{"download", CamSdkOrd_Download}, {"item information", CamSdkOrd_GetDirectoryItemInfo}};
    // Counts on across both cases, as the camera numbers its files: the first case uses pictures 1
    // and 2, the second 3 and 4.
    int shot = 0;
    const auto nextName = [&shot] {
        char name[16];
        snprintf(name, sizeof name, "IMG_%04d.JPG", ++shot);
        return std::string(name);
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        Shoot(0x0013FF0F);  // JPEG only
        Download(nextName());
        const std::string first = model->m_captureSettings.m_strLastFile.Get();
        ASSERT_TRUE(Exists(first));
        Shoot(0x0013FF0F);
        // Looked up before the failure is injected: Item calls GetDirectoryItemInfo itself and
        // would otherwise use up the single failure of the second case.
        CamSdkRef second = Item(nextName());
        ASSERT_NE(second, nullptr);
        events.Clear();
        sim.Inject(cam, test.ordinal, 0, 0x29, 1);
        {
            DownloadCommand command(model.get(), second, false, true);
            EXPECT_TRUE(command.Execute());
        }
        // The previous frame is not shown again as if it were the new one, and nothing names it as the
        // frame just taken: whoever removes "the last file" must not remove it.
        const std::vector<std::string> names = Names();
        EXPECT_EQ(std::count(names.begin(), names.end(), "ImageToShow"), 0);
        // The name is emptied rather than left at the first frame, while that frame's file stays
        // on disk.
        EXPECT_EQ(model->m_captureSettings.m_strLastFile.Get(), "");
        EXPECT_TRUE(Exists(first));
    }
}

TEST(FileNaming, TemperaturesAndUniqueNames)
{
    EXPECT_EQ(FormatTemperature(14, false, true), "58F");
    EXPECT_EQ(FormatTemperature(14, true, true), "14C");
    // The literal is split because C is a hexadecimal digit and would be read as part of the
    // escape. The third argument decides whether the degree sign is left out.
    EXPECT_EQ(FormatTemperature(-5, true, false), "-5\xB0" "C");
    // -200 * 9 / 5 + 32 = -328, which comes out exact.
    EXPECT_EQ(FormatTemperature(-200, false, true), "-328F");
    char temp[MAX_PATH];
    GetTempPathA(MAX_PATH, temp);
    const std::string folder = std::string(temp) + "zav_unique_" + std::to_string(GetCurrentProcessId()) + "\\";
    ASSERT_TRUE(CreateFolderPath(folder + "a\\b"));
    EXPECT_EQ(MakeUniqueFileName(folder, "NAME.CR2"), folder + "NAME.CR2");
    // The temporary stream is closed at the end of the statement, so the file is there when the
    // next name is asked for.
    std::ofstream(folder + "NAME.CR2") << "x";
    EXPECT_EQ(MakeUniqueFileName(folder, "NAME.CR2"), folder + "NAME(1).CR2");
    std::ofstream(folder + "NAME(1).CR2") << "x";
    // The number rises until a name is free: the plain name and "(1)" are taken, which leaves
    // "(2)".
    EXPECT_EQ(MakeUniqueFileName(folder, "NAME.CR2"), folder + "NAME(2).CR2");
    DeleteFileA((folder + "NAME.CR2").c_str());
    DeleteFileA((folder + "NAME(1).CR2").c_str());
    // Innermost first, since only empty folders can be removed.
    RemoveDirectoryA((folder + "a\\b").c_str());
    RemoveDirectoryA((folder + "a").c_str());
    RemoveDirectoryA(folder.c_str());
}

TEST_F(DownloadTest, TypedNamePartsStayInTheirFolderAndAFailedCopyKeepsTheTemporaryFile)
{
    Shoot(0x00640013);
    CaptureSettings& s = model->m_captureSettings;
    s.m_nGrouping = 2;
    // The backslash, colon and star each become an underscore, so typed text cannot add a folder
    // level or climb out of the day folder. Grouping 2 uses the result, less its final underscore,
    // as the folder, and the file name repeats it after the tag.
    s.m_strNamePrefix.Set("..\\M31:a*b_");
    s.m_strKindTag.Set("L_");
    Download("IMG_0001.CR2");
    EXPECT_TRUE(Exists(DayFolder() + ".._M31_a_b\\L_.._M31_a_b_0001.CR2"));
    // Dots inside a longer name stay, as above, but a name of just two dots would mean the parent
    // folder and is replaced whole.
    EXPECT_EQ(MakeValidFileName(".."), "__");
    EXPECT_EQ(MakeValidFileName("a\tb|c\"d"), "a_b_c_d");

    // A file where the kind folder must go: the copy fails, the frame stays in TemporaryStorage and the
    // model says so.
    s.m_nGrouping = 1;
    // Kind 1 belongs in a folder called "Lights", the very name the blocking file takes below.
    s.m_nFrameKind = 1;
    s.m_strNamePrefix.Set("");
    CreateDirectoryA(DayFolder().c_str(), nullptr);
    HANDLE blocker = CreateFileA((DayFolder() + "Lights").c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                                 FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_NE(blocker, INVALID_HANDLE_VALUE);
    // Closed at once, so that the copy fails because a file has the folder's name and not because
    // of a sharing conflict.
    CloseHandle(blocker);
    events.Clear();
    Download("IMG_0001.JPG");
    const auto names = events.Names();
    EXPECT_EQ(std::count(names.begin(), names.end(), "StoreFailed"), 1);
    EXPECT_TRUE(Exists(root + "\\TemporaryStorage\\L_0001.JPG"));
}
