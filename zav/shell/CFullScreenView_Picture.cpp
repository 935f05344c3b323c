// The main view's side of the picture box and of live view: the live-view, zoom, focus-step and
// framing-cross commands (CLiveViewControl decides), the mouse forwarded to the box, the box joining
// the connected camera, and what the box and the live-view commands ask of the view.
#include "CFullScreenView.h"

#include "CBahtinovAid.h"
#include "CCameraDialog.h"
#include "CCameraLog.h"
#include "CDslrConnection.h"
#include "CFocusAid.h"
#include "CFullScreenApp.h"
#include "CHistogram.h"
#include "CHistogramCCD.h"
#include "CImageCCD.h"
#include "CMagnifier.h"
#include "CPlanetary.h"
#include "CSkinMessage.h"
#include "CStatusDialog.h"
#include "CameraController.h"
#include "CameraModel.h"
#include "CameraModelTable.h"
#include "CameraSdk.h"

namespace {

// The buttons over the picture.
constexpr int kZoomMinusSlot = 18;
constexpr int kZoomPlusSlot = 19;
constexpr int kLiveViewSlot = 20;

const char kFramingHint[] =
    "Use 'Shift'+mouse to move, 'Ctrl'+mouse to rotate the cross, 'Shift'+Double click to restore.";

}  // namespace

void CFullScreenView::OnLiveView()
{
    // CCD live view is made of short exposures and has no camera-side stream (CFullScreenView_CcdLive.cpp).
    if (theApp.m_CameraType == 1) {
        if (m_CcdHost.CcdConnected() && !CcdDriverSettingsOpen())
            m_CcdLiveView.Toggle();
        return;
    }
    if (!m_pDslr || !m_pDslr->IsConnected())
        return;
    m_LiveView.Toggle();
}

void CFullScreenView::EndLiveViewFromCamera()
{
    if (theApp.m_CameraType != 1 && m_pDslr && m_pDslr->IsConnected()) {
        m_LiveViewOn = true;
        m_LiveView.Toggle();
    }
    if (m_PictureBox.m_hWnd)
        m_PictureBox.RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
    if (m_Buttons[kLiveViewSlot].IsWindow())
        m_Buttons[kLiveViewSlot].EnableWindow(TRUE);
}

void CFullScreenView::OnFramingCross()
{
    int mode = m_PictureBox.OverlayMode();
    if (mode == CEVFPictureBox::kOverlayNone) {
        mode = CEVFPictureBox::kOverlayFramingCross;
        CCameraLog::WriteTo(m_pCameraLog, kFramingHint, -1);
    } else if (mode == CEVFPictureBox::kOverlayFramingCross) {
        mode = CEVFPictureBox::kOverlayObjectOutline;
        ShowDslrFov(false);
    } else {
        mode = CEVFPictureBox::kOverlayNone;
    }
    m_PictureBox.SetOverlayMode(mode);
    if (!m_LiveViewOn || theApp.m_CameraType == 1)
        RedrawPicture();
}

void CFullScreenView::JoinCamera(CameraController& controller, CameraModel& model)
{
    // The box observes the model for live-view frames and downloaded pictures and asks the controller
    // for each next frame. The camera-event handler carries a running plan on.
    m_PictureBox.SetPreviewMode(m_pConfiguration->m_ImagePreview);
    model.AddObserver(&m_CameraEvents);
    model.AddObserver(&m_PictureBox);
    m_PictureBox.AddActionListener(&controller);
}

void CFullScreenView::LeaveCamera(CameraController& controller, CameraModel& model)
{
    m_PictureBox.SetFramesAccepted(false);
    model.RemoveObserver(&m_CameraEvents);
    model.RemoveObserver(&m_PictureBox);
    m_PictureBox.RemoveActionListener(&controller);
}

