#include "CRowBands.h"

#include <windows.h>

#include <algorithm>
#include <atomic>
#include <thread>

namespace {
// What the pool's threads and the calling thread share while the bands of one Run are handed out.
struct BandQueue {
    const std::function<void(int, int)>& work;
    int rows;
    int bands;
    int rowsPerBand;
    std::atomic<int> next{0};

    // Takes bands until none is left.
    void Drain()
    {
        for (int band = next++; band < bands; band = next++) {
            const int first = band * rowsPerBand;
            work(first, std::min(rows, first + rowsPerBand));
        }
    }
};

void CALLBACK DrainBands(PTP_CALLBACK_INSTANCE, void* queue, PTP_WORK)
{
    static_cast<BandQueue*>(queue)->Drain();
}
}  // namespace

int CRowBands::BandCount(int rows, size_t pixelsPerRow)
{
    if (rows <= 1)
        return 1;
    const size_t pixels = static_cast<size_t>(rows) * pixelsPerRow;
    const size_t bands = (pixels + kPixelsPerBand - 1) / kPixelsPerBand;
    return static_cast<int>(std::clamp<size_t>(bands, 1, static_cast<size_t>(rows)));
}

void CRowBands::Run(int rows, size_t pixelsPerRow, const std::function<void(int, int)>& work)
{
    if (rows <= 0)
        return;
    const int bands = BandCount(rows, pixelsPerRow);
    const int rowsPerBand = (rows + bands - 1) / bands;
    BandQueue queue{work, rows, (rows + rowsPerBand - 1) / rowsPerBand, rowsPerBand};
    const int cores = static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));
    const int helpers = std::min(cores, queue.bands) - 1;
    PTP_WORK pool = helpers > 0 ? CreateThreadpoolWork(DrainBands, &queue, nullptr) : nullptr;
    if (pool) {
        for (int helper = 0; helper < helpers; ++helper)
            SubmitThreadpoolWork(pool);
    }
    queue.Drain();
    if (pool) {
        // Helpers that start only now find the counter past the end and return at once.
        WaitForThreadpoolWorkCallbacks(pool, FALSE);
        CloseThreadpoolWork(pool);
    }
}
