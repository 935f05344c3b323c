// Figures for a night of frames: the process's private bytes and the simulated SDK's live objects while
// a connected camera stores RAW+JPEG frames on the computer with the preview on. The private bytes should
// grow by far less than 20 MB over 200 frames, and the live objects return to their level after each
// frame. Run by hand, not by CTest (EDSDK.dll, the simulated SDK, must sit beside it):
//   wine64 build/win64/bin/zav_download_bench.exe [frames]
#include "CCameraPanelState.h"
#include "CDslrConnection.h"
#include "CameraController.h"
#include "CameraModel.h"
#include "CameraSdk.h"
#include "ModelEvent.h"
#include "Observer.h"
#include "SimCamHarness.h"

#include <windows.h>
#include <psapi.h>

#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

// Reads each shown picture as the picture box would and signals the end of each shot.
class FrameWatcher : public Observer {
public:
    FrameWatcher() : m_done(CreateEventA(nullptr, FALSE, FALSE, nullptr)) {}
    ~FrameWatcher() { CloseHandle(m_done); }
    void OnModelEvent(Observable*, ModelEvent* event) override
    {
        if (event->m_strEvent == "ImageToShow" && event->m_pArg) {
            void* pointer = nullptr;
            uint64_t length = 0;
            CamSdkRef stream = *static_cast<CamSdkRef*>(event->m_pArg);
            CameraSdk::Instance().GetPointer(stream, &pointer);
            CameraSdk::Instance().GetLength(stream, &length);
            m_shownBytes += length;
        } else if (event->m_strEvent == "TransferCompleted") {
            SetEvent(m_done);
        }
    }
    bool WaitForFrame() { return WaitForSingleObject(m_done, 20000) == WAIT_OBJECT_0; }
    uint64_t m_shownBytes = 0;

private:
    HANDLE m_done;
};

class BenchHost : public CDslrConnectionHost {
public:
    explicit BenchHost(FrameWatcher& watcher, std::string root) : m_watcher(watcher), m_root(std::move(root)) {}
    void Log(const std::string& text, int level) override
    {
        if (level == 1)
            printf("log: %s\n", text.c_str());
    }
    void ShowError(const char*, const char* text) override { printf("error: %s\n", text); }
    HWND FindTopLevelWindow(const char*) override { return nullptr; }
    void FocusWindow(HWND) override {}
    void StartTimer(UINT_PTR, UINT) override {}
    void StopTimer(UINT_PTR) override {}
    void PostShutDownDisconnect(uint32_t) override {}
    CDslrCaptureDefaults CaptureDefaults() override
    {
        CDslrCaptureDefaults defaults;
        defaults.imageDest = 1;
        defaults.imagePreview = 0;
        defaults.imageRoot = m_root;
        return defaults;
    }
    bool LiveViewOn() override { return false; }
    void EndLiveViewDisplay() override {}
    void EnableConnectButton(bool) override {}
    CCameraPanelState& Panel() override { return m_panel; }
    void PanelChanged() override {}
    void SetCameraModelIndex(int) override {}
    void ShowDatedFolder(const std::string&) override {}
    void CameraConnected(bool, const std::string&) override {}
    void CameraReady() override {}
    void JoinCamera(CameraController&, CameraModel& model) override { model.AddObserver(&m_watcher); }
    void LeaveCamera(CameraController&, CameraModel& model) override { model.RemoveObserver(&m_watcher); }
    time_t Now() override { return time(nullptr); }

private:
    FrameWatcher& m_watcher;
    std::string m_root;
    CCameraPanelState m_panel;
};

size_t PrivateBytes()
{
    PROCESS_MEMORY_COUNTERS_EX counters{};
    counters.cb = sizeof counters;
    GetProcessMemoryInfo(GetCurrentProcess(), reinterpret_cast<PROCESS_MEMORY_COUNTERS*>(&counters), sizeof counters);
    // Wine leaves PrivateUsage at 0; its page-file figure counts the same committed private memory.
    return counters.PrivateUsage ? counters.PrivateUsage : counters.PagefileUsage;
}

