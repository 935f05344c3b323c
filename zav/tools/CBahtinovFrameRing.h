#pragma once
// The Bahtinov aid's frame ring: the last grabbed frames, averaged into one grey picture. With live
// view on it keeps up to its size (the oldest frame in slot 0 drops out first); otherwise only the
// latest frame. Sizes outside 1..40 are clamped: a ring needs at least one slot.
#include "CBitmapEx.h"

#include <memory>
#include <vector>

class CBahtinovFrameRing {
public:
    static constexpr int kMinSize = 1;
    static constexpr int kMaxSize = 40;
    static int ClampSize(int size);

    explicit CBahtinovFrameRing(int size);

    // Empties the ring and gives it `size` slots (clamped).
    void Resize(int size);
    void Push(std::unique_ptr<CBitmapEx> frame, bool liveView);
    int Size() const { return static_cast<int>(m_Slots.size()); }
    int Count() const { return m_Count; }
    const CBitmapEx* Slot(int index) const { return m_Slots[index].get(); }

    // The work picture := slot 0's size, each pixel 0x00GGGGGG with grey = the sum of red, green and
    // blue over the frames divided by 3 x the frames (integer division). Frames of another size than
    // slot 0 take no part. False when the ring is empty.
    bool Average(CBitmapEx& work) const;

private:
    std::vector<std::unique_ptr<CBitmapEx>> m_Slots;
    int m_Count = 0;
};
