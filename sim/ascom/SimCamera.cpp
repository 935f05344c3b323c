/*
 * Answers a client's camera calls from the knobs, the values the client has put and the clock. The
 * constructor fills the member table once; after that SimDispatch finds the member and runs its
 * lambda. No timer or thread moves the camera on: exposure and sensor temperature are worked out
 * when a call asks for them, so code that reads those fields runs UpdateExposure or
 * SensorTemperature first. StartExposure fixes the frame and the times, and ImageArray later
 * computes the pixels from that frame.
 */
#include "SimCamera.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

// The frame and set point knobs give starting values only: once read here, these fields change
// through puts, and a later change to the knobs does not reach them.
SimCamera::SimCamera(SimKnobs knobs, std::shared_ptr<SimJournal> journal, short defaultInterfaceVersion)
    : SimDispatch("Camera", std::move(knobs), std::move(journal)), m_defaultInterfaceVersion(defaultInterfaceVersion)
{
    m_numX = static_cast<long>(Knobs().Integer("NumX", SensorWidth()));
    m_numY = static_cast<long>(Knobs().Integer("NumY", SensorHeight()));
    m_startX = static_cast<long>(Knobs().Integer("StartX", 0));
    m_startY = static_cast<long>(Knobs().Integer("StartY", 0));
    m_setPoint = Knobs().Real("SetCCDTemperature", -10.0);
    // Starting at the ambient means that the temperature stays put until the cooler is switched
    // on.
    m_temperature = Knobs().Real("HeatSinkTemperature", 20.0);
    // Must be set before the first SensorTemperature call, which measures the elapsed time from
    // it.
    m_temperatureTime = Now();
    AddSensorMembers();
    AddExposureMembers();
    AddCoolerMembers();
}

