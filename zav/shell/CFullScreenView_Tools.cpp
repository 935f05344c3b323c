// The main view's side of the tools tab: the tab itself, the display effects it switches, the field of
// view of the object calculator, and what the tab asks of the view (CToolsHost).
#include "CFullScreenView.h"

#include "CAscom.h"
#include "CBahtinovAid.h"
#include "CCameraCCDDialog.h"
#include "CCameraDialog.h"
#include "CCameraLog.h"
#include "CFieldOfView.h"
#include "CFolderPicker.h"
#include "CFullScreenApp.h"
#include "CProfileSelector.h"
#include "CSkinMessage.h"
#include "CTargetText.h"
#include "CToolsDialog.h"
#include "CameraModelTable.h"

#include <shlobj.h>

namespace {

// The tools tab's button of each tool window (CMainScreenGeometry::ToolWindow order).
constexpr int kToolButtonSlots[CMainScreenGeometry::kToolWindowCount] = {172, 175, 177, 170, 179, 178, 173};

// The tools tab's button of each effect (CImageEffects::Key order).
constexpr int kEffectSlots[CImageEffects::KeyCount] = {185, 186, 189, 187, 188, 190, 191, 192, 193};

}  // namespace

// The tab is handed to m_pToolsDialog only after CreateIn has succeeded, so a failed build is
// reported and leaves the member as it was. The layout gets the raw pointer; the view keeps the
// ownership.
void CFullScreenView::BuildToolsTab(int width, int height, COLORREF background)
{
    auto tab = std::make_unique<CToolsDialog>(*this);
    if (!tab->CreateIn(this)) {
        ReportWindowNotBuilt("Tools");
        return;
    }
    tab->SetBackgroundColor(background);
    m_Layout.SetAnchors(CToolsDialog::kPanelSlot, 46, 0, 0, -1, -1, -1, -1);
    m_Layout.AddExistingWindow(CToolsDialog::kPanelSlot, tab.get(), width, height, 0);
    m_pToolsDialog = std::move(tab);
    // The focal length and the two buttons below belong to the tab's controls, so those are
    // created first.
    m_pToolsDialog->CreateControls();
    m_pToolsDialog->m_FocalEdit.SetWindowText(theApp.m_FocalL);
    // LV++ and the live-view stack work on the DSLR's live view only.
    const BOOL dslr = theApp.m_CameraType != 1;
    // 185 and 186 are the buttons that OnLvPlus and OnLvStack answer for. Camera type 1 greys
    // both; every other value enables them.
    m_pToolsDialog->Button(185).EnableWindow(dslr);
    m_pToolsDialog->Button(186).EnableWindow(dslr);
}

// The window's enum value indexes the slot table, so 0 lights slot 172 and 6 lights slot 173. A
// window added to or moved in the enum needs the same change in the table. ToggleToolWindow calls
// this after each opening and closing.
void CFullScreenView::LightToolButton(CMainScreenGeometry::ToolWindow window, bool on)
{
    ShowEffectButton(kToolButtonSlots[window], on);
}

// Without the tools tab the call is dropped. The checked state is set even if the button has no
// window yet; text and repaint need the window. A null caption leaves the present text, which is
// how the plain on/off effects use it.
void CFullScreenView::ShowEffectButton(int slot, bool on, const char* caption)
{
    if (!m_pToolsDialog)
        return;
    CRoundButton2& button = m_pToolsDialog->Button(slot);
    button.m_Checked = on;
    if (!button.IsWindow())
        return;
    if (caption)
        button.SetWindowText(caption);
    button.Invalidate(FALSE);
}

// Whether the aid is open must be read before the toggle, because the toggle itself changes what
// ToolWindow returns. Opening ends after the toggle; the redraw and the reminder belong to
// closing.
void CFullScreenView::ToggleBahtinovAid()
{
    const bool closing = ToolWindow(CMainScreenGeometry::kBahtinovAid) != nullptr;
    ToggleToolWindow(CMainScreenGeometry::kBahtinovAid);
    if (!closing)
        return;
    // Only DSLR live view repaints the picture by itself with its next frame.
    if (!m_LiveViewOn || theApp.m_CameraType == 1)
        RedrawPicture();
    SkinMessageBox("Reminder", "Don't forget to remove the Bahtinov Mask! :)", 0);
}

void CFullScreenView::RedrawPicture()
{
    // The picture and what stands over it (the capture buttons) are drawn again together.
    CRect area = m_Layout.Slot(15).Rect();
    // RDW_UPDATENOW paints before the call returns, so the effects must already be in place when
    // RedrawPicture is called. RDW_ERASE can also bring in OnEraseBkgnd, which shows or hides
    // dialogs besides filling the background.
    RedrawWindow(&area, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW | RDW_ALLCHILDREN);
}

