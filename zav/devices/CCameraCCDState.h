#pragma once
// The CCD camera controller's cached driver values that a CCD image copies into its observation
// header, and the sub-frame start that sets the phase of the Bayer pattern at render time.
#include "CString.h"

#include <ctime>

class CCameraCCDState {
public:
    bool m_Connected = false;
    CString m_CameraName;
    double m_CCDTemperature = -250.0;  // -250.0: the driver gave none
    double m_PixelSizeX = 0.0;         // microns, unbinned
    double m_PixelSizeY = 0.0;
    int m_BinX = 1;
    int m_BinY = 1;
    int m_StartX = 0;                  // sub-frame start in binned pixels
    int m_StartY = 0;
    double m_ElectronsPerADU = 0.0;
    bool m_CanSetCCDTemperature = false;
    double m_SetCCDTemperature = 0.0;
    double m_ExposureSeconds = 0.0;
    time_t m_ExposureStart = 0;        // seconds since 1970, UTC
};
