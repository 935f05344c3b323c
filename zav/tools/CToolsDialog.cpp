/*
 * Builds the tools panel from numbered layout slots and turns its controls' input into calls on
 * the host. CreateIn makes the window, CreateControls fills it with sections all expanded, and
 * ApplySectionStates then collapses those the settings hide. The sections hang below one another
 * by slot references, which ApplySection redirects when a section folds. Simple commands go
 * through a table of host methods; the image browser, focal-length cycling and edit commits have
 * logic of their own and exchange values with the host's settings.
 */
#include "CToolsDialog.h"

#include "CAppSettings.h"
#include "CFocalLengthProfile.h"
#include "CLayoutTable.h"
#include "CListWnd.h"
#include "CSkinHandlers.h"
#include "CSkinToolTip.h"
#include "CUiHost.h"
#include "CameraModelTable.h"
#include "ZavMessages.h"

#include <cmath>

namespace {

// Marks an absent neighbour in the anchor calls and, in SectionSlots, a following section that has
// no strip.
constexpr int kNone = -1;
constexpr DWORD kButtonStyle = WS_VISIBLE | BS_PUSHBUTTON;
constexpr DWORD kEditStyle = WS_CHILD | WS_VISIBLE | WS_TABSTOP | ES_AUTOHSCROLL;

// Tooltip text slots of the tab's controls.
enum TipSlot {
    kTipCamera = 21, kTipObjectSize = 23, kTipSettings = 24, kTipFocus = 28, kTipHistogram = 29, kTipCalc = 31,
    kTipLens3 = 117, kTipFocal2 = 132, kTipGamma = 133, kTipBrightness = 134, kTipMagnifier = 140, kTipRotate = 141,
    kTipPlanetary = 152, kTipBahtinov = 186, kTipCollimation = 201, kTipObjectBrowser = 206
};

// Each command that is one call of a view operation.
struct Forward {
    UINT id;
    void (CToolsHost::*operation)();
};
// OnCommandId searches this table before its switch, so an id entered here would hide a case for
// the same id there.
constexpr Forward kForwards[] = {
    {CToolsDialog::HistogramId, &CToolsHost::OnHistogram},
    {CToolsDialog::SettingsId, &CToolsHost::OnSettings},
    {CToolsDialog::FocusAidId, &CToolsHost::OnFocusAid},
    {CToolsDialog::BahtinovId, &CToolsHost::ToggleBahtinovAid},
    {CToolsDialog::MagnifierId, &CToolsHost::ToggleMagnifier},
    {CToolsDialog::LensControlId, &CToolsHost::OnLensControl},
    {CToolsDialog::CollimationId, &CToolsHost::ToggleCollimationAid},
    {CToolsDialog::PlanetaryId, &CToolsHost::TogglePlanetary},
    {CToolsDialog::LvPlusId, &CToolsHost::OnLvPlus},
    {CToolsDialog::LvStackId, &CToolsHost::OnLvStack},
    {CToolsDialog::SharpId, &CToolsHost::OnSharpen},
    {CToolsDialog::FlipHorId, &CToolsHost::OnFlipHorizontal},
    {CToolsDialog::FlipVertId, &CToolsHost::OnFlipVertical},
    {CToolsDialog::NegativeId, &CToolsHost::OnNegative},
    {CToolsDialog::GammaId, &CToolsHost::StepGamma},
    {CToolsDialog::BrightnessId, &CToolsHost::StepBrightness},
    {CToolsDialog::RotateId, &CToolsHost::StepRotation},
    {CToolsDialog::RecalcId, &CToolsHost::OnFov},
    {CToolsDialog::ObjectsId, &CToolsHost::OnObjectBrowser},
};
// A double click on a stepping effect resets it (the click before it has stepped it once).
constexpr Forward kDoubleClicks[] = {
    {CToolsDialog::GammaId, &CToolsHost::ResetGamma},
    {CToolsDialog::BrightnessId, &CToolsHost::ResetBrightness},
    {CToolsDialog::RotateId, &CToolsHost::ResetRotation},
};

COLORREF Word(int word)
{
    return CUiHost::Current().Palette()[word];
}

}  // namespace

