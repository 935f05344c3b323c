// The main view's lens steps and what the lens strip and the planetary window ask of it. Live view is
// the view's Live View command, and the recording of live-view frames belongs to the picture box.
#include "CFullScreenView.h"

#include "CDslrConnection.h"
#include "CFullScreenApp.h"
#include "CPlanetary.h"
#include "CSkinMessage.h"
#include "CToolsDialog.h"
#include "CameraController.h"
#include "CameraModel.h"
#include "CameraModelTable.h"
#include "LensSteps.h"

namespace {
// The main screen's "Live View" button and the tools tab's "Planetary" button.
constexpr int kLiveViewSlot = 20;
constexpr int kPlanetaryToolSlot = 179;

void FireStep(CDslrConnection* dslr, LensStep step)
{
    if (dslr)
        FireLensStep(dslr->Actions(), step);
}
}  // namespace

void CFullScreenView::MakeCameraToolWindow(CMainScreenGeometry::ToolWindow window, std::unique_ptr<CDialogSK>& tool)
{
    switch (window) {
    case CMainScreenGeometry::kLensControl: {
        // Its buttons are built by the toggle once the strip has its size.
        auto lens = std::make_unique<CLensControl>(static_cast<CLensControlHost&>(*this));
        if (lens->CreateIn(this))
            tool = std::move(lens);
        return;
    }
    case CMainScreenGeometry::kPlanetary: {
        auto planetary = std::make_unique<CPlanetary>(static_cast<CPlanetaryHost&>(*this));
        if (planetary->CreateIn(this, theApp.m_FontScaleMode))
            tool = std::move(planetary);
        return;
    }
    default:
        return;
    }
}

void CFullScreenView::OnFocusNear3()
{
    FireStep(m_pDslr.get(), LensStep::Near3);
}

void CFullScreenView::OnFocusNear2()
{
    FireStep(m_pDslr.get(), LensStep::Near2);
}

void CFullScreenView::OnFocusNear1()
{
    FireStep(m_pDslr.get(), LensStep::Near1);
}

void CFullScreenView::OnFocusFar1()
{
    FireStep(m_pDslr.get(), LensStep::Far1);
}

void CFullScreenView::OnFocusFar2()
{
    FireStep(m_pDslr.get(), LensStep::Far2);
}

void CFullScreenView::OnFocusFar3()
{
    FireStep(m_pDslr.get(), LensStep::Far3);
}

void CFullScreenView::SetImageDest()
{
    if (!m_pDslr)
        return;
    CameraController* controller = m_pDslr->Controller();
    uint32_t saveTo = controller && controller->NewerBody() ? 1u : CDslrConnection::SaveToFor(m_pConfiguration->m_ImageDst);
    m_pDslr->Actions().FireAction("SetImageDest", &saveTo);
}

CPlanetary* CFullScreenView::PlanetaryWindow() const
{
    return static_cast<CPlanetary*>(m_ToolWindows[CMainScreenGeometry::kPlanetary].get());
}

CString CFullScreenView::PlanetaryFramesSetting()
{
    return theApp.m_PlanetaryLV;
}

CString CFullScreenView::PlanetarySecondsSetting()
{
    return theApp.m_PlanetaryVideo;
}

int CFullScreenView::CameraKind()
{
    return theApp.m_CameraType;
}

bool CFullScreenView::SkinMessageBox(const char* caption, const char* text, int style)
{
    // The view's own calls pass the message-box type through unchanged.
    return ::SkinMessageBox(caption, text, static_cast<UINT>(style));
}

// The Live View command's start and stop; they tell the open tool windows (SetAidsLiveView) and the
// stop closes an open lens strip.
void CFullScreenView::StartLiveView()
{
    if (!m_LiveViewOn)
        OnLiveView();
}

void CFullScreenView::StopLiveView()
{
    if (m_LiveViewOn)
        OnLiveView();
}

bool CFullScreenView::LiveViewButtonEnabled()
{
    return m_Buttons[kLiveViewSlot].IsWindow() && m_Buttons[kLiveViewSlot].IsWindowEnabled();
}

void CFullScreenView::EnableLiveViewButton(bool enable)
{
    if (m_Buttons[kLiveViewSlot].IsWindow())
        m_Buttons[kLiveViewSlot].EnableWindow(enable ? TRUE : FALSE);
}

void CFullScreenView::EnablePlanetaryButton(bool enable)
{
    // The collimation aid holds "Planetary" while it is open, whoever asks for it back meanwhile (the end
    // of a recording or a movie); the aid's close gives it back.
    const bool held = ToolWindow(CMainScreenGeometry::kCollimationAid) != nullptr;
    if (m_pToolsDialog && m_pToolsDialog->Button(kPlanetaryToolSlot).IsWindow())
        m_pToolsDialog->Button(kPlanetaryToolSlot).EnableWindow(enable && !held ? TRUE : FALSE);
}

void CFullScreenView::StartRecording(const CString& folder, int frames)
{
    m_PictureBox.StartRecording(folder.GetString(), frames);
}

int CFullScreenView::RecordedFrames()
{
    return m_PictureBox.FramesSaved();
}

void CFullScreenView::StopRecording()
{
    m_PictureBox.StopRecording();
}

CString CFullScreenView::ImageRoot()
{
    CameraModel* camera = m_pDslr ? m_pDslr->Model() : nullptr;
    return camera ? CString(camera->m_captureSettings.m_strImageRoot.Get().c_str()) : GetImageFolder();
}

uint32_t CFullScreenView::CameraAEMode()
{
    CameraModel* camera = m_pDslr ? m_pDslr->Model() : nullptr;
    return camera ? camera->m_AEMode : 0;
}

uint32_t CFullScreenView::CameraEvfViewType()
{
    CameraModel* camera = m_pDslr ? m_pDslr->Model() : nullptr;
    return camera ? camera->m_EvfViewType : 0;
}

int CFullScreenView::CameraImageDest()
{
    CameraModel* camera = m_pDslr ? m_pDslr->Model() : nullptr;
    return camera ? camera->m_captureSettings.m_nImageDest : m_pConfiguration->m_ImageDst;
}

int CFullScreenView::MovieDial()
{
    if (m_CameraModelIndex < 0 || m_CameraModelIndex >= kCameraModelCount)
        return 0;
    return CameraModelTable[m_CameraModelIndex].movieDial;
}

void CFullScreenView::FireCameraAction(const char* action, uint32_t value)
{
    if (m_pDslr)
        m_pDslr->Actions().FireAction(action, &value);
}

int CFullScreenView::ImageNamePrefix()
{
    return theApp.m_ImageNamePrefix;
}

CString CFullScreenView::ObjectName()
{
    // The DSLR panel's object-name field; the main prefix it shows until that panel is in place.
    if (CEdit* edit = ObjectNameEdit(false))
        return edit->GetWindowText();
    return theApp.m_MainPrefix;
}

void CFullScreenView::SetMovieNameParts(const CString& prefix, const char* timeFormat, const CString& suffix)
{
    CameraModel* camera = m_pDslr ? m_pDslr->Model() : nullptr;
    if (!camera)
        return;
    camera->m_captureSettings.m_strNamePrefix.Set(prefix.GetString());
    if (timeFormat)
        camera->m_captureSettings.m_strTimeFormat.Set(timeFormat);
    camera->m_captureSettings.m_strSuffix.Set(suffix.GetString());
}