void CFullScreenView::SyncPictureEffects()
{
    CEffectChain::Switches& s = m_PictureBox.EffectSwitches();
    const bool stackingChanged = s.lvPlus != m_Effects.IsOn(CImageEffects::LvPlus) ||
                                 s.lvStack != m_Effects.IsOn(CImageEffects::LvStack);
    s.lvPlus = m_Effects.IsOn(CImageEffects::LvPlus);
    s.lvStack = m_Effects.IsOn(CImageEffects::LvStack);
    s.sharpen = m_Effects.IsOn(CImageEffects::Sharp);
    s.flipHorizontal = m_Effects.IsOn(CImageEffects::FlipHor);
    s.flipVertical = m_Effects.IsOn(CImageEffects::FlipVert);
    s.negative = m_Effects.IsOn(CImageEffects::Negative);
    // The tables first, then the switches that use them.
    m_PictureBox.SetGamma(m_Effects.GammaValue());
    m_PictureBox.SetBrightness(m_Effects.BrightnessValue() - 100.0);
    s.gammaOn = m_Effects.IsOn(CImageEffects::Gamma);
    s.brightnessOn = m_Effects.IsOn(CImageEffects::Brightness);
    s.rotation = m_Effects.RotationDegrees();
    s.rotationOn = m_Effects.IsOn(CImageEffects::Rotation);
    if (stackingChanged)
        m_PictureBox.RestartStacking();
}

// What the picture box asks of the view.

bool CFullScreenView::DslrCamera() { return theApp.m_CameraType == 0; }
int CFullScreenView::LvStackCount() { return theApp.m_LVStackCount; }

void CFullScreenView::Collimation(int& size, int& count, int& step)
{
    size = theApp.m_Collimation[0];
    count = theApp.m_Collimation[1];
    step = theApp.m_Collimation[2];
}

HFONT CFullScreenView::TextFont() { return static_cast<HFONT>(m_ViewFonts[0].m_Font.m_hObject); }

// The drift-alignment run's state and result are its analysis's.
int CFullScreenView::DarvState() { return m_DarvAnalysis.m_State; }
void CFullScreenView::DarvFrame(const CBitmapEx& frame) { FeedDarvAnalysis(frame); }

bool CFullScreenView::DarvResult(DarvResultLines& lines)
{
    // The legs P1-P2 and P2-P3, the line through P2 up to P3's x, and the target on the line through P3.
    const CDarvAnalysis& a = m_DarvAnalysis;
    if (a.m_State != 19)
        return false;
    lines.turnX = a.m_P2.x;
    lines.turnY = a.m_P2.y;
    lines.firstEndX = a.m_P3.x;
    lines.firstEndY = a.FirstLineY(a.m_P3.x);
    lines.markX = a.LineEndX();
    lines.markY = a.SecondLineY(lines.markX);
    lines.startX = a.m_P1.x;
    lines.startY = a.m_P1.y;
    lines.secondEndX = a.m_P3.x;
    lines.secondEndY = a.m_P3.y;
    return true;
}

bool CFullScreenView::TakeDarvResultPath(CString& path)
{
    // Saved once a run, into the working folder.
    if (m_DarvAnalysis.m_State != 19 || m_DarvResultSaved)
        return false;
    m_DarvResultSaved = true;
    path = "DARVRes.bmp";
    return true;
}

bool CFullScreenView::BahtinovOpen() { return ToolWindow(CMainScreenGeometry::kBahtinovAid) != nullptr; }

void CFullScreenView::FeedToolWindow(ToolFeed feed, CDC& dc, const CRect& target)
{
    switch (feed) {
    case ToolFeed::BahtinovAid:
        FeedBahtinovAid(dc);
        break;
    case ToolFeed::FocusAid:
        FeedFocusAid(dc);
        break;
    case ToolFeed::StatusBackdrop:
        // The expanded status strip shows the picture's middle behind its preview.
        if (CStatusDialog* strip = StatusStrip(); strip && strip->IsExpanded())
            strip->PaintBackdrop(&dc, target, nullptr);
        break;
    case ToolFeed::Magnifier:
        if (auto* magnifier = dynamic_cast<CMagnifier*>(ToolWindow(CMainScreenGeometry::kMagnifier)))
            magnifier->GrabRegion(dc);
        break;
    }
}

