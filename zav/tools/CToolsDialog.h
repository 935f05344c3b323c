#pragma once
// The tools tab: the main view's panel in layout slot 169 that opens the tool windows, switches the
// display effects, browses a folder's images and holds the object calculator (camera, focal length,
// object size, CCD sensor). Its buttons forward to the view (CToolsHost); the view reflects the state
// back by selecting buttons and changing their captions. The tab keeps only the two sections' collapse
// states (in the settings), the image browser's list and the focal-length profile index.
//
// Collapsing a section pushes its full frame (and so every control anchored in it) far below the panel
// by multiplying the frame's top margin, shows a 10-pixel strip with the same caption in its place, and
// hangs the toggle and the next section on the strip.
#include "CDialogSK.h"
#include "CDropButton.h"
#include "CImageFileList.h"
#include "CMyEdit.h"
#include "CPanelFrame.h"
#include "CPPToolTip.h"
#include "CRoundButton2.h"
#include "CRoundButtonLook.h"
#include "CToolsHost.h"

class CToolsDialog : public CDialogSK {
public:
    static constexpr UINT kTemplateId = 139;
    static constexpr int kPanelSlot = 169;
    // The multiplier that sends a collapsed section's frame out of sight.
    static constexpr int kCollapseFactor = 10000;

    enum ControlId : UINT {
        HistogramId = 10047, SettingsId = 10028, FocusAidId = 10046, BahtinovId = 10060, MagnifierId = 10056,
        LensControlId = 10036, CollimationId = 10051, PlanetaryId = 10050, EffectsToggleId = 10057,
        LvPlusId = 10044, LvStackId = 10045, SharpId = 10042, FlipHorId = 10039, FlipVertId = 10040,
        NegativeId = 10041, GammaId = 10053, BrightnessId = 10054, RotateId = 10055, BrowserToggleId = 10058,
        FolderId = 10521, FolderEditId = 10522, FirstId = 10523, PreviousId = 10524, NextId = 10525, LastId = 10526,
        CameraId = 10023, FocalEditId = 10024, ObjectSizeEditId = 10025, RecalcId = 10026, ObjectsId = 10027,
        FocalProfilesId = 10029, CcdPixelEditId = 10030, CcdSizeEditId = 10031
    };

    explicit CToolsDialog(CToolsHost& host);

    // Creates the panel hidden inside `parent`.
    bool CreateIn(CWnd* parent);
    // Builds every control into slots 170-216 of the host's layout table.
    void CreateControls();
    // Applies the collapsed states stored in the settings (the sections are built expanded).
    void ApplySectionStates();

    bool OnCommandId(UINT id) override;
    bool OnControlNotify(UINT id, UINT code, HWND control) override;
    bool OnMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result) override;
    void OnPaint() override;
    void OnLButtonDown(UINT flags, CPoint point) override;
    BOOL OnSetCursor(CWnd* window, UINT hitTest, UINT message) override;
    HBRUSH OnCtlColor(CDC* dc, CWnd* control, UINT ctlColor) override;
    BOOL PreTranslateMessage(MSG* msg) override;

    void ToggleEffectsSection();
    void ToggleBrowserSection();
    // Up (38) or Down (40) in the focal-length edit: the previous or next profile.
    void CycleFocalLength(UINT key);
    // The image browser: 1 first, 2 previous, 3 next, 4 last.
    void ShowBrowserImage(int mode);
    void ChooseImagesFolder();

    // The focal-length profile in the edit, -1 before the first choice.
    int m_FocalProfileIndex = -1;

    CRoundButton2 m_Buttons[47];            // by slot - 170
    CPanelFrame m_Frames[47];
    CDropButton m_CameraDrop;
    CMyEdit m_FolderEdit;
    CMyEdit m_FocalEdit;
    CMyEdit m_ObjectSizeEdit;
    CMyEdit m_CcdPixelEdit;
    CMyEdit m_CcdSizeEdit;
    CImageFileList m_ImageFiles;

    CRoundButton2& Button(int slot) { return m_Buttons[slot - 170]; }
    CPanelFrame& Frame(int slot) { return m_Frames[slot - 170]; }

private:
    struct SectionSlots {
        int full, strip, toggle, next, nextStrip;
    };
    void ApplySection(const SectionSlots& section, bool collapsed);
    void AddToolButtons(CDC& dc);
    void AddEffectsSection(CDC& dc);
    void AddBrowserSection(CDC& dc);
    void AddCalculatorSection(CDC& dc);
    void AddButton(int slot, const char* caption, UINT id, int font, int width, int height, int tipSlot = -1);
    void AddTip(CWnd& control, int tipSlot);
    void OnEditCommitted(UINT id);
    CString EditText(CMyEdit& edit) const;

    CToolsHost& m_Host;
    CBrush m_Brush;
    COLORREF m_TextColour;
    CPPToolTip m_ToolTip;
    CRoundButtonLook m_Look;
};
