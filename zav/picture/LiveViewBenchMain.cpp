// Prints the live-view pipeline's figures for a 1056 x 704 camera frame drawn into a 1056 x 704 picture
// area with every effect on (flips, sharpening, gamma, brightness, rotation and the live-view stack):
// milliseconds per frame in decode, scale and effects, and the frames per second the whole pipeline
// (decode, scale, effects, draw) displays, against the goal of 30.
#include "CDC.h"
#include "CEVFPictureBox.h"
#include "CFile.h"
#include "CGdiObject.h"
#include "CGdiPlusSession.h"
#include "CImage.h"
#include "CPictureDecoder.h"

#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

namespace {

constexpr int kWidth = 1056, kHeight = 704;
constexpr int kFrames = 60;
constexpr double kGoalFps = 30.0;

// Stands in for the application around the picture box: live view is on, a camera is present and
// the optional tools are off, so their work stays out of the measured time.
class BenchHost : public CPictureBoxHost {
public:
    bool LiveViewOn() override { return true; }
    bool DslrCamera() override { return true; }
    // Matches the count passed to the effect chain in main, so both measurements ask for the same
    // stack depth.
    int LvStackCount() override { return 20; }
    void Collimation(int& size, int& count, int& step) override
    {
        size = 100;
        count = 5;
        step = 15;
    }
    HFONT TextFont() override { return nullptr; }
    int DarvState() override { return -1; }
    void DarvFrame(const CBitmapEx&) override {}
    bool DarvResult(DarvResultLines&) override { return false; }
    bool TakeDarvResultPath(CString&) override { return false; }
    bool BahtinovOpen() override { return false; }
    void FeedToolWindow(ToolFeed, CDC&, const CRect&) override {}
    bool ShowFitsFile(const CString&) override { return false; }
    bool EnsureCameraSdk() override { return false; }
};

double Now()
{
    // The counter has no meaningful zero point, so only the difference between two readings is
    // useful.
    LARGE_INTEGER counter, frequency;
    QueryPerformanceCounter(&counter);
    QueryPerformanceFrequency(&frequency);
    return 1000.0 * static_cast<double>(counter.QuadPart) / static_cast<double>(frequency.QuadPart);
}

// Milliseconds per call, the best of three rounds of kFrames calls.
double PerFrame(const std::function<void()>& work)
{
    double best = 1e300;
    for (int round = 0; round < 3; ++round) {
        const double start = Now();
        for (int i = 0; i < kFrames; ++i)
            work();
        // Other activity on the machine can only add time, so the fastest round is the closest to
        // the true cost.
        best = std::min(best, (Now() - start) / kFrames);
    }
    return best;
}

// A sky-like JPEG: dark noise with stars, as a camera's live view of the night sky.
std::vector<char> SkyJpeg()
{
    CImage image;
    image.Create(kWidth, kHeight);
    {
        CDC dc;
        dc.CreateCompatibleDC(nullptr);
        // Selection and device context end with this block, so the bitmap is free again before it
        // is saved.
        CDC::Selection selected(dc, static_cast<HBITMAP>(image));
        dc.FillSolidRect(0, 0, kWidth, kHeight, RGB(8, 10, 14));
        // A fixed seed gives the same frame on each run and keeps results comparable. The
        // multiplication is meant to wrap at 32 bits.
        uint32_t seed = 12345;
        for (int i = 0; i < 4000; ++i) {
            seed = seed * 1664525u + 1013904223u;
            // The top 8 bits give a brightness from 0 to 255; the position comes from lower bits.
            const int level = static_cast<int>(seed >> 24);
            dc.SetPixel(static_cast<int>((seed >> 4) % kWidth), static_cast<int>((seed >> 12) % kHeight),
                        RGB(level, level, level));
        }
    }
    char folder[MAX_PATH];
    GetTempPathA(MAX_PATH, folder);
    const std::string path = std::string(folder) + "zav_liveview_bench.jpg";
    // The JPEG is encoded through a temporary file, read back into memory and deleted, so no disk
    // access falls inside the timed loops.
    image.Save(path.c_str());
    std::vector<char> bytes;
    CFile::ReadAll(path.c_str(), bytes);
    DeleteFileA(path.c_str());
    return bytes;
}

// Shared by the bare chain and the picture box so that both run with the same switches.
void AllEffectsOn(CEffectChain::Switches& s)
{
    s.flipHorizontal = s.flipVertical = s.sharpen = true;
    s.gammaOn = s.brightnessOn = true;
    s.lvStack = true;
    s.rotationOn = true;
    s.rotation = 180.0;
}

}  // namespace

