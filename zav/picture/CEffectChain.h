#pragma once
// The picture box's display effects over one CBitmapEx, in their fixed order: flips, sharpening, the
// gamma and brightness tables, the negative view, the focus score, and for live frames the two
// frame-stacking effects: LV++ (each frame as grey, brightened by gamma 1.5 and stretched to the
// brightest sample of the previous frame) and the LV stack (the grey mean of the last two frames,
// brightened by gamma 1.3, added frame after frame onto a first frame until the count passes the
// configured LVStackCount, then started over). Runs on the user-interface thread only.
#include "CBitmapEx.h"

#include <cstdint>
#include <string>

class CEffectChain {
public:
    // The switches the view sets (the tools tab's effect buttons) and the focusing aid's mode.
    struct Switches {
        bool flipHorizontal = false;
        bool flipVertical = false;
        bool negative = false;
        bool sharpen = false;
        bool lvStack = false;
        bool lvPlus = false;
        bool focusScore = false;    // the focusing aid is open: no negative, the stack pauses
        bool gammaOn = false;
        bool brightnessOn = false;
        bool rotationOn = false;
        double rotation = 0.0;      // degrees, clockwise
    };

    CEffectChain();

    // gamma table[i] = floor(min(255, 255 (i/255)^(1/g)) + 0.5)
    void SetGamma(double gamma);
    // brightness table[i] = floor(clamp(i (100 + b) / 100, 0, 255) + 0.5); b is the increase in per cent
    void SetBrightness(double increase);
    // The stacks start over with the next frame (live view on and off, zoom, stacking switched).
    void RestartStacking();

    // Applies the chain to p. For a live frame the stacking effects run too; the result to draw is
    // then Shown(p). `stackCount` is the LVStackCount setting. The focus score is taken only when a
    // new picture arrived (MarkNewFrame) and the label uses the drawn area width x height.
    void Apply(CBitmapEx& p, bool liveFrame, int stackCount, int width, int height);
    // What a live frame shows after Apply: the accumulator while a stacking effect runs, else p.
    const CBitmapEx& Shown(const CBitmapEx& p) const;
    bool ShowsAccumulator() const { return (m_Switches.lvStack && !m_Switches.focusScore) || m_Switches.lvPlus; }

    void MarkNewFrame() { m_NewFrame = true; }
    // "Score: %d" with the bright samples per 100,000 pixels, or "Score: no data".
    void UpdateScoreLabel(int width, int height);
    void ResetScore();

    Switches m_Switches;
    const std::string& ScoreLabel() const { return m_ScoreLabel; }
    int CurrentScore() const { return m_Score; }
    int PreviousScore() const { return m_PreviousScore; }
    int StackCount() const { return m_StackCount; }
    const uint8_t* GammaTable() const { return m_GammaTable; }
    const uint8_t* BrightnessTable() const { return m_BrightnessTable; }
    // floor(min(255, 255 (i/255)^(1/g)) + 0.5), as i^(1/g) x 255^(-1/g) x 255.
    static void FillGammaTable(uint8_t table[256], double gamma);

private:
    void ApplyLvPlus(const CBitmapEx& p);
    void ApplyLvStack(const CBitmapEx& p, int stackCount);

    uint8_t m_GammaTable[256];
    uint8_t m_BrightnessTable[256];
    uint8_t m_LvPlusTable[256];
    uint8_t m_StackTable[256];
    uint8_t m_Identity[256];
    CBitmapEx m_Accumulator;
    CBitmapEx m_StackA;
    CBitmapEx m_StackB;
    int m_StackCount = 0;
    bool m_Reseed = true;
    bool m_NewFrame = false;
    int m_PreviousScore = -1;
    int m_Score = -1;
    std::string m_ScoreLabel = "Score: no data";
};