// Last step shared by the toggled and the stepped effects: pass the state on, store it if effects
// are remembered, then redraw. The sync comes first because the redraw paints at once. While live
// view runs no redraw is asked for, whatever the camera kind.
void CFullScreenView::EffectChanged(CImageEffects::Key key, int stored)
{
    SyncPictureEffects();
    if (theApp.m_RememberEffects) {
        theApp.m_Effects[key] = stored;
        SaveConfiguration();
    }
    if (!m_LiveViewOn)
        RedrawPicture();
}

// Toggle returns the new state, so the button and the stored value (1 or 0) follow from the same
// answer and cannot disagree.
void CFullScreenView::ToggleEffect(CImageEffects::Key key, int slot)
{
    const bool on = m_Effects.Toggle(key);
    ShowEffectButton(slot, on);
    EffectChanged(key, on ? 1 : 0);
}

// The caller's StepX or ResetX call is evaluated as the argument, so m_Effects already holds the
// new value when this runs. The step brings the button state, the caption and the number to store,
// which for these effects need not be 0 or 1.
void CFullScreenView::ShowSteppedEffect(CImageEffects::Key key, int slot, const CImageEffects::Step& step)
{
    ShowEffectButton(slot, step.on, step.caption.c_str());
    EffectChanged(key, step.stored);
}

// LV++, LV Stack and Negative share one rule here: using either live-view effect darkens the
// buttons of the other two. Turning LV++ on while Negative is lit leaves 190 and 186 dark and 185
// lit, and stores 0, 0 and 1. The other two are cleared even when this call switches the effect
// off.
void CFullScreenView::ToggleLiveViewEffect(CImageEffects::Key key, int slot, const char* refusal)
{
    // Without live view the refusal goes to the log and neither the effect, the buttons nor the
    // stored values change.
    if (!m_LiveViewOn) {
        CCameraLog::WriteTo(m_pCameraLog, refusal, 8);
        return;
    }
    const CImageEffects::Key other = key == CImageEffects::LvPlus ? CImageEffects::LvStack : CImageEffects::LvPlus;
    const bool on = m_Effects.Toggle(key);
    ShowEffectButton(kEffectSlots[CImageEffects::Negative], false);
    ShowEffectButton(kEffectSlots[other], false);
    ShowEffectButton(slot, on);
    SyncPictureEffects();
    // The three entries are written together before one save, so after it at most one of them is
    // 1.
    if (theApp.m_RememberEffects) {
        theApp.m_Effects[CImageEffects::Negative] = 0;
        theApp.m_Effects[other] = 0;
        theApp.m_Effects[key] = on ? 1 : 0;
        SaveConfiguration();
    }
    // Camera type 1 does not repaint by itself with the next live-view frame, so it is redrawn
    // here even though live view is running.
    if (theApp.m_CameraType == 1)
        RedrawPicture();
}

void CFullScreenView::OnLvPlus()
{
    ToggleLiveViewEffect(CImageEffects::LvPlus, 185, "Turn ON the LiveView before enabling 'LV++'.");
}

void CFullScreenView::OnLvStack()
{
    ToggleLiveViewEffect(CImageEffects::LvStack, 186, "Turn ON the LiveView before enabling 'LV Stack'.");
}

void CFullScreenView::OnSharpen() { ToggleEffect(CImageEffects::Sharp, 189); }
void CFullScreenView::OnFlipHorizontal() { ToggleEffect(CImageEffects::FlipHor, 187); }
void CFullScreenView::OnFlipVertical() { ToggleEffect(CImageEffects::FlipVert, 188); }
void CFullScreenView::OnNegative() { ToggleEffect(CImageEffects::Negative, 190); }
void CFullScreenView::StepGamma() { ShowSteppedEffect(CImageEffects::Gamma, 191, m_Effects.StepGamma()); }
void CFullScreenView::ResetGamma() { ShowSteppedEffect(CImageEffects::Gamma, 191, m_Effects.ResetGamma()); }
void CFullScreenView::StepBrightness()
{
    ShowSteppedEffect(CImageEffects::Brightness, 192, m_Effects.StepBrightness());
}
void CFullScreenView::ResetBrightness()
{
    ShowSteppedEffect(CImageEffects::Brightness, 192, m_Effects.ResetBrightness());
}
void CFullScreenView::StepRotation() { ShowSteppedEffect(CImageEffects::Rotation, 193, m_Effects.StepRotation()); }
void CFullScreenView::ResetRotation() { ShowSteppedEffect(CImageEffects::Rotation, 193, m_Effects.ResetRotation()); }