// The host is kept by reference and used by nearly all the methods, so it must outlive the dialog.
CToolsDialog::CToolsDialog(CToolsHost& host)
    : CDialogSK(kTemplateId), m_Host(host), m_Brush(Word(1)), m_TextColour(Word(3))
{
    CDialogTemplate shape;
    shape.style = WS_CHILD | WS_CLIPSIBLINGS | DS_SETFONT;
    SetTemplate(shape);
    SetBackgroundColor(Word(1));
    EnableEasyMove(false);
}

// Makes the bare window; CreateControls is a separate step that needs this one to have succeeded.
bool CToolsDialog::CreateIn(CWnd* parent)
{
    if (!Create(m_templateId, parent))
        return false;
    SetWindowText("Tools");
    return true;
}

void CToolsDialog::AddTip(CWnd& control, int tipSlot)
{
    // A negative slot means the control has no tip. Without a tooltip window nothing is added, and
    // a tip skipped here is not added later.
    if (tipSlot >= 0 && m_ToolTip.GetSafeHwnd())
        m_ToolTip.AddTool(&control, m_Host.ToolTipText(tipSlot));
}

// The slot number selects both the layout entry and the button object, so a number must stand for
// one control. The anchors are set by the caller beforehand.
void CToolsDialog::AddButton(int slot, const char* caption, UINT id, int font, int width, int height, int tipSlot)
{
    m_Host.Layout().AddRoundButton(slot, &Button(slot), caption, id, kButtonStyle, this, &m_Look, font, width, height);
    AddTip(Button(slot), tipSlot);
}

void CToolsDialog::CreateControls()
{
    // The tooltip window comes first because AddTip ignores controls added before it exists.
    m_ToolTip.Create(this);
    CSkinToolTip::SetUp(m_ToolTip);
    CClientDC dc(this);
    // The sections follow their order on the panel: effects hang below slot 177, the browser below
    // 182 and the calculator below 194, all of them slots set up by the preceding call.
    AddToolButtons(dc);
    AddEffectsSection(dc);
    AddBrowserSection(dc);
    AddCalculatorSection(dc);
}

void CToolsDialog::AddToolButtons(CDC&)
{
    CLayoutTable& layout = m_Host.Layout();
    const int g = CUiHost::Current().FontScaleMode();
    // Sizes grow with the font scale: 140 x 30 at g = 0, 165 x 35 at g = 1.
    const int w = 25 * g + 140, h = 5 * g + 30;
    // Two columns of four: left at the panel's margin, right at its right edge, each below the last.
    struct Tool {
        int slot;
        const char* caption;
        UINT id;
        int tip;
        bool left;
        // The slot this button hangs below, or kNone for the top one of a column.
        int above;
    } tools[] = {
        {170, "Histograms", HistogramId, kTipHistogram, true, kNone},
        {171, "ZAV Settings", SettingsId, kTipSettings, false, kNone},
        {172, "Focus Aid", FocusAidId, kTipFocus, true, 170},
        {173, "Bahtinov Aid", BahtinovId, kTipBahtinov, false, 171},
        {175, "Magnifier", MagnifierId, kTipMagnifier, true, 172},
        {178, "Lens Control", LensControlId, kTipLens3, false, 173},
        {177, "Collimation Aid", CollimationId, kTipCollimation, true, 175},
        {179, "Planetary", PlanetaryId, kTipPlanetary, false, 178},
    };
    for (const Tool& tool : tools) {
        // Horizontal mode 3 puts a button at the left, mode 2 at the right. The Magnifier, for
        // example, is on the left below slot 172.
        layout.SetAnchors(tool.slot, kPanelSlot, tool.left ? 3 : 2, 0, kNone, kNone, tool.above, kNone);
        AddButton(tool.slot, tool.caption, tool.id, 11, w, h, tool.tip);
    }
    // Lens Control starts disabled, so a click cannot start OnLensControl until the button is
    // enabled.
    Button(178).EnableWindow(FALSE);
}

