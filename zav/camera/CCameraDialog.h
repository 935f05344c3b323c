#pragma once
// The DSLR camera panel: Connect, Start and Stop, the plan choice with its step list and the plans
// editor's button, the drop-downs of the camera's settings (white balance, quality, ISO, exposure,
// aperture) and of the program's own choices (long-exposure control, anti-vibration pause, image
// destination and preview), the single shot's seconds and the object name, and the camera's model and
// processor lines. Its controls live in slots 51 to 71 of the view's layout table, inside the panel's
// own slot 50.
//
// The panel keeps almost no state: every command and choice goes to the view (CCameraDialogHost),
// whose handlers write the results back into the captions. The camera-dependent lists and enabled
// states come from the camera panel state (ApplyState).
//
// The plan choice shares id 10004 with Start and the object name 10021 with the image destination:
// the view's choice dispatch relies on those ids. A plan is therefore started only by a click on the
// Start button itself (BN_CLICKED from its window); the drop-downs report only by WM_ZAV_DROPLIST_SELECT.
#include "CCameraDialogHost.h"
#include "CCameraPanel.h"
#include "CCameraPanelState.h"
#include "CDropButton.h"
#include "CMyEdit.h"
#include "CPanelFrame.h"

#include <string>
#include <vector>

class CCameraDialog : public CCameraPanel {
public:
    static constexpr UINT kTemplateId = 138;
    static constexpr int kPanelSlot = 50;

    static constexpr UINT kIdPlanList = 10003;
    static constexpr UINT kIdStart = 10004;  // also the plan choice
    static constexpr UINT kIdStop = 10005;
    static constexpr UINT kIdEdit = 10007;
    static constexpr UINT kIdConnect = 10008;
    static constexpr UINT kIdExposure = 10010;
    static constexpr UINT kIdIso = 10011;
    static constexpr UINT kIdAntiVibration = 10017;
    static constexpr UINT kIdLongExposure = 10018;
    static constexpr UINT kIdPreview = 10020;
    static constexpr UINT kIdImageDest = 10021;  // also the object name
    static constexpr UINT kIdQuality = 10029;
    static constexpr UINT kIdWhiteBalance = 10043;
    static constexpr UINT kIdBulbSeconds = 10058;
    static constexpr UINT kIdAperture = 10059;

    explicit CCameraDialog(CCameraDialogHost& host);
    ~CCameraDialog() override;

    // Creates the (hidden) child window from the empty template on `parent`.
    BOOL CreatePanel(CWnd* parent);
    // Builds every control in its layout slot; once, after the view placed the panel in slot 50.
    void BuildControls();
    // The camera-dependent lists, captions and enabled states of a (dis)connected camera.
    void ApplyState(const CCameraPanelState& state);

    // The single shot's seconds as typed.
    CString BulbSecondsText();
    CString ObjectNameText();
    void SetObjectNameText(const CString& text) { m_ObjectName.SetWindowText(text); }
    void SetBulbSecondsText(const CString& text) { m_BulbSeconds.SetWindowText(text); }
    // The item data of a drop-down's chosen row, `fallback` when nothing is chosen.
    static LONG_PTR ChosenData(CDropButton& button, LONG_PTR fallback);

    // The serial ports of the registry's SERIALCOMM key (tests name another), in its order; the list
    // ends at the first value that is not a string.
    static std::vector<std::string> SerialPorts(HKEY root = HKEY_LOCAL_MACHINE,
                                                const char* key = "HARDWARE\\DEVICEMAP\\SERIALCOMM");
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    bool OnCommandId(UINT id) override;
    bool OnMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result) override;
    void OnPaint() override;

    CDropButton m_WhiteBalance;
    CDropButton m_LongExposure;
    CDropButton m_AntiVibration;
    CDropButton m_ImageDest;
    CDropButton m_Preview;
    CDropButton m_Quality;
    CDropButton m_Iso;
    CPanelFrame m_BulbLabel;
    CMyEdit m_BulbSeconds;
    CDropButton m_Exposure;
    CDropButton m_Aperture;
    CPanelFrame m_ObjectLabel;
    CMyEdit m_ObjectName;
    CPanelFrame m_ProcessorLine;
    CPanelFrame m_ModelLine;

private:
    void CreateLongExposureControl();
    void RestoreLongExposureControl();
    void CreateSelectors();
    void CreateFieldsAndList(CDC& dc);
    void AddItem(CDropButton& button, const char* text, DWORD_PTR data);
    void FillItems(CDropButton& button, const char* heading, const std::vector<CPanelItem>& items);
    void ChooseStored(CDropButton& button, int value, const char* captionStart);
    LRESULT OnEditCommitted(CMyEdit* edit);

    CCameraDialogHost& m_Host;
};