// Brings the remembered effects back. Restore has to come first, since the sync and every button
// below read m_Effects. The tools tab must exist by then, or ShowEffectButton drops the calls and
// the buttons stay unlit. Nothing is saved or redrawn here.
void CFullScreenView::ShowEffectCaptions()
{
    if (!theApp.m_RememberEffects)
        return;
    m_Effects.Restore(theApp.m_Effects);
    SyncPictureEffects();
    // These six are plain on/off buttons and keep their text; the three stepped ones below also
    // need a caption that shows the current value.
    for (CImageEffects::Key key : {CImageEffects::LvPlus, CImageEffects::LvStack, CImageEffects::Sharp,
                                   CImageEffects::FlipHor, CImageEffects::FlipVert, CImageEffects::Negative})
        ShowEffectButton(kEffectSlots[key], m_Effects.IsOn(key));
    ShowEffectButton(191, m_Effects.IsOn(CImageEffects::Gamma), m_Effects.GammaCaption().c_str());
    ShowEffectButton(192, m_Effects.IsOn(CImageEffects::Brightness), m_Effects.BrightnessCaption().c_str());
    ShowEffectButton(193, m_Effects.IsOn(CImageEffects::Rotation), m_Effects.RotationCaption().c_str());
}

// Computes the field of view for the row last chosen in the camera list; a negative m_FovCameraRow
// means there is none yet. The result's lines go to the log in any case, but the outline is
// replaced only when the result marks it valid, so otherwise the previous one stays.
void CFullScreenView::ShowDslrFov(bool show)
{
    if (!m_pToolsDialog || m_FovCameraRow < 0)
        return;
    CDropList* list = m_pToolsDialog->m_CameraDrop.GetList();
    if (!list || m_FovCameraRow >= list->GetCount())
        return;
    CString entry;
    list->GetText(m_FovCameraRow, entry);
    // The item data is an index into CameraModelTable. It is compared as a signed number, so a row
    // carrying -1 gets a null body instead of a wild index, and the entry's text is then what
    // identifies the choice.
    const INT_PTR row = static_cast<INT_PTR>(list->GetItemData(m_FovCameraRow));
    const CameraModelInfo* body = row >= 0 && row < kCameraModelCount ? &CameraModelTable[row] : nullptr;
    FovInputs inputs;
    inputs.focalLength = m_pToolsDialog->m_FocalEdit.GetWindowText().GetString();
    inputs.objectSize = m_pToolsDialog->m_ObjectSizeEdit.GetWindowText().GetString();
    inputs.ccdPixel = m_pToolsDialog->m_CcdPixelEdit.GetWindowText().GetString();
    inputs.ccdSize = m_pToolsDialog->m_CcdSizeEdit.GetWindowText().GetString();
    CRect client;
    m_PictureBox.GetClientRect(&client);
    // The DSLR's outline spans the box; the CCD's is fitted into the rectangle the image is shown in.
    const FovResult result =
        CFieldOfView::ForChoice(entry.GetString(), body, inputs, client, m_PictureBox.PictureRect(), show);
    for (const std::string& line : result.lines)
        CCameraLog::WriteTo(m_pCameraLog, line.c_str(), -1);
    if (result.outlineValid)
        SetObjectOutline(result.outline);
}

// Only stores the numbers. OnFov and OnObjectSelected redraw the picture afterwards where live
// view will not do it.
void CFullScreenView::SetObjectOutline(const FovOutline& outline)
{
    m_ObjectOutline.m_FovX = outline.fieldWidth;
    m_ObjectOutline.m_FovY = outline.fieldHeight;
    m_ObjectOutline.m_ScaleX = outline.scaleX;
    m_ObjectOutline.m_ScaleY = outline.scaleY;
    m_ObjectOutline.m_SizeA = outline.objectWidth;
    m_ObjectOutline.m_SizeB = outline.objectHeight;
    m_ObjectOutline.SetGeometry(outline.area.left, outline.area.top, outline.area.right, outline.area.bottom,
                                outline.centre.x, outline.centre.y);
}

void CFullScreenView::OnFov()
{
    // The outline shows even when nothing can be computed: the hints in the log say why it is missing.
    m_PictureBox.SetOverlayMode(CEVFPictureBox::kOverlayObjectOutline);
    ShowDslrFov(true);
    if (!m_LiveViewOn || theApp.m_CameraType == 1)
        RedrawPicture();
}