void CToolsDialog::AddEffectsSection(CDC& dc)
{
    CLayoutTable& layout = m_Host.Layout();
    const int g = CUiHost::Current().FontScaleMode();
    // The frame is 8 narrower than the panel: a panel 350 wide gives 350 - 6 - 2 = 342.
    const int frameWidth = layout.Slot(kPanelSlot).RectWidth() - 2 * 3 - 2;
    // Two frames share one place: 182 is the full section, 183 the low strip that stands in for it
    // when collapsed. At g = 0 their heights are 131 and 10.
    for (int slot : {182, 183}) {
        layout.SetAnchors(slot, kPanelSlot, 3, 0, kNone, kNone, 177, kNone);
        layout.Slot(slot).m_MarginY = 13;
        layout.AddFrame(slot, &Frame(slot), "Live View / Image Effects", 1, 0, false, &dc, frameWidth,
                        slot == 182 ? 15 * g + 131 : 10, slot == 182);
    }
    // The section is built expanded, so the strip starts hidden. ApplySection relies on this
    // starting state.
    Frame(183).m_Visible = 0;
    layout.SetAnchors(184, 182, 2, 0, kNone, kNone, kNone, kNone);
    layout.Slot(184).m_MarginX = 0;
    layout.Slot(184).m_MarginY = -12;
    AddButton(184, "-", EffectsToggleId, 19, 22, 22);

    // Three narrow buttons or two wide ones make a row. At g = 0 the narrow width is 93.33, cut to
    // 93, and at g = 1 it is 118; the wide ones are 140 and 165.
    const int w = static_cast<int>(25 * g + 280.0 / 3), h = 5 * g + 30;
    const int wide = 25 * g + 140;
    struct Effect {
        int slot;
        const char* caption;
        UINT id;
        // hMode 3 is the left end of a row, 2 the right end, and 0 follows the slot in `left`;
        // `upper` is the slot above. FlipVert, for example, follows 187 and hangs below 186.
        int hMode, left, upper, marginY, width, tip;
    } effects[] = {
        {185, "LV++", LvPlusId, 3, kNone, kNone, 9, w, -1},
        {186, "LV Stack", LvStackId, 0, 185, kNone, 9, w, -1},
        {189, "Sharp", SharpId, 2, kNone, kNone, 9, w, -1},
        {187, "FlipHor", FlipHorId, 3, kNone, 185, 3, w, -1},
        {188, "FlipVert", FlipVertId, 0, 187, 186, 3, w, -1},
        {190, "Negative", NegativeId, 2, kNone, 186, 3, w, -1},
        {191, "Gamma", GammaId, 3, kNone, 187, 3, wide, kTipGamma},
        {192, "Brightness", BrightnessId, 2, kNone, 187, 3, wide, kTipBrightness},
        {193, "Rotate CW", RotateId, 3, kNone, 191, 3, wide, kTipRotate},
    };
    // The table's order matters to a reader adding rows: the neighbours an entry names stand above
    // it, so they are already set up.
    for (const Effect& effect : effects) {
        layout.SetAnchors(effect.slot, 182, effect.hMode, 0, effect.left, kNone, effect.upper, kNone);
        layout.Slot(effect.slot).m_MarginY = effect.marginY;
        AddButton(effect.slot, effect.caption, effect.id, 11, effect.width, h, effect.tip);
    }
}

