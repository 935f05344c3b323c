// The main view's side of the tool windows that work on the picture box: the DSLR and CCD histograms,
// the magnifier and the collimation aid. The view makes them in its tool-window toggle and answers
// what they ask of it (CHistogramHost, CMagnifierHost, CCollimationAidHost).
//
// The picture box hands the DSLR histogram its histograms and shows the CCD controller's frames with
// their monochrome mark.
#include "CFullScreenView.h"

#include "CCameraCCD.h"
#include "CCollimationAid.h"
#include "CFullScreenApp.h"
#include "CHistogram.h"
#include "CHistogramCCD.h"
#include "CImageCCD.h"
#include "CMagnifier.h"
#include "CPlanetary.h"
#include "ZavMessages.h"

namespace {

// The CCD histogram opens beside the picture frame on a narrow screen, else at the status frame's
// bottom left.
CPoint CcdHistogramOrigin(const CRect& pictureFrame, const CRect& status, bool narrow)
{
    if (narrow)
        return CPoint(pictureFrame.right - CHistogramCCD::kWidth, pictureFrame.top + 1);
    return CPoint(status.left + 5, status.bottom - 162);
}

}  // namespace

void CFullScreenView::MakeToolWindow(CMainScreenGeometry::ToolWindow window, std::unique_ptr<CDialogSK>& tool,
                                     CSize& size, CPoint& origin)
{
    switch (window) {
    case CMainScreenGeometry::kHistogram:
        if (theApp.m_CameraType == 1) {
            auto histogram = std::make_unique<CHistogramCCD>(static_cast<CHistogramHost&>(*this));
            if (histogram->CreateIn(this))
                tool = std::move(histogram);
            size = CSize(CHistogramCCD::kWidth, CHistogramCCD::kHeight);
            origin = CcdHistogramOrigin(m_Layout.Slot(15).Rect(), m_Layout.Slot(21).Rect(), m_NarrowScreen);
        } else {
            auto histogram = std::make_unique<CHistogram>(static_cast<CHistogramHost&>(*this));
            if (histogram->CreateIn(this))
                tool = std::move(histogram);
        }
        return;
    case CMainScreenGeometry::kMagnifier: {
        auto magnifier = std::make_unique<CMagnifier>(static_cast<CMagnifierHost&>(*this));
        if (magnifier->CreateIn(this))
            tool = std::move(magnifier);
        return;
    }
    case CMainScreenGeometry::kCollimationAid: {
        auto aid = std::make_unique<CCollimationAid>(static_cast<CCollimationAidHost&>(*this));
        if (aid->CreateIn(this))
            tool = std::move(aid);
        return;
    }
    case CMainScreenGeometry::kBahtinovAid:
        tool = MakeBahtinovAid();
        return;
    default:
        MakeCameraToolWindow(window, tool);
        return;
    }
}

void CFullScreenView::OnHistogram()
{
    ToggleToolWindow(CMainScreenGeometry::kHistogram);
    theApp.m_Histogram = ToolWindow(CMainScreenGeometry::kHistogram) ? 1 : 0;
    // The DSLR histogram takes the histograms of each picture the box draws, starting with the one shown.
    m_PictureBox.SetHistogramOn(theApp.m_Histogram && theApp.m_CameraType != 1);
    m_PictureBox.HandOverShownHistograms();
    SaveProfileSettings();
}

void CFullScreenView::ToggleCollimationAid()
{
    // Opening centres the picture box's collimation overlay and switches it on, closing switches it off;
    // either way the picture shows the change.
    ToggleToolWindow(CMainScreenGeometry::kCollimationAid);
    const bool open = ToolWindow(CMainScreenGeometry::kCollimationAid) != nullptr;
    if (open)
        m_PictureBox.CentreCollimation();
    m_PictureBox.SetCollimationOn(open);
    // No planetary recording while the aid is open; a recording running meanwhile keeps the button off.
    const CPlanetary* planetary = PlanetaryWindow();
    EnablePlanetaryButton(!open && !(planetary && planetary->RecordingMode() != 0));
    if (!DslrLiveViewRunning())
        PaintPictureBox();
}

LRESULT CFullScreenView::OnToolWindowClose(WPARAM window)
{
    // Posted by a tool window's "X", so that the window is not deleted inside its own command.
    switch (window) {
    case CMainScreenGeometry::kMagnifier:
        if (ToolWindow(CMainScreenGeometry::kMagnifier))
            ToggleMagnifier();
        break;
    case CMainScreenGeometry::kCollimationAid:
        if (ToolWindow(CMainScreenGeometry::kCollimationAid))
            ToggleCollimationAid();
        break;
    case CMainScreenGeometry::kFocusAid:
        if (ToolWindow(CMainScreenGeometry::kFocusAid))
            OnFocusAid();
        break;
    case CMainScreenGeometry::kBahtinovAid:
        if (BahtinovAid())
            ToggleBahtinovAid();
        break;
    default:
        break;
    }
    return 0;
}

bool CFullScreenView::PictureIsMonochrome()
{
    return m_PictureBox.MonochromeShown();
}

CImageCCD* CFullScreenView::CurrentCcdFrame()
{
    return m_pCameraCCD ? m_pCameraCCD->Image() : m_pBrowsedFits.get();
}

void CFullScreenView::ShowCcdImage(CImageCCD& frame)
{
    ShowCcdFrame(&frame);
}

void CFullScreenView::ShowCcdFrame(CImageCCD* frame)
{
    if (!frame || !frame->m_Rendered) {
        m_PictureBox.ShowCcdImage(nullptr, false);
        return;
    }
    // Colour when three planes were rendered or the frame was de-Bayered (CImageCCD::Render).
    const bool planes = frame->m_AxisCount == 3 && frame->m_pAxes && frame->m_pAxes[2] >= 3;
    const bool debayered = frame->m_AxisCount == 2 && theApp.m_Debayer >= 1 && theApp.m_Debayer <= 5;
    m_PictureBox.ShowCcdImage(&frame->m_Bitmap, planes || debayered);
    // An open CCD histogram shows the new frame's levels.
    if (theApp.m_CameraType == 1) {
        if (CWnd* histogram = ToolWindow(CMainScreenGeometry::kHistogram))
            histogram->Invalidate(FALSE);
    }
}

HWND CFullScreenView::PictureBoxWindow()
{
    return m_PictureBox.m_hWnd;
}

void CFullScreenView::CloseMagnifier()
{
    PostMessage(WM_ZAV_TOOL_WINDOW_CLOSE, CMainScreenGeometry::kMagnifier);
}

void CFullScreenView::CloseCollimationAid()
{
    PostMessage(WM_ZAV_TOOL_WINDOW_CLOSE, CMainScreenGeometry::kCollimationAid);
}

bool CFullScreenView::DslrLiveViewRunning()
{
    return m_LiveViewOn && theApp.m_CameraType != 1;
}

void CFullScreenView::PaintPictureBox()
{
    RedrawPicture();
}

void CFullScreenView::MoveOverlayCentre(int dx, int dy)
{
    m_PictureBox.MoveOverlayCentre(dx, dy);
}
