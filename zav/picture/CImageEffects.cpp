/*
 * Keeps the state of the display effects as one switch per key plus a value each for gamma,
 * brightness and rotation. Every step method raises its value, or goes back to neutral past the
 * upper end, and reports the caption and the number to remember. Restore rebuilds the same state
 * from such numbers, and Stored gives them back.
 */
#include "CImageEffects.h"

#include <cstdio>

namespace {

// A step past the upper end by more than this resets the effect.
constexpr double kStepTolerance = 0.01;

// The value goes through C varargs, so its type must match the conversion: double for %.2f, int
// for %d.
template <typename Value>
std::string Formatted(const char* format, Value value)
{
    char text[64];
    std::snprintf(text, sizeof text, format, value);
    return text;
}

}  // namespace

// The others are cleared whether the key goes on or off. Only the key's own state is returned, so
// a caller that remembers values must read the cleared switches back as well.
bool CImageEffects::Toggle(Key key)
{
    if (key == LvPlus || key == LvStack) {
        m_Switches[Negative] = false;
        m_Switches[key == LvPlus ? LvStack : LvPlus] = false;
    }
    m_Switches[key] = !m_Switches[key];
    return m_Switches[key];
}

CImageEffects::Step CImageEffects::StepGamma()
{
    if (m_Gamma + 0.25 > 3.0 + kStepTolerance)
        return ResetGamma();
    // Eight steps lead from 1.0 to 3.0; the ninth would give 3.25 and resets. The switch is set
    // before the caption and Stored, which both read it.
    m_Gamma += 0.25;
    m_Switches[Gamma] = true;
    return Step{true, GammaCaption(), Stored(Gamma)};
}

CImageEffects::Step CImageEffects::ResetGamma()
{
    m_Gamma = 1.0;
    m_Switches[Gamma] = false;
    return Step{false, GammaCaption(), 0};
}

CImageEffects::Step CImageEffects::StepBrightness()
{
    if (m_Brightness + 25 > 300 + kStepTolerance)
        return ResetBrightness();
    m_Brightness += 25;
    m_Switches[Brightness] = true;
    return Step{true, BrightnessCaption(), m_Brightness};
}

CImageEffects::Step CImageEffects::ResetBrightness()
{
    m_Brightness = 100;
    m_Switches[Brightness] = false;
    return Step{false, BrightnessCaption(), 100};
}

CImageEffects::Step CImageEffects::StepRotation()
{
    // The angles run 0, 90, 180, 270, and the fourth step returns to 0.
    if (m_Rotation + 90 > 270 + kStepTolerance)
        return ResetRotation();
    m_Rotation += 90;
    m_Switches[Rotation] = true;
    return Step{true, RotationCaption(), m_Rotation};
}

CImageEffects::Step CImageEffects::ResetRotation()
{
    m_Rotation = 0;
    m_Switches[Rotation] = false;
    return Step{false, RotationCaption(), 0};
}

void CImageEffects::Restore(const int stored[KeyCount])
{
    for (Key key : {LvPlus, LvStack, Sharp, FlipHor, FlipVert, Negative})
        m_Switches[key] = stored[key] != 0;
    // The negative view never stands beside a live-view stack or LV++; the stack wins over LV++.
    if (m_Switches[LvStack])
        m_Switches[LvPlus] = false;
    if (m_Switches[LvPlus] || m_Switches[LvStack])
        m_Switches[Negative] = false;
    // Gamma 0 and 100 both mean off, and 125 becomes 1.25. There is no upper check: 400 gives 4.0,
    // and the next step resets it.
    m_Switches[Gamma] = stored[Gamma] > 100;
    m_Gamma = m_Switches[Gamma] ? stored[Gamma] / 100.0 : 1.0;
    m_Switches[Brightness] = stored[Brightness] > 100;
    m_Brightness = m_Switches[Brightness] ? stored[Brightness] : 100;
    m_Switches[Rotation] = stored[Rotation] > 0;
    m_Rotation = m_Switches[Rotation] ? stored[Rotation] : 0;
}

int CImageEffects::Stored(Key key) const
{
    switch (key) {
    case Gamma:
        // Quarter steps are exact in binary, so the cut to int loses nothing: 1.75 gives 175.
        return m_Switches[Gamma] ? static_cast<int>(m_Gamma * 100) : 0;
    case Brightness:
        return m_Brightness;
    case Rotation:
        return m_Rotation;
    default:
        return m_Switches[key] ? 1 : 0;
    }
}

std::string CImageEffects::GammaCaption() const
{
    return m_Switches[Gamma] ? Formatted("Gamma +%.2f", m_Gamma) : "Gamma";
}

std::string CImageEffects::BrightnessCaption() const
{
    return m_Switches[Brightness] ? Formatted("Brightness +%d%%", m_Brightness - 100) : "Brightness";
}

std::string CImageEffects::RotationCaption() const
{
    return m_Switches[Rotation] ? Formatted("Rotate CW +%d\xB0", m_Rotation) : "Rotate CW";
}
