/*
 * Wires the camera panel's controls to settings, host and camera controller. CreateControls lays
 * out buttons, selectors and then fields, because later slots are anchored to earlier ones and one
 * edit takes its size from another. Button commands enter through OnCommandId, while list choices
 * and finished edits arrive as private messages in OnMessage; each is either handled here or
 * passed to the host. Handlers that touch the camera first check that there is one, and after a
 * refused binning or cooler change they put the controller's cached value back on display. Typed
 * values and the chosen exposure are saved even when no camera is connected.
 */
#include "CCameraCCDDialog.h"

#include "CCameraCCD.h"
#include "CDriverCall.h"
#include "CLayoutTable.h"
#include "CSkinMessage.h"
#include "CUiHost.h"
#include "ZavMessages.h"

#include <cmath>
#include <cstdlib>

namespace {

// Layout fonts (CLayoutTable): the labels and fields in Trebuchet 15 bold like the telescope panel's,
// the small Edit and Set buttons in Trebuchet 11 bold. The symbol fonts of the table would show the
// texts as glyphs.
constexpr int kLabelFont = 12;
constexpr int kSmallButtonFont = 13;

// Both tables are indexed by the preview mode, 0 to 3, so their order must stay the same. A
// further mode also needs the loop and the range check in FillPreviewModes widened.
const char* const kPreviewCaptions[] = {"Image Preview : On", "Image Preview : Off", "Image Preview : On (1:1)",
                                        "Image Preview : On (1:1) Scroll"};
const char* const kPreviewRows[] = {"On", "Off", "On (1:1)", "On (1:1) Scroll"};

// Windows left-aligns the first column of a list view whatever format it is given, so right
// alignment takes effect only from the second column on.
const CCameraPanel::StepColumn kStepColumns[] = {
    {"", LVCFMT_LEFT, 30}, {"Exp", LVCFMT_RIGHT, 66}, {"Bin", LVCFMT_RIGHT, 56},
    {"||", LVCFMT_RIGHT, 40}, {"Cnt", LVCFMT_RIGHT, 40}, {"Fltr", LVCFMT_RIGHT, 54},
};

// The step scales control sizes linearly: a width written as 93 + 30 * g is 93 at step 0 and 123
// at step 1.
int FontStep()
{
    return CUiHost::Current().FontScaleMode();
}

}  // namespace

// The same host goes to the base class and is kept here by reference for the CCD-only calls, so it
// must outlive the panel.
CCameraCCDDialog::CCameraCCDDialog(CCameraCCDDialogHost& host)
    : CCameraPanel(kTemplateId, kIdPlanList, host), m_Host(host)
{
}

// The window is destroyed here, while the control members still exist, since members go only after
// this body has run. The handle is null when the panel was never created or its window is already
// gone.
CCameraCCDDialog::~CCameraCCDDialog()
{
    if (m_hWnd)
        DestroyWindow();
}

BOOL CCameraCCDDialog::CreatePanel(CWnd* parent)
{
    return Create(kTemplateId, parent);
}

// ---- Building ----

void CCameraCCDDialog::CreateControls()
{
    CClientDC dc(this);
    CreateButtons();
    CreateSelectors();
    CreateFieldsAndList(dc);
}

// Runs first because the selectors, the step list and the camera caption are anchored to slots
// filled here (76 and 78).
void CCameraCCDDialog::CreateButtons()
{
    // Slots 73 to 77.
    AddRunControls(73, kPanelSlot, kIdConnect, kIdStop, kIdStart, kIdEdit);
    CLayoutTable& layout = m_Host.Layout();
    const int g = FontStep();
    layout.SetAnchors(78, kPanelSlot, 2, 2, -1, -1, -1, -1);
    // The button starts disabled. OnSettings takes the disabled state as a lock, so enabling it is
    // what permits the driver dialog.
    layout.AddRoundButton(78, &m_Settings, "Settings...", kIdSettings, WS_VISIBLE | WS_DISABLED, this, &m_ButtonLook,
                          -1, 93 + 30 * g, 29);
    AddToolTip(m_Settings, "CCDSettings");
}

// Attaches a value to the new row so that handlers can act on the data instead of the text. A row
// that could not be added gets no data.
void CCameraCCDDialog::AddItem(CDropButton& button, const char* text, int group, DWORD_PTR data)
{
    CDropList* list = button.GetList();
    if (!list)
        return;
    const COLORREF* colours = m_Host.Layout().m_DropColours;
    const int row = list->AddDropItem(text, group, colours[2], colours[5]);
    if (row >= 0)
        list->SetItemData(row, data);
}

