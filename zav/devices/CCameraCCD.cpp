/*
 * Drives one camera through its ASCOM wrapper and keeps a cached copy of the driver's properties.
 * ConnectCamera picks a driver, through the chooser or from the saved ProgID, connects it and lets
 * ReadProperties fill the cache; the cooler, binning and exposure methods then go to the driver
 * and update single cached values. Driver calls report failure through an error text held in the
 * wrapper, so the methods empty it before a call and test it afterwards with CheckError. The
 * capability flags read at connection decide whether stop, abort, temperature and cooler power
 * requests reach the driver at all.
 */
#include "CCameraCCD.h"

#include "CImageCCD.h"
#include "ComBstr.h"
#include "ComVariant.h"
#include "DispatchCall.h"

#include <cmath>

namespace {

constexpr LCID kChooserLocale = 0x800;  // LOCALE_SYSTEM_DEFAULT

// The driver chooser, used for one choice: 0 and the chosen ProgID (empty when cancelled), 1 to 4 for
// the step that failed, or 5 when Choose itself failed (nothing chosen, nothing stored).
int RunChooser(std::string& chosen)
{
    ComPtr<IDispatch> chooser;
    if (FAILED(DispatchCall::CreateFromProgId("DriverHelper.Chooser", CLSCTX_INPROC_SERVER, chooser)) || !chooser)
        return 1;
    DISPID deviceType = DISPID_UNKNOWN;
    if (FAILED(DispatchCall::IdOfName(chooser.Get(), "DeviceType", kChooserLocale, deviceType)))
        return 2;
    ComBstr camera("Camera");
    VARIANTARG kind;
    VariantInit(&kind);
    // The variant borrows the string from `camera`, which therefore has to stay alive until the
    // Invoke below has returned.
    kind.vt = VT_BSTR;
    kind.bstrVal = camera.Get();
    if (FAILED(DispatchCall::Invoke(chooser.Get(), deviceType, kChooserLocale, DISPATCH_PROPERTYPUT, &kind, 1,
                                    nullptr)))
        return 3;
    DISPID choose = DISPID_UNKNOWN;
    if (FAILED(DispatchCall::IdOfName(chooser.Get(), "Choose", kChooserLocale, choose)))
        return 4;
    VARIANTARG preselected;
    VariantInit(&preselected);
    preselected.vt = VT_BSTR;
    // A null BSTR counts as an empty string in COM, so the chooser opens without a preselected
    // driver.
    preselected.bstrVal = nullptr;
    ComVariant answer;
    if (FAILED(DispatchCall::Invoke(chooser.Get(), choose, kChooserLocale, DISPATCH_METHOD, &preselected, 1,
                                    answer.Receive())))
        return 5;
    chosen = answer.Get().vt == VT_BSTR ? ComBstr::ToAnsi(answer.Get().bstrVal) : std::string();
    return 0;
}

}  // namespace

CCameraCCD::CCameraCCD(CCameraCCDHost* view) : m_pCamera(std::make_unique<ASCOMCamera>()), m_pView(view)
{
    ResetState();
}

// Asks the driver itself, not the cached m_Connected, so a driver that was connected without
// ConnectCamera finishing is disconnected too. The dispatch test comes first because a wrapper
// without a driver has nothing to ask.
CCameraCCD::~CCameraCCD()
{
    if (m_pCamera->GetDispatch() && m_pCamera->m_Connected.GetBool())
        m_pCamera->Disconnect();
}

void CCameraCCD::Log(const CString& text, int level)
{
    if (m_pView)
        m_pView->Log(text, level);
}

// The old wrapper is destroyed by this assignment, so references to it or its members, like the
// `camera` reference ReadProperties holds, must not be used across this call.
void CCameraCCD::ReplaceWrapper()
{
    m_pCamera = std::make_unique<ASCOMCamera>();
}

