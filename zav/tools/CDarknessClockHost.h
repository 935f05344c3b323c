#pragma once
// What the darkness clock needs of the main view: the configured site, the picture area the calculator
// opens over, and the layout table's fonts for the calculator's buttons. The view implements it; tests
// supply a fake.
#include "CNightEvents.h"
#include "CRect.h"
#include "CString.h"
#include "CUiFont.h"

class CDarknessClockHost {
public:
    virtual ~CDarknessClockHost() = default;

    // The site of the configuration (latitude, longitude, time zone, daylight saving).
    virtual SiteSettings Site() const = 0;
    // The picture area, in the client coordinates of the clock's parent window.
    virtual CRect PictureRect() = 0;
    // Font `index` of the layout table's UI fonts; null when there is none.
    virtual CUiFont* LayoutFont(int index) = 0;
    // The tooltip text of a slot of the tooltip-text table; empty when there is none.
    virtual CString ToolTipText(int slot) = 0;
};
