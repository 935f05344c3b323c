// The view header comes first: it brings the socket headers in before <windows.h>.
#include "CFullScreenView.h"

#include "CCameraCCD.h"
#include "CCameraCCDDialog.h"
#include "CCameraLog.h"
#include "CDropList.h"
#include "CFullScreenApp.h"
#include "CViewCcdLiveHost.h"

// Gives the camera only while it is connected, so the null test in each caller covers both a
// missing and a disconnected camera. The pointer is fetched anew on each call and not kept.
CCameraCCD* CViewCcdLiveHost::Camera() const
{
    CCameraCCD* camera = m_View.CcdCamera();
    return camera && camera->m_Connected ? camera : nullptr;
}

CCameraCCDDialog* CViewCcdLiveHost::Panel() const
{
    return m_View.CcdPanel();
}

// Null when there is no panel or the binning control has no list; callers must test it.
CDropList* CViewCcdLiveHost::BinningList() const
{
    CCameraCCDDialog* panel = Panel();
    return panel ? panel->m_Binning.GetList() : nullptr;
}

CDropList* CViewCcdLiveHost::ExposureList() const
{
    CCameraCCDDialog* panel = Panel();
    return panel ? panel->m_Exposure.GetList() : nullptr;
}

bool CViewCcdLiveHost::LiveViewOn()
{
    return m_View.m_LiveViewOn;
}

// Without a camera the state is idle: nothing is left to wait for.
int CViewCcdLiveHost::CcdState()
{
    CCameraCCD* camera = Camera();
    return camera ? camera->GetCameraState() : 0;
}

// Falls back to 1 without a connected camera, so that BinningData still packs a valid 1x1 value (1
// + 256 * 1 = 257).
int CViewCcdLiveHost::CcdBinX()
{
    CCameraCCD* camera = Camera();
    return camera ? camera->m_BinX : 1;
}

int CViewCcdLiveHost::CcdBinY()
{
    CCameraCCD* camera = Camera();
    return camera ? camera->m_BinY : 1;
}

int CViewCcdLiveHost::CcdMaxBinX()
{
    CCameraCCD* camera = Camera();
    return camera ? camera->m_MaxBinX : 1;
}

// The controller's SetBinning reports success as 0, which becomes true here; without a connected
// camera the result is false.
bool CViewCcdLiveHost::CcdSetBinning(int binX, int binY)
{
    CCameraCCD* camera = Camera();
    return camera && camera->SetBinning(static_cast<short>(binX), static_cast<short>(binY)) == 0;
}

bool CViewCcdLiveHost::CcdStartExposure(double seconds)
{
    CCameraCCD* camera = Camera();
    return camera && camera->StartExposure(seconds, true);
}

bool CViewCcdLiveHost::CcdImageReady()
{
    CCameraCCD* camera = Camera();
    return camera && camera->IsImageReady();
}

void CViewCcdLiveHost::CcdReadImage()
{
    // The controller shows the frame in the picture box (and so to the histogram) through its host.
    if (CCameraCCD* camera = Camera())
        camera->ReadImage();
}

bool CViewCcdLiveHost::CcdCanStopExposure()
{
    CCameraCCD* camera = Camera();
    return camera && camera->m_CanStopExposure;
}

bool CViewCcdLiveHost::CcdCanAbortExposure()
{
    CCameraCCD* camera = Camera();
    return camera && camera->m_CanAbortExposure;
}

void CViewCcdLiveHost::CcdStopExposure()
{
    if (CCameraCCD* camera = Camera())
        camera->StopExposure();
}

void CViewCcdLiveHost::CcdAbortExposure()
{
    if (CCameraCCD* camera = Camera())
        camera->AbortExposure();
}

// 0.0 stands for no connected camera, so it sets no lower limit on an exposure.
double CViewCcdLiveHost::CcdMinimumExposure()
{
    CCameraCCD* camera = Camera();
    return camera ? camera->m_ExposureMin : 0.0;
}

int CViewCcdLiveHost::BinningSelection()
{
    CDropList* list = BinningList();
    return list ? list->GetCurSel() : -1;
}

