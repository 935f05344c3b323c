/*
 * Builds the camera panel's controls, relays what the user does to the host and shows the state it
 * is given. CreatePanel makes the window, then BuildControls fills it, mostly from the bottom up
 * since slots are anchored to slots placed earlier, and takes its starting values from the host.
 * After that, commands, drop-down rows and committed edits go to the host, while ApplyState works
 * the other way and writes captions, lists and enabled states. Item data, not row numbers, carries
 * the meaning of a drop-down's rows, and ChosenData reads it back.
 */
#include "CCameraDialog.h"

#include "CLayoutTable.h"
#include "CUiHost.h"
#include "ZavMessages.h"

#include <algorithm>

namespace {

// Layout font (CLayoutTable): labels and fields in Trebuchet 15 bold, as on the CCD panel.
constexpr int kLabelFont = 12;
constexpr int kSerialPortNameSize = 255;

const char* const kPreviewCaptions[] = {"Image Preview : On", "Image Preview : Off", "Image Preview : On (1:1)",
                                        "Image Preview : On (1:1) Scroll"};
const char* const kPreviewRows[] = {"On", "Off", "On (1:1)", "On (1:1) Scroll"};
// The spacing of these captions differs from the others; the program has always shown them so.
const char* const kImageDestCaptions[] = {"Image Dest : Camera", "Image Dest: PC", "Image Dest: Camera+PC"};
const char* const kImageDestRows[] = {"Camera", "PC", "Camera+PC"};
const char* const kQualityRows[] = {"R+L", "L", "M", "S", "Raw", "R1L", "R2L"};

const CCameraPanel::StepColumn kStepColumns[] = {
    {"", LVCFMT_LEFT, 30}, {"Exp", LVCFMT_RIGHT, 66}, {"ISO", LVCFMT_RIGHT, 61},
    {"||", LVCFMT_RIGHT, 40}, {"Cnt", LVCFMT_RIGHT, 40}, {"Qlty", LVCFMT_RIGHT, 49},
};

int FontStep()
{
    return CUiHost::Current().FontScaleMode();
}

}  // namespace

CCameraDialog::CCameraDialog(CCameraDialogHost& host)
    : CCameraPanel(kTemplateId, kIdPlanList, host), m_Host(host)
{
}

// The window is destroyed while this class's members still exist and its overrides still apply; in
// a base destructor the overrides would no longer be reached.
CCameraDialog::~CCameraDialog()
{
    if (m_hWnd)
        DestroyWindow();
}

BOOL CCameraDialog::CreatePanel(CWnd* parent)
{
    if (!Create(kTemplateId, parent))
        return FALSE;
    SetWindowText("Camera");
    return TRUE;
}

// ---- Building ----

void CCameraDialog::BuildControls()
{
    // Slots 51 to 55.
    AddRunControls(51, kPanelSlot, kIdConnect, kIdStop, kIdStart, kIdEdit);
    m_Host.SplashText("Loading all saved Plans...");
    m_Host.FillPlanList();
    m_Host.SplashText("Initializing User Interface.......");
    CLayoutTable& layout = m_Host.Layout();
    CClientDC dc(this);
    // The lower part is built from the bottom up: the caption lines, the edits, then the drop-downs.
    layout.SetAnchors(71, kPanelSlot, 0, 2, -1, -1, -1, -1);
    layout.AddFittedFrame(71, &m_ModelLine, "EOS 1D Mark II N", 0, kLabelFont, &dc, 0, 1);
    // The sample text served to size the frame; the line stays blank until ApplyState supplies the
    // real one.
    m_ModelLine.m_Caption.Empty();
    layout.SetAnchors(70, kPanelSlot, 2, 2, -1, -1, -1, -1);
    layout.AddFittedFrame(70, &m_ProcessorLine, "Digic 4, C.Fn. ML: OFF", 0, kLabelFont, &dc, 0, 1);
    m_ProcessorLine.m_Caption.Empty();
    m_Host.SplashText("Checking COM Ports...");
    CreateLongExposureControl();
    // This may already call the host's choice handler, at a point where the selectors and edit
    // fields have not been created.
    RestoreLongExposureControl();
    m_Host.SplashText("Initializing User Interface......");
    CreateSelectors();
    CreateFieldsAndList(dc);
}

