#include "CViewLinks.h"

#include "CAscom.h"
#include "CCameraCCD.h"
#include "CCameraDialog.h"
#include "CCameraLog.h"
#include "CDslrConnection.h"
#include "CFullScreenView.h"
#include "CPlan.h"
#include "CToolsDialog.h"
#include "CameraModel.h"
#include "CameraModelTable.h"

#include <cstdlib>

CViewLinks::CViewLinks(const ViewParts& parts)
    : m_Owner(parts.owner), m_View(parts.view), m_Log(parts.log), m_Configuration(parts.configuration), m_Settings(parts.settings),
      m_Instance(parts.instance), m_Minimize(parts.minimize), m_ApiPlan(parts.apiPlan),
      m_ApiPlanCCD(parts.apiPlanCCD), m_Guide(*this), m_Api(*this)
{
}

// The server and the link close their sockets as members; the timers go with the view's window.
CViewLinks::~CViewLinks() = default;

void CViewLinks::Log(const CString& message, int level)
{
    CCameraLog::WriteTo(m_Log, message, level);
}

int CViewLinks::CameraKind() const
{
    return m_Settings.m_CameraType;
}

bool CViewLinks::HasReadyCamera() const
{
    return m_Owner.IsCameraReady();
}

void CViewLinks::StartTimer(UINT id, UINT milliseconds)
{
    ::SetTimer(m_View, id, milliseconds, nullptr);
}

void CViewLinks::StopTimer(UINT id)
{
    ::KillTimer(m_View, id);
}

// The configured ISO of a capture request; 0 means the highest the DSLR panel's ISO list offers (its
// last row).
int CViewLinks::ApiIso() const
{
    if (m_Settings.m_ATortillaISO != 0)
        return m_Settings.m_ATortillaISO;
    CCameraDialog* panel = m_Owner.m_pDslrPanel;
    CDropList* list = panel ? panel->m_Iso.GetList() : nullptr;
    if (!list || list->GetCount() == 0)
        return 0;
    CString text;
    list->GetText(list->GetCount() - 1, text);
    return std::atoi(text);
}

// ---- the guiding link's answers, from their owners in the view ----

int CViewLinks::RunnerState() const
{
    return m_Owner.m_PlanRunner.m_State;
}

// Only a DSLR exposure is cut short by the guiding link; with the CCD kind no DSLR plan runs.
int CViewLinks::RunningPlanType() const
{
    const CPlanRunner& runner = m_Owner.m_PlanRunner;
    if (CameraKind() != 0 || !runner.IsBusy() || !runner.m_pPlan)
        return 0;
    return runner.m_pPlan->m_PlanType;
}

// The DSLR step machine hands the event to the CCD one for the CCD kind.
void CViewLinks::StepRunner(int event)
{
    m_Owner.m_PlanRunner.StepDSLR(event);
}

void CViewLinks::MarkExposureAborted()
{
    CameraModel* camera = m_Owner.m_pDslr ? m_Owner.m_pDslr->Model() : nullptr;
    if (camera)
        camera->m_captureSettings.m_bStopped = true;
}

bool CViewLinks::TelescopeConnected() const
{
    return m_Owner.m_pAscom && m_Owner.m_pAscom->IsScopeConnected();
}

CString CViewLinks::FocalLengthText() const
{
    if (m_Owner.m_pToolsDialog && m_Owner.m_pToolsDialog->m_FocalEdit.GetSafeHwnd())
        return m_Owner.m_pToolsDialog->m_FocalEdit.GetWindowText();
    return m_Settings.m_FocalL;
}

// The camera model chosen in the tools tab; without a choice there, the connected body's row.
bool CViewLinks::CameraModelSensor(double& widthMm, int& widthPixels) const
{
    INT_PTR row = -1;
    const CToolsDialog* tools = m_Owner.m_pToolsDialog.get();
    if (tools && m_Owner.m_FovCameraRow >= 0) {
        CDropList* list = tools->m_CameraDrop.GetList();
        if (list && m_Owner.m_FovCameraRow < list->GetCount())
            row = static_cast<INT_PTR>(list->GetItemData(m_Owner.m_FovCameraRow));
    }
    if (row < 0 || row >= kCameraModelCount)
        row = m_Owner.m_CameraModelIndex;
    if (row < 0 || row >= kCameraModelCount)
        return false;
    widthMm = CameraModelTable[row].sensorWidthMm;
    widthPixels = CameraModelTable[row].widthPixels;
    return true;
}

// The tools tab's CCD fields; while they are empty, what the connected CCD camera reports.
CString CViewLinks::CcdPixelSizeText() const
{
    CString text;
    if (m_Owner.m_pToolsDialog && m_Owner.m_pToolsDialog->m_CcdPixelEdit.GetSafeHwnd())
        text = m_Owner.m_pToolsDialog->m_CcdPixelEdit.GetWindowText();
    text.Trim();
    const CCameraCCD* camera = m_Owner.CcdCamera();
    if (text.IsEmpty() && camera && camera->m_Connected && camera->m_PixelSizeX > 0)
        text.Format("%.2f", camera->m_PixelSizeX);
    return text;
}

CString CViewLinks::CcdSizeText() const
{
    CString text;
    if (m_Owner.m_pToolsDialog && m_Owner.m_pToolsDialog->m_CcdSizeEdit.GetSafeHwnd())
        text = m_Owner.m_pToolsDialog->m_CcdSizeEdit.GetWindowText();
    text.Trim();
    const CCameraCCD* camera = m_Owner.CcdCamera();
    if (text.IsEmpty() && camera && camera->m_Connected && camera->m_CameraXSize > 0 && camera->m_CameraYSize > 0)
        text.Format("%dx%d", camera->m_CameraXSize, camera->m_CameraYSize);
    return text;
}

void CViewLinks::DitherMount(float arcSecondsPerPixel)
{
    if (m_Owner.m_pAscom)
        m_Owner.m_pAscom->Dither(arcSecondsPerPixel);
}

// The mount stops only a slew that still runs.
void CViewLinks::StopMountSlew()
{
    if (m_Owner.m_pAscom && m_Owner.m_pAscom->IsScopeConnected())
        m_Owner.m_pAscom->StopSlew();
}