// Puts the cached driver values back to their unconnected defaults. It leaves m_Connected and the
// wrapper alone; callers handle those themselves. With the capability flags false, StopExposure
// and AbortExposure refuse and ReadTemperature answers kNoTemperature without asking the driver.
void CCameraCCD::ResetState()
{
    m_InterfaceVersion = 0;
    m_ProgId.Empty();
    m_CameraName.Empty();
    m_CanAbortExposure = m_CanAsymmetricBin = m_CanFastReadout = m_CanGetCoolerPower = false;
    m_CanPulseGuide = m_CanSetCCDTemperature = m_CanStopExposure = false;
    m_CameraState = 0;
    m_CameraXSize = m_CameraYSize = 0;
    m_PixelSizeX = m_PixelSizeY = 0.0;
    m_MaxBinX = m_MaxBinY = 0;
    m_BinX = m_BinY = 0;
    m_CCDTemperature = kNoTemperature;
    m_CoolerOn = false;
    m_CoolerPower = kNoCoolerPower;
    m_ElectronsPerADU = 0.0;
    m_ExposureMax = m_ExposureMin = m_ExposureResolution = 0.0;
    m_FastReadout = false;
    m_FullWellCapacity = 0.0;
    m_HasShutter = false;
    m_HeatSinkTemperature = 0.0;
    m_ExposureSeconds = 0.0;
    m_MaxADU = 0;
    m_NumX = m_NumY = 0;
    m_SensorType = 0;
    m_SensorName.Empty();
    m_SetCCDTemperature = 0.0;
    m_StartX = m_StartY = 0;
    m_ImageReady = false;
    m_ImageReadyFailed = false;
}

// Discards an error left by an earlier call, so that the next CheckError reports only what
// happened since.
void CCameraCCD::ClearDriverError()
{
    m_pCamera->TakeError();
}

// Takes the pending error out of the wrapper and logs it under `label`. As the error is consumed,
// a second check after the same call finds nothing; callers keep the result when they need it
// twice.
bool CCameraCCD::CheckError(const char* label)
{
    const std::string error = m_pCamera->TakeError();
    if (error.empty())
        return false;
    Log(CString(label) + " " + CString(error), 7);
    return true;
}

// ---- Connection ----

bool CCameraCCD::ConnectCamera(bool connect, bool choose)
{
    if (!connect) {
        // Disconnecting when not connected counts as success and logs nothing.
        if (!m_Connected)
            return true;
        CString text;
        // The name is asked from the driver, so this must run before the wrapper is replaced.
        text.Format("Disconnected from Camera %s", m_pCamera->GetName().c_str());
        Log(text, 2);
        if (m_pCamera->m_Connected.GetBool())
            m_pCamera->Disconnect();
        ReplaceWrapper();
        m_Connected = false;
        ResetState();
        return true;
    }

    // An empty ProgID makes ChooseAndConnect open the chooser. That happens on request, and also
    // when no camera has been saved yet.
    const CString progId = choose ? CString() : m_pView->Settings().m_LastCamera;
    if (!ChooseAndConnect(progId)) {
        Log("Connection aborted", 1);
        ReplaceWrapper();
        return false;
    }
    ClearDriverError();
    // A driver that could not be created makes no call that could fail: the reason it was not created
    // is the reason it does not connect.
    if (!m_pCamera->GetDispatch())
        m_pCamera->UpdateErrorFromHResult();
    m_pCamera->Connect();
    if (!m_pCamera->m_Connected.GetBool()) {
        const std::string error = m_pCamera->TakeError();
        // Only a driver chosen in this connect counts as selected: a saved driver that fails to
        // connect is reported as "Camera not selected!".
        if (!m_ProgId.IsEmpty()) {
            CString text;
            text.Format("Cannot connected to Camera. %s", error.c_str());
            Log(text, 1);
        } else {
            Log("Camera not selected!", -1);
        }
        ResetState();
        ReplaceWrapper();
        return false;
    }
    // For a saved driver m_ProgId is still empty here. It must be set before ReadProperties, which
    // uses it as the camera's name when the driver has interface version 1.
    m_ProgId = m_pView->Settings().m_LastCamera;
    ReadProperties();
    CString text;
    text.Format("Connected to Camera %s", m_CameraName.GetString());
    Log(text, 2);
    m_Connected = true;
    m_ConnectTime = m_pView->Now();
    return true;
}