void CCameraDialog::AddItem(CDropButton& button, const char* text, DWORD_PTR data)
{
    CDropList* list = button.GetList();
    if (!list)
        return;
    const COLORREF* colours = m_Host.Layout().m_DropColours;
    // Every row goes in with group 0: the first one of an empty list becomes its heading.
    const int row = list->AddDropItem(text, 0, colours[2], colours[5]);
    if (row >= 0)
        list->SetItemData(row, data);
}

// Replaces the contents of a list. With a null heading the first item takes the heading's place,
// so the caller's items must begin with one; without items the list stays empty, heading included.
void CCameraDialog::FillItems(CDropButton& button, const char* heading, const std::vector<CPanelItem>& items)
{
    CDropList* list = button.GetList();
    if (!list)
        return;
    list->ResetDropItems();
    if (items.empty())
        return;
    if (heading)
        AddItem(button, heading, static_cast<DWORD_PTR>(-1));
    for (const CPanelItem& item : items)
        AddItem(button, item.text.c_str(), static_cast<DWORD_PTR>(static_cast<LONG_PTR>(item.data)));
}

// Selects the row whose data is `value` and shows it in the caption.
void CCameraDialog::ChooseStored(CDropButton& button, int value, const char* captionStart)
{
    CDropList* list = button.GetList();
    if (!list)
        return;
    // The heading is skipped since its data of -1 could match a stored value. The first matching
    // row wins; without a match both selection and caption stay as they were.
    for (int row = 0; row < list->GetCount(); ++row) {
        if (list->IsHeader(row) || static_cast<LONG_PTR>(list->GetItemData(row)) != value)
            continue;
        list->SetCurSel(row);
        if (captionStart) {
            CString text;
            list->GetText(row, text);
            button.SetWindowText(CString(captionStart) + text);
        }
        return;
    }
}

void CCameraDialog::CreateLongExposureControl()
{
    const int g = FontStep();
    CLayoutTable& layout = m_Host.Layout();
    layout.SetAnchors(57, kPanelSlot, 2, 2, -1, -1, -1, 70);
    AddDropButton(57, m_LongExposure, "Long Exp. Control : Virtual", kIdLongExposure, 140 + 30 * g, true);
    AddItem(m_LongExposure, "COM Port", static_cast<DWORD_PTR>(-1));
    AddItem(m_LongExposure, "Virtual", 0);
    // Port data is the position in the enumeration, not the number in the port's name. With COM3
    // and COM7 present they get 1 and 2, while Virtual has 0 and the fixed entries after the ports
    // have negative values.
    int number = 1;
    for (const std::string& port : SerialPorts())
        AddItem(m_LongExposure, port.c_str(), static_cast<DWORD_PTR>(number++));
    AddItem(m_LongExposure, "DSUSB", static_cast<DWORD_PTR>(-1));
    AddItem(m_LongExposure, "DSUSB2", static_cast<DWORD_PTR>(-2));
    AddItem(m_LongExposure, "Quarn Audio Trigger", static_cast<DWORD_PTR>(-3));
    // Row 0 is the heading, so 1 selects Virtual.
    if (CDropList* list = m_LongExposure.GetList())
        list->SetCurSel(1);
    AddToolTip(m_LongExposure, "LongExp");
}

void CCameraDialog::RestoreLongExposureControl()
{
    const CString saved = m_Host.LongExposureSetting();
    CDropList* list = m_LongExposure.GetList();
    if (saved.IsEmpty() || !list)
        return;
    // The saved choice is matched by row text, because a port's position number can change when
    // ports are added or removed. If the text is gone, Virtual remains selected.
    const int row = list->FindItem(saved);
    if (row < 0)
        return;
    m_Host.SplashText(saved.Find("DSUSB") >= 0 ? "Connecting to DSUSB..." : "Connecting to COM Port...");
    // The selection has to be set before the host is told, as the index -1 does not say which row
    // was meant.
    list->SetCurSel(row);
    m_Host.OnDropListSelect(kIdLongExposure, -1);
}