void SimCamera::AddSensorMembers()
{
    AddProperty("Connected", VT_BOOL,
        [this](SimVariant& answer) { answer = SimVariant::Bool(m_connected); return S_OK; },
        [this](const SimVariant& value) {
            // A refused connection still answers S_OK, so the client finds out only by reading
            // Connected back.
            m_connected = value.AsBool() && !Knobs().Flag("RefuseConnect", false);
            return S_OK;
        });
    AddMethod("SetupDialog", {}, [](const std::vector<SimVariant>&, SimVariant&) { return S_OK; });
    AddText("Name", "ZAV Simulated CCD");
    AddProperty("Description", VT_BSTR, [](SimVariant& answer) {
        answer = SimVariant::Text("ZAV simulated CCD camera");
        return S_OK;
    });
    AddProperty("InterfaceVersion", VT_I2, [this](SimVariant& answer) {
        // The knob wins over the version passed to the constructor, so one class can serve ProgIDs
        // with different versions.
        answer = SimVariant::Short(static_cast<short>(Knobs().Integer("InterfaceVersion", m_defaultInterfaceVersion)));
        return S_OK;
    });
    AddProperty("CameraXSize", VT_I4, [this](SimVariant& answer) { answer = SimVariant::Long(SensorWidth()); return S_OK; });
    AddProperty("CameraYSize", VT_I4, [this](SimVariant& answer) { answer = SimVariant::Long(SensorHeight()); return S_OK; });
    AddReal("PixelSizeX", 5.4);
    AddReal("PixelSizeY", 5.4);
    AddProperty("MaxBinX", VT_I2, [this](SimVariant& answer) { answer = SimVariant::Short(MaxBin("MaxBinX")); return S_OK; });
    AddProperty("MaxBinY", VT_I2, [this](SimVariant& answer) { answer = SimVariant::Short(MaxBin("MaxBinY")); return S_OK; });
    AddProperty("BinX", VT_I2,
        [this](SimVariant& answer) {
            // Only the answer becomes 0. m_binX keeps the real factor, which StartExposure divides
            // by.
            answer = SimVariant::Short(Knobs().Flag("BinReadsZero", false) ? 0 : m_binX);
            return S_OK;
        },
        [this](const SimVariant& value) { return SetBin(m_binX, value.AsShort(), "MaxBinX"); });
    AddProperty("BinY", VT_I2,
        [this](SimVariant& answer) {
            answer = SimVariant::Short(Knobs().Flag("BinReadsZero", false) ? 0 : m_binY);
            return S_OK;
        },
        [this](const SimVariant& value) { return SetBin(m_binY, value.AsShort(), "MaxBinY"); });
    AddFlag("CanAsymmetricBin", false);
    AddFlag("CanFastReadout", false);
    AddFlag("CanPulseGuide", false);
    AddFlag("FastReadout", false);
    AddReal("ElectronsPerADU", 0.37);
    AddReal("FullWellCapacity", 25000.0);
    AddLong("MaxADU", 65535);
    // The four frame puts take any number. The check against the sensor waits for StartExposure,
    // so a client may put binning, size and start in any order.
    AddProperty("NumX", VT_I4, [this](SimVariant& answer) { answer = SimVariant::Long(m_numX); return S_OK; },
        [this](const SimVariant& value) { m_numX = value.AsLong(); return S_OK; });
    AddProperty("NumY", VT_I4, [this](SimVariant& answer) { answer = SimVariant::Long(m_numY); return S_OK; },
        [this](const SimVariant& value) { m_numY = value.AsLong(); return S_OK; });
    AddProperty("StartX", VT_I4, [this](SimVariant& answer) { answer = SimVariant::Long(m_startX); return S_OK; },
        [this](const SimVariant& value) { m_startX = value.AsLong(); return S_OK; });
    AddProperty("StartY", VT_I4, [this](SimVariant& answer) { answer = SimVariant::Long(m_startY); return S_OK; },
        [this](const SimVariant& value) { m_startY = value.AsLong(); return S_OK; });
    AddProperty("SensorType", VT_I2, [this](SimVariant& answer) {
        answer = SimVariant::Short(static_cast<short>(Knobs().Integer("SensorType", 0)));
        return S_OK;
    });
    AddText("SensorName", "ZAV-SIM 6M");
    AddProperty("SupportedActions", VT_ARRAY | VT_BSTR, [](SimVariant& answer) {
        answer = SimVariant::TextArray({});
        return S_OK;
    });
    AddProperty("ReadoutMode", VT_I2, [this](SimVariant& answer) { answer = SimVariant::Short(m_readoutMode); return S_OK; },
        [this](const SimVariant& value) {
            if (value.AsShort() != 0)
                return kInvalidValue;
            m_readoutMode = value.AsShort();
            return S_OK;
        });
}

void SimCamera::AddExposureMembers()
{
    AddFlag("CanAbortExposure", true);
    AddFlag("CanStopExposure", true);
    AddFlag("HasShutter", true);
    AddReal("ExposureMax", 3600.0);
    AddReal("ExposureMin", 0.001);
    AddReal("ExposureResolution", 0.001);
    AddProperty("CameraState", VT_I2, [this](SimVariant& answer) { answer = SimVariant::Short(CameraState()); return S_OK; });
    AddProperty("ImageReady", VT_BOOL, [this](SimVariant& answer) {
        // The end of an exposure is noticed only when somebody asks, so the flag has to be brought
        // up to date before it is read.
        UpdateExposure();
        answer = SimVariant::Bool(m_imageReady);
        return S_OK;
    });
    AddProperty("LastExposureDuration", VT_R8, [this](SimVariant& answer) {
        // There is no value before the first accepted StartExposure. That call sets it at once, so
        // it can already be read while the exposure runs.
        if (m_lastDuration <= 0.0)
            return kValueNotSet;
        answer = SimVariant::Double(m_lastDuration);
        return S_OK;
    });
    // The light flag arrives as VT_BOOL 1 or 0 from ZAV: coercion keeps the raw value, and any
    // non-zero value counts as true.
    AddMethod("StartExposure", {VT_R8, VT_BOOL}, [this](const std::vector<SimVariant>& args, SimVariant&) {
        // RunCall has checked the argument count and coerced both values before this runs, so both
        // elements exist.
        return StartExposure(args[0].AsDouble(), args[1].AsBool());
    });
    AddMethod("StopExposure", {}, [this](const std::vector<SimVariant>&, SimVariant&) { return StopExposure(); });
    AddMethod("AbortExposure", {}, [this](const std::vector<SimVariant>&, SimVariant&) { return AbortExposure(); });
    AddProperty("ImageArray", VT_ARRAY | VT_I4, [this](SimVariant& answer) { return ImageArray(answer); });
}

