#pragma once
// The one way every ZAV dialog sets up its tooltip: the skin's colours, a 30-second display time and
// the skin's text colour in place of the kit's black. Dialogs then register each control with the text
// of its slot (CToolTipTexts) and relay messages only while ShouldRelay() holds.
#include "CPPToolTip.h"

class CSkinToolTip {
public:
    // The two size sets the dialogs use: most take the plain one, a few the rounded one.
    enum class Sizes { Plain, Rounded };

    static void SetUp(CPPToolTip& tip, Sizes sizes = Sizes::Plain);
    // The style sheet with "color:black" written as the skin's tooltip text colour (#rrggbb).
    static CString SkinCss(const char* css);
    // True while the user wants tooltips and the program is the active one.
    static bool ShouldRelay();
};