void CCameraDialog::CreateSelectors()
{
    CLayoutTable& layout = m_Host.Layout();
    const int g = FontStep();
    // Each font step adds 30 to the base width: 140 at step 0, 170 at 1, 200 at 2.
    const int width = 140 + 30 * g;
    layout.SetAnchors(56, kPanelSlot, 0, 2, -1, -1, -1, 71);
    AddDropButton(56, m_WhiteBalance, "White Balance: N/A", kIdWhiteBalance, width, false);
    AddToolTip(m_WhiteBalance, "WhiteBalance");

    layout.SetAnchors(58, kPanelSlot, 0, 2, -1, -1, -1, 56);
    AddDropButton(58, m_AntiVibration, "Anti Vibration Pause : 0s", kIdAntiVibration, width, true);
    AddItem(m_AntiVibration, "Anti Vibration Pause", static_cast<DWORD_PTR>(-1));
    for (int seconds = 0; seconds <= 25; ++seconds) {
        CString text;
        text.Format("%ds", seconds);
        AddItem(m_AntiVibration, text, static_cast<DWORD_PTR>(seconds));
    }
    // A stored value outside 0 to 25 finds no row and leaves the initial caption of 0s.
    ChooseStored(m_AntiVibration, m_Host.AntiVibrationSetting(), "Anti Vibration Pause : ");
    AddToolTip(m_AntiVibration, "AntiVibration");

    layout.SetAnchors(59, kPanelSlot, 2, 2, -1, -1, -1, 57);
    AddDropButton(59, m_ImageDest, kImageDestCaptions[0], kIdImageDest, width, true);
    AddItem(m_ImageDest, "Image Destination", static_cast<DWORD_PTR>(-1));
    for (int dest = 0; dest < 3; ++dest)
        AddItem(m_ImageDest, kImageDestRows[dest], static_cast<DWORD_PTR>(dest));
    const int dest = m_Host.ImageDestSetting();
    if (dest >= 0 && dest < 3) {
        ChooseStored(m_ImageDest, dest, nullptr);
        // The caption comes from its own table since its wording cannot be put together from a
        // common start and the row text.
        m_ImageDest.SetWindowText(kImageDestCaptions[dest]);
    }
    // Stays disabled until ApplyState reports that the selectors are enabled.
    m_ImageDest.EnableWindow(FALSE);
    AddToolTip(m_ImageDest, "ImageDest");

    layout.SetAnchors(60, kPanelSlot, 2, 2, -1, -1, -1, 59);
    AddDropButton(60, m_Preview, kPreviewCaptions[0], kIdPreview, width, true);
    AddItem(m_Preview, "Image Preview", static_cast<DWORD_PTR>(-1));
    for (int mode = 0; mode < 4; ++mode)
        AddItem(m_Preview, kPreviewRows[mode], static_cast<DWORD_PTR>(mode));
    const int mode = m_Host.PreviewSetting();
    if (mode >= 0 && mode < 4) {
        ChooseStored(m_Preview, mode, nullptr);
        m_Preview.SetWindowText(kPreviewCaptions[mode]);
        // Mode 1 is Off; the other three expand the strip. A stored mode outside 0 to 3 leaves the
        // strip untouched.
        m_Host.SetStatusExpanded(mode != 1);
    }
    AddToolTip(m_Preview, "ImagePreview");

    layout.SetAnchors(61, kPanelSlot, 0, 2, -1, -1, -1, 58);
    AddDropButton(61, m_Quality, "Qlty: N/A", kIdQuality, width, false);
    AddItem(m_Quality, "Quality ", static_cast<DWORD_PTR>(-1));
    for (int row = 0; row < 7; ++row)
        AddItem(m_Quality, kQualityRows[row], static_cast<DWORD_PTR>(row));
    AddToolTip(m_Quality, "Quality");

    layout.SetAnchors(62, kPanelSlot, 0, 2, -1, -1, -1, 61);
    AddDropButton(62, m_Iso, "ISO: N/A", kIdIso, width, false);
    AddToolTip(m_Iso, "ISO");
    layout.SetAnchors(65, kPanelSlot, 2, 2, -1, -1, -1, 60);
    AddDropButton(65, m_Exposure, "Exp: N/A", kIdExposure, width, false);
    AddToolTip(m_Exposure, "Exposure");
    layout.SetAnchors(66, kPanelSlot, 2, 2, -1, -1, -1, 65);
    AddDropButton(66, m_Aperture, "AV: N/A", kIdAperture, width, false);
    AddToolTip(m_Aperture, "Aperture");
}