void SimCamera::AddCoolerMembers()
{
    AddFlag("CanGetCoolerPower", true);
    AddFlag("CanSetCCDTemperature", true);
    AddProperty("CCDTemperature", VT_R8, [this](SimVariant& answer) {
        answer = SimVariant::Double(SensorTemperature());
        return S_OK;
    });
    AddProperty("CoolerOn", VT_BOOL,
        [this](SimVariant& answer) { answer = SimVariant::Bool(m_coolerOn); return S_OK; },
        [this](const SimVariant& value) {
            // Called for its effect: it settles the drift up to now under the old target. With the
            // cooler off for 100 s at 20 degrees, then on towards -10, a reading 1 s later gives
            // about 17.1 (CoolingSeconds 10); without this line all 101 s would count as cooling
            // and give about -10.
            SensorTemperature();
            m_coolerOn = value.AsBool();
            return S_OK;
        });
    AddProperty("CoolerPower", VT_R8, [this](SimVariant& answer) {
        const double ambient = Knobs().Real("HeatSinkTemperature", 20.0);
        // Power is 2.5 percent for each degree below the ambient: 16 degrees below gives 40, and
        // 40 or more gives 100. A sensor warmer than the ambient gives 0.
        const double power = m_coolerOn ? std::clamp((ambient - SensorTemperature()) * 2.5, 0.0, 100.0) : 0.0;
        answer = SimVariant::Double(power);
        return S_OK;
    });
    AddReal("HeatSinkTemperature", 20.0);
    AddProperty("SetCCDTemperature", VT_R8,
        [this](SimVariant& answer) { answer = SimVariant::Double(m_setPoint); return S_OK; },
        [this](const SimVariant& value) {
            // Both limits are accepted themselves; a refused value leaves the old set point in
            // force.
            if (value.AsDouble() < -100.0 || value.AsDouble() > 60.0)
                return kInvalidValue;
            // As with CoolerOn, the time so far must be counted towards the old set point before
            // it is replaced.
            SensorTemperature();
            m_setPoint = value.AsDouble();
            return S_OK;
        });
}

short SimCamera::MaxBin(const char* knob) const
{
    return static_cast<short>(Knobs().Integer(knob, 4));
}

// Changes the factor passed by reference, m_binX or m_binY, and keeps it at 1 or more. The frame
// size is not rescaled: after going from bin 1 to 2 on a 3000 pixel wide sensor, a NumX of 3000 is
// refused by StartExposure until the client puts 1500 or less.
HRESULT SimCamera::SetBin(short& bin, short value, const char* maxKnob)
{
    if (value < 1 || value > MaxBin(maxKnob))
        return kInvalidValue;
    bin = value;
    return S_OK;
}

// Ends the exposure once both exposure and readout time have passed: started at 1000 with 2000 ms
// and 200 ms readout, the image is ready from 3200 on. Reading the image does not clear
// m_imageReady, so it can be fetched again until the next start or an abort.
void SimCamera::UpdateExposure()
{
    if (m_exposing && Now() >= m_exposureStart + m_exposureMs + m_readoutMs) {
        m_exposing = false;
        m_imageReady = true;
    }
}

