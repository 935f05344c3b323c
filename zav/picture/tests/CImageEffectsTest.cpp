/*
 * Checks the values CImageEffects hands back for gamma, brightness, rotation and the on/off
 * effects. Step calls move one effect on and return its caption, its on flag and the integer to
 * remember; Toggle flips a switch and returns its new state. Stored reads such integers back and
 * Restore takes a whole array of them, indexed by effect key, so the tests cover both directions.
 * Each test builds its own object, because every step or toggle depends on the state left by the
 * one before.
 */
#include <gtest/gtest.h>

#include "CImageEffects.h"

#include <string>
#include <vector>

TEST(CImageEffects, SteppedEffectsCycleThroughTheirCaptionsAndReset)
{
    struct Case {
        // A pointer to member lets one loop drive the three step methods, which share a signature.
        CImageEffects::Step (CImageEffects::*step)();
        std::vector<std::string> captions;
        int storedAtReset;
    } cases[] = {
        {&CImageEffects::StepGamma,
         {"Gamma +1.25", "Gamma +1.50", "Gamma +1.75", "Gamma +2.00", "Gamma +2.25", "Gamma +2.50", "Gamma +2.75",
          "Gamma +3.00", "Gamma"},
         0},
        {&CImageEffects::StepBrightness,
         {"Brightness +25%", "Brightness +50%", "Brightness +75%", "Brightness +100%", "Brightness +125%",
          "Brightness +150%", "Brightness +175%", "Brightness +200%", "Brightness"},
         100},
        {&CImageEffects::StepRotation, {"Rotate CW +90\xB0", "Rotate CW +180\xB0", "Rotate CW +270\xB0", "Rotate CW"}, 0},
    };
    for (const Case& c : cases) {
        CImageEffects effects;
        CImageEffects::Step last;
        for (const std::string& caption : c.captions) {
            last = (effects.*c.step)();
            EXPECT_EQ(last.caption, caption);
        }
        // The last caption is the bare name, so this step has wrapped round to off. Gamma and
        // rotation then store 0, but brightness stores its neutral 100.
        EXPECT_FALSE(last.on);
        EXPECT_EQ(last.stored, c.storedAtReset);
    }

    CImageEffects effects;
    effects.StepGamma();
    // The second step is +1.50, stored as a hundredfold integer: 150.
    EXPECT_EQ(effects.StepGamma().stored, 150);
    effects.StepBrightness();
    effects.StepBrightness();
    effects.StepBrightness();
    // Three steps reach +75%; the reset returns to neutral at once instead of stepping through the
    // remaining captions.
    CImageEffects::Step reset = effects.ResetBrightness();
    EXPECT_EQ(reset.caption, "Brightness");
    EXPECT_EQ(reset.stored, 100);
}

TEST(CImageEffects, LvPlusAndStackExcludeEachOtherAndTheNegativeView)
{
    CImageEffects effects;
    effects.Toggle(CImageEffects::Negative);
    effects.Toggle(CImageEffects::LvStack);
    EXPECT_TRUE(effects.Toggle(CImageEffects::LvPlus));
    EXPECT_FALSE(effects.IsOn(CImageEffects::Negative));
    EXPECT_FALSE(effects.IsOn(CImageEffects::LvStack));
    // A second toggle switches LvPlus off again, and the return value is the new state.
    EXPECT_FALSE(effects.Toggle(CImageEffects::LvPlus));
    EXPECT_TRUE(effects.Toggle(CImageEffects::Sharp));
    EXPECT_EQ(effects.Stored(CImageEffects::Sharp), 1);
}

TEST(CImageEffects, RestoresRememberedValues)
{
    const int stored[CImageEffects::KeyCount] = {1, 1, 1, 0, 1, 1, 175, 150, 180};
    CImageEffects effects;
    effects.Restore(stored);
    EXPECT_FALSE(effects.IsOn(CImageEffects::LvPlus));
    EXPECT_TRUE(effects.IsOn(CImageEffects::LvStack));
    EXPECT_FALSE(effects.IsOn(CImageEffects::Negative));
    // The stored 175 reads back as +1.75, while brightness 150 means 50% above the neutral 100.
    EXPECT_EQ(effects.GammaCaption(), "Gamma +1.75");
    EXPECT_EQ(effects.BrightnessCaption(), "Brightness +50%");
    EXPECT_EQ(effects.RotationCaption(), "Rotate CW +180\xB0");

    const int defaults[CImageEffects::KeyCount] = {0, 0, 0, 0, 0, 0, 100, 100, 0};
    effects.Restore(defaults);
    EXPECT_EQ(effects.GammaCaption(), "Gamma");
    // Gamma 100 is neutral and comes back as 0, the same value a stepped reset stores.
    EXPECT_EQ(effects.Stored(CImageEffects::Gamma), 0);
    EXPECT_EQ(effects.Stored(CImageEffects::Brightness), 100);
}