// The browser's window is created on the first visit and merely hidden after a choice, so later
// visits skip CreateBrowser. If creation fails, the method leaves before any button rule changes.
void CFullScreenView::OnObjectBrowser()
{
    if (!m_pObjectBrowser)
        return;
    if (!m_pObjectBrowser->IsWindow() && !m_pObjectBrowser->CreateBrowser(this, this))
        return;
    // One visit at a time, and no settings meanwhile: the buttons go off before the browser shows, and
    // the shown browser holds them from then on.
    m_ObjectBrowserOpening = true;
    ApplyButtonRules();
    m_pObjectBrowser->SetWindowPos(HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_SHOWWINDOW);
    m_ObjectBrowserOpening = false;
    ApplyButtonRules();
}

// A hidden browser counts as closed, because its window outlives the visit.
bool CFullScreenView::ObjectBrowserOpen() const
{
    return m_pObjectBrowser && m_pObjectBrowser->IsWindow() && m_pObjectBrowser->IsWindowVisible();
}

// Converts both coordinates to the form the go-to fields take and writes them there; no go-to is
// started here. Without the telescope panel nothing happens.
void CFullScreenView::FillGoToFields(const CString& ra, const CString& dec)
{
    if (!m_pAscom)
        return;
    m_pAscom->m_EditGoToRA.SetWindowText(CTargetText::RaForGoTo(ra));
    m_pAscom->m_EditGoToDec.SetWindowText(CTargetText::DecForGoTo(dec));
}

// Kind 1 takes size, name and coordinates from the deep-sky page and shows the outline. Kinds 2
// and 3 take the coordinates of the stars page, and 3 also logs the name. Any other kind just
// closes the visit. The page's fields are read after the hiding, which leaves the browser object
// alive.
LRESULT CFullScreenView::OnObjectSelected(WPARAM kind)
{
    if (m_pObjectBrowser && m_pObjectBrowser->IsWindow())
        m_pObjectBrowser->ShowWindow(SW_HIDE);
    if (kind == 1 && m_pObjectBrowser && m_pToolsDialog) {
        const CObjectBrowserDS& page = m_pObjectBrowser->m_DeepSky;
        m_pToolsDialog->m_ObjectSizeEdit.SetWindowText(page.m_SizeText.GetString());
        // An object without a title keeps the present names and prefix; its size and coordinates
        // are still taken.
        if (!page.m_Title.IsEmpty()) {
            // Both kinds of camera name their files after what the panels show.
            for (bool ccd : {false, true}) {
                if (CEdit* edit = ObjectNameEdit(ccd))
                    edit->SetWindowText(page.m_Title);
            }
            theApp.m_MainPrefix = page.m_Title;
            SaveProfileSettings();
        }
        FillGoToFields(page.m_RaText, page.m_DecText);
        m_PictureBox.SetOverlayMode(CEVFPictureBox::kOverlayObjectOutline);
        // Reads the size edit filled above, so it must come after that. With no camera row chosen
        // it returns at once and the outline keeps its old geometry.
        ShowDslrFov(false);
        if (!m_LiveViewOn || theApp.m_CameraType == 1)
            RedrawPicture();
    } else if ((kind == 2 || kind == 3) && m_pObjectBrowser) {
        const CObjectBrowserStars& stars = m_pObjectBrowser->m_Stars;
        FillGoToFields(stars.m_RaText, stars.m_DecText);
        if (kind == 3)
            LogScreen(stars.m_Name.GetString());
    }
    // The browser is hidden by now, so the buttons it held back can be released.
    ApplyButtonRules();
    return 1;
}

// Receives the choices of several drop lists: the tools tab's camera list is handled here, and
// every other control id goes on to OnDslrChoice.
void CFullScreenView::OnDropListSelect(UINT controlId, int index)
{
    if (controlId != CToolsDialog::CameraId) {
        OnDslrChoice(controlId, index);
        return;
    }
    if (!m_pToolsDialog)
        return;
    CDropList* list = m_pToolsDialog->m_CameraDrop.GetList();
    // The heading row chooses nothing.
    if (!list || index < 0 || index >= list->GetCount() || list->IsHeader(index))
        return;
    CString entry;
    list->GetText(index, entry);
    m_pToolsDialog->m_CameraDrop.SetWindowText(CString("Camera : ") + entry);
    m_pToolsDialog->m_CameraDrop.Invalidate();
    // Must be set before ShowDslrFov, which reads the row from this member. OnFov and
    // OnObjectSelected reuse it later, and ShowDslrFov checks it against the list's count each
    // time.
    m_FovCameraRow = index;
    ShowDslrFov(true);
    BahtinovCameraChanged();
}

