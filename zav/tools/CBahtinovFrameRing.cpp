/*
 * Holds recently grabbed frames in order of age and averages them into one grey picture. Push
 * fills the slots from the front and Average reads the first m_Count of them, so filled slots must
 * stay contiguous from slot 0. The ring owns its frames; dropping or replacing one frees it.
 */
#include "CBahtinovFrameRing.h"

#include <algorithm>

int CBahtinovFrameRing::ClampSize(int size)
{
    return std::clamp(size, kMinSize, kMaxSize);
}

CBahtinovFrameRing::CBahtinovFrameRing(int size)
{
    Resize(size);
}

void CBahtinovFrameRing::Resize(int size)
{
    // Clearing first destroys the held frames; resize alone would keep those that still fit.
    m_Slots.clear();
    m_Slots.resize(ClampSize(size));
    m_Count = 0;
}

void CBahtinovFrameRing::Push(std::unique_ptr<CBitmapEx> frame, bool liveView)
{
    if (!liveView) {
        m_Slots[0] = std::move(frame);
        for (size_t i = 1; i < m_Slots.size(); ++i)
            m_Slots[i].reset();
        m_Count = 1;
        return;
    }
    if (m_Count < Size()) {
        m_Slots[m_Count++] = std::move(frame);
        return;
    }
    // Moves the oldest frame to the last slot, where the next assignment frees it.
    std::rotate(m_Slots.begin(), m_Slots.begin() + 1, m_Slots.end());
    m_Slots.back() = std::move(frame);
}

bool CBahtinovFrameRing::Average(CBitmapEx& work) const
{
    if (m_Count == 0 || !m_Slots[0] || !m_Slots[0]->HasPixels())
        return false;
    const CBitmapEx& first = *m_Slots[0];
    work.Copy(first);
    const size_t pixels = static_cast<size_t>(first.GetWidth()) * first.GetHeight();
    std::vector<uint32_t> sums(pixels, 0);
    uint32_t frames = 0;
    for (int i = 0; i < m_Count; ++i) {
        const CBitmapEx* frame = m_Slots[i].get();
        if (!frame || !frame->HasPixels() || frame->GetWidth() != first.GetWidth() ||
            frame->GetHeight() != first.GetHeight())
            continue;
        const uint32_t* p = frame->GetPixels();
        for (size_t k = 0; k < pixels; ++k)
            sums[k] += (p[k] & 0xFF) + (p[k] >> 8 & 0xFF) + (p[k] >> 16 & 0xFF);
        ++frames;
    }
    uint32_t* out = work.GetPixels();
    for (size_t k = 0; k < pixels; ++k) {
        // Slot 0 always matches its own size, so frames is at least 1. Two frames with channel
        // sums 60 and 91 give 151 / 6 = 25.
        const uint32_t grey = sums[k] / (3 * frames);
        out[k] = grey << 16 | grey << 8 | grey;
    }
    return true;
}
