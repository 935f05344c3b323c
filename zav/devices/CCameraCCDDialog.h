#pragma once
// The CCD camera panel: Connect, Start and Stop, the plan choice with its step list, the plans-editor
// and driver-settings buttons, the cooler, binning, exposure and image-preview selectors, the
// single-shot seconds, the cooler set point and the object name. Its controls live in slots 73 to 91
// of the view's layout table, inside the panel's own slot 72.
//
// Most buttons forward to the view; the cooler, binning, set-point and driver-settings commands call
// the CCD camera controller. The view fills the plan, binning and exposure lists and enables the
// camera controls on connect.
#include "CCameraCCDDialogHost.h"
#include "CCameraPanel.h"
#include "CDropButton.h"
#include "CMyEdit.h"
#include "CPanelFrame.h"
#include "CRoundButton2.h"

class CCameraCCDDialog : public CCameraPanel {
public:
    static constexpr UINT kTemplateId = 148;
    static constexpr int kPanelSlot = 72;

    static constexpr UINT kIdPlanList = 15003;
    static constexpr UINT kIdStart = 15004;  // also the plan choice, which sends no command
    static constexpr UINT kIdStop = 15005;
    static constexpr UINT kIdEdit = 15007;
    static constexpr UINT kIdConnect = 15008;
    static constexpr UINT kIdExposure = 15010;
    static constexpr UINT kIdBinning = 15011;
    static constexpr UINT kIdPreview = 15020;
    static constexpr UINT kIdObjectName = 15021;
    static constexpr UINT kIdBulbSeconds = 15058;
    static constexpr UINT kIdTargetTemperature = 15059;
    static constexpr UINT kIdCooler = 15060;
    static constexpr UINT kIdSettings = 15061;
    static constexpr UINT kIdSet = 15062;

    static constexpr const char* kCoolerWarning =
        "Turning the cooler off when the cooler is operating at high delta-T (typically >20C below ambient) may "
        "result in thermal shock.\n\nRepeated thermal shock may lead to damage to the sensor or cooler stack. Please "
        "consult the documentation supplied with the camera for further information.\n\nDo you want to continue?";
    static constexpr const char* kSettingsWarning =
        "Settings dialog requires temporary to disconnect the camera.\n\nDo you want to continue?";

    explicit CCameraCCDDialog(CCameraCCDDialogHost& host);
    ~CCameraCCDDialog() override;

    // Creates the (hidden) child window from the empty template on `parent`.
    BOOL CreatePanel(CWnd* parent);
    // Builds every control in its layout slot; once, after the view placed the panel in slot 72.
    void CreateControls();
    // The panel's device context with its colours and brush, for the view's camera texts; the caller
    // releases it (ReleaseDC on the panel).
    HDC GetTextDC();

    // The bulb-seconds rules: what the CCD field shows and what the DSLR field gets for a typed value.
    static CString CcdBulbText(const CString& typed, int interfaceVersion, double exposureMin);
    static CString DslrBulbText(double seconds);

    bool OnCommandId(UINT id) override;
    bool OnMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result) override;
    void OnPaint() override;

    LRESULT OnDropListSelect(UINT id, int index);
    LRESULT OnEditCommitted(CMyEdit* edit);
    void OnSetPoint();
    void OnSettings();
    // The Settings warning box or the driver's setup dialog is open: their modal loops go on handling
    // the API socket, and a capture started then would run on a driver that is about to be disconnected.
    bool SettingsOpen() const { return m_SettingsOpen; }

    CDropButton m_Preview;
    CDropButton m_Binning;
    CDropButton m_Cooler;
    CDropButton m_Exposure;
    CPanelFrame m_BulbLabel;
    CMyEdit m_BulbSeconds;
    CPanelFrame m_TargetLabel;
    CMyEdit m_TargetTemperature;
    CRoundButton2 m_Set;
    CRoundButton2 m_Settings;
    CPanelFrame m_ObjectLabel;
    CMyEdit m_ObjectName;
    CPanelFrame m_CameraCaption;

private:
    void CreateButtons();
    void CreateSelectors();
    void CreateFieldsAndList(CDC& dc);
    void AddItem(CDropButton& button, const char* text, int group, DWORD_PTR data);
    void FillPreviewModes();
    void OnBinningChosen(int index);
    void OnCoolerChosen(int index);
    void OnExposureChosen(int index);
    void RestoreBinning();

    CCameraCCDDialogHost& m_Host;
    bool m_SettingsOpen = false;
};
