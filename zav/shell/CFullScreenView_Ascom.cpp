// The main view as the telescope panel's host: the panel in slot 92, the devices connected at start-up,
// and what the panel and its device controllers ask of the view.
#include "CFullScreenView.h"

#include "CAscom.h"
#include "CCameraLog.h"
#include "CFullScreenApp.h"

void CFullScreenView::BuildTelescopePanel(int width, int height)
{
    auto panel = std::make_unique<CAscom>(*this);
    if (!panel->CreatePanel(this)) {
        ReportWindowNotBuilt("Telescope");
        return;
    }
    m_Layout.SetAnchors(CAscom::kPanelSlot, 46, 0, 0, -1, -1, -1, -1);
    m_Layout.AddExistingWindow(CAscom::kPanelSlot, panel.get(), width, height, 0);
    panel->SetBackgroundColor(theApp.m_Palette.Colour(1));
    panel->SetTransparent(255);
    m_pAscom = std::move(panel);
    m_pAscom->CreateControls();
}

// Holding Shift while ZAV starts lets the user choose the drivers instead of the saved ones.
void CFullScreenView::ConnectTelescopeDevices()
{
    if (!m_pAscom)
        return;
    if (theApp.m_AutoConnScope && !theApp.m_Scope.IsEmpty()) {
        theApp.m_Splash.SetProgressText(10, L"Connecting to mount...");
        m_pAscom->OnConnectScope();
    }
    if (theApp.m_AutoConnFocuser && !theApp.m_Focuser.IsEmpty()) {
        theApp.m_Splash.SetProgressText(10, L"Connecting to focuser...");
        m_pAscom->OnConnectFocuser();
    }
    if (theApp.m_AutoConnWheeel && !theApp.m_Wheel.IsEmpty()) {
        theApp.m_Splash.SetProgressText(10, L"Connecting to filter wheel...");
        m_pAscom->OnConnectWheel();
    }
}

void CFullScreenView::Write(CString message, int level)
{
    CCameraLog::WriteTo(m_pCameraLog, message, level);
}

void CFullScreenView::SetTelescopeTabCaption(const char* caption)
{
    m_Buttons[48].SetWindowText(caption);
}

// A focuser that answers Temperature becomes the climate reader's source while no USB sensor is there.
void CFullScreenView::OnFocuserConnection(bool hasTemperature)
{
    m_Temper.OnFocuserConnection(hasTemperature, this);
    if (m_Temper.m_UsbSensorFound || !m_ScreenBuilt)
        return;
    // The temperature pair of the title row shows the focuser's reading while it has one.
    const BYTE shown = hasTemperature ? 1 : 0;
    for (int slot : {12, 13}) {
        m_Frames[slot].m_Visible = shown;
        m_Layout.Slot(slot).m_Visible = shown;
    }
    if (!hasTemperature)
        m_Frames[12].Repaint();
    m_Frames[13].Repaint();
}

bool CFullScreenView::FocuserConnected() const
{
    return m_pAscom && m_pAscom->IsFocuserConnected();
}

bool CFullScreenView::ReadFocuserTemperature(double& celsius)
{
    if (!m_pAscom)
        return false;
    ASCOMFocuser& focuser = m_pAscom->FocuserControl().Focuser();
    focuser.SetHResult(S_OK);
    celsius = focuser.m_Temperature.GetDouble();
    return focuser.TakeError().empty();
}

bool CFullScreenView::SoundsOn()
{
    return theApp.m_SoundsOn != 0;
}

CRoundButtonLook& CFullScreenView::SharedButtonLook(int index)
{
    return theApp.m_ButtonLooks[index];
}

void CFullScreenView::ActivateMainWindow()
{
    ::SetActiveWindow(::GetAncestor(m_hWnd, GA_ROOT));
}