void CToolsDialog::AddBrowserSection(CDC& dc)
{
    CLayoutTable& layout = m_Host.Layout();
    const int g = CUiHost::Current().FontScaleMode();
    const int frameWidth = layout.Slot(kPanelSlot).RectWidth() - 2 * 3 - 2;
    for (int slot : {194, 195}) {
        // This hangs both browser frames below the full effects frame; ApplySection moves them to
        // its strip when the effects are collapsed.
        layout.SetAnchors(slot, kPanelSlot, 3, 0, kNone, kNone, 182, kNone);
        layout.Slot(slot).m_MarginY = 15;
        layout.AddFrame(slot, &Frame(slot), "Image Browser", 1, 0, false, &dc, frameWidth,
                        slot == 194 ? 10 * g + 65 : 10, slot == 194);
    }
    Frame(195).m_Visible = 0;
    layout.SetAnchors(196, 194, 2, 0, kNone, kNone, kNone, kNone);
    layout.Slot(196).m_MarginX = 0;
    layout.Slot(196).m_MarginY = -12;
    AddButton(196, "-", BrowserToggleId, 19, 22, 22);

    layout.SetAnchors(197, 194, 3, 0, kNone, kNone, kNone, kNone);
    layout.Slot(197).m_MarginX = 6;
    layout.Slot(197).m_MarginY = 3 * (g + 4);
    layout.AddFittedFrame(197, &Frame(197), "Images Folder : ", 0, 12, &dc, 0, 1);
    layout.SetAnchors(199, 194, 2, 0, kNone, kNone, kNone, kNone);
    layout.Slot(199).m_MarginY = 3 * g + 9;
    AddButton(199, "...", FolderId, 10, 27, 5 * g + 22);
    // The edit fills the space between the label in 197 and the button in 199, both of which are
    // set up before it.
    layout.SetAnchors(198, 194, 7, 6, 197, 199, kNone, kNone);
    // The edit is read-only, so its text changes through ChooseImagesFolder; ShowBrowserImage
    // reads the folder back from here.
    layout.AddEdit(198, &m_FolderEdit, FolderEditId, kEditStyle | ES_READONLY, this, 5, 12, 0, 5 * g + 22);
    m_FolderEdit.LimitText(256);
    m_FolderEdit.SetWindowText(m_Host.GetImageFolder());

    const int h = 5 * g + 30;
    layout.SetAnchors(200, 194, 3, 0, kNone, kNone, 199, kNone);
    AddButton(200, "First", FirstId, 10, 15 * g + 66, h);
    layout.SetAnchors(201, 194, 0, 0, 200, kNone, 199, kNone);
    AddButton(201, "Previous", PreviousId, 10, 25 * g + 66, h);
    // Last is added before Next because Next is placed against it, working in from the right edge.
    layout.SetAnchors(203, 194, 2, 0, kNone, kNone, 199, kNone);
    AddButton(203, "Last", LastId, 10, 15 * g + 66, h);
    layout.SetAnchors(202, 194, 2, 0, kNone, 203, 199, kNone);
    AddButton(202, "Next", NextId, 10, 15 * g + 66, h);
}