void CCameraDialog::CreateFieldsAndList(CDC& dc)
{
    CLayoutTable& layout = m_Host.Layout();
    layout.SetAnchors(63, kPanelSlot, 0, 2, -1, -1, -1, 62);
    layout.Slot(63).m_MarginY *= 2;
    layout.AddFittedFrame(63, &m_BulbLabel, "Bulb seconds :  ", 0, kLabelFont, &dc, 0, 1);
    layout.SetAnchors(64, kPanelSlot, 5, 0, 63, -1, -1, -1);
    layout.AddEdit(64, &m_BulbSeconds, kIdBulbSeconds, WS_VISIBLE | WS_TABSTOP, this, 2, kLabelFont, 0, 0);
    m_BulbSeconds.SetWindowText(m_Host.BulbSecondsSetting());
    AddToolTip(m_BulbSeconds, "BulbSec");

    layout.SetAnchors(67, kPanelSlot, 2, 2, -1, -1, -1, 66);
    layout.Slot(67).m_MarginY *= 2;
    layout.AddFittedFrame(67, &m_ObjectLabel, "Object Name : ", 0, kLabelFont, &dc, 0, 1);
    layout.SetAnchors(68, kPanelSlot, 5, 0, 67, -1, -1, -1);
    layout.AddEdit(68, &m_ObjectName, kIdImageDest, WS_VISIBLE | WS_TABSTOP, this, 3, kLabelFont, 0, 0);
    m_ObjectName.SetWindowText(m_Host.ObjectNameSetting());
    AddToolTip(m_ObjectName, "ImagePrefix");

    // The list is anchored both to slot 54 of the run controls and to the bulb label in slot 63,
    // so it is added after them.
    layout.SetAnchors(69, kPanelSlot, 4, 4, -1, -1, 54, 63);
    AddStepList(69, kStepColumns);
}

// ---- State ----

void CCameraDialog::ApplyState(const CCameraPanelState& state)
{
    if (!m_hWnd)
        return;
    m_Connect.SetWindowText(state.m_ConnectCaption.c_str());
    m_Start.EnableWindow(state.m_StartEnabled);
    const BOOL selectors = state.m_SelectorsEnabled;
    for (CDropButton* button : {&m_Quality, &m_Iso, &m_Exposure, &m_Aperture, &m_ImageDest})
        button->EnableWindow(selectors);
    m_WhiteBalance.EnableWindow(state.m_WhiteBalanceEnabled || selectors);
    // While a camera is connected this method leaves these lists and captions as they are; a
    // disconnected state rewrites them.
    if (!state.m_Connected) {
        // The camera's own lists go with it; the quality rows are the program's and stay.
        FillItems(m_Iso, nullptr, state.m_IsoItems);
        FillItems(m_Exposure, nullptr, state.m_ExposureItems);
        FillItems(m_Aperture, nullptr, state.m_AvItems);
        m_Iso.SetWindowText(state.m_IsoCaption.c_str());
        m_Exposure.SetWindowText(state.m_ExposureCaption.c_str());
        m_Aperture.SetWindowText(state.m_AvCaption.c_str());
        m_Quality.SetWindowText(state.m_QualityCaption.c_str());
    }
    // An empty list means no change here, so the rows shown before are kept.
    if (!state.m_WhiteBalanceItems.empty())
        FillItems(m_WhiteBalance, nullptr, state.m_WhiteBalanceItems);
    m_ModelLine.m_Caption = state.m_ModelText.c_str();
    m_ProcessorLine.m_Caption = state.m_ProcessorText.c_str();
    Invalidate();
}

CString CCameraDialog::BulbSecondsText()
{
    return m_BulbSeconds.m_hWnd ? m_BulbSeconds.GetWindowText() : CString();
}

CString CCameraDialog::ObjectNameText()
{
    return m_ObjectName.m_hWnd ? m_ObjectName.GetWindowText() : CString();
}