// The stored frames go, so that the disk does not fill; the names stay unique all the same.
void DeleteFiles(const std::string& folder)
{
    WIN32_FIND_DATAA found;
    HANDLE find = FindFirstFileA((folder + "\\*").c_str(), &found);
    if (find == INVALID_HANDLE_VALUE)
        return;
    do {
        const std::string name = found.cFileName;
        if (name == "." || name == "..")
            continue;
        const std::string path = folder + "\\" + name;
        if (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) {
            DeleteFiles(path);
            RemoveDirectoryA(path.c_str());
        } else {
            DeleteFileA(path.c_str());
        }
    } while (FindNextFileA(find, &found));
    FindClose(find);
}

}  // namespace

int main(int argc, char** argv)
{
    const int frames = argc > 1 ? atoi(argv[1]) : 200;
    char temp[MAX_PATH];
    GetTempPathA(MAX_PATH, temp);
    const std::string root = std::string(temp) + "zav_download_bench";
    CreateDirectoryA(root.c_str(), nullptr);

    SimCamHarness sim;
    sim.SetDelivery(SimCamDeliverThread);
    const int cam = sim.AddCamera("Canon EOS 60D", 1);
    // Frames of a realistic size, so that a buffer kept per frame shows at once.
    sim.SetOption(cam, "rawWidth", 1296);
    sim.SetOption(cam, "rawHeight", 864);
    sim.SetOption(cam, "jpegWidth", 1296);
    sim.SetOption(cam, "jpegHeight", 864);
    FrameWatcher watcher;
    BenchHost host(watcher, root);
    CDslrConnection connection(host);
    if (!connection.Connect(cam)) {
        printf("no camera\n");
        return 1;
    }
    // The worker opens the session and tells the camera to save on the computer.
    const ULONGLONG ready = GetTickCount64() + 10000;
    while (sim.Property(cam, CamProp_SaveTo) != CamSaveTo_Host && GetTickCount64() < ready)
        Sleep(10);
    CameraSdk& sdk = CameraSdk::Instance();
    CamSdkRef camera = connection.Model()->m_camera;
    uint32_t tv = 0x70, quality = 0x00640013;  // 1/30 s, RAW+JPEG
    sdk.SetPropertyData(camera, CamProp_Tv, 0, 4, &tv);
    sdk.SetPropertyData(camera, CamProp_ImageQuality, 0, 4, &quality);

    // A few frames first, so that the heap and the SDK's caches have their working size.
    size_t before = 0;
    int baseline = 0;
    int liveObjectSteps = 0;
    for (int frame = -5; frame < frames; ++frame) {
        if (frame == 0) {
            before = PrivateBytes();
            baseline = sim.LiveObjects();
        }
        if (sdk.SendCommand(camera, CamCmd_TakePicture, 0) != CamSdkOk || !watcher.WaitForFrame()) {
            printf("frame %d did not arrive\n", frame);
            break;
        }
        if (frame >= 0 && sim.LiveObjects() != baseline)
            ++liveObjectSteps;
        if (frame % 20 == 0)
            DeleteFiles(root);
    }
    const size_t after = PrivateBytes();
    printf("frames %d, shown %.1f MB, private bytes %.1f MB -> %.1f MB\n", frames, watcher.m_shownBytes / 1048576.0,
           before / 1048576.0, after / 1048576.0);
    printf("private bytes growth over %d frames: %.2f MB (goal: under 20 MB)\n", frames,
           (static_cast<double>(after) - static_cast<double>(before)) / 1048576.0);
    printf("frames leaving SDK objects behind: %d (goal: 0)\n", liveObjectSteps);
    connection.Disconnect();
    printf("live SDK objects after the disconnect %d, double releases %d\n", sim.LiveObjects(),
           sim.DoubleReleases());
    DeleteFiles(root);
    RemoveDirectoryA(root.c_str());
    return 0;
}