void CToolsDialog::AddCalculatorSection(CDC& dc)
{
    CLayoutTable& layout = m_Host.Layout();
    CAppSettings& settings = m_Host.Settings();
    const int g = CUiHost::Current().FontScaleMode();
    const int frameWidth = layout.Slot(kPanelSlot).RectWidth() - 2 * 3 - 2;
    // The calculator hangs below the browser's full frame at first. It cannot be collapsed itself,
    // so it has no strip or toggle.
    layout.SetAnchors(204, kPanelSlot, 3, 0, kNone, kNone, 194, kNone);
    layout.Slot(204).m_MarginY = 13;
    layout.AddFrame(204, &Frame(204), "Object Calculator", 1, 0, false, &dc, frameWidth, 15 * g + 130, 1);

    layout.SetAnchors(205, 204, 3, 0, kNone, kNone, kNone, kNone);
    layout.Slot(205).m_MarginX = 6;
    layout.Slot(205).m_MarginY = 8;
    layout.AddDropButton(205, &m_CameraDrop, "Camera :", CameraId, this, -1, frameWidth - 12, 22, 300);
    if (CDropList* list = m_CameraDrop.GetList()) {
        // The heading in the heading colour of every other list, the rows in the row colour.
        list->AddDropItem("EOS Cameras", 0, Word(41), Word(41));
        // The heading takes row 0, so cameras start at row 1. The item data holds the index into
        // CameraModelTable: the first camera is normally list row 1 with data 0.
        for (int row = 0; row < kCameraModelCount; ++row) {
            int index = list->AddDropItem(CameraModelTable[row].displayName, 0, Word(40), Word(41));
            list->SetItemData(index, row);
        }
        // The heading carries 0 as well, the same data as the first camera.
        list->SetItemData(0, 0);
        // The tip shows over the open list too, not only over the button.
        if (list->m_pPopup)
            AddTip(*list->m_pPopup, kTipCamera);
        AddTip(*list, kTipCamera);
    }
    AddTip(m_CameraDrop, kTipCamera);
    // The host is asked when the drop control calls this, not once now, so the answer can change
    // while the panel exists.
    m_CameraDrop.m_ClickWindow = [this] { return m_Host.CameraChoiceBlocker(); };

    const int buttonHeight = 5 * g + 24;
    layout.SetAnchors(206, 204, 3, 0, kNone, kNone, 205, kNone);
    layout.Slot(206).m_MarginX = 6;
    layout.Slot(206).m_MarginY = 6;
    layout.AddFittedFrame(206, &Frame(206), "Focal Length (mm) : ", 0, 12, &dc, 0, 1);
    // The row is built inwards from the right: Recalc, then the profiles button beside it, then
    // the edit filling what is left after the label.
    layout.SetAnchors(211, 204, 2, 0, kNone, kNone, 205, kNone);
    layout.Slot(211).m_MarginY = 1;
    AddButton(211, "Recalc", RecalcId, 10, 25 * g + 55, buttonHeight, kTipCalc);
    layout.SetAnchors(208, 204, 2, 0, kNone, 211, 205, kNone);
    layout.Slot(208).m_MarginY = 1;
    // The fraction is cut off: 34.375 becomes 34 at g = 0, and 59.375 becomes 59 at g = 1.
    AddButton(208, "...", FocalProfilesId, 11, static_cast<int>(25 * g + 34.375), buttonHeight);
    layout.SetAnchors(207, 204, 7, 6, 206, 208, kNone, kNone);
    layout.AddEdit(207, &m_FocalEdit, FocalEditId, kEditStyle, this, 2, 12, 0, buttonHeight);
    AddTip(m_FocalEdit, kTipFocal2);

    layout.SetAnchors(209, 204, 3, 0, kNone, kNone, 206, kNone);
    layout.Slot(209).m_MarginX = 7;
    layout.Slot(209).m_MarginY = 9;
    layout.AddFittedFrame(209, &Frame(209), "Object Size X' x Y' :  ", 0, 12, &dc, 0, 1);
    layout.SetAnchors(212, 204, 2, 0, kNone, kNone, 211, kNone);
    layout.Slot(212).m_MarginY = 1;
    AddButton(212, "Objects", ObjectsId, 10, 25 * g + 55, buttonHeight, kTipObjectBrowser);
    layout.SetAnchors(210, 204, 7, 6, 209, 212, kNone, kNone);
    layout.AddEdit(210, &m_ObjectSizeEdit, ObjectSizeEditId, kEditStyle, this, 4, 12, 0, buttonHeight);
    AddTip(m_ObjectSizeEdit, kTipObjectSize);

    layout.SetAnchors(213, 204, 3, 0, kNone, kNone, 209, kNone);
    layout.Slot(213).m_MarginX = 6;
    layout.Slot(213).m_MarginY = 12;
    layout.AddFittedFrame(213, &Frame(213), "CCD Pixel (microns) :          ", 0, 12, &dc, 0, 1);
    // With no right neighbour the edit simply follows its label, unlike the stretched edits above.
    layout.SetAnchors(214, 204, 5, 6, 213, kNone, kNone, kNone);
    layout.AddEdit(214, &m_CcdPixelEdit, CcdPixelEditId, kEditStyle, this, 4, 12, 0, buttonHeight);
    // The two CCD edits start with the saved settings, and OnEditCommitted writes them back.
    m_CcdPixelEdit.SetWindowText(settings.m_CCDPixel);

    layout.SetAnchors(215, 204, 3, 0, kNone, kNone, 213, kNone);
    layout.Slot(215).m_MarginX = 6;
    layout.Slot(215).m_MarginY = 6;
    layout.AddFittedFrame(215, &Frame(215), "CCD Width x Height (mm) : ", 0, 12, &dc, 0, 1);
    layout.SetAnchors(216, 204, 5, 6, 215, kNone, kNone, kNone);
    layout.AddEdit(216, &m_CcdSizeEdit, CcdSizeEditId, kEditStyle, this, 4, 12, 0, buttonHeight);
    m_CcdSizeEdit.SetWindowText(settings.m_CCDSize);
}

