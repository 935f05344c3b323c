#pragma once
// What the camera-dependent controls show when a camera connects or disconnects: the Connect caption,
// the camera label, which selectors and buttons are enabled, the title line, the "N/A" captions, and
// for the ASCOM camera the binning and exposure lists built from its capabilities. The view computes it
// here and copies it onto whatever controls exist; the DSLR and CCD panels read the same fields.
//
// Sounds, the plan runner's reset and the picture box are the caller's: the state only says what
// they must do (ClearLiveView, Sound).
#include <cstdint>
#include <string>
#include <vector>

struct CPanelItem {
    std::string text;
    int32_t data;
    bool operator==(const CPanelItem& other) const { return text == other.text && data == other.data; }
};

// The ASCOM camera's values the CCD panel is built from.
struct CCcdCameraFacts {
    std::string name;
    int interfaceVersion = 1;
    int sensorType = 0;             // 0 monochrome
    bool coolerOn = false;
    bool canSetTemperature = false;
    bool canAsymmetricBin = false;
    int maxBinX = 1;
    int maxBinY = 1;
    int binX = 1;
    int binY = 1;
    double exposureMin = 0.0;
    double exposureMax = 0.0;
    double setPoint = -250.0;       // the camera's cooler set point, degrees Celsius
};

class CCameraPanelState {
public:
    // What the view knows at the moment of the change.
    struct Context {
        int instance = 1;
        std::string instanceText = "1";
        bool ccdKind = false;           // the ASCOM camera kind is chosen
        bool liveViewOn = false;
        int modelIndex = -1;            // DSLR row in the camera-model table
        int imageDest = 0;              // 0 camera only, 1 PC, 2 both
        int imagePreview = 0;           // 1 off
        bool plansEditorOpen = false;
        // The connected camera has reported what a start reads (a DSLR does so a while after its
        // connect; the ASCOM camera at once).
        bool cameraReady = true;
    };
    // The settings the CCD connection reads and may change.
    struct CcdSettings {
        int setTempTenths = -250;       // chosen cooler set point in tenths of a degree; <= -250 none
        bool fahrenheit = false;
        std::string lastExposure;
        bool changed = false;           // set when the caller must save the configuration
    };

    void SetCameraConnected(bool connected, const std::string& description, const Context& context);
    // The connected DSLR became ready: Shoot, Start and the API state follow (the rest stays as the
    // connect set it).
    void SetCameraReady(const Context& context);
    void SetCcdCameraConnected(bool connected, const CCcdCameraFacts& camera, const Context& context,
                               CcdSettings& settings);
    // The CCD panel's camera line: the name, then ", Color" or ", Mono" when the driver knows the sensor.
    static std::string CcdCameraLine(const CCcdCameraFacts& camera);

    // "Binning" heading (-1), "%dx%d" with x + 256 y for the symmetric sizes, then the asymmetric ones.
    static std::vector<CPanelItem> BuildBinningItems(int maxBinX, int maxBinY, bool asymmetric);
    // "Exposure" heading (-1), "Bulb" (0), whole seconds down, and the short fractions; `usedMin` gets
    // the shortest exposure the list was built for.
    static std::vector<CPanelItem> BuildExposureItems(int interfaceVersion, double exposureMin, double exposureMax,
                                                      double* usedMin = nullptr);
    // "Camera Control - [n] 60D" from the SDK's description.
    static std::string MakeTitle(int instance, const std::string& description);

    bool m_Connected = false;
    std::string m_ConnectCaption = "Connect";
    std::string m_CameraLabel;
    bool m_SelectorsEnabled = false;    // the kind's drop-downs (and the CCD "Settings..." button)
    bool m_LensControlEnabled = false;
    bool m_LiveViewEnabled = false;
    bool m_RecordEnabled = false;       // the planetary window's record buttons
    bool m_ShootEnabled = false;
    bool m_StartEnabled = false;
    bool m_StopEnabled = false;
    bool m_ZoomEnabled = false;
    bool m_LastImageEnabled = false;
    bool m_ClearLiveView = false;       // the picture box must drop its live-view picture
    const char* m_Sound = nullptr;      // the sound the change plays when sounds are on
    uint32_t m_SoundFlags = 0;          // its PlaySound flags: the connect sound lets a playing sound end
    std::string m_Title;
    int m_ApiState = 0;                 // 0 no camera ready, 1 idle

    // DSLR panel.
    std::string m_IsoCaption, m_AvCaption, m_ExposureCaption, m_QualityCaption;
    std::vector<CPanelItem> m_IsoItems, m_AvItems, m_ExposureItems;
    std::vector<CPanelItem> m_WhiteBalanceItems;
    bool m_WhiteBalanceEnabled = false;
    std::string m_ModelText, m_ProcessorText, m_StatusCameraText;

    // CCD panel.
    std::vector<CPanelItem> m_BinningItems, m_CcdExposureItems;
    int m_BinningSelected = -1, m_CcdExposureSelected = -1;
    // The shortest exposure the list offers (its "%.3f" row): the camera exposes it when that row is shot.
    double m_CcdShortestExposure = 0.0;
    std::string m_BinningCaption, m_CcdExposureCaption, m_CoolerCaption;
    bool m_SetPointEnabled = false;
    std::string m_SetPointText;
    std::string m_CcdCameraLine;
    bool m_LiveViewSupported = false;

private:
    void ApplyCommon(bool connected, const Context& context, bool liveViewAllowed);
    void ApplyStarts(const Context& context);
};
