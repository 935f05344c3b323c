#pragma once
// What a CCD image reads of the program around it: the settings and, at the moment it asks, the state
// of the devices. The main view implements it; a test supplies a plain fake.
#include "CAppSettings.h"
#include "CCameraCCDState.h"
#include "CString.h"

class CImageCCDHost {
public:
    virtual ~CImageCCDHost() = default;

    virtual const CAppSettings& Settings() const = 0;
    // The connected telescope's name and the right ascension and declination texts its panel shows;
    // false when no telescope is connected.
    virtual bool ConnectedTelescope(CString& name, CString& rightAscension, CString& declination) const = 0;
    // The CCD camera controller, connected or not; null when there is none.
    virtual const CCameraCCDState* CcdCamera() const = 0;
    // The filter the panel shows as current; false when no filter wheel is connected.
    virtual bool CurrentFilter(CString& name) const = 0;
    // The climate sensor's relative humidity; false without a sensor that measures it.
    virtual bool Humidity(double& percent) const = 0;
    // The observer's name for the header (no setting fills it yet).
    virtual CString ObserverName() const { return CString(); }
    // The camera log: message and level (7: log file only).
    virtual void Log(CString message, int level) = 0;
};