// Switches one section between its full frame and its strip. The margin is scaled relative to its
// present value, so calls must alternate: a margin of 13 becomes 13 * kCollapseFactor, and one
// expansion brings it back, but a second collapse would multiply it again. The caller must
// relayout afterwards, since this changes just the slots' data and requests a repaint.
void CToolsDialog::ApplySection(const SectionSlots& section, bool collapsed)
{
    CLayoutTable& layout = m_Host.Layout();
    CLayoutSlot& full = layout.Slot(section.full);
    CLayoutSlot& strip = layout.Slot(section.strip);
    if (collapsed) {
        full.m_MarginY *= kCollapseFactor;
        strip.m_Visible = 1;
        Frame(section.strip).m_Visible = 1;
        Button(section.toggle).SetWindowText("+");
    } else {
        full.m_MarginY /= kCollapseFactor;
        strip.m_Visible = 0;
        Frame(section.strip).m_Visible = 0;
        Button(section.toggle).SetWindowText("-");
    }
    // The holder is the frame now on show. The toggle moves to it so that it stays reachable,
    // while the section's other controls remain anchored to the full frame.
    CLayoutSlot* holder = collapsed ? &strip : &full;
    layout.Slot(section.toggle).m_pParent = holder;
    layout.Slot(section.next).m_pUpper = holder;
    // The next section's strip must follow too, as it takes that section's place when collapsed.
    // For the effects these are 194 and 195; after the browser comes 204, which has none.
    if (section.nextStrip >= 0)
        layout.Slot(section.nextStrip).m_pUpper = holder;
    Invalidate();
}

namespace {
constexpr int kEffectsFull = 182, kEffectsStrip = 183, kBrowserFull = 194, kBrowserStrip = 195;
}

// Expects the expanded state that CreateControls leaves and must run once after it; running it
// again would scale the margins of hidden sections twice. Both sections are applied before a
// single relayout.
void CToolsDialog::ApplySectionStates()
{
    const CAppSettings& settings = m_Host.Settings();
    bool applied = false;
    if (settings.m_HideEffects) {
        ApplySection({kEffectsFull, kEffectsStrip, 184, kBrowserFull, kBrowserStrip}, true);
        applied = true;
    }
    if (settings.m_HideImgBrowser) {
        ApplySection({kBrowserFull, kBrowserStrip, 196, 204, kNone}, true);
        applied = true;
    }
    if (applied)
        m_Host.RelayoutMain();
}

void CToolsDialog::ToggleEffectsSection()
{
    CAppSettings& settings = m_Host.Settings();
    // Any non-zero value counts as hidden and turns to 0. The flag is changed first, because the
    // save and ApplySection below both use the new state.
    settings.m_HideEffects = settings.m_HideEffects ? 0 : 1;
    m_Host.SaveProfileSettings();
    ApplySection({kEffectsFull, kEffectsStrip, 184, kBrowserFull, kBrowserStrip}, settings.m_HideEffects != 0);
    m_Host.RelayoutMain();
}

void CToolsDialog::ToggleBrowserSection()
{
    CAppSettings& settings = m_Host.Settings();
    settings.m_HideImgBrowser = settings.m_HideImgBrowser ? 0 : 1;
    m_Host.SaveProfileSettings();
    ApplySection({kBrowserFull, kBrowserStrip, 196, 204, kNone}, settings.m_HideImgBrowser != 0);
    m_Host.RelayoutMain();
}

