#pragma once
// The simulated CCD camera ("ZAVSim.Camera", and "ZAVSim.Camera1" answering interface version 1).
//
// An exposure runs `duration x ExposureScale` seconds (CameraState 2), then reads out for `ReadoutMs`
// (state 3; no readout when ExposureScale is 0), then ImageReady is true and the state is idle again.
// ImageArray is a 2-D VT_I4 safe array of NumX x NumY (the binned frame as set when the exposure
// started), zero lower bounds, x varying fastest (element y*NumX + x). Its pattern is the knob
// "Pattern":
//   ramp (default)  value = PatternLow + (x + y*NumX) mod (PatternHigh - PatternLow + 1),
//                   PatternLow 0 and PatternHigh 65535 by default;
//   const:<v>       every pixel v (65535 gives a saturated frame);
//   bayer           RGGB cells by the sensor position (StartX + x, StartY + y): R 3000, G 2000, B 1000;
//   outofrange      -1000, 70000, 1000 repeating along the frame.
// Other knobs: CameraXSize, CameraYSize, PixelSizeX, PixelSizeY, MaxBinX, MaxBinY, InterfaceVersion,
// SensorType, SensorName, StartX, StartY, the Can* flags, HasShutter, FastReadout, ElectronsPerADU,
// ExposureMin, ExposureMax, ExposureResolution, FullWellCapacity, MaxADU, HeatSinkTemperature (the
// ambient the sensor drifts to with the cooler off), SetCCDTemperature (start set point),
// CoolingSeconds, RefuseConnect (Connected stays false), BinReadsZero (BinX and BinY answer 0).
#include "SimDispatch.h"

class SimCamera : public SimDispatch {
public:
    SimCamera(SimKnobs knobs, std::shared_ptr<SimJournal> journal, short defaultInterfaceVersion = 2);

protected:
    bool IsConnected() const override { return m_connected; }

private:
    struct Pattern {
        enum Kind { Ramp, Constant, Bayer, OutOfRange } kind = Ramp;
        long long low = 0;
        long long high = 65535;
    };
    struct Frame {
        long numX = 0, numY = 0, startX = 0, startY = 0;
    };

    void AddSensorMembers();
    void AddExposureMembers();
    void AddCoolerMembers();
    long SensorWidth() const { return static_cast<long>(Knobs().Integer("CameraXSize", 3000)); }
    long SensorHeight() const { return static_cast<long>(Knobs().Integer("CameraYSize", 2000)); }
    short MaxBin(const char* axis) const;
    HRESULT SetBin(short& bin, short value, const char* maxKnob);
    void UpdateExposure();
    short CameraState();
    HRESULT StartExposure(double duration, bool light);
    HRESULT StopExposure();
    HRESULT AbortExposure();
    HRESULT ImageArray(SimVariant& answer);
    Pattern ReadPattern() const;
    long PixelValue(const Pattern& pattern, long x, long y, long index) const;
    double SensorTemperature();

    short m_defaultInterfaceVersion;
    bool m_connected = false;
    short m_binX = 1;
    short m_binY = 1;
    long m_numX;
    long m_numY;
    long m_startX;
    long m_startY;
    short m_readoutMode = 0;
    bool m_coolerOn = false;
    double m_setPoint;
    double m_temperature;
    ULONGLONG m_temperatureTime;

    bool m_exposing = false;
    bool m_imageReady = false;
    ULONGLONG m_exposureStart = 0;
    ULONGLONG m_exposureMs = 0;
    ULONGLONG m_readoutMs = 0;
    double m_lastDuration = 0.0;
    Frame m_frame;
};