short SimCamera::CameraState()
{
    UpdateExposure();
    if (!m_exposing)
        return 0;
    // UpdateExposure has ruled out a finished frame, so past the exposure time only the readout is
    // left. In the example of 1000, 2000 and 200 the answer is 2 before 3000, 3 before 3200, then
    // 0.
    return Now() < m_exposureStart + m_exposureMs ? 2 : 3;
}

// All checks come before the first change, so a refused start leaves an earlier image and its
// duration intact. The light flag is ignored: dark and light frames get the same pixels.
HRESULT SimCamera::StartExposure(double duration, bool)
{
    // Without this, an exposure that has run out but was never polled would still count as running
    // and block the new one.
    UpdateExposure();
    if (m_exposing)
        return kInvalidOperation;
    // The fallbacks must match those of the ExposureMin and ExposureMax members, or the camera
    // would refuse durations it advertises.
    if (duration < Knobs().Real("ExposureMin", 0.001) || duration > Knobs().Real("ExposureMax", 3600.0))
        return kInvalidValue;
    // Start and size are in binned pixels, hence the division: 3000 pixels at bin 2 allow 1500, so
    // start 500 with size 1000 passes and start 501 fails.
    if (m_numX < 1 || m_numY < 1 || m_startX < 0 || m_startY < 0 || m_startX + m_numX > SensorWidth() / m_binX ||
        m_startY + m_numY > SensorHeight() / m_binY)
        return kInvalidValue;
    const double scale = Knobs().Real("ExposureScale", 1.0);
    // The scale shortens the real wait: 10 s at a scale of 0.01 takes 100 ms. Fractions of a
    // millisecond are cut off, and a negative scale counts as 0.
    m_exposureMs = static_cast<ULONGLONG>(std::max(0.0, duration * 1000.0 * scale));
    m_readoutMs = scale > 0.0 ? static_cast<ULONGLONG>(std::max(0LL, Knobs().Integer("ReadoutMs", 200))) : 0;
    m_exposureStart = Now();
    // A copy, so that puts to the frame members during the exposure or after it do not change the
    // size of this image.
    m_frame = Frame{m_numX, m_numY, m_startX, m_startY};
    // Keeps the duration as requested, without the scale.
    m_lastDuration = duration;
    m_imageReady = false;
    m_exposing = true;
    // With both times at 0 the exposure is over already, so the image is ready when StartExposure
    // returns.
    UpdateExposure();
    return S_OK;
}

// Cuts the exposure short but keeps its image. When the camera is idle or already reading out,
// nothing changes and the answer is still S_OK.
HRESULT SimCamera::StopExposure()
{
    if (!Knobs().Flag("CanStopExposure", true))
        return kInvalidOperation;
    UpdateExposure();
    const ULONGLONG now = Now();
    if (m_exposing && now < m_exposureStart + m_exposureMs) {
        // Moving the end of the exposure to now lets the readout begin at once: stopped after 500
        // ms with a 200 ms readout, the image is ready 700 ms after the start.
        m_exposureMs = now - m_exposureStart;
        m_lastDuration = static_cast<double>(m_exposureMs) / 1000.0;
    }
    return S_OK;
}

// Unlike StopExposure it skips the readout and leaves no image; a finished image that was not yet
// fetched is dropped too. m_lastDuration stays as it was.
HRESULT SimCamera::AbortExposure()
{
    if (!Knobs().Flag("CanAbortExposure", true))
        return kInvalidOperation;
    m_exposing = false;
    m_imageReady = false;
    return S_OK;
}