// Binning travels as one number, x + 256 * y: 2x2 is 2 + 512 = 514. The result always has this
// form, whether it comes from the list or from the camera.
int CViewCcdLiveHost::BinningData(int index)
{
    // No entry chosen (or the list's header): the camera keeps the binning it has.
    CDropList* list = BinningList();
    const int current = CcdBinX() + 256 * CcdBinY();
    // The index is checked against the list before IsHeader and GetItemData use it; -1, which
    // BinningSelection returns without a list, ends here too.
    if (!list || index < 0 || index >= list->GetCount() || list->IsHeader(index))
        return current;
    // Item data is pointer-sized, so it is narrowed to int in two explicit steps.
    const int data = static_cast<int>(static_cast<LONG_PTR>(list->GetItemData(index)));
    // An entry without a positive value carries no binning, so the current one is kept.
    return data > 0 ? data : current;
}

// Selects the row and writes the control's caption itself, for example "Bin: 2x2" for the text
// "2x2". Only the panel changes; the camera's binning is set separately through CcdSetBinning.
// With no list or no matching row nothing changes and the result is false.
bool CViewCcdLiveHost::SelectBinningEntry(const std::string& text)
{
    CDropList* list = BinningList();
    const int row = list ? list->FindItem(text.c_str()) : -1;
    if (row < 0)
        return false;
    list->SetCurSel(row);
    // Panel() needs no test here: a row was found, so the list, and with it the panel, exists.
    Panel()->m_Binning.SetWindowText(CString("Bin: ") + text.c_str());
    return true;
}

// Returns 0 both without a list and without a selection, so a caller cannot tell these from an
// entry whose data is 0.
int CViewCcdLiveHost::ExposureData()
{
    CDropList* list = ExposureList();
    if (!list || list->GetCurSel() < 0)
        return 0;
    return static_cast<int>(static_cast<LONG_PTR>(list->GetItemData(list->GetCurSel())));
}

// The text is passed on as typed, without parsing or range checks; without a panel it is empty.
std::string CViewCcdLiveHost::BulbText()
{
    CCameraCCDDialog* panel = Panel();
    return panel ? std::string(panel->m_BulbSeconds.GetWindowText().GetString()) : std::string();
}

void CViewCcdLiveHost::FocusBulbField()
{
    if (CCameraCCDDialog* panel = Panel())
        panel->m_BulbSeconds.SetFocus();
}

bool CViewCcdLiveHost::LvAutomation()
{
    return theApp.m_LVAutomation != 0;
}

void CViewCcdLiveHost::StartTimer(UINT_PTR id, UINT ms)
{
    m_View.StartTimer(id, ms);
}

void CViewCcdLiveHost::StopTimer(UINT_PTR id)
{
    m_View.StopTimer(id);
}

void CViewCcdLiveHost::ShowMessage(const char* caption, const char* text)
{
    m_View.SkinMessageBox(caption, text, MB_OK);
}

void CViewCcdLiveHost::Log(const char* text, int level)
{
    CCameraLog::WriteTo(m_View.m_pCameraLog, text, level);
}

void CViewCcdLiveHost::ResetStatusAnimation()
{
    // The status lines keep this seconds counter themselves, so a new count has to be started
    // there.
    m_View.m_StatusLines.ResetCcdLiveViewSeconds();
}

void CViewCcdLiveHost::SetLiveViewFlags(bool on)
{
    // The picture box's mode and the button are set together so that they do not disagree about
    // live view.
    m_View.SetPictureLiveView(on);
    m_View.ShowLiveViewButton(on);
}

void CViewCcdLiveHost::EnableLiveViewButton(bool enable)
{
    m_View.EnableLiveViewButton(enable);
}

void CViewCcdLiveHost::EnableStart(bool enable)
{
    // The view keeps the state; the CCD panel's button follows its rules.
    m_View.EnableStart(enable);
    // Live view's exposures run on the driver as a plan's do.
    m_View.EnableCcdDriverControls(enable);
}

void CViewCcdLiveHost::RestartStacking()
{
    m_View.m_PictureBox.RestartStacking();
}

void CViewCcdLiveHost::ClickPictureCentre()
{
    m_View.m_LiveView.Click(0, m_View.PictureRect().CenterPoint());
}

void CViewCcdLiveHost::SetAidsLiveView(bool on)
{
    m_View.SetAidsLiveView(on);
}

// Closes or disables what works only on a running live view: the lens control, both zoom commands
// and the recording. LiveViewEnded comes last, after these are shut down.
void CViewCcdLiveHost::RestoreControlsAfterLiveView()
{
    m_View.CloseLensControl();
    m_View.EnableZoomIn(false);
    m_View.EnableZoomOut(false);
    m_View.EndRecording();
    // The zoom frame goes back to level 0.
    m_View.m_LiveView.LiveViewEnded();
}