void CCameraCCDDialog::CreateSelectors()
{
    CLayoutTable& layout = m_Host.Layout();
    const int g = FontStep();
    layout.SetAnchors(79, kPanelSlot, 0, 2, -1, -1, -1, 78);
    AddDropButton(79, m_Cooler, "Cooler: N/A", kIdCooler, 101 + 30 * g, false);
    // The title row carries -1, which matches neither 0 (on) nor 1 (off) in OnCoolerChosen, so
    // choosing it sends nothing to the camera. The title also makes On row 1 and Off row 2, which
    // the failure path there relies on.
    AddItem(m_Cooler, "Cooler", 0, static_cast<DWORD_PTR>(-1));
    AddItem(m_Cooler, "On", 0, 0);
    AddItem(m_Cooler, "Off", 0, 1);
    AddToolTip(m_Cooler, "CCDCooler");

    CClientDC dc(this);
    layout.SetAnchors(84, kPanelSlot, 0, 2, 79, -1, -1, 78);
    // The margin is doubled in place, before the frame is laid out with it. A second pass over
    // this code would double it again.
    layout.Slot(84).m_MarginY *= 2;
    layout.AddFittedFrame(84, &m_TargetLabel, "Target T     :  ", 0, kLabelFont, &dc, 0, 1);

    layout.SetAnchors(80, kPanelSlot, 0, 2, -1, -1, -1, 79);
    AddDropButton(80, m_Binning, "Bin: N/A", kIdBinning, 101 + 30 * g, false);
    AddToolTip(m_Binning, "CCDBin");
    layout.SetAnchors(87, kPanelSlot, 0, 2, -1, -1, -1, 80);
    AddDropButton(87, m_Exposure, "Exp: N/A", kIdExposure, 101 + 30 * g, false);
    AddToolTip(m_Exposure, "Exposure");
    layout.SetAnchors(81, kPanelSlot, 5, 0, 80, -1, -1, -1);
    AddDropButton(81, m_Preview, kPreviewCaptions[0], kIdPreview, 186 + 30 * g, true);
    FillPreviewModes();
    AddToolTip(m_Preview, "ImagePreview");
}

void CCameraCCDDialog::FillPreviewModes()
{
    AddItem(m_Preview, "Image Preview", 0, static_cast<DWORD_PTR>(-1));
    for (int mode = 0; mode < 4; ++mode)
        AddItem(m_Preview, kPreviewRows[mode], 0, static_cast<DWORD_PTR>(mode));
    // A stored mode outside 0 to 3 is ignored: the selector keeps its first caption, no row is
    // selected and the host is not told.
    const int mode = m_Host.PreviewModeSetting();
    if (mode < 0 || mode > 3)
        return;
    // Row 0 is the title, so mode 2 selects row 3, "On (1:1)", while the caption table is indexed
    // by the mode itself.
    if (CDropList* list = m_Preview.GetList())
        list->SetCurSel(mode + 1);
    m_Host.SetPreviewMode(mode);
    m_Preview.SetWindowText(kPreviewCaptions[mode]);
}

