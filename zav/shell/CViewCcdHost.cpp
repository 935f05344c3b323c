/*
 * Answers two host interfaces with one object that holds only a reference to the view, so the view
 * must outlive it. Most calls go straight on to the view, while both Settings functions hand out
 * theApp itself. Queries that return false leave their output arguments untouched, so a caller
 * must check the result before using them. Settings and CcdCamera exist twice, const and
 * non-const, because each interface declares its own form.
 */
#include "CViewCcdHost.h"

#include "CAscom.h"
#include "CCameraCCD.h"
#include "CCameraCCDDialog.h"
#include "CCameraDialog.h"
#include "CCameraLog.h"
#include "CFullScreenApp.h"
#include "CFullScreenView.h"
#include "CPlanCCD.h"
#include "CSeams.h"

void CViewCcdHost::SaveConfiguration()
{
    m_View.SaveConfiguration();
}

const CAppSettings& CViewCcdHost::Settings() const
{
    return theApp;
}

bool CViewCcdHost::ConnectedTelescope(CString& name, CString& rightAscension, CString& declination) const
{
    const CAscom* ascom = m_View.Ascom();
    // The Ascom object may be null, so the pointer is tested before the connection is asked for.
    if (!ascom || !ascom->IsScopeConnected())
        return false;
    name = theApp.m_Scope;
    rightAscension = ascom->RightAscensionText().c_str();
    declination = ascom->DeclinationText().c_str();
    return true;
}

const CCameraCCDState* CViewCcdHost::CcdCamera() const
{
    return m_View.CcdCamera();
}

bool CViewCcdHost::CurrentFilter(CString& name) const
{
    CAscom* ascom = m_View.Ascom();
    if (!ascom || !ascom->IsWheelConnected())
        return false;
    name = ascom->GetFilterName(-1).c_str();
    return true;
}

bool CViewCcdHost::Humidity(double& percent) const
{
    if (!m_View.m_Temper.m_Present || !m_View.m_Temper.m_HasHumidity)
        return false;
    percent = m_View.m_Temper.m_Humidity;
    return true;
}

void CViewCcdHost::Log(CString message, int level)
{
    CCameraLog::WriteTo(m_View.m_pCameraLog, message, level);
}

void CViewCcdHost::SetLastCamera(const CString& progId)
{
    theApp.m_LastCamera = progId;
}

CString CViewCcdHost::GetImageFolder()
{
    CString folder = m_View.GetImageFolder();
    // Takes off all trailing backslashes: "C:\Images\" becomes "C:\Images", and a drive root "D:\"
    // becomes "D:". A caller has to add its own separator.
    folder.TrimRight('\\');
    return folder;
}

void CViewCcdHost::ShowCcdImage(CImageCCD* image)
{
    m_View.ShowCcdFrame(image);
}

time_t CViewCcdHost::Now()
{
    return CSeams::Now();
}

CAppSettings& CViewCcdHost::Settings()
{
    return theApp;
}

void CViewCcdHost::SaveProfileSettings()
{
    m_View.SaveProfileSettings();
}

CLayoutTable& CViewCcdHost::Layout()
{
    return m_View.Layout();
}

CString CViewCcdHost::ToolTipText(const char* key)
{
    return m_View.ToolTipText(key);
}

CCameraCCD* CViewCcdHost::CcdCamera()
{
    return m_View.CcdCamera();
}

bool CViewCcdHost::CcdConnected()
{
    // The order matters: the view's flag does not prove that a CCD camera object exists, so the
    // pointer is tested before its own m_Connected is read.
    return m_View.m_CameraConnected && m_View.CcdCamera() && m_View.CcdCamera()->m_Connected;
}

void CViewCcdHost::OnConnectCamera()
{
    m_View.OnConnectCamera();
}

void CViewCcdHost::OnStartPlan()
{
    m_View.StartCcdPlan();
}

void CViewCcdHost::OnStop()
{
    m_View.StopCcdPlan();
}

void CViewCcdHost::OnPlansEditor()
{
    m_View.OnPlansEditor();
}

LRESULT CViewCcdHost::OnDropListSelect(UINT id, int index)
{
    // The start button's list holds plans, so its choice goes to the plan handler; other lists
    // share the view's general handler.
    if (id == CCameraCCDDialog::kIdStart) {
        m_View.OnCcdPlanChosen(index);
        return 0;
    }
    m_View.OnDropListSelect(id, index);
    return 0;
}

void CViewCcdHost::OnDriverSettingsOpen(bool open)
{
    m_View.OnCcdDriverSettingsOpen(open);
}

int CViewCcdHost::PreviewModeSetting()
{
    return m_View.Configuration().m_ImagePreview;
}

void CViewCcdHost::SetPreviewMode(int mode)
{
    // The picture box places every still image by it, for both camera kinds.
    m_View.Configuration().m_ImagePreview = mode;
    m_View.PictureBox().SetPreviewMode(mode);
}

bool CViewCcdHost::RunnerIdle()
{
    return !m_View.m_PlanRunner.IsBusy();
}

bool CViewCcdHost::RunningStepFrames(int& done, int& count)
{
    const CPlanRunner& runner = m_View.m_PlanRunner;
    const CPlanCCD* plan = runner.m_pPlanCCD;
    // The step must index the plan: with 3 steps only 0 to 2 pass, which guards the m_Steps access
    // below.
    if (!runner.IsBusy() || !plan || runner.m_Step < 0 || runner.m_Step >= plan->m_Steps.GetSize())
        return false;
    // The running frame counts as done: m_Frame 2 in a step with m_Count 10 gives 3 of 10.
    done = runner.m_Frame + 1;
    count = plan->m_Steps[runner.m_Step]->m_Count;
    return true;
}

void CViewCcdHost::SetDslrObjectName(const CString& text)
{
    // Without a DSLR panel the text is dropped.
    if (CCameraDialog* panel = m_View.DslrPanel())
        panel->SetObjectNameText(text);
}

void CViewCcdHost::SetDslrBulbSeconds(const CString& text)
{
    if (CCameraDialog* panel = m_View.DslrPanel())
        panel->SetBulbSecondsText(text);
}

void CViewCcdHost::SelectCurrentPlanRow()
{
    m_View.SelectCurrentPlanRow();
}
