/*
 * Works out, on a connect, a disconnect or a ready report, the captions, enable flags and list
 * rows for the camera controls, and keeps them in public fields; no window is touched here. Both
 * connect methods run ApplyCommon first and then fill or empty the fields of their own panel.
 * ApplyStarts reads m_Connected, so a ready report has an effect only after a connect has set it.
 * The CCD path also writes its fallbacks into the settings and sets changed so that the caller
 * saves them.
 */
#include "CCameraPanelState.h"
#include "CameraModelTable.h"
#include "TextEdits.h"

#include <windows.h>
#include <mmsystem.h>

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace {

constexpr int kShortestListedExposureCap = 30;  // seconds: longer ones are bulb exposures

std::string Format(const char* format, double value)
{
    char text[32];
    snprintf(text, sizeof text, format, value);
    return text;
}

// The list rows and the lookup of the current binning both build their text here, so FindText can
// compare them exactly.
std::string Size(int x, int y)
{
    return std::to_string(x) + "x" + std::to_string(y);
}

// Gives the first match, or -1. Row 0 is the heading in the lists searched here, so the callers
// take 0 and -1 alike as no selection.
int FindText(const std::vector<CPanelItem>& items, const std::string& text)
{
    for (size_t i = 0; i < items.size(); ++i)
        if (items[i].text == text)
            return static_cast<int>(i);
    return -1;
}

}  // namespace

std::string CCameraPanelState::MakeTitle(int instance, const std::string& description)
{
    std::string name = description;
    for (const char* maker : {"Canon EOS ", "Canon ", "EOS "})
        ReplaceAll(name, maker, "");
    char text[300];
    snprintf(text, sizeof text, "Camera Control - [%d] %s", instance, name.c_str());
    return text;
}

std::vector<CPanelItem> CCameraPanelState::BuildBinningItems(int maxBinX, int maxBinY, bool asymmetric)
{
    std::vector<CPanelItem> items{{"Binning", -1}};
    // The data packs both factors into one number, x in the low byte and y above it: 2x2 gives 2 +
    // 512 = 514.
    for (int n = 1; n <= maxBinX; ++n)
        items.push_back({Size(n, n), n + 256 * n});
    if (asymmetric) {
        // Equal pairs are left out because the first loop has listed them. With both limits at 2
        // this adds 1x2 (513) and 2x1 (258).
        for (int x = 1; x <= maxBinX; ++x)
            for (int y = 1; y <= maxBinY; ++y)
                if (x != y)
                    items.push_back({Size(x, y), x + 256 * y});
    }
    return items;
}

std::vector<CPanelItem> CCameraPanelState::BuildExposureItems(int interfaceVersion, double exposureMin,
                                                              double exposureMax, double* usedMin)
{
    double minimum = 1.0, maximum = kShortestListedExposureCap;
    if (interfaceVersion > 1) {
        minimum = exposureMin;
        maximum = std::min(exposureMax, static_cast<double>(kShortestListedExposureCap));
    }
    if (usedMin)
        *usedMin = minimum;
    std::vector<CPanelItem> items{{"Exposure", -1}, {"Bulb", 0}};
    // Never below 1, because 0 is the data of the Bulb row. A minimum of 0.001 therefore ends the
    // whole seconds at 1.
    const int lowest = minimum < 1.0 ? 1 : static_cast<int>(minimum);
    for (int seconds = static_cast<int>(maximum); seconds >= lowest; --seconds)
        items.push_back({std::to_string(seconds), seconds});
    // The rows added here carry negative codes, so they cannot be mistaken for seconds. A minimum
    // of 0.001 adds 1/2, 1/3, 1/4 and 0.001; 0.3 adds only 0.300; 0 and 1 add nothing.
    if (minimum >= 0.00001 && static_cast<int>(minimum) != 1) {
        if (minimum < 0.2)
            items.insert(items.end(), {{"1/2", -2}, {"1/3", -3}, {"1/4", -4}});
        items.push_back({Format("%.3f", minimum), -5});
    }
    return items;
}

std::string CCameraPanelState::CcdCameraLine(const CCcdCameraFacts& camera)
{
    if (camera.interfaceVersion <= 1)
        return camera.name;
    return camera.name + (camera.sensorType != 0 ? ", Color" : ", Mono");
}

void CCameraPanelState::ApplyCommon(bool connected, const Context& context, bool liveViewAllowed)
{
    m_Connected = connected;
    m_ConnectCaption = connected ? "Disconnect" : "Connect";
    m_CameraLabel = (connected ? "Camera #" : "Camera ") + context.instanceText;
    m_SelectorsEnabled = connected;
    m_LensControlEnabled = connected && !context.ccdKind;
    m_LiveViewEnabled = connected && liveViewAllowed;
    m_RecordEnabled = m_LiveViewEnabled;
    // Cleared on each change. The disconnect branches set it again afterwards, so ApplyCommon has
    // to run before them.
    m_ClearLiveView = false;
    m_Sound = connected ? "ZAV_Connect.wav" : "ZAV_Disconnect.wav";
    // A file, asynchronous, no wait; the connect sound also never cuts off a sound that plays.
    m_SoundFlags = SND_FILENAME | SND_NOWAIT | SND_ASYNC | (connected ? SND_NOSTOP : 0);
    ApplyStarts(context);
}