CAppSettings& CFullScreenView::Settings()
{
    return theApp;
}

// The reference points into m_pConfiguration, so that object must exist and outlive its use.
const CTypedPtrArray<CPtrArray, CFocalLengthProfile*>& CFullScreenView::FocalLengthProfiles()
{
    return m_pConfiguration->m_FocalLengthProfiles;
}

// A slot outside 0 to kSlotCount - 1 gives an empty text instead of reading past the array.
CString CFullScreenView::ToolTipText(int slot)
{
    return slot >= 0 && slot < CToolTipTexts::kSlotCount ? theApp.m_ToolTipTexts[slot] : CString();
}

void CFullScreenView::RelayoutMain()
{
    m_Layout.Relayout(m_FullScreen);
    if (m_pToolsDialog)
        m_pToolsDialog->Invalidate();
}

void CFullScreenView::LogScreen(const char* text)
{
    CCameraLog::WriteTo(m_pCameraLog, text, -1);
}

// A failure is reported in the log only; the caller is not told.
void CFullScreenView::ShowImageFile(const CString& path)
{
    if (!m_PictureBox.ShowImageFile(path))
        CCameraLog::WriteTo(m_pCameraLog, CString("Can't show image ") + path, 1);
}

// With the Bahtinov aid closed the length goes nowhere from here.
void CFullScreenView::FocalLengthChosen(const CString& length)
{
    if (CBahtinovAid* aid = BahtinovAid())
        aid->SetFocalLength(length);
}

// The popup sits under the edit, its right edge one pixel beyond the edit's; a chosen profile's length
// goes where the arrow keys put it.
void CFullScreenView::OpenFocalLengthProfiles(const CRect& editRect)
{
    // Destroys a popup left from an earlier call before the next is made, so there is at most one.
    m_pFocalProfileSelector.reset();
    if (!m_pToolsDialog)
        return;
    auto selector = std::make_unique<CProfileSelector>(*m_pConfiguration, [this] { SaveConfiguration(); });
    // With the edit's right edge at 400 and its bottom at 120, the popup opens at x 131 and y 122.
    if (!selector->Open(m_pToolsDialog.get(), CProfileSelector::kFocalLengthMode, editRect.right - 269,
                        editRect.bottom + 2))
        return;
    // The callback uses m_pToolsDialog without a test, so the tab must live for as long as the
    // popup can report a choice.
    selector->m_OnChosen = [this](const CString& length, int index) {
        m_pToolsDialog->m_FocalEdit.SetWindowText(length);
        m_pToolsDialog->m_FocalProfileIndex = index;
        // Only the edit and the Bahtinov aid take it: the focal-length setting stays as it was.
        FocalLengthChosen(length);
    };
    m_pFocalProfileSelector = std::move(selector);
}

// Returns the window that stands in the way of a camera choice, or null when the way is free. The
// settings dialog blocks as soon as its window exists; the object browser blocks only while
// visible, because its window stays alive between visits.
CWnd* CFullScreenView::CameraChoiceBlocker()
{
    if (m_pSettings && m_pSettings->GetSafeHwnd())
        return m_pSettings.get();
    if (m_pObjectBrowser && m_pObjectBrowser->GetSafeHwnd() && m_pObjectBrowser->IsWindowVisible())
        return m_pObjectBrowser.get();
    return nullptr;
}

// The folder argument is both the starting path and the result. It is changed only when a folder
// was chosen, so a cancelled dialog leaves the caller's value alone.
bool CFullScreenView::ChooseFolder(const char* title, CString& folder)
{
    // The settings dialog's chooser belongs to that dialog while it is open.
    HWND owner = m_pSettings ? m_pSettings->GetSafeHwnd() : m_pToolsDialog ? m_pToolsDialog->GetSafeHwnd() : m_hWnd;
    CFolderPicker picker;
    picker.SetFlags(BIF_NEWDIALOGSTYLE, BIF_NEWDIALOGSTYLE);
    picker.SetTitle(title);
    char path[MAX_PATH] = {};
    // Copies at most MAX_PATH - 1 characters and always ends the text with a null, so a longer
    // starting folder is cut short.
    lstrcpynA(path, folder.GetString(), MAX_PATH);
    if (picker.Browse(owner, path) != CFolderPicker::kChosen)
        return false;
    folder = path;
    return true;
}
