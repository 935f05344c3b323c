/*
 * Offers a camera driver's members as public accessor objects that callers use directly; the class
 * itself adds only the connection and two name reads. Once ConnectProgId has created a driver
 * object, it binds the whole accessor list, so it has to come before any member is used. Connect
 * is a separate step after it.
 */
#pragma once
// The camera's ASCOM driver, driven only by late binding: the driver object created by ProgID, 48
// named members (accessors, in the order below, which is also the order they are bound in), the
// result of the last COM call and the error text accumulated since the last successful one.
#include "ASCOMDriver.h"
#include "COMAccessorC.h"

#include <string>

// Cannot be copied, as the base deletes copying: m_Accessors holds raw pointers to this object's
// own members, and a copied list would still point into the source object.
class ASCOMCamera : public ASCOMDriver {
public:
    ASCOMCamera();

    // Write true (Connect) or false (Disconnect) to Connected; the outcome is in the error text.
    void Connect() override;
    void Disconnect() override;
    // The returned string carries no error of its own, so empty the error text before the read and
    // take it afterwards.
    std::string GetName() { return m_Name.GetString(); }
    std::string GetSensorName() { return m_SensorName.GetString(); }

    // Inserting or moving a member shifts the position in GetAccessors of those declared after it.
    COMAccessorC m_Connected{m_Accessors, "Connected"};
    COMAccessorC m_SetupDialog{m_Accessors, "SetupDialog"};
    COMAccessorC m_Name{m_Accessors, "Name"};
    COMAccessorC m_Description{m_Accessors, "Description"};
    COMAccessorC m_InterfaceVersion{m_Accessors, "InterfaceVersion"};
    COMAccessorC m_CameraXSize{m_Accessors, "CameraXSize"};
    COMAccessorC m_CameraYSize{m_Accessors, "CameraYSize"};
    COMAccessorC m_PixelSizeX{m_Accessors, "PixelSizeX"};
    COMAccessorC m_PixelSizeY{m_Accessors, "PixelSizeY"};
    COMAccessorC m_MaxBinX{m_Accessors, "MaxBinX"};
    COMAccessorC m_MaxBinY{m_Accessors, "MaxBinY"};
    COMAccessorC m_CameraState{m_Accessors, "CameraState"};
    COMAccessorC m_BinX{m_Accessors, "BinX"};
    COMAccessorC m_BinY{m_Accessors, "BinY"};
    COMAccessorC m_CanAbortExposure{m_Accessors, "CanAbortExposure"};
    COMAccessorC m_CanAsymmetricBin{m_Accessors, "CanAsymmetricBin"};
    COMAccessorC m_CanFastReadout{m_Accessors, "CanFastReadout"};
    COMAccessorC m_CanGetCoolerPower{m_Accessors, "CanGetCoolerPower"};
    COMAccessorC m_CanPulseGuide{m_Accessors, "CanPulseGuide"};
    COMAccessorC m_CanSetCCDTemperature{m_Accessors, "CanSetCCDTemperature"};
    COMAccessorC m_CanStopExposure{m_Accessors, "CanStopExposure"};
    COMAccessorC m_CCDTemperature{m_Accessors, "CCDTemperature"};
    COMAccessorC m_CoolerOn{m_Accessors, "CoolerOn"};
    COMAccessorC m_CoolerPower{m_Accessors, "CoolerPower"};
    COMAccessorC m_ElectronsPerADU{m_Accessors, "ElectronsPerADU"};
    COMAccessorC m_ExposureMax{m_Accessors, "ExposureMax"};
    COMAccessorC m_ExposureMin{m_Accessors, "ExposureMin"};
    COMAccessorC m_ExposureResolution{m_Accessors, "ExposureResolution"};
    COMAccessorC m_FastReadout{m_Accessors, "FastReadout"};
    COMAccessorC m_FullWellCapacity{m_Accessors, "FullWellCapacity"};
    COMAccessorC m_HasShutter{m_Accessors, "HasShutter"};
    COMAccessorC m_HeatSinkTemperature{m_Accessors, "HeatSinkTemperature"};
    COMAccessorC m_LastExposureDuration{m_Accessors, "LastExposureDuration"};
    COMAccessorC m_MaxADU{m_Accessors, "MaxADU"};
    COMAccessorC m_NumX{m_Accessors, "NumX"};
    COMAccessorC m_NumY{m_Accessors, "NumY"};
    COMAccessorC m_SensorType{m_Accessors, "SensorType"};
    // A property despite its name: the cooler's set point, whereas CCDTemperature is the measured
    // value.
    COMAccessorC m_SetCCDTemperature{m_Accessors, "SetCCDTemperature"};
    COMAccessorC m_StartX{m_Accessors, "StartX"};
    COMAccessorC m_StartY{m_Accessors, "StartY"};
    // By the ASCOM interface, ImageArray is to be read only once this is true after StartExposure.
    COMAccessorC m_ImageReady{m_Accessors, "ImageReady"};
    COMAccessorC m_StartExposure{m_Accessors, "StartExposure"};
    COMAccessorC m_StopExposure{m_Accessors, "StopExposure"};
    COMAccessorC m_AbortExposure{m_Accessors, "AbortExposure"};
    COMAccessorC m_ImageArray{m_Accessors, "ImageArray"};
    COMAccessorC m_SupportedActions{m_Accessors, "SupportedActions"};
    COMAccessorC m_ReadoutMode{m_Accessors, "ReadoutMode"};
    COMAccessorC m_SensorName{m_Accessors, "SensorName"};

private:
    // ConnectProgId asks this of the driver object it is about to replace; true makes it call
    // Disconnect before the release.
    bool IsDriverConnected() override;
};