void CCameraCCDDialog::CreateFieldsAndList(CDC& dc)
{
    CLayoutTable& layout = m_Host.Layout();
    const int g = FontStep();
    layout.SetAnchors(82, kPanelSlot, 0, 2, 87, -1, -1, 81);
    layout.Slot(82).m_MarginY *= 2;
    layout.AddFittedFrame(82, &m_BulbLabel, "Bulb seconds :  ", 0, kLabelFont, &dc, 0, 1);
    layout.SetAnchors(83, kPanelSlot, 5, 0, 82, -1, -1, -1);
    layout.AddEdit(83, &m_BulbSeconds, kIdBulbSeconds, WS_VISIBLE | WS_TABSTOP, this, 8, kLabelFont, 0, 0);
    m_BulbSeconds.SetWindowText(m_Host.Settings().m_BulbSec);
    AddToolTip(m_BulbSeconds, "BulbSec");

    layout.SetAnchors(85, kPanelSlot, 9, 6, 84, -1, 83, -1);
    // Half the width and the full height of the bulb-seconds edit are passed on here, so slot 83
    // has to be laid out before slot 85.
    layout.AddEdit(85, &m_TargetTemperature, kIdTargetTemperature, WS_VISIBLE | WS_DISABLED | WS_TABSTOP, this, 7,
                   kLabelFont,
                   layout.Slot(83).RectWidth() / 2, layout.Slot(83).RectHeight());
    AddToolTip(m_TargetTemperature, "CCDTragetT");
    layout.SetAnchors(86, kPanelSlot, 5, 7, 85, -1, -1, -1);
    layout.Slot(86).m_MarginX = 1;
    layout.Slot(86).m_MarginY = -3;
    layout.AddRoundButton(86, &m_Set, "Set", kIdSet, WS_VISIBLE | WS_DISABLED, this, &m_ButtonLook, kSmallButtonFont, 0,
                          19 + 5 * g);
    AddToolTip(m_Set, "CCDSetT");

    layout.SetAnchors(88, kPanelSlot, 0, 2, -1, -1, -1, 87);
    layout.AddFittedFrame(88, &m_ObjectLabel, "Object Name : ", 0, kLabelFont, &dc,
                          layout.Slot(88).m_MarginX + 101 + 30 * g, 1);
    layout.SetAnchors(89, kPanelSlot, 5, 0, 88, -1, -1, -1);
    layout.AddEdit(89, &m_ObjectName, kIdObjectName, WS_VISIBLE | WS_TABSTOP, this, 3, kLabelFont, 0, 0);
    m_ObjectName.SetWindowText(m_Host.Settings().m_MainPrefix);
    AddToolTip(m_ObjectName, "CCDImagePrefix");

    layout.SetAnchors(90, kPanelSlot, 4, 4, -1, -1, 76, 88);
    // The list is anchored to the run controls (slot 76) and to the object label (slot 88), so
    // both must be in place by now.
    AddStepList(90, kStepColumns);

    layout.SetAnchors(91, kPanelSlot, 10, 2, -1, 78, -1, -1);
    layout.AddFittedFrame(91, &m_CameraCaption, "CCD, Mono", 0, kLabelFont, &dc, 0, 1);
    // The text above serves only to fit the frame. It is emptied so that the panel does not name a
    // camera type before one is known.
    m_CameraCaption.m_Caption.Empty();
}

// The colours, background mode and brush belong to the device context and not to the window, so
// they are set on each one handed out.
HDC CCameraCCDDialog::GetTextDC()
{
    HDC dc = ::GetDC(m_hWnd);
    ::SetBkMode(dc, TRANSPARENT);
    ::SetBkColor(dc, m_BackColor);
    ::SetTextColor(dc, m_TextColor);
    ::SelectObject(dc, m_Brush.m_hObject);
    return dc;
}

// ---- Commands ----

bool CCameraCCDDialog::OnCommandId(UINT id)
{
    // True means the command was consumed. The drop-down selectors have no case here because their
    // choices come in as WM_ZAV_DROPLIST_SELECT.
    switch (id) {
    case kIdConnect: m_Host.OnConnectCamera(); return true;
    case kIdStart: m_Host.OnStartPlan(); return true;
    case kIdStop: m_Host.OnStop(); return true;
    case kIdEdit: m_Host.OnPlansEditor(); return true;
    case kIdSettings: OnSettings(); return true;
    case kIdSet: OnSetPoint(); return true;
    default: return CDialogSK::OnCommandId(id);
    }
}

bool CCameraCCDDialog::OnMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result)
{
    // For a list choice wParam is the control's id and lParam the row. For a finished edit wParam
    // is the address of the edit itself, which OnEditCommitted compares with its members.
    if (message == WM_ZAV_DROPLIST_SELECT) {
        result = OnDropListSelect(static_cast<UINT>(wParam), static_cast<int>(lParam));
        return true;
    }
    if (message == WM_ZAV_EDIT_COMMITTED) {
        result = OnEditCommitted(reinterpret_cast<CMyEdit*>(wParam));
        return true;
    }
    return CDialogSK::OnMessage(message, wParam, lParam, result);
}

// The three handlers read the current selection from their list and ignore the index passed. Other
// selectors, such as the preview, go to the host with the index.
LRESULT CCameraCCDDialog::OnDropListSelect(UINT id, int index)
{
    switch (id) {
    case kIdExposure: OnExposureChosen(index); return 1;
    case kIdBinning: OnBinningChosen(index); return 1;
    case kIdCooler: OnCoolerChosen(index); return 1;
    default: return m_Host.OnDropListSelect(id, index);
    }
}