HRESULT SimCamera::ImageArray(SimVariant& answer)
{
    UpdateExposure();
    if (!m_imageReady)
        return kInvalidOperation;
    // The sizes come from the frame kept at the start, not from the current NumX and NumY.
    SAFEARRAYBOUND bounds[2] = {{static_cast<ULONG>(m_frame.numX), 0}, {static_cast<ULONG>(m_frame.numY), 0}};
    SAFEARRAY* array = SafeArrayCreate(VT_I4, 2, bounds);
    if (!array)
        return E_OUTOFMEMORY;
    void* data = nullptr;
    if (FAILED(SafeArrayAccessData(array, &data))) {
        // Nobody else holds the array yet, so it has to be freed here.
        SafeArrayDestroy(array);
        return E_FAIL;
    }
    // The first dimension varies fastest in a safe array, so x runs along each row.
    const Pattern pattern = ReadPattern();
    long* pixels = static_cast<long*>(data);
    for (long y = 0; y < m_frame.numY; ++y) {
        for (long x = 0; x < m_frame.numX; ++x) {
            const long index = y * m_frame.numX + x;
            pixels[index] = PixelValue(pattern, x, y, index);
        }
    }
    // The lock must go before the array is handed on, because a locked safe array cannot be
    // destroyed.
    SafeArrayUnaccessData(array);
    answer = SimVariant::Array(array, VT_I4);
    return S_OK;
}

// Runs when the image is fetched, not when the exposure starts, so a knob changed in between shows
// in the same exposure's image.
SimCamera::Pattern SimCamera::ReadPattern() const
{
    Pattern pattern;
    const std::string name = Knobs().Text("Pattern", "ramp");
    if (name.rfind("const:", 0) == 0) {
        pattern.kind = Pattern::Constant;
        // Skips the six characters of "const:"; text that is not a number gives 0.
        pattern.low = std::strtol(name.c_str() + 6, nullptr, 10);
    } else if (name == "bayer") {
        pattern.kind = Pattern::Bayer;
    } else if (name == "outofrange") {
        pattern.kind = Pattern::OutOfRange;
    } else {
        // Any name not matched above ends up here, a misspelled one included, and gives the ramp.
        pattern.low = Knobs().Integer("PatternLow", 0);
        pattern.high = Knobs().Integer("PatternHigh", 65535);
    }
    return pattern;
}

long SimCamera::PixelValue(const Pattern& pattern, long x, long y, long index) const
{
    switch (pattern.kind) {
    case Pattern::Constant:
        return static_cast<long>(pattern.low);
    case Pattern::Bayer: {
        static const long kCells[2][2] = {{3000, 2000}, {2000, 1000}};  // [row parity][column parity]: R G / G B
        // Adding the start keeps the colours tied to the sensor: with StartX 1 and StartY 0 the
        // first pixel is a green one, 2000.
        return kCells[(m_frame.startY + y) & 1][(m_frame.startX + x) & 1];
    }
    case Pattern::OutOfRange: {
        static const long kValues[3] = {-1000, 70000, 1000};
        // The sequence runs on across row ends: with NumX 4 the second row begins at index 4, so
        // with 70000.
        return kValues[index % 3];
    }
    case Pattern::Ramp:
        break;
    }
    // Both ends of the range occur: low 10 and high 12 give 10, 11, 12, 10 and so on.
    return static_cast<long>(pattern.low + index % (pattern.high - pattern.low + 1));
}

// The sensor drifts exponentially towards the set point while the cooler runs, else to the ambient.
double SimCamera::SensorTemperature()
{
    const ULONGLONG now = Now();
    const double seconds = static_cast<double>(now - m_temperatureTime) / 1000.0;
    // Time and temperature must move together, so that each stretch of time is counted once.
    m_temperatureTime = now;
    const double target = m_coolerOn ? m_setPoint : Knobs().Real("HeatSinkTemperature", 20.0);
    // The lower limit keeps the division below away from zero; CoolingSeconds 0 then means a
    // nearly immediate change.
    const double tau = std::max(0.001, Knobs().Real("CoolingSeconds", 10.0));
    // After one time constant about 37 percent of the distance is left: from 20 towards -10 with
    // 10 s, the sensor is near 1 degree after 10 s. With the target unchanged, reading more often
    // does not alter the curve.
    m_temperature = target + (m_temperature - target) * std::exp(-seconds / tau);
    return m_temperature;
}
