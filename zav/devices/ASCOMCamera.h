#pragma once
// The camera's ASCOM driver, driven only by late binding: the driver object created by ProgID, 48
// named members (accessors, in the order below, which is also the order they are bound in), the
// result of the last COM call and the error text accumulated since the last successful one.
// Callers clear the text, make a call, then take the text (TakeError) and log it when not empty.
#include "COMAccessorC.h"
#include "ComPtr.h"

#include <windows.h>
#include <oaidl.h>

#include <string>
#include <vector>

class ASCOMCamera {
public:
    ASCOMCamera();
    virtual ~ASCOMCamera();
    ASCOMCamera(const ASCOMCamera&) = delete;
    ASCOMCamera& operator=(const ASCOMCamera&) = delete;

    // Write true (Connect) or false (Disconnect) to Connected; the outcome is in the error text.
    virtual void Connect();
    virtual void Disconnect();
    // Releases the old driver object (disconnecting it first when it is connected), creates the
    // driver for the ProgID and binds every member. It does not connect the new driver. Afterwards
    // the error text holds the creation failure, or the binding failures after the last success.
    void ConnectProgId(const std::string& progId);
    // Stores the result and turns it into error text: a success empties the text, a failure appends
    // its system message.
    void SetHResult(HRESULT result);
    void UpdateErrorFromHResult();
    // Appends a blank and the text.
    void AppendError(const std::string& text);
    // Appends the text, preceded by a blank only when the error text is not empty.
    void AppendErrorText(const std::string& text);
    // The error text, which is emptied; the stored result stays.
    std::string TakeError();
    std::string GetProgId() const { return m_ProgId; }
    std::string GetName() { return m_Name.GetString(); }
    std::string GetSensorName() { return m_SensorName.GetString(); }

    HRESULT GetHResult() const { return m_hResult; }
    const std::string& GetErrorText() const { return m_ErrorText; }
    IDispatch* GetDispatch() const { return m_pDispatch.Get(); }
    const std::vector<COMAccessorC*>& GetAccessors() const { return m_Accessors; }
    // Test seam: drive this object (a reference is taken) instead of one created by ProgID.
    void AttachDispatchForTest(IDispatch* driver);

private:
    // Declared before the accessors, which append themselves to it as they are constructed.
    std::vector<COMAccessorC*> m_Accessors;

public:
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
    COMAccessorC m_SetCCDTemperature{m_Accessors, "SetCCDTemperature"};
    COMAccessorC m_StartX{m_Accessors, "StartX"};
    COMAccessorC m_StartY{m_Accessors, "StartY"};
    COMAccessorC m_ImageReady{m_Accessors, "ImageReady"};
    COMAccessorC m_StartExposure{m_Accessors, "StartExposure"};
    COMAccessorC m_StopExposure{m_Accessors, "StopExposure"};
    COMAccessorC m_AbortExposure{m_Accessors, "AbortExposure"};
    COMAccessorC m_ImageArray{m_Accessors, "ImageArray"};
    COMAccessorC m_SupportedActions{m_Accessors, "SupportedActions"};
    COMAccessorC m_ReadoutMode{m_Accessors, "ReadoutMode"};
    COMAccessorC m_SensorName{m_Accessors, "SensorName"};

private:
    HRESULT m_hResult = S_OK;
    ComPtr<IDispatch> m_pDispatch;
    std::string m_ErrorText;
    std::string m_ProgId;
};
