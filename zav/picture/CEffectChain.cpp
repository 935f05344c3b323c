/*
 * Changes a bitmap in place through lookup tables and bitmap operations, and keeps the state that
 * must last from one frame to the next. Both stacking effects leave their result in the shared
 * m_Accumulator instead of the bitmap, so a live frame must go through Apply first and then be
 * drawn from Shown. The focus score is counted once per MarkNewFrame, however often Apply runs.
 */
#include "CEffectChain.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

CEffectChain::CEffectChain()
{
    for (int i = 0; i < 256; ++i)
        m_Identity[i] = static_cast<uint8_t>(i);
    FillGammaTable(m_LvPlusTable, 1.5);
    FillGammaTable(m_StackTable, 1.3);
    SetGamma(1.0);
    SetBrightness(0.0);
}

void CEffectChain::FillGammaTable(uint8_t table[256], double gamma)
{
    const double exponent = 1.0 / gamma;
    const double scale = std::pow(255.0, -exponent) * 255.0;
    // With gamma 1.5 the exponent is 2/3, and an input of 64 becomes about 101.46, stored as 101;
    // 0 and 255 stay as they are.
    for (int i = 0; i < 256; ++i)
        table[i] = static_cast<uint8_t>(std::floor(std::min(255.0, std::pow(i, exponent) * scale) + 0.5));
}

void CEffectChain::SetGamma(double gamma) { FillGammaTable(m_GammaTable, gamma); }

void CEffectChain::SetBrightness(double increase)
{
    // An increase of 20 turns 100 into 120, while 220 would give 264 and is held at 255.
    for (int i = 0; i < 256; ++i)
        m_BrightnessTable[i] =
            static_cast<uint8_t>(std::floor(std::clamp(i * (100.0 + increase) / 100.0, 0.0, 255.0) + 0.5));
}

void CEffectChain::RestartStacking()
{
    m_Reseed = true;
    m_StackCount = 0;
}

void CEffectChain::Apply(CBitmapEx& p, bool liveFrame, int stackCount, int width, int height)
{
    const Switches& s = m_Switches;
    if (s.flipHorizontal)
        p.FlipHorizontal();
    if (s.flipVertical)
        p.FlipVertical();
    if (s.sharpen)
        p.Sharpen();
    if (s.gammaOn)
        p.ApplyLookupTable(m_GammaTable);
    if (s.brightnessOn)
        p.ApplyLookupTable(m_BrightnessTable);
    if (s.negative && !s.focusScore && !(liveFrame && (s.lvStack || s.lvPlus)))
        p.Negative();
    // Clearing the mark keeps a repaint of the same picture from pushing the current score into
    // m_PreviousScore.
    if (s.focusScore && m_NewFrame) {
        m_NewFrame = false;
        m_PreviousScore = m_Score;
        m_Score = p.CountBrightSamples();
        UpdateScoreLabel(width, height);
    }
    if (!liveFrame)
        return;
    if (s.lvPlus)
        ApplyLvPlus(p);
    if (s.lvStack && !s.focusScore)
        ApplyLvStack(p, stackCount);
}

void CEffectChain::ApplyLvPlus(const CBitmapEx& p)
{
    if (m_Reseed) {
        m_Accumulator.Copy(p);
        m_Reseed = false;
    } else if (m_Accumulator.StretchGreyFrom(p, -1, m_LvPlusTable, m_Identity) == 1) {
        // The frame size changed (a new window size or zoom): start again from the next frame.
        m_Reseed = true;
    }
}

// Frame 1 seeds the accumulator, and frames 2 and 3 fill the two buffers. From frame 4 on, the
// mean of the last two is added. With stackCount 10 that happens for counts 3 to 10; at 11 the
// count returns to 0 and the next frame seeds again. A failed addition also restarts it.
void CEffectChain::ApplyLvStack(const CBitmapEx& p, int stackCount)
{
    int& k = m_StackCount;
    if (k == 0) {
        m_Accumulator.Copy(p);
    } else if (k == 1) {
        m_StackA.Copy(p);
    } else if (k == 2) {
        m_StackB.Copy(p);
    } else {
        m_StackA.Copy(m_StackB);
        m_StackB.Copy(p);
    }
    if (k > stackCount)
        k = 0;
    else if (k <= 2)
        ++k;
    else
        k = m_Accumulator.AddMeanGrey(m_StackA, m_StackB, m_StackTable, m_Identity) == 0 ? 0 : k + 1;
}

const CBitmapEx& CEffectChain::Shown(const CBitmapEx& p) const
{
    return ShowsAccumulator() && m_Accumulator.HasPixels() ? m_Accumulator : p;
}

void CEffectChain::UpdateScoreLabel(int width, int height)
{
    if (width == 0 || height == 0)
        return;
    if (m_Score == -1) {
        m_ScoreLabel = "Score: no data";
        return;
    }
    char text[40];
    // 1536 bright samples on 640 x 480 = 307200 pixels give a score of 500.
    snprintf(text, sizeof text, "Score: %d",
             static_cast<int>(m_Score / (static_cast<double>(width) * height) * 100000.0));
    m_ScoreLabel = text;
}

void CEffectChain::ResetScore()
{
    m_PreviousScore = -1;
    m_Score = -1;
    m_ScoreLabel = "Score: no data";
}
