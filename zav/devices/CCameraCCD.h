#pragma once
// The CCD camera controller: one astronomical camera driven through its ASCOM driver. It connects
// the driver (through the driver chooser when none is saved), caches the camera's properties once per
// connection, and offers what the CCD exposure road needs: cooler and set point, binning, start, stop
// and abort of an exposure, the image-ready and camera-state polls, and the download of a finished
// frame, shown (ReadImage) or also stored as a FITS file in a dated folder (SaveImage).
//
// Every driver operation goes the same way: UpdateErrorFromHResult, the accessor call, CheckError with
// the operation's label (the detail line at level 7), then the user-facing message at level 1.
//
// The values a CCD image copies into its header (name, temperatures, pixel size, binning, exposure)
// are the CCameraCCDState part, which the host hands to the images it makes.
#include "ASCOMCamera.h"
#include "CCameraCCDHost.h"
#include "CCameraCCDState.h"
#include "CString.h"

#include <ctime>
#include <memory>

class CImageCCD;

class CCameraCCD : public CCameraCCDState {
public:
    static constexpr double kNoTemperature = -250.0;
    static constexpr double kNoCoolerPower = -1.0;
    static constexpr int kStateUnreadable = 6;

    explicit CCameraCCD(CCameraCCDHost* view);
    ~CCameraCCD();
    CCameraCCD(const CCameraCCD&) = delete;
    CCameraCCD& operator=(const CCameraCCD&) = delete;

    void ResetState();
    // Connect (the saved driver, or the chooser when `choose`) or disconnect.
    bool ConnectCamera(bool connect, bool choose);
    bool ChooseAndConnect(CString progId);
    bool CheckError(const char* label);
    bool ReadProperties();
    // The driver's setup dialog; after it the panel has the cache reset and read anew.
    void ShowSetupDialog();
    void RereadProperties();

    double GetSetPoint();
    void SetSetPoint(double celsius);
    // The number of failed writes (0 to 2).
    int SetBinning(short binX, short binY);
    // 0 success, 1 failure.
    int SetCoolerOn(bool on);
    bool StartExposure(double seconds, bool light);
    bool StopExposure();
    bool AbortExposure();
    bool ReadTemperature();
    // The cooler's power in percent now; kNoCoolerPower when the driver cannot tell or failed.
    double ReadCoolerPower();
    CString FormatTemperature(bool celsius, bool shortForm);
    bool IsImageReady();
    int GetCameraState();

    // Download for live view: shown, not stored.
    bool ReadImage();
    // Download, store as FITS under the generated name, show. False when nothing was stored.
    bool SaveImage(int planType);
    // The folder (ending in a backslash) joined to `fileName`, or to "base(n).ext" for the first n
    // that names no existing file.
    static CString MakeUniqueFileName(const CString& folder, const CString& fileName);
    // A name part made safe for a file name: characters Windows refuses in names become "_".
    static CString CleanNamePart(const CString& part);

    ASCOMCamera& Camera() { return *m_pCamera; }
    CImageCCD* Image() { return m_pImage.get(); }

    // Driver values (the header values are in CCameraCCDState).
    std::unique_ptr<ASCOMCamera> m_pCamera;
    bool m_Saving = false;
    std::unique_ptr<CImageCCD> m_pImage;
    int m_InterfaceVersion = 0;
    CString m_ProgId;
    double m_ShortestExposure = 0.0;
    bool m_CanAbortExposure = false;
    bool m_CanAsymmetricBin = false;
    bool m_CanFastReadout = false;
    bool m_CanGetCoolerPower = false;
    bool m_CanPulseGuide = false;
    bool m_CanStopExposure = false;
    int m_CameraState = 0;
    int m_CameraXSize = 0;
    int m_CameraYSize = 0;
    int m_MaxBinX = 0;
    int m_MaxBinY = 0;
    bool m_CoolerOn = false;
    double m_CoolerPower = kNoCoolerPower;
    double m_ExposureMax = 0.0;
    double m_ExposureMin = 0.0;
    double m_ExposureResolution = 0.0;
    bool m_FastReadout = false;
    double m_FullWellCapacity = 0.0;
    bool m_HasShutter = false;
    double m_HeatSinkTemperature = 0.0;
    int m_MaxADU = 0;
    int m_NumX = 0;
    int m_NumY = 0;
    int m_SensorType = 0;
    CString m_SensorName;
    bool m_ImageReady = false;
    // The last ImageReady read failed (a driver error, not "not ready yet"). Failures that follow one
    // another are logged once; the next exposure start clears it.
    bool m_ImageReadyFailed = false;

    // The frame being taken, written by the plan runner and the view: the time-stamp format of the
    // name (strftime; empty for none) and the folder grouping (0 none, 1 by frame kind, 2 by object,
    // 3 by both) are those of the start, so a single shot is stored ungrouped whatever the setting.
    bool m_Stopped = false;
    int m_FrameKind = 0;
    CString m_TimeFormat;
    int m_Grouping = 0;
    CString m_LastFile;
    CString m_SettingsPart;
    CString m_FilterName;
    CString m_ObjectPrefix;
    CString m_FramePrefix;
    time_t m_ConnectTime = 0;

    CCameraCCDHost* m_pView;

private:
    void Log(const CString& text, int level);
    // Before each driver operation: the text of a call that failed earlier must not be taken for this
    // operation's failure, nor pile up in the next one's message.
    void ClearDriverError();
    void ReplaceWrapper();
    // Reads BinX or BinY back and writes NumX or NumY for the full frame from it; a read-back that is
    // not a positive binning keeps the frame size.
    void UpdateFrameSize(COMAccessorC& bin, COMAccessorC& num, int size, int& cached, const char* axis);
    // ImageArray into a new image; false (and no image) when the driver gives none.
    bool DownloadImage();
    void ShowImage();
    CString FrameFolder(int planType) const;
    CString FrameFileName(time_t now);
    static const char* ImageTypeOf(int planType);
};
