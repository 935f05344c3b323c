#pragma once
// The focus aid's arithmetic, apart from its window: a ring of the last grabs of the picture under the
// aid's graph square, their average as a grey work image, and the star measured in it (Peak, the focus
// score FScr, Sat, the FWHM along the brightest row with sub-pixel edges, and Best, the smallest FWHM
// since the last reset).
//
// Outside live view the ring holds one grab whatever the stack size; in live view it stacks up to the
// stack size, dropping the oldest grab when full. Grabs are the aid's fixed square; one of another size
// than the ring's grabs is dropped, so the average never reads past a smaller frame.
#include "CBitmapEx.h"

#include <cstdint>
#include <memory>
#include <vector>

class CFocusAidStack {
public:
    static constexpr int kMinStack = 1;
    static constexpr int kMaxStack = 41;

    // `stackSize` is clamped to 1..41.
    explicit CFocusAidStack(int stackSize);

    // Copies `grab` into the ring, averages the ring into the work image and measures it. True when a
    // star was measured (FScr above 0). `markerColour` (0x00RRGGBB) paints the ticks at the ends of the
    // best row when the peak is above 100.
    bool Push(const CBitmapEx& grab, uint32_t markerColour);
    // Empties the ring and sizes it anew (clamped to 1..41); the new size.
    int SetStackSize(int stackSize);
    // "Reset Best": in live view the ring is emptied; Best becomes 0 unless an auto-focus run needs it.
    void Reset(bool autoFocusRunning);
    void SetLiveView(bool on) { m_LiveView = on; }

    int StackSize() const { return m_StackSize; }
    int FrameCount() const { return static_cast<int>(m_Frames.size()); }
    bool LiveView() const { return m_LiveView; }
    int FScr() const { return m_FScr; }
    int Peak() const { return m_Peak; }
    int Sat() const { return m_Sat; }
    int BestRow() const { return m_BestRow; }
    double Fwhm() const { return m_Fwhm; }
    double Best() const { return m_Best; }
    // The auto-focus run restarts the running best from the present FWHM.
    void SetBest(double best) { m_Best = best; }
    const CBitmapEx& WorkImage() const { return m_Work; }

    // The stack label: "# 9" below 10, "#10" from 10.
    static void FormatStackLabel(int stackSize, char* text, size_t size);

private:
    void Average();
    bool Measure(uint32_t markerColour);
    void FindBestRow(double half);
    void MeasureBestRow(double half, uint32_t markerColour);

    int m_StackSize;
    bool m_LiveView = false;
    std::vector<std::unique_ptr<CBitmapEx>> m_Frames;
    CBitmapEx m_Work;
    int m_FScr = 0;
    int m_Peak = 0;
    int m_Sat = 0;
    int m_BestRow = -1;
    int m_BestRowSum = 0;
    double m_Fwhm = 0.0;
    double m_Best = 0.0;
};