// False means a chooser step before Choose failed or an exception was caught. A driver that could
// not be created is only logged and still gives true; ConnectCamera finds out by reading Connected
// afterwards.
bool CCameraCCD::ChooseAndConnect(CString progId)
{
    try {
        if (!progId.IsEmpty()) {
            ClearDriverError();
            m_pCamera->ConnectProgId(progId.Str());
            const std::string error = m_pCamera->TakeError();
            if (!error.empty()) {
                Log(CString("Connection error:6 / ") + CString(error), 7);
                Log(CString("Connection error:6 ex / ") + progId, 7);
            }
            return true;
        }
        std::string chosen;
        const int failedStep = RunChooser(chosen);
        // Choose itself failed, so no driver is loaded and the saved camera stays as it was. True
        // lets ConnectCamera go on to its own connection test, which reports the outcome.
        if (failedStep == 5)
            return true;
        if (failedStep != 0) {
            CString text;
            text.Format("Connection error:%d", failedStep);
            Log(text, 7);
            return false;
        }
        // Clears the values of the previous camera; it has to come before m_ProgId is set below,
        // because the reset empties that as well.
        ResetState();
        ClearDriverError();
        m_pCamera->ConnectProgId(chosen);
        const std::string error = m_pCamera->TakeError();
        if (!error.empty()) {
            Log(CString("Connection error:5 / ") + CString(error), 7);
            Log(CString("Connection error:5 ex / ") + CString(chosen), 7);
        }
        m_ProgId = chosen;
        m_pView->SetLastCamera(m_ProgId);
        m_pView->SaveConfiguration();
        return true;
    } catch (...) {
        Log("Cannot initialize ASCOM", 1);
        return false;
    }
}

// ---- Properties ----

