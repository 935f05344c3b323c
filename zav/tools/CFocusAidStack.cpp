/*
 * Averages the stored grabs into one grey image and measures a star in it. Push copies the grab,
 * Average builds the work image and finds the peak, FindBestRow counts bright pixels and picks a
 * row, and MeasureBestRow finds where that row crosses half the peak. The stages hand their
 * results on through members, so their order is fixed. The ring is a vector with the oldest grab
 * at its front.
 */
#include "CFocusAidStack.h"

#include <algorithm>
#include <cstdio>

namespace {
// Below this peak nothing counts as a star; above the second the best row gets its edge ticks.
constexpr int kStarPeak = 90;
constexpr int kMarkerPeak = 100;
constexpr int kMarkerLength = 8;
constexpr int kRefineSteps = 7;
constexpr double kRefineClose = 5.0;
constexpr double kNoWidth = 0.001;

int GreyOf(uint32_t pixel)
{
    return static_cast<int>((pixel >> 16) & 0xFF);
}

// Memory rows run bottom-up; the measurement walks the picture from its top row.
uint32_t* PictureRow(CBitmapEx& image, int y)
{
    // With 74 rows, picture row 0 is memory row 73. The stride is in bytes, hence the division by
    // 4.
    const int wordsPerRow = static_cast<int>(image.GetStride() / 4);
    return image.GetPixels() + static_cast<size_t>(image.GetHeight() - 1 - y) * wordsPerRow;
}

bool SameSize(const CBitmapEx& a, const CBitmapEx& b)
{
    return a.GetWidth() == b.GetWidth() && a.GetHeight() == b.GetHeight() &&
           a.GetBytesPerPixel() == b.GetBytesPerPixel();
}

// Moves an edge found at a whole pixel toward where the profile crosses half, halving the step each
// time; `inner` is the value on the star's side, `outer` the one outside.
double RefineEdge(double half, double inner, double outer)
{
    // Bisects between the two pixels and returns the distance from the inner one, 0 to 1. With
    // half 100, inner 180 and outer 80 the steps add 0.5, 0.25 and 0.0625, giving 0.8125 where a
    // straight line gives 0.8. An outer value less than 5 below half at the start gives a full 1.
    double added = 0.0;
    double step = 1.0;
    for (int i = 0; i < kRefineSteps; ++i) {
        if (half - outer < kRefineClose) {
            added += step;
            break;
        }
        step *= 0.5;
        if (inner - half <= half - outer) {
            outer = (inner + outer) / 2;
        } else {
            added += step;
            inner = (inner + outer) / 2;
        }
    }
    return added;
}
}  // namespace

CFocusAidStack::CFocusAidStack(int stackSize) : m_StackSize(std::clamp(stackSize, kMinStack, kMaxStack)) {}

int CFocusAidStack::SetStackSize(int stackSize)
{
    // Push drops at most one old grab per call, so a ring longer than the new size would never
    // shrink to it.
    m_Frames.clear();
    m_StackSize = std::clamp(stackSize, kMinStack, kMaxStack);
    return m_StackSize;
}

void CFocusAidStack::Reset(bool autoFocusRunning)
{
    if (m_LiveView)
        m_Frames.clear();
    if (!autoFocusRunning)
        m_Best = 0.0;
}

void CFocusAidStack::FormatStackLabel(int stackSize, char* text, size_t size)
{
    std::snprintf(text, size, stackSize < 10 ? "# %d" : "#%d", stackSize);
}

bool CFocusAidStack::Push(const CBitmapEx& grab, uint32_t markerColour)
{
    // Average and PictureRow read pixels as 32-bit words. A refused grab leaves the earlier
    // results standing.
    if (!grab.HasPixels() || grab.GetBytesPerPixel() != 4)
        return false;
    if (!m_LiveView)
        m_Frames.clear();
    if (!m_Frames.empty() && !SameSize(*m_Frames.front(), grab))
        return false;
    if (static_cast<int>(m_Frames.size()) >= m_StackSize)
        m_Frames.erase(m_Frames.begin());
    auto copy = std::make_unique<CBitmapEx>();
    copy->Copy(grab);
    m_Frames.push_back(std::move(copy));
    Average();
    return Measure(markerColour);
}