// A body that has not yet reported its settings shoots at values nobody chose: the starts and the API
// wait for it.
void CCameraPanelState::ApplyStarts(const Context& context)
{
    const bool ready = m_Connected && context.cameraReady;
    m_ShootEnabled = ready;
    // Shoot needs only a ready camera, while Start is also held back by an open plans editor or a
    // running live view.
    m_StartEnabled = !context.plansEditorOpen && ready && !context.liveViewOn;
    m_ApiState = ready ? 1 : 0;
}

void CCameraPanelState::SetCameraReady(const Context& context)
{
    ApplyStarts(context);
}

void CCameraPanelState::SetCameraConnected(bool connected, const std::string& description, const Context& context)
{
    // Checked before the table is read: an index of -1 or past the end means no live view instead
    // of a read outside the table.
    const bool found = context.modelIndex >= 0 && context.modelIndex < kCameraModelCount;
    ApplyCommon(connected, context, found && CameraModelTable[context.modelIndex].liveView != 0);
    if (connected) {
        m_Title = MakeTitle(context.instance, description);
        m_LastImageEnabled = context.imagePreview != 1 && context.imageDest != 1;
        return;
    }
    m_LastImageEnabled = false;
    m_StopEnabled = false;
    m_ZoomEnabled = false;
    // The white balances are the connected body's: its drop-down stays off until the next connect.
    m_WhiteBalanceEnabled = false;
    m_IsoItems.clear();
    m_IsoCaption = "ISO: N/A";
    m_AvItems.clear();
    m_AvCaption = "AV: N/A";
    m_ExposureItems.clear();
    m_ExposureCaption = "Exp: N/A";
    m_QualityCaption = "Qlty: N/A";
    m_ClearLiveView = context.liveViewOn;
    m_ProcessorText.clear();
    m_ModelText.clear();
    m_StatusCameraText.clear();
}

void CCameraPanelState::SetCcdCameraConnected(bool connected, const CCcdCameraFacts& camera,
                                              const Context& context, CcdSettings& settings)
{
    ApplyCommon(connected, context, true);
    m_LiveViewSupported = connected;
    if (!connected) {
        m_StopEnabled = false;
        m_ZoomEnabled = false;
        m_SetPointEnabled = false;
        m_BinningItems.clear();
        m_BinningCaption = "Bin: N/A";
        m_CcdExposureItems.clear();
        m_CcdExposureCaption = "Exp: N/A";
        m_CoolerCaption = "Cooler: N/A";
        m_ClearLiveView = context.liveViewOn;
        m_CcdCameraLine.clear();
        m_StatusCameraText.clear();
        m_SetPointText.clear();
        return;
    }

    m_SetPointEnabled = camera.canSetTemperature;
    if (camera.canSetTemperature) {
        double shown = camera.setPoint;
        // With no set point chosen yet the camera's own is adopted and kept in tenths, so -10.0 is
        // stored as -100. A stored -150 is shown as -15.0 instead.
        if (settings.setTempTenths <= -250) {
            settings.setTempTenths = static_cast<int>(camera.setPoint * 10);
            settings.changed = true;
        } else {
            shown = settings.setTempTenths / 10.0;
        }
        // Only the text is converted; the stored value stays in Celsius. -10.0 shows as 14.0.
        if (settings.fahrenheit)
            shown = shown * 9 / 5 + 32;
        m_SetPointText = Format("%.1f", shown);
    }

    m_BinningItems = BuildBinningItems(camera.maxBinX, camera.maxBinY, camera.canAsymmetricBin);
    m_BinningSelected = FindText(m_BinningItems, Size(camera.binX, camera.binY));
    m_BinningCaption = "Bin: " + (m_BinningSelected > 0 ? m_BinningItems[m_BinningSelected].text : "");

    m_CcdExposureItems = BuildExposureItems(camera.interfaceVersion, camera.exposureMin, camera.exposureMax,
                                            &m_CcdShortestExposure);
    m_CcdExposureSelected = FindText(m_CcdExposureItems, settings.lastExposure);
    // A remembered exposure that this camera's list lacks is replaced by one second, and the
    // change is marked for saving.
    if (m_CcdExposureSelected <= 0) {
        m_CcdExposureSelected = FindText(m_CcdExposureItems, "1");
        settings.lastExposure = "1";
        settings.changed = true;
    }
    m_CcdExposureCaption = "Exp: " + settings.lastExposure;

    m_CoolerCaption = camera.coolerOn ? "Cooler : On" : "Cooler : Off";
    m_CcdCameraLine = CcdCameraLine(camera);
    m_StatusCameraText = m_CcdCameraLine;
}
