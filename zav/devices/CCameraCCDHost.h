#pragma once
// What the CCD camera controller needs of the program around it, beyond what its images read
// (CImageCCDHost): the saved driver choice, the configuration save, the image folder, the picture
// box and the clock. The main view implements it; tests supply a fake.
#include "CImageCCDHost.h"
#include "CString.h"

#include <ctime>

class CImageCCD;

class CCameraCCDHost : public CImageCCDHost {
public:
    // The ProgID chosen in the driver chooser becomes the saved camera driver.
    virtual void SetLastCamera(const CString& progId) = 0;
    virtual void SaveConfiguration() = 0;
    // The per-camera image folder, without a trailing backslash.
    virtual CString GetImageFolder() = 0;
    // Shows a rendered frame in the picture box; the controller keeps owning it.
    virtual void ShowCcdImage(CImageCCD* image) = 0;
    // Seconds since 1970; names the date folder and the file.
    virtual time_t Now() { return time(nullptr); }
};