void CFocusAidStack::Average()
{
    m_Work.CopyFrom(m_Frames.front().get());
    m_FScr = 0;
    m_Peak = 0;
    const size_t pixels = m_Work.GetBufferSize() / 4;
    const int count = static_cast<int>(m_Frames.size());
    uint32_t* work = m_Work.GetPixels();
    for (size_t i = 0; i < pixels; ++i) {
        int sum = 0;
        for (const auto& frame : m_Frames) {
            const uint32_t p = frame->GetPixels()[i];
            sum += static_cast<int>(((p >> 16) & 0xFF) + ((p >> 8) & 0xFF) + (p & 0xFF));
        }
        // Divided once, over all channels and grabs, so rounding down happens once: pixel sums of
        // 330 and 421 in two grabs give 751 / 6 = 125.
        const int grey = sum / (3 * count);
        work[i] = static_cast<uint32_t>(grey << 16 | grey << 8 | grey);
        m_Peak = std::max(m_Peak, grey);
    }
}

bool CFocusAidStack::Measure(uint32_t markerColour)
{
    const double half = m_Peak * 0.5;
    FindBestRow(half);
    if (m_FScr == 0) {
        m_Fwhm = 0.0;
        return false;
    }
    MeasureBestRow(half, markerColour);
    // Also catches a negative width, which arises when the row does not fall below half after its
    // peak and `right` stays 0. Clearing Best lets the next real width replace it.
    if (m_Fwhm < kNoWidth) {
        m_Fwhm = 0.0;
        m_Best = 0.0;
    } else if (m_Fwhm > kNoWidth && (m_Fwhm < m_Best || m_Best < kNoWidth)) {
        m_Best = m_Fwhm;
    }
    return true;
}

void CFocusAidStack::FindBestRow(double half)
{
    m_FScr = 0;
    m_BestRow = -1;
    m_Sat = 0;
    m_BestRowSum = 0;
    const int width = m_Work.GetWidth();
    for (int y = 0; y < m_Work.GetHeight(); ++y) {
        const uint32_t* row = PictureRow(m_Work, y);
        int peaks = 0;
        int sum = 0;
        for (int x = 0; x < width; ++x) {
            const int v = GreyOf(row[x]);
            if (v >= half && m_Peak > kStarPeak)
                ++m_FScr;
            if (v == m_Peak)
                ++peaks;
            sum += v;
        }
        // The row with the most peak pixels wins, and the larger sum decides a tie; if the sums
        // are equal too, the upper row stays.
        if (peaks > m_Sat || (peaks == m_Sat && sum > m_BestRowSum)) {
            m_BestRow = y;
            m_Sat = peaks;
            m_BestRowSum = sum;
        }
    }
}

void CFocusAidStack::MeasureBestRow(double half, uint32_t markerColour)
{
    m_Fwhm = 0.0;
    if (m_BestRow < 0)
        return;
    uint32_t* row = PictureRow(m_Work, m_BestRow);
    const int width = m_Work.GetWidth();
    // 0 stands for "not found" for both edges, as the readouts have always shown it.
    int left = 0;
    int right = 0;
    bool peakFound = false;
    bool rightFound = false;
    double leftInner = 0, leftOuter = 0, rightInner = 0, rightOuter = 0;
    int previous = 0;
    for (int x = 0; x < width; ++x) {
        const int v = GreyOf(row[x]);
        if (left == 0 && v > half) {
            left = x;
            leftInner = v;
            leftOuter = previous;
        }
        // The right edge is sought only after a peak pixel, so a dip before the peak does not end
        // the star.
        if (left != 0 && !peakFound && v == m_Peak)
            peakFound = true;
        if (peakFound && !rightFound && v < half) {
            right = x - 1;
            rightFound = true;
            rightInner = previous;
            rightOuter = v;
        }
        // `v` was read before the tick overwrites the pixel, so the marks do not disturb the
        // measurement.
        if (m_Peak > kMarkerPeak && (x < kMarkerLength || x >= width - kMarkerLength))
            row[x] = markerColour & 0x00FFFFFF;
        previous = v;
    }
    // Edges at 30 and 34 give 4; refinements of 0.5 and 0.8125 make it 5.3125.
    m_Fwhm = right - left;
    if (left != 0)
        m_Fwhm += RefineEdge(half, leftInner, leftOuter);
    if (rightFound)
        m_Fwhm += RefineEdge(half, rightInner, rightOuter);
}