bool CCameraCCD::ReadProperties()
{
    ASCOMCamera& camera = *m_pCamera;
    int failures = 0;
    // Counts failed reads, so that each is logged under its own label and one summary line follows
    // at the end.
    auto check = [&](const char* label) {
        if (CheckError(label))
            ++failures;
    };
    // The read helpers clear, read and check in this order, which ties an error to its own
    // property. The value is stored even when the read failed.
    auto readBool = [&](COMAccessorC& member, bool& value, const char* label) {
        ClearDriverError();
        value = member.GetBool();
        check(label);
    };
    auto readDouble = [&](COMAccessorC& member, double& value, const char* label) {
        ClearDriverError();
        value = member.GetDouble();
        check(label);
    };
    auto readShort = [&](COMAccessorC& member, int& value, const char* label) {
        ClearDriverError();
        value = member.GetShort();
        check(label);
    };
    auto readLong = [&](COMAccessorC& member, int& value, const char* label) {
        ClearDriverError();
        value = static_cast<int>(member.GetLong());
        check(label);
    };

    ClearDriverError();
    const int version = camera.m_InterfaceVersion.GetShort();
    const bool versionFailed = CheckError("InterfaceVersion");
    if (versionFailed)
        ++failures;
    // A driver that cannot tell its version is treated as version 1, and the properties in the
    // other branch keep their reset values. Any other version is stored as 2: a driver answering 3
    // gives m_InterfaceVersion 2.
    if (versionFailed || version == 1) {
        m_InterfaceVersion = 1;
        m_CameraName = m_ProgId;
    } else {
        m_InterfaceVersion = 2;
        ClearDriverError();
        m_CameraName = camera.GetName();
        check("Camera name");
        readBool(camera.m_CanFastReadout, m_CanFastReadout, "CanFastReadout");
        // FastReadout is asked only of a driver that supports it; otherwise the read could fail
        // and be counted as an error.
        if (m_CanFastReadout)
            readBool(camera.m_FastReadout, m_FastReadout, "FastReadout");
        readDouble(camera.m_ExposureMax, m_ExposureMax, "ExposureMax");
        readDouble(camera.m_ExposureMin, m_ExposureMin, "ExposureMin");
        readDouble(camera.m_ExposureResolution, m_ExposureResolution, "ExposureResolution");
        readShort(camera.m_SensorType, m_SensorType, "SensorType");
        ClearDriverError();
        m_SensorName = camera.GetSensorName();
        check("SensorName");
    }

    readBool(camera.m_CanAbortExposure, m_CanAbortExposure, "CanAbortExposure");
    readBool(camera.m_CanAsymmetricBin, m_CanAsymmetricBin, "CanAsymmetricBin");
    readBool(camera.m_CanGetCoolerPower, m_CanGetCoolerPower, "CanGetCoolerPower");
    readBool(camera.m_CanPulseGuide, m_CanPulseGuide, "CanPulseGuide");
    readBool(camera.m_CanSetCCDTemperature, m_CanSetCCDTemperature, "CanSetCCDTemperature");
    if (m_CanSetCCDTemperature) {
        readDouble(camera.m_SetCCDTemperature, m_SetCCDTemperature, "SetCCDTemperature");
        readDouble(camera.m_HeatSinkTemperature, m_HeatSinkTemperature, "HeatSinkTemperature");
    }
    readBool(camera.m_CanStopExposure, m_CanStopExposure, "CanStopExposure");
    readDouble(camera.m_FullWellCapacity, m_FullWellCapacity, "FullWellCapacity");
    readBool(camera.m_HasShutter, m_HasShutter, "HasShutter");
    readLong(camera.m_MaxADU, m_MaxADU, "MaxADU");
    readLong(camera.m_NumX, m_NumX, "NumX");
    readLong(camera.m_NumY, m_NumY, "NumY");
    readLong(camera.m_StartX, m_StartX, "startX");
    readLong(camera.m_StartY, m_StartY, "startY");
    readShort(camera.m_CameraState, m_CameraState, "cameraState");
    readDouble(camera.m_PixelSizeX, m_PixelSizeX, "pixelSizeX");
    readDouble(camera.m_PixelSizeY, m_PixelSizeY, "pixelSizeY");
    readShort(camera.m_MaxBinX, m_MaxBinX, "maxBinX");
    readShort(camera.m_MaxBinY, m_MaxBinY, "maxBinY");
    readShort(camera.m_BinX, m_BinX, "binX");
    readShort(camera.m_BinY, m_BinY, "binY");
    if (m_CanSetCCDTemperature)
        readDouble(camera.m_CCDTemperature, m_CCDTemperature, "cCDTemperature");
    readBool(camera.m_CoolerOn, m_CoolerOn, "coolerOn");
    readDouble(camera.m_CoolerPower, m_CoolerPower, "coolerPower");
    readDouble(camera.m_ElectronsPerADU, m_ElectronsPerADU, "electronsPerADU");
    ClearDriverError();
    m_CameraXSize = camera.m_CameraXSize.GetInt();
    check("XSize");
    ClearDriverError();
    m_CameraYSize = camera.m_CameraYSize.GetInt();
    check("YSize");

    // Failed reads do not undo the connection: they are logged, and the result is true either way.
    if (failures > 0)
        Log("Error reading camera parameters.", 1);
    return true;
}

void CCameraCCD::ShowSetupDialog()
{
    // The driver is disconnected while its dialog is open and connected again afterwards, even if
    // the dialog failed. The cached properties are not refreshed here; RereadProperties does that.
    m_pCamera->m_Connected.PutBool(false);
    ClearDriverError();
    m_pCamera->m_SetupDialog.Call();
    if (CheckError("Settings Dialog"))
        Log("Can't open Settings dialog box.", 1);
    m_pCamera->m_Connected.PutBool(true);
}