// Steps through the saved profiles and wraps at both ends. With three profiles, Down from -1
// (nothing chosen) goes to 0, 1, 2 and back to 0, and Up from 0 or -1 goes to 2. An empty list or
// another key changes nothing.
void CToolsDialog::CycleFocalLength(UINT key)
{
    const auto& profiles = m_Host.FocalLengthProfiles();
    const int count = static_cast<int>(profiles.GetSize());
    if (count == 0)
        return;
    if (key == VK_DOWN)
        m_FocalProfileIndex = m_FocalProfileIndex < 0 ? 0 : (m_FocalProfileIndex + 1) % count;
    else if (key == VK_UP)
        m_FocalProfileIndex = m_FocalProfileIndex - 1 < 0 ? count - 1 : m_FocalProfileIndex - 1;
    else
        return;
    // The index may date from a longer list. With three profiles left, Up from 7 gives 6, which is
    // out of range and becomes 0.
    if (m_FocalProfileIndex >= count)
        m_FocalProfileIndex = 0;
    const CString length = profiles[m_FocalProfileIndex]->m_Length;
    m_FocalEdit.SetWindowText(length);
    // The setting is stored before the host is told and the profile saved, so both find the new
    // length.
    m_Host.Settings().m_FocalL = length;
    m_Host.FocalLengthChosen(length);
    m_Host.SaveProfileSettings();
}

void CToolsDialog::ShowBrowserImage(int mode)
{
    const CString folder = EditText(m_FolderEdit);
    std::string name = m_ImageFiles.GetImage(folder.GetString(), mode);
    // An empty name is the sign that no image was found; the log line is then the whole effect.
    if (name.empty()) {
        m_Host.LogScreen("Can't load image. The path is invalid or the folder is empty.");
        return;
    }
    // GetImage's result is joined to the folder with a backslash, so it is used as a name relative
    // to that folder.
    const CString path = folder + "\\" + name.c_str();
    m_Host.LogScreen(CString("Loading image : ") + path);
    m_Host.ShowImageFile(path);
}

void CToolsDialog::ChooseImagesFolder()
{
    // The current folder, cut to 260 characters, goes in as the starting value and the same
    // variable brings the choice back. If the host returns false, the edit keeps its text.
    CString folder = EditText(m_FolderEdit);
    if (folder.GetLength() > 260)
        folder = folder.Left(260);
    if (!m_Host.ChooseFolder("Select Images Path", folder))
        return;
    m_FolderEdit.SetWindowText(folder);
    m_Host.LogScreen(CString("Image Browser set to use : ") + folder);
}

// An edit whose window does not exist reads as empty text, so callers need no test of their own.
CString CToolsDialog::EditText(CMyEdit& edit) const
{
    return edit.GetSafeHwnd() ? edit.GetWindowText() : CString();
}

bool CToolsDialog::OnCommandId(UINT id)
{
    // The table goes first, and a match ends the search. What neither it nor the switch knows goes
    // to the base class.
    for (const Forward& forward : kForwards)
        if (forward.id == id) {
            (m_Host.*forward.operation)();
            return true;
        }
    switch (id) {
    case EffectsToggleId:
        ToggleEffectsSection();
        return true;
    case BrowserToggleId:
        ToggleBrowserSection();
        return true;
    case FolderId:
        ChooseImagesFolder();
        return true;
    case FirstId:
    case PreviousId:
    case NextId:
    case LastId:
        // The mode is the distance from FirstId plus one, so First gives 1. The numbering of these
        // ids is therefore part of what GetImage receives and must not be rearranged alone.
        ShowBrowserImage(static_cast<int>(id - FirstId) + 1);
        return true;
    case FocalProfilesId: {
        CRect edit;
        // GetWindowRect gives screen coordinates, so the host receives the edit's place
        // independently of this panel's position.
        m_FocalEdit.GetWindowRect(&edit);
        m_Host.OpenFocalLengthProfiles(edit);
        return true;
    }
    case IDOK:
    case IDCANCEL:
        // Enter and Escape in the tab's edits must not end the panel.
        return true;
    default:
        return CDialogSK::OnCommandId(id);
    }
}

