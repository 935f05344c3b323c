/*
 * Reuses a few freed pixel blocks by exact size: Give stores them under the lock, and Take hands
 * out the first match or allocates a new one.
 */
#include "CPixelBlockPool.h"

#include <new>

CPixelBlockPool& CPixelBlockPool::Instance()
{
    static CPixelBlockPool* pool = new CPixelBlockPool;
    return *pool;
}

uint32_t* CPixelBlockPool::Take(size_t words)
{
    {
        std::lock_guard<std::mutex> hold(m_lock);
        for (auto it = m_blocks.begin(); it != m_blocks.end(); ++it) {
            if (it->words == words) {
                uint32_t* block = it->block;
                m_blocks.erase(it);
                return block;
            }
        }
    }
    return new (std::nothrow) uint32_t[words];
}

void CPixelBlockPool::Give(uint32_t* block, size_t words)
{
    if (!block)
        return;
    // The limit is 3145728 words; a block of exactly that size is still kept.
    if (words > MAX_KEPT_BLOCK_BYTES / sizeof(uint32_t)) {
        delete[] block;
        return;
    }
    uint32_t* oldest = nullptr;
    {
        std::lock_guard<std::mutex> hold(m_lock);
        if (m_blocks.size() == MAX_KEPT_BLOCKS) {
            oldest = m_blocks.front().block;
            m_blocks.erase(m_blocks.begin());
        }
        m_blocks.push_back({block, words});
    }
    // Freed outside the lock to keep it short; deleting null does nothing.
    delete[] oldest;
}
