#pragma once
// The display effects the tools tab switches and the picture box applies to live view and to shown
// images: flips, negative, sharpening, LV++ and the live-view frame stack, and the stepped gamma,
// brightness and rotation. Each operation changes the state and says what the tab's button shows and
// which of the remembered effect values (the nine effect keys of the configuration) it changed.
#include <string>

class CImageEffects {
public:
    // Indexes of the remembered effect values, in the configuration's order.
    enum Key { LvPlus, LvStack, Sharp, FlipHor, FlipVert, Negative, Gamma, Brightness, Rotation, KeyCount };

    struct Step {
        bool on = false;             // the button pressed
        std::string caption;         // the button's caption
        int stored = 0;              // the value remembered under the effect's key
    };

    // Toggles a switch (LvPlus, LvStack, Sharp, FlipHor, FlipVert, Negative) and returns its new state.
    // LV++ and the stack exclude each other and the negative view: switching one of them turns the
    // negative view and the other one off.
    bool Toggle(Key key);
    Step StepGamma();
    Step ResetGamma();
    Step StepBrightness();
    Step ResetBrightness();
    Step StepRotation();
    Step ResetRotation();

    // Restores remembered values (gamma x 100, brightness, degrees, switches 0/1).
    void Restore(const int stored[KeyCount]);
    // The current values as the configuration keeps them.
    int Stored(Key key) const;
    bool IsOn(Key key) const { return m_Switches[key]; }
    double GammaValue() const { return m_Gamma; }
    int BrightnessValue() const { return m_Brightness; }
    int RotationDegrees() const { return m_Rotation; }
    // The captions of the stepped effects for their current values.
    std::string GammaCaption() const;
    std::string BrightnessCaption() const;
    std::string RotationCaption() const;

private:
    bool m_Switches[KeyCount] = {};
    double m_Gamma = 1.0;
    int m_Brightness = 100;
    int m_Rotation = 0;
};