bool CFullScreenView::ShowFitsFile(const CString& path)
{
    // A browsed FITS file is shown as a CCD frame is: stretched by the CCD histogram's saved markers.
    // The first FITS browsed without a CCD camera is placed afresh, its centres in its own middle;
    // later ones keep the scroll position, as frames of a camera do.
    if (!m_pCameraCCD && !m_pBrowsedFits)
        m_PictureBox.ForgetScrollCentre();
    auto image = std::make_unique<CImageCCD>(&m_CcdHost);
    if (image->LoadFits(path) != 0)
        return false;
    image->SetStretch(theApp.m_CCDHistBlack, theApp.m_CCDHistWhite, CHistogramCCD::kBandWidth);
    if (image->Render() != 0)
        return false;
    // It becomes the current CCD frame, so that the CCD histogram's markers stretch it and not the
    // camera's last frame; with no CCD camera the view keeps it.
    if (m_pCameraCCD) {
        m_pCameraCCD->m_pImage = std::move(image);
        m_pBrowsedFits.reset();
    } else {
        m_pBrowsedFits = std::move(image);
    }
    ShowCcdFrame(CurrentCcdFrame());
    return true;
}

bool CFullScreenView::EnsureCameraSdk()
{
    if ((m_pDslr && m_pDslr->SdkStarted()) || m_BrowserSdkStarted)
        return true;
    m_BrowserSdkStarted = CameraSdk::Instance().Initialize() == CamSdkOk;
    return m_BrowserSdkStarted;
}

// What the live-view commands ask of the view.

void CFullScreenView::FireCameraAction(const std::string& action, void* arg)
{
    if (m_pDslr && m_pDslr->IsConnected())
        m_pDslr->Actions().FireAction(action, arg);
}

bool CFullScreenView::NewerBody()
{
    return m_pDslr && m_pDslr->Controller() && m_pDslr->Controller()->NewerBody();
}

int CFullScreenView::DialMode()
{
    return m_pDslr && m_pDslr->Model() ? static_cast<int>(m_pDslr->Model()->m_AEMode) : -1;
}

int CFullScreenView::CurrentTv()
{
    return m_pDslr && m_pDslr->Model() ? static_cast<int>(m_pDslr->Model()->m_Tv) : 0;
}

int CFullScreenView::CurrentIso()
{
    return m_pDslr && m_pDslr->Model() ? static_cast<int>(m_pDslr->Model()->m_ISOSpeed) : 0;
}

CSize CFullScreenView::SensorSize()
{
    if (m_CameraModelIndex < 0 || m_CameraModelIndex >= kCameraModelCount)
        return CSize();
    const CameraModelInfo& row = CameraModelTable[m_CameraModelIndex];
    return CSize(row.widthPixels, row.heightPixels);
}

bool CFullScreenView::ThirtySecondsTv(int& code)
{
    for (const CPanelItem& item : m_CameraPanelState.m_ExposureItems) {
        if (item.text.rfind("30\"", 0) == 0) {
            code = item.data;
            return true;
        }
    }
    return false;
}

bool CFullScreenView::HighestIso(int& code)
{
    if (m_CameraPanelState.m_IsoItems.empty())
        return false;
    code = m_CameraPanelState.m_IsoItems.back().data;
    return true;
}

bool CFullScreenView::LvAutomation() { return theApp.m_LVAutomation != 0; }
int CFullScreenView::ImagePreview() { return m_pConfiguration->m_ImagePreview; }
int CFullScreenView::ImageDest() { return m_pConfiguration->m_ImageDst; }
bool CFullScreenView::DarvActive() { return DarvState() != -1; }

void CFullScreenView::SetPictureLiveView(bool on)
{
    m_LiveViewOn = on;
    m_PictureBox.SetFramesAccepted(on);
}

