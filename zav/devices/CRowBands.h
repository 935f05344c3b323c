#pragma once
// Runs a piece of work over the rows of a large image in bands side by side on the system's thread
// pool, for loops whose rows are independent (each band writes only its own rows).
//
// How it works: the rows are cut into bands of about kPixelsPerBand source pixels, more bands than
// cores, and the bands are handed out one at a time from a shared counter. The calling thread takes
// bands as well and waits for the pool only at the end, so a pool slow to start (its threads are made
// on first use and after a pause, and a busy machine schedules them late) costs at worst what one
// thread would, and a pool that cannot be had leaves all bands to the caller. Threads of our own,
// started for each image, would cost more to start under Wine than a frame takes to render.
#include <cstddef>
#include <functional>

class CRowBands {
public:
    // A band this large keeps a pool thread busy far longer than handing it over costs.
    static constexpr size_t kPixelsPerBand = 256 * 1024;

    // Calls work(firstRow, lastRow) for bands that together cover the rows 0..rows-1 once each, in
    // no particular order and on several threads at once; returns when all are done. pixelsPerRow
    // (what one row of work reads) sizes the bands. work must not throw.
    static void Run(int rows, size_t pixelsPerRow, const std::function<void(int, int)>& work);

    // The number of bands Run cuts the rows into (1 means the calling thread does all).
    static int BandCount(int rows, size_t pixelsPerRow);
};