void CCameraCCDDialog::OnExposureChosen(int)
{
    CDropList* list = m_Exposure.GetList();
    if (!list || list->GetCurSel() < 0)
        return;
    CString text;
    list->GetText(list->GetCurSel(), text);
    m_Exposure.SetWindowText("Exp: " + text);
    // The value is saved without the "Exp: " prefix, which belongs to the caption only.
    m_Host.Settings().m_LastCCDExp = text;
    m_Host.SaveConfiguration();
}

void CCameraCCDDialog::OnBinningChosen(int)
{
    CDropList* list = m_Binning.GetList();
    CCameraCCD* camera = m_Host.CcdCamera();
    if (!list || list->GetCurSel() < 0 || !camera)
        return;
    const int row = list->GetCurSel();
    // The row's data packs the binning with X in the low byte and Y in the next: 0x0102 means X =
    // 2 and Y = 1. SetBinning returns the number of failed writes, so only 0 means that both axes
    // took the value.
    const DWORD_PTR data = list->GetItemData(row);
    // The binning changes only while the camera is idle: never under a running exposure.
    if (camera->GetCameraState() == 0 &&
        camera->SetBinning(static_cast<short>(data & 0xFF), static_cast<short>((data >> 8) & 0xFF)) == 0) {
        CString text;
        list->GetText(row, text);
        m_Binning.SetWindowText("Bin: " + text);
        return;
    }
    RestoreBinning();
}

// Called only after OnBinningChosen has found both the list and the camera, so neither is tested
// again. The row is looked up by text such as "2x2", which must match how the list was filled;
// without a match the selector is left alone.
void CCameraCCDDialog::RestoreBinning()
{
    CDropList* list = m_Binning.GetList();
    CCameraCCD* camera = m_Host.CcdCamera();
    CString current;
    current.Format("%dx%d", camera->m_BinX, camera->m_BinY);
    const int row = list->FindItem(current);
    if (row < 0)
        return;
    list->SetCurSel(row);
    m_Binning.SetWindowText("Bin: " + current);
}

void CCameraCCDDialog::OnCoolerChosen(int)
{
    CDropList* list = m_Cooler.GetList();
    CCameraCCD* camera = m_Host.CcdCamera();
    // A disabled selector refuses a choice that still arrives, as the Settings button does.
    if (!list || list->GetCurSel() < 0 || !camera || !m_Cooler.IsWindowEnabled())
        return;
    const DWORD_PTR choice = list->GetItemData(list->GetCurSel());
    int failed = 0;
    if (choice == 0) {
        failed = camera->SetCoolerOn(true);
        if (!failed)
            m_Cooler.SetWindowText("Cooler: On");
    } else if (choice == 1) {
        // The box lets messages through: the camera may have been disconnected or replaced since.
        if (!SkinMessageBox("Warning", kCoolerWarning, MB_OKCANCEL) || m_Host.CcdCamera() != camera ||
            !m_Host.CcdConnected())
            return;
        failed = camera->SetCoolerOn(false);
        if (!failed)
            m_Cooler.SetWindowText("Cooler: Off");
    }
    if (failed) {
        // The cached cooler state, not the refused choice, decides what is shown: row 1 for on,
        // row 2 for off.
        list->SetCurSel(camera->m_CoolerOn ? 1 : 2);
        m_Cooler.SetWindowText(camera->m_CoolerOn ? "Cooler : On" : "Cooler : Off");
    }
}

// ---- Edits ----

CString CCameraCCDDialog::CcdBulbText(const CString& typed, int interfaceVersion, double exposureMin)
{
    const double value = atof(typed);
    CString text = typed;
    if (interfaceVersion > 1 && value < exposureMin)
        text.Format("%.3f", exposureMin);
    else if (interfaceVersion <= 1 && value == 0.0)
        text = "1";
    return text;
}

// This field takes whole seconds of at least 1: 2.7 gives "2", and 0.4 gives "1".
CString CCameraCCDDialog::DslrBulbText(double seconds)
{
    CString text;
    text.Format("%d", seconds >= 1.0 ? static_cast<int>(seconds) : 1);
    return text;
}