// The reset empties the ProgID too, so an interface-1 camera, which is named by its ProgID, has
// neither a ProgID nor a name afterwards.
void CCameraCCD::RereadProperties()
{
    ResetState();
    ReadProperties();
}

// ---- Cooler ----

double CCameraCCD::GetSetPoint()
{
    ClearDriverError();
    m_SetCCDTemperature = m_pCamera->m_SetCCDTemperature.GetDouble();
    if (CheckError("Get SetTemperature"))
        Log("Can't read temperature setting.", 1);
    return m_SetCCDTemperature;
}

void CCameraCCD::SetSetPoint(double celsius)
{
    ClearDriverError();
    m_pCamera->m_SetCCDTemperature.PutDouble(celsius);
    if (CheckError("Set SetTemperature"))
        Log("Can't set temperature setting.", 1);
    // Reads the set point back, so the cache holds what the driver reports, which may differ from
    // the requested value if the driver rounds or refuses it.
    m_SetCCDTemperature = m_pCamera->m_SetCCDTemperature.GetDouble();
}

// Returns 0 on success and 1 on failure, the reverse of the bool methods here. The cached state
// changes only after the driver accepted the switch.
int CCameraCCD::SetCoolerOn(bool on)
{
    ClearDriverError();
    m_pCamera->m_CoolerOn.PutBool(on);
    if (CheckError("SetCoolerOn")) {
        Log("Can't change cooler state.", 1);
        return 1;
    }
    m_CoolerOn = on;
    return 0;
}

bool CCameraCCD::ReadTemperature()
{
    // A camera without temperature control is not an error: the result is true with kNoTemperature
    // as the value. False is kept for a read that failed.
    if (!m_CanSetCCDTemperature) {
        m_CCDTemperature = kNoTemperature;
        return true;
    }
    ClearDriverError();
    m_CCDTemperature = m_pCamera->m_CCDTemperature.GetDouble();
    if (CheckError("Get Temperature")) {
        Log("Can't read temperature value.", 1);
        m_CCDTemperature = kNoTemperature;
        return false;
    }
    return true;
}

double CCameraCCD::ReadCoolerPower()
{
    if (!m_CanGetCoolerPower)
        return kNoCoolerPower;
    ClearDriverError();
    const double power = m_pCamera->m_CoolerPower.GetDouble();
    // A failed read is replaced by kNoCoolerPower, so callers do not take the wrapper's fallback
    // number for a measured power.
    m_CoolerPower = CheckError("Get CoolerPower") ? kNoCoolerPower : power;
    return m_CoolerPower;
}

CString CCameraCCD::FormatTemperature(bool celsius, bool shortForm)
{
    ReadTemperature();
    // The exact comparison works because ReadTemperature assigns this same constant when there is
    // no value.
    if (m_CCDTemperature == kNoTemperature)
        return "N/A";
    // Celsius is cut toward zero, Fahrenheit is rounded up. For -9.7 degrees the Celsius text
    // shows -9; in Fahrenheit -9.7 * 9 / 5 + 32 is 14.54, shown as 15.
    const int value = celsius ? static_cast<int>(m_CCDTemperature)
                              : static_cast<int>(std::ceil(m_CCDTemperature * 9.0 / 5.0 + 32.0));
    CString text;
    text.Format(shortForm ? "%d%c" : "%d°%c", value, celsius ? 'C' : 'F');
    return text;
}

// ---- Binning ----

int CCameraCCD::SetBinning(short binX, short binY)
{
    // Both axes are tried even if the first is refused, and the result is the number of refused
    // axes, 0 to 2. A refused axis keeps its cached binning.
    ASCOMCamera& camera = *m_pCamera;
    int failures = 0;
    ClearDriverError();
    camera.m_BinX.PutShort(binX);
    if (CheckError("X Bin change")) {
        Log("Can't set X binning.", 1);
        ++failures;
    } else {
        m_BinX = binX;
    }
    ClearDriverError();
    camera.m_BinY.PutShort(binY);
    if (CheckError("Y Bin change")) {
        Log("Can't set Y binning.", 1);
        ++failures;
    } else {
        m_BinY = binY;
    }
    // Runs after both binnings are put, since the frame size is derived from the binning the
    // driver then reports, not from the requested one. Trouble here does not change the returned
    // count.
    UpdateFrameSize(camera.m_BinX, camera.m_NumX, m_CameraXSize, m_NumX, "X");
    UpdateFrameSize(camera.m_BinY, camera.m_NumY, m_CameraYSize, m_NumY, "Y");
    return failures;
}