int main()
{
    CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
    CGdiPlusSession gdiplus;
    const std::vector<char> jpeg = SkyJpeg();
    // An empty buffer would leave nothing to decode, so the run stops before any timing.
    if (jpeg.empty()) {
        printf("could not make the test frame\n");
        return 1;
    }
    printf("live-view pipeline, %dx%d JPEG of %zu bytes into a %dx%d area, every effect on\n", kWidth, kHeight,
           jpeg.size(), kWidth, kHeight);

    CBitmapEx frame;
    const double decode = PerFrame([&] { CPictureDecoder::Decode(jpeg.data(), jpeg.size(), frame); });
    CBitmapEx decoded;
    // Kept as an untouched source; the loops below work on copies of it.
    CPictureDecoder::Decode(jpeg.data(), jpeg.size(), decoded);
    CBitmapEx scaled;
    // Scaling changes the bitmap in place, so each round starts from a fresh copy. The target is
    // 950 x 633, because a scale to the frame's own size might cost nothing.
    const double scale = PerFrame([&] {
        scaled.Copy(decoded);
        scaled.Scale(kWidth * 9 / 10, kHeight * 9 / 10);
    });
    // The copy's own time, subtracted from the scale and effects figures so that they show just
    // the work named.
    const double copyOnly = PerFrame([&] { scaled.Copy(decoded); });
    CEffectChain chain;
    AllEffectsOn(chain.m_Switches);
    chain.SetGamma(1.5);
    chain.SetBrightness(50.0);
    CBitmapEx processed;
    const double effects = PerFrame([&] {
        processed.Copy(decoded);
        chain.Apply(processed, true, 20, kWidth, kHeight);
    }) - copyOnly;

    BenchHost host;
    CEVFPictureBox box(host, RGB(0, 0, 0), RGB(200, 200, 0));
    AllEffectsOn(box.EffectSwitches());
    box.SetGamma(1.5);
    box.SetBrightness(50.0);
    CDC screen(GetDC(nullptr));
    CDC memory;
    memory.CreateCompatibleDC(&screen);
    CBitmap target;
    // Made compatible with the screen, because a new memory context holds a monochrome bitmap and
    // would pass that format on.
    target.CreateCompatibleBitmap(screen, kWidth, kHeight);
    const CRect client(0, 0, kWidth, kHeight);
    double whole = 0;
    {
        CDC::Selection selected(memory, target);
        // Runs at zoom 1 with the whole area as client, and includes decoding, so it is measured
        // directly and not summed from the stages above.
        whole = PerFrame([&] { box.RenderLiveFrame(memory, jpeg.data(), jpeg.size(), 1, client); });
    }
    // A context from GetDC must go back through ReleaseDC, so the wrapper gives up the handle
    // first.
    ReleaseDC(nullptr, screen.Detach());

    printf("decode   %.2f ms per frame\n", decode);
    printf("scale    %.2f ms per frame\n", scale - copyOnly);
    printf("effects  %.2f ms per frame\n", effects);
    printf("whole frame (decode, scale, effects, draw) %.2f ms\n", whole);
    // 25 ms a frame would print 40.0; the goal needs about 33.3 ms or less. The goal is only
    // printed and does not affect the exit code.
    printf("frames per second displayed: %.1f (goal: at least %.0f)\n", 1000.0 / whole, kGoalFps);
    return 0;
}