LRESULT CCameraCCDDialog::OnEditCommitted(CMyEdit* edit)
{
    CAppSettings& settings = m_Host.Settings();
    if (edit == &m_ObjectName) {
        const CString text = m_ObjectName.GetWindowText();
        settings.m_MainPrefix = text;
        m_Host.SaveProfileSettings();
        // Clears the edit's modified flag now that its text has been stored.
        m_ObjectName.SendMessage(EM_SETMODIFY, 0);
        m_Host.SetDslrObjectName(text);
    } else if (edit == &m_BulbSeconds) {
        const CString text = m_BulbSeconds.GetWindowText();
        // The setting keeps the typed text. The correction below changes only what the field
        // shows, and the DSLR value is also worked out from what was typed.
        settings.m_BulbSec = text;
        m_Host.SaveProfileSettings();
        m_BulbSeconds.SendMessage(EM_SETMODIFY, 0);
        const double value = atof(text);
        if (CCameraCCD* camera = m_Host.CcdCamera()) {
            const CString shown = CcdBulbText(text, camera->m_InterfaceVersion, camera->m_ExposureMin);
            if (shown != text)
                m_BulbSeconds.SetWindowText(shown);
        }
        m_Host.SetDslrBulbSeconds(DslrBulbText(value));
    }
    return 1;
}

// ---- Set point and driver settings ----

void CCameraCCDDialog::OnSetPoint()
{
    CString text = m_TargetTemperature.GetWindowText();
    text.Trim();
    if (text.IsEmpty()) {
        SkinMessageBox("Warning", "Please enter the cooler set point!", MB_OK);
        m_TargetTemperature.SetFocus();
        return;
    }
    CAppSettings& settings = m_Host.Settings();
    // A value of 1 means Fahrenheit. The driver works in Celsius, so the input is converted before
    // it is stored or sent.
    const bool fahrenheit = settings.m_TemperaturesCorF == 1;
    double celsius = atof(text);
    if (fahrenheit)
        celsius = (celsius - 32.0) * 5.0 / 9.0;
    // Stored in whole tenths of a degree Celsius, with further digits cut off: 14 °F becomes -10.0
    // °C and is saved as -100. This happens before the connection check, so a set point can be
    // entered without a camera.
    settings.m_CCDSetTemp = static_cast<int>(celsius * 10.0);
    m_Host.SaveConfiguration();
    CCameraCCD* camera = m_Host.CcdCamera();
    if (!m_Host.CcdConnected() || !camera)
        return;
    camera->SetSetPoint(celsius);
    // The field is rewritten from the controller's value after the write, in the user's unit:
    // -10.0 °C is shown as 14.0 in Fahrenheit.
    const double shown = fahrenheit ? camera->m_SetCCDTemperature * 9.0 / 5.0 + 32.0 : camera->m_SetCCDTemperature;
    CString value;
    value.Format("%.1f", shown);
    m_TargetTemperature.SetWindowText(value);
}

void CCameraCCDDialog::OnSettings()
{
    CCameraCCD* camera = m_Host.CcdCamera();
    // A locked button refuses a command that still arrives (a plan or live view runs); so does a driver
    // call under way, which the dialog's disconnect would cut into.
    if (m_SettingsOpen || CDriverCall::UnderWay() || !m_Host.CcdConnected() || !camera ||
        !m_Settings.IsWindowEnabled())
        return;
    // Set before the box opens, because its message loop could deliver a second Settings command.
    // No path returns between here and the reset below, so the host gets its closing call for each
    // opening one.
    m_SettingsOpen = true;
    m_Host.OnDriverSettingsOpen(true);
    // The box lets messages through: the camera may have gone, or the button been locked, since.
    if (SkinMessageBox("Warning", kSettingsWarning, MB_OKCANCEL) && m_Host.CcdConnected() &&
        m_Host.CcdCamera() == camera && m_Settings.IsWindowEnabled()) {
        camera->ShowSetupDialog();
        // Read again only once the setup dialog has closed, since the user may have changed values
        // the controller has cached.
        camera->RereadProperties();
    }
    m_SettingsOpen = false;
    m_Host.OnDriverSettingsOpen(false);
}

// ---- Painting ----

void CCameraCCDDialog::OnPaint()
{
    // These texts are painted by the panel in one pass, so a new frame member has to join this
    // list to be drawn with them.
    PaintFrames({&m_ObjectLabel, &m_BulbLabel, &m_TargetLabel, &m_CameraCaption});
}

