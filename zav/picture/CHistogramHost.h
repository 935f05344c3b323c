#pragma once
// What the two histogram windows need of the program around them: the picture box's monochrome mark
// and its CCD display, the CCD camera controller's current frame, the settings that keep the black
// and white points, and the layout table's fonts and tooltip texts. The main view implements it; tests
// use a recording fake.
#include "CString.h"

class CAppSettings;
class CImageCCD;
class CUiFont;

class CHistogramHost {
public:
    // True while the picture box shows a grey picture (a monochrome CCD or FITS frame).
    virtual bool PictureIsMonochrome() = 0;
    // The CCD camera controller's current frame; null without a controller or a frame.
    virtual CImageCCD* CurrentCcdFrame() = 0;
    // Shows a frame again after its stretch changed.
    virtual void ShowCcdImage(CImageCCD& frame) = 0;
    virtual CAppSettings& Settings() = 0;
    virtual void SaveConfiguration() = 0;
    virtual CString ToolTipText(int slot) = 0;
    // Font `index` of the layout table; null when it has none.
    virtual CUiFont* LayoutFont(int index) = 0;

protected:
    ~CHistogramHost() = default;
};
