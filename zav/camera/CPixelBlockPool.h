#pragma once
// Recently freed pixel blocks, kept for the next request of the same size.
//
// The live-view path makes and frees pixel blocks of the same few sizes several times a frame (the
// decoded frame, its scaled copy, the sharpened copy, the stack frames). Fresh memory costs a page
// fault on the first touch of every page, which for a live-view frame costs as much as the work itself,
// so a few freed blocks of moderate size are kept. Large blocks (full-resolution frames) are rare and go
// straight back to the system. Thread-safe.

#include <cstddef>
#include <cstdint>
#include <mutex>
#include <vector>

class CPixelBlockPool {
public:
    // The process's pool. Never destroyed, so that images outliving static destruction can still give
    // their blocks back.
    static CPixelBlockPool& Instance();

    // An uninitialised block of the given number of 32-bit words, or null when memory is short.
    uint32_t* Take(size_t words);
    // Takes back a block from Take (null is ignored).
    void Give(uint32_t* block, size_t words);

private:
    static constexpr size_t MAX_KEPT_BLOCKS = 4;
    // Enough for a live-view frame and a full-screen display image.
    static constexpr size_t MAX_KEPT_BLOCK_BYTES = 12u << 20;

    struct Kept {
        uint32_t* block;
        size_t words;
    };

    std::mutex m_lock;
    std::vector<Kept> m_blocks;  // oldest first
};
