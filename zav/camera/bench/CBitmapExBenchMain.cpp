// Prints how long the display operations take on one live-view frame (1056 x 704) and on one full
// 18-megapixel frame (5184 x 3456), in milliseconds per frame and as a multiple of a plain copy of the
// same pixels, then the live-view chain (scale and every effect) against its 5 ms goal.

#include "CBitmapEx.h"

#include <windows.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <functional>
#include <memory>
#include <vector>

namespace {

// Only decides the word printed after the live-view chain; a missed goal does not change the exit
// code.
constexpr double LIVE_VIEW_GOAL_MS = 5.0;

double Milliseconds(const LARGE_INTEGER& from, const LARGE_INTEGER& to)
{
    LARGE_INTEGER frequency;
    QueryPerformanceFrequency(&frequency);
    return 1000.0 * static_cast<double>(to.QuadPart - from.QuadPart) / static_cast<double>(frequency.QuadPart);
}

// The best of several rounds: the figure least disturbed by the rest of the machine.
double BestMilliseconds(int rounds, const std::function<void()>& prepare, const std::function<void()>& work)
{
    // Larger than any real timing, so the first round always replaces it.
    double best = 1e300;
    for (int i = 0; i < rounds; ++i) {
        // Runs before the clock starts, so the cost of restoring the input stays out of the
        // figure.
        prepare();
        LARGE_INTEGER start, end;
        QueryPerformanceCounter(&start);
        work();
        QueryPerformanceCounter(&end);
        best = std::min(best, Milliseconds(start, end));
    }
    return best;
}

// A sky-like frame: dark noise with a few bright stars, so tables and thresholds see real variety.
void FillFrame(CBitmapEx& frame, int width, int height, uint32_t seed)
{
    frame.Create(width, height);
    uint32_t* p = frame.GetPixels();
    for (size_t i = 0, n = static_cast<size_t>(width) * height; i < n; ++i) {
        // A linear congruential step that wraps at 32 bits, so a given seed yields the same frame
        // on every run and figures stay comparable.
        seed = seed * 1664525u + 1013904223u;
        // The top byte gives noise from 0 to 47. The low 12 bits are zero for one pixel in 4096,
        // which gets 200 more, so the level peaks at 247 and the offsets of 3 and 6 below still
        // fit in a byte.
        const uint32_t level = (seed >> 24) % 48 + ((seed & 0xFFF) == 0 ? 200 : 0);
        p[i] = (std::min(level + 3, 255u) << 16) | (level << 8) | std::min(level + 6, 255u);
    }
}

// Fills the table with a power curve that keeps 0 and 255 fixed. Gamma 1.0 gives the identity, and
// larger values lift the middle tones: with 2.2, entry 64 becomes 136.
void GammaTable(uint8_t table[256], double gamma)
{
    for (int i = 0; i < 256; ++i)
        table[i] = static_cast<uint8_t>(std::lround(255.0 * std::pow(i / 255.0, 1.0 / gamma)));
}

// Built once in main and shared read-only by both frame sizes, so computing the curves is never
// part of a timing.
struct Tables {
    uint8_t identity[256];
    uint8_t gamma[256];
    uint8_t brightness[256];
    uint8_t stack[256];
    uint8_t brighten[256];
};

// Times each operation on its own and then the whole chain, dividing each result by the plain
// copy's time so that figures from machines of different speed can be compared.
void BenchFrame(const char* title, int width, int height, int rounds, const Tables& t)
{
    CBitmapEx source, work, a, b, accumulator;
    FillFrame(source, width, height, 1);
    FillFrame(a, width, height, 2);
    FillFrame(b, width, height, 3);
    FillFrame(accumulator, width, height, 4);
    const size_t bytes = source.GetBufferSize();
    std::unique_ptr<uint8_t[]> copyTarget(new uint8_t[bytes]);

    const double copyMs = BestMilliseconds(rounds, [] {}, [&] { memcpy(copyTarget.get(), source.GetPixels(), bytes); });
    printf("\n%s: %d x %d, plain copy of the pixels %.3f ms\n", title, width, height, copyMs);
    printf("  %-36s %10s %10s\n", "operation", "ms/frame", "x copy");

    // For work that needs no fresh input. The parameter hides the bitmap of the same name inside
    // this lambda.
    auto row = [&](const char* name, const std::function<void()>& work) {
        const double ms = BestMilliseconds(rounds, [] {}, work);
        printf("  %-36s %10.3f %10.1f\n", name, ms, ms / copyMs);
    };
    // Operations change the bitmap in place, some even its size, so every round starts again from
    // the untouched source.
    auto fresh = [&] { work.Copy(source); };
    auto timed = [&](const char* name, const std::function<void(CBitmapEx&)>& operation) {
        const double ms = BestMilliseconds(rounds, fresh, [&] { operation(work); });
        printf("  %-36s %10.3f %10.1f\n", name, ms, ms / copyMs);
    };

    row("Copy", [&] { work.Copy(source); });
    timed("Scale, nearest, same size", [&](CBitmapEx& i) { i.Scale(width, height); });
    timed("Scale, nearest, to 1600 x 1067", [&](CBitmapEx& i) { i.Scale(1600, 1067); });
    timed("Scale, bilinear, same size", [&](CBitmapEx& i) {
        i.m_ResampleMode = CBitmapEx::RESAMPLE_BILINEAR;
        i.Scale(width, height);
    });
    timed("Rotate 90, nearest", [&](CBitmapEx& i) { i.Rotate(90, 0); });
    timed("Rotate 30, bilinear", [&](CBitmapEx& i) {
        i.m_ResampleMode = CBitmapEx::RESAMPLE_BILINEAR;
        i.Rotate(30, 0);
    });
    timed("FlipHorizontal", [](CBitmapEx& i) { i.FlipHorizontal(); });
    timed("FlipVertical", [](CBitmapEx& i) { i.FlipVertical(); });
    timed("Sharpen", [](CBitmapEx& i) { i.Sharpen(); });
    timed("ApplyLookupTable", [&](CBitmapEx& i) { i.ApplyLookupTable(t.gamma); });
    timed("Negative", [](CBitmapEx& i) { i.Negative(); });
    timed("CountBrightSamples", [](CBitmapEx& i) { i.CountBrightSamples(); });
    timed("ComputeHistograms", [](CBitmapEx& i) { i.ComputeHistograms(); });
    // The refreshed bitmap is ignored here; the work is done on the accumulator, which carries
    // over from round to round.
    timed("AddMeanGrey", [&](CBitmapEx&) { accumulator.AddMeanGrey(a, b, t.stack, t.identity); });
    timed("StretchGreyFrom", [&](CBitmapEx& i) { accumulator.StretchGreyFrom(i, -1, t.brighten, t.identity); });
    // Both conversions count as one figure.
    timed("ConvertTo24Bit and back", [](CBitmapEx& i) {
        i.ConvertTo24Bit();
        i.ConvertTo32Bit();
    });

    // The live-view frame's road through the picture box with every effect switched on.
    const double chainMs = BestMilliseconds(rounds, fresh, [&] {
        // The steps up to the count run in turn on the same bitmap, each on the result of the one
        // before. The copy that refreshes it is not timed.
        work.Scale(width, height);
        work.FlipHorizontal();
        work.FlipVertical();
        work.Sharpen();
        work.ApplyLookupTable(t.gamma);
        work.ApplyLookupTable(t.brightness);
        work.Negative();
        work.CountBrightSamples();
        accumulator.StretchGreyFrom(work, -1, t.brighten, t.identity);
        accumulator.AddMeanGrey(a, b, t.stack, t.identity);
    });
    printf("  %-36s %10.3f %10.1f\n", "scale and all effects", chainMs, chainMs / copyMs);
    // The goal is for live view only: 1056 x 704 is 743,424 pixels and gets a verdict, while the
    // full frame's 17,915,904 does not.
    if (width * height <= 1056 * 704)
        printf("  live-view goal: under %.1f ms per frame: %s\n", LIVE_VIEW_GOAL_MS,
               chainMs < LIVE_VIEW_GOAL_MS ? "met" : "NOT met");
}

}  // namespace

int main()
{
    Tables t;
    GammaTable(t.identity, 1.0);
    GammaTable(t.gamma, 2.2);
    GammaTable(t.stack, 1.3);
    GammaTable(t.brighten, 1.5);
    // Adds 20 and stops at 255, so entries from 235 up are all white instead of wrapping round to
    // dark.
    for (int i = 0; i < 256; ++i)
        t.brightness[i] = static_cast<uint8_t>(std::min(255, i + 20));
    BenchFrame("Live-view frame", 1056, 704, 30, t);
    // About 24 times the pixels of the live-view frame, hence far fewer rounds.
    BenchFrame("Full frame", 5184, 3456, 3, t);
    return 0;
}