void CCameraCCD::UpdateFrameSize(COMAccessorC& bin, COMAccessorC& num, int size, int& cached, const char* axis)
{
    const int readBack = bin.GetShort();
    // A failed read answers 0: dividing by it would end the program, so the frame size stays.
    if (readBack <= 0) {
        CString text;
        text.Format("Can't read %s binning back (%d); the frame size is kept.", axis, readBack);
        Log(text, 1);
        m_pCamera->TakeError();
        return;
    }
    // The frame becomes the full sensor length in binned pixels, with the remainder dropped: 1001
    // pixels at binning 2 give 500. The cache takes the driver's read-back, not the computed
    // number.
    num.PutLong(size / readBack);
    cached = static_cast<int>(num.GetLong());
}

// ---- Exposure ----

bool CCameraCCD::StartExposure(double seconds, bool light)
{
    // Taken before the driver call, so the start time includes the time the call needs, and it is
    // set even when the exposure fails to start.
    m_ExposureStart = m_pView->Now();
    // Each exposure's image wait names the first failure of its ImageReady reads anew.
    m_ImageReadyFailed = false;
    ClearDriverError();
    m_pCamera->m_StartExposure.CallStartExposure(seconds, light);
    if (CheckError("StartExposure")) {
        Log("Can't start exposure.", 1);
        return false;
    }
    return true;
}

bool CCameraCCD::StopExposure()
{
    // The flag comes from ReadProperties and is false after a reset, so without a connected camera
    // the request ends here with a log line.
    if (!m_CanStopExposure) {
        Log("Stop exposure is not supported.", 1);
        return false;
    }
    ClearDriverError();
    m_pCamera->m_StopExposure.Call();
    if (CheckError("StopExposure")) {
        Log("Can't stop exposure.", 1);
        return false;
    }
    return true;
}

bool CCameraCCD::AbortExposure()
{
    if (!m_CanAbortExposure) {
        Log("Abort exposure is not supported.", 1);
        return false;
    }
    ClearDriverError();
    m_pCamera->m_AbortExposure.Call();
    if (CheckError("AbortExposure")) {
        Log("Can't abort exposure.", 1);
        return false;
    }
    return true;
}

bool CCameraCCD::IsImageReady()
{
    ClearDriverError();
    m_ImageReady = m_pCamera->m_ImageReady.GetBool();
    // The image wait polls twice a second: a driver that keeps failing is named once, when it starts to.
    const bool failingBefore = m_ImageReadyFailed;
    // While reads keep failing the error is taken silently; otherwise CheckError logs it. For
    // reads that fail, fail, succeed and fail, the first and the fourth are logged.
    m_ImageReadyFailed = failingBefore ? !m_pCamera->TakeError().empty() : CheckError("Get ImageReady");
    if (m_ImageReadyFailed) {
        if (!failingBefore)
            Log("Can't read ImageReady value.", 1);
        // A failed read counts as not ready, so the image is not fetched on the strength of an
        // invalid answer.
        m_ImageReady = false;
    }
    return m_ImageReady;
}

int CCameraCCD::GetCameraState()
{
    ClearDriverError();
    m_CameraState = m_pCamera->m_CameraState.GetShort();
    if (CheckError("Get CameraState")) {
        Log("Can't read Camera State value.", 1);
        // The marker keeps a failed read apart from the states a driver reports, and it stays
        // cached until the next read or reset.
        m_CameraState = kStateUnreadable;
    }
    return m_CameraState;
}