LONG_PTR CCameraDialog::ChosenData(CDropButton& button, LONG_PTR fallback)
{
    CDropList* list = button.GetList();
    // Headings count as no choice, which keeps their -1 from being taken for the DSUSB entry,
    // whose data is also -1.
    if (!list || list->GetCurSel() < 0 || list->IsHeader(list->GetCurSel()))
        return fallback;
    return static_cast<LONG_PTR>(list->GetItemData(list->GetCurSel()));
}

// ---- Serial ports ----

std::vector<std::string> CCameraDialog::SerialPorts(HKEY root, const char* path)
{
    std::vector<std::string> ports;
    HKEY key = nullptr;
    // A key that cannot be opened, as on a machine without serial ports, gives an empty list.
    if (::RegOpenKeyExA(root, path, 0, KEY_READ, &key) != ERROR_SUCCESS)
        return ports;
    for (DWORD index = 0;; ++index) {
        char name[256];
        // Both sizes are in-out arguments of RegEnumValueA: it overwrites them with the lengths it
        // found, so they must be set anew for each value.
        DWORD nameSize = sizeof(name);
        char data[kSerialPortNameSize + 1] = {};
        DWORD dataSize = kSerialPortNameSize;
        DWORD type = 0;
        // Running out of values ends the loop, and so does a name or a value too long for its
        // buffer.
        if (::RegEnumValueA(key, index, name, &nameSize, nullptr, &type, reinterpret_cast<BYTE*>(data), &dataSize) !=
                ERROR_SUCCESS ||
            type != REG_SZ)
            break;
        // Registry strings need not end in a terminator.
        data[std::min<DWORD>(dataSize, kSerialPortNameSize)] = '\0';
        ports.emplace_back(data);
    }
    ::RegCloseKey(key);
    return ports;
}

// ---- Commands ----

// Start shares its id with the plan choice: only a click of the Start button itself starts a plan.
BOOL CCameraDialog::OnCommand(WPARAM wParam, LPARAM lParam)
{
    // Every command with this id ends here, whether or not it starts a plan. The test against 0
    // matters because a menu or accelerator command has a null lParam, which would equal the
    // button's handle if the button had not been created.
    if (LOWORD(wParam) == kIdStart) {
        if (HIWORD(wParam) == BN_CLICKED && reinterpret_cast<HWND>(lParam) == m_Start.m_hWnd && lParam != 0)
            m_Host.OnStartPlan();
        return TRUE;
    }
    return CDialogSK::OnCommand(wParam, lParam);
}

bool CCameraDialog::OnCommandId(UINT id)
{
    switch (id) {
    case kIdConnect: m_Host.OnConnectCamera(); return true;
    case kIdStop: m_Host.OnStop(); return true;
    case kIdEdit: m_Host.OnPlansEditor(); return true;
    default: return CDialogSK::OnCommandId(id);
    }
}

bool CCameraDialog::OnMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result)
{
    if (message == WM_ZAV_DROPLIST_SELECT) {
        m_Host.OnDropListSelect(static_cast<UINT>(wParam), static_cast<int>(lParam));
        result = 1;
        return true;
    }
    if (message == WM_ZAV_EDIT_COMMITTED) {
        result = OnEditCommitted(reinterpret_cast<CMyEdit*>(wParam));
        return true;
    }
    return CDialogSK::OnMessage(message, wParam, lParam, result);
}

// The edits are recognised by address, so the id that m_ObjectName shares with the image
// destination does not matter. Clearing the modify flag after the host has taken the text marks it
// as unmodified until the next change.
LRESULT CCameraDialog::OnEditCommitted(CMyEdit* edit)
{
    if (edit == &m_ObjectName) {
        m_Host.ObjectNameCommitted(m_ObjectName.GetWindowText());
        m_ObjectName.SendMessage(EM_SETMODIFY, 0);
    } else if (edit == &m_BulbSeconds) {
        m_Host.BulbSecondsCommitted(m_BulbSeconds.GetWindowText());
        m_BulbSeconds.SendMessage(EM_SETMODIFY, 0);
    }
    return 1;
}

// ---- Painting ----

void CCameraDialog::OnPaint()
{
    // Just the window-less frames are drawn here, from their current captions, which is why
    // ApplyState ends with Invalidate. The edits and drop-downs are windows that paint themselves.
    PaintFrames({&m_ObjectLabel, &m_BulbLabel, &m_ModelLine, &m_ProcessorLine});
}