void CFullScreenView::ClickPicture(unsigned flags, const CPoint& boxPoint)
{
    m_PictureBox.HandleClick(flags, boxPoint.x, boxPoint.y);
}

CPoint CFullScreenView::ToPictureBox(const CPoint& viewPoint)
{
    CPoint point = viewPoint;
    if (m_PictureBox.m_hWnd)
        ::MapWindowPoints(m_hWnd, m_PictureBox.m_hWnd, &point, 1);
    return point;
}

void CFullScreenView::ShowLiveViewButton(bool pressed)
{
    CRoundButton2& button = m_Buttons[kLiveViewSlot];
    button.m_Checked = pressed;
    if (button.IsWindow())
        button.Invalidate(FALSE);
}

void CFullScreenView::EnableZoomIn(bool enable)
{
    if (m_Buttons[kZoomPlusSlot].IsWindow())
        m_Buttons[kZoomPlusSlot].EnableWindow(enable);
}

void CFullScreenView::EnableZoomOut(bool enable)
{
    if (m_Buttons[kZoomMinusSlot].IsWindow())
        m_Buttons[kZoomMinusSlot].EnableWindow(enable);
}

void CFullScreenView::EnableStart(bool enable)
{
    // Live view and the drift alignment hold Start; whether it comes back is the button rules' answer.
    m_StartHeld = !enable;
    ApplyButtonRules();
}

void CFullScreenView::EnableViewLast(bool enable)
{
    if (m_ViewLastButton.IsWindow())
        m_ViewLastButton.EnableWindow(enable);
}

void CFullScreenView::CloseLensControl()
{
    if (m_LensControlOpen)
        OnLensControl();
}

void CFullScreenView::SetAidsLiveView(bool on)
{
    if (CFocusAid* aid = FocusAid())
        aid->SetLiveView(on);
    if (CBahtinovAid* aid = BahtinovAid())
        aid->m_LiveView = on;
    if (CPlanetary* planetary = PlanetaryWindow())
        planetary->OnLiveViewChanged();
}

void CFullScreenView::JoinPictureHooks()
{
    m_PictureBox.m_DrawZoomBox = [this](CDC* dc, const CRect& client, bool recentre) {
        SizeZoomBox(client);
        const HDC target = dc ? dc->m_hDC : nullptr;
        if (recentre) {
            const POINT middle = {client.Width() / 2, client.Height() / 2};
            m_ZoomBox.Place(target, &middle);
        } else {
            m_ZoomBox.Place(target, nullptr);
        }
    };
    m_PictureBox.m_DrawObjectOutline = [this](CDC& dc) { m_ObjectOutline.Draw(dc); };
    m_PictureBox.m_HistogramsDrawn = [this](const BitmapHistograms& block) {
        if (auto* histogram = dynamic_cast<CHistogram*>(ToolWindow(CMainScreenGeometry::kHistogram)))
            histogram->SetHistograms(block);
    };
}

void CFullScreenView::SizeZoomBox(const CRect& area)
{
    // One fifth of the picture each way; Place then keeps it inside the area.
    const RECT& box = m_ZoomBox.Box();
    m_ZoomBox.SetGeometry(box.left, box.top, box.left + area.Width() / 5, box.top + area.Height() / 5, area.left,
                          area.top, area.right, area.bottom);
}

void CFullScreenView::PlaceZoomBox(const CPoint& centre)
{
    CRect client;
    if (m_PictureBox.m_hWnd)
        m_PictureBox.GetClientRect(&client);
    SizeZoomBox(client);
    const POINT point = {centre.x, centre.y};
    m_ZoomBox.Place(nullptr, &point);
}

void CFullScreenView::ZoomBoxLevel(int level)
{
    while (m_ZoomBox.Step() < level && m_ZoomBox.Step() < CZoomBox::kLargestStep)
        m_ZoomBox.ZoomIn();
    while (m_ZoomBox.Step() > level)
        m_ZoomBox.ZoomOut();
}

void CFullScreenView::ShowMessage(const char* caption, const char* text) { SkinMessageBox(caption, text, 0); }