bool CToolsDialog::OnControlNotify(UINT id, UINT code, HWND control)
{
    // Double clicks on buttons outside the reset table, and other notification codes, continue to
    // the base class.
    if (code == BN_DOUBLECLICKED) {
        for (const Forward& reset : kDoubleClicks)
            if (reset.id == id) {
                (m_Host.*reset.operation)();
                return true;
            }
    }
    return CDialogSK::OnControlNotify(id, code, control);
}

// Stores a committed CCD value and saves it. Other edits return before the save, so committing the
// focal length or object size changes no setting here.
void CToolsDialog::OnEditCommitted(UINT id)
{
    CAppSettings& settings = m_Host.Settings();
    CMyEdit* edit = nullptr;
    if (id == CcdPixelEditId) {
        edit = &m_CcdPixelEdit;
        settings.m_CCDPixel = EditText(m_CcdPixelEdit);
    } else if (id == CcdSizeEditId) {
        edit = &m_CcdSizeEdit;
        settings.m_CCDSize = EditText(m_CcdSizeEdit);
    } else {
        return;
    }
    m_Host.SaveConfiguration();
    // Clearing the modified flag after the save marks the text as stored, so the flag can again
    // show a later change.
    edit->SetModify(FALSE);
}

bool CToolsDialog::OnMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result)
{
    switch (message) {
    case WM_ZAV_EDIT_COMMITTED: {
        auto* edit = reinterpret_cast<CMyEdit*>(wParam);
        if (edit)
            OnEditCommitted(static_cast<UINT>(edit->GetDlgCtrlID()));
        // The message counts as handled even without an edit pointer; the base class does not see
        // it.
        result = 1;
        return true;
    }
    case WM_ZAV_EDIT_UPDOWN:
        // The up and down keys have a meaning in the focal-length edit alone. From another edit
        // the message is still answered with 1 but does nothing.
        if (reinterpret_cast<CMyEdit*>(wParam) == &m_FocalEdit)
            CycleFocalLength(static_cast<UINT>(lParam));
        result = 1;
        return true;
    case WM_ZAV_DROPLIST_SELECT:
        m_Host.OnDropListSelect(static_cast<UINT>(wParam), static_cast<int>(lParam));
        result = 1;
        return true;
    default:
        return CDialogSK::OnMessage(message, wParam, lParam, result);
    }
}

void CToolsDialog::OnPaint()
{
    CPaintDC dc(this);
    dc.SetBkMode(TRANSPARENT);
    dc.SetBkColor(Word(1));
    dc.SetTextColor(m_TextColour);
    auto brush = dc.Select(m_Brush);
    // Goes over all frame objects, so those switched off by ApplySection and those without a
    // positive width must be skipped.
    for (CPanelFrame& frame : m_Frames)
        if (frame.m_Visible && frame.m_Right > frame.m_Left)
            frame.Paint(&dc, nullptr);
}

void CToolsDialog::OnLButtonDown(UINT, CPoint)
{
    // The panel stays where the layout put it: no drag-anywhere here.
}

BOOL CToolsDialog::OnSetCursor(CWnd*, UINT, UINT)
{
    return CSkinHandlers::OnSetCursorDialog();
}

HBRUSH CToolsDialog::OnCtlColor(CDC* dc, CWnd* control, UINT ctlColor)
{
    // Edits and static controls get the skin's colours; the remaining control types keep the base
    // dialog's treatment.
    if (ctlColor == CTLCOLOR_EDIT || ctlColor == CTLCOLOR_STATIC)
        return CSkinHandlers::OnCtlColor(dc, ctlColor);
    return CDialogSK::OnCtlColor(dc, control, ctlColor);
}

BOOL CToolsDialog::PreTranslateMessage(MSG* msg)
{
    // The tooltip must see mouse messages before the base class has a chance to consume them.
    // Relaying does not end the handling, so the message still goes on below.
    if (CUiHost::Current().ToolTipsActive() && m_ToolTip.GetSafeHwnd())
        m_ToolTip.RelayEvent(msg);
    return CDialogSK::PreTranslateMessage(msg);
}
