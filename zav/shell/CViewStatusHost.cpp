/*
 * Answers what the status lines, the status strip and the single exposure ask of the program,
 * reading from and writing to the view, its plan runner, its panels, the connected cameras and the
 * application's settings. Most functions are thin forwards, so the state stays with its owner and
 * a plan and a single exposure see the same runner, API state and anti-vibration choice. Panels
 * and cameras can be absent, and those lookups then give an empty text, a zero or a named "no
 * value" constant. Functions that return a reference give access to the owner's object itself, not
 * to a copy.
 */
#include "CViewStatusHost.h"

#include "CCameraCCD.h"
#include "CCameraCCDDialog.h"
#include "CCameraDialog.h"
#include "CCameraLog.h"
#include "CDropList.h"
#include "CDslrConnection.h"
#include "CFullScreenApp.h"
#include "CFullScreenView.h"
#include "CMainFrame.h"
#include "CSeams.h"
#include "CSkinMessage.h"
#include "CViewLinks.h"
#include "CameraModel.h"
#include "CameraTables.h"

namespace {
// Asynchronous, from a file, no default sound when the file is missing.
constexpr DWORD kAlarmSoundFlags = 0x22001;
}  // namespace

// ---- status lines -----------------------------------------------------------------------------------

CPanelFrame* CViewStatusHost::StatusFrame(int slot)
{
    // The range is tested first because the slot indexes both the frame array and the layout
    // below. A negative slot, or one equal to the limit, gives no frame.
    if (slot < 0 || slot >= CFullScreenView::kViewSlotLimit)
        return nullptr;
    CPanelFrame& frame = m_View.m_Frames[slot];
    // The view's own frame counts only while the layout slot points at that very object. A slot
    // that is empty or shows another frame gives null, so callers must test the result.
    return m_View.m_Layout.Slot(slot).m_pFrame == &frame ? &frame : nullptr;
}

CPanelFrame* CViewStatusHost::VisibleStripStateFrame()
{
    // The dialog pointer is not tested here: the code relies on the strip being visible only while
    // its dialog exists.
    return m_View.IsStatusStripVisible() ? &m_View.m_pStatusDialog->StateFrame() : nullptr;
}

void CViewStatusHost::PaintStripState()
{
    // Painting asks only that the dialog exists, not that it is visible, unlike the lookup of the
    // strip's frame above.
    if (m_View.m_pStatusDialog)
        m_View.m_pStatusDialog->PaintState();
}

void CViewStatusHost::SetRemainingFont(bool liveView)
{
    // The layout's font 15 serves live view and 16 everything else. If the layout lacks that font,
    // the frame keeps the one it has. The frame stores a pointer into the layout's font object, so
    // that object must outlive its use here.
    if (CUiFont* font = m_View.m_Layout.FontOrNone(liveView ? 15 : 16))
        m_View.m_Frames[CStatusLines::kRemaining].m_pFont = &font->m_Font;
}

time_t CViewStatusHost::Now()
{
    return CSeams::Now();
}

void CViewStatusHost::TickDarknessClock(bool secondZero)
{
    // Without a window there is nothing to refresh or blink. Otherwise a call does one or the
    // other: a full refresh when the second is zero, a blink at other times.
    if (!m_View.m_DarknessClock.m_hWnd)
        return;
    if (secondZero)
        m_View.m_DarknessClock.RefreshNow();
    else
        m_View.m_DarknessClock.Blink();
}

const CAppSettings& CViewStatusHost::Settings()
{
    return theApp;
}

bool CViewStatusHost::SoundsOn()
{
    return theApp.m_SoundsOn != 0;
}

void CViewStatusHost::PlayAlarm(const char* sound)
{
    theApp.PlayAppSound(sound, nullptr, kAlarmSoundFlags);
}

bool CViewStatusHost::InformationCovered()
{
    // One of the three is enough to report the information area as covered.
    return m_View.m_LensControlOpen || m_View.m_EffectsTabShown || m_View.FocusScoreShown();
}

bool CViewStatusHost::CameraConnected()
{
    return m_View.m_CameraConnected;
}

bool CViewStatusHost::CcdKind()
{
    return theApp.m_CameraType == 1;
}

bool CViewStatusHost::LiveViewOn()
{
    return m_View.m_LiveViewOn;
}

int CViewStatusHost::CcdLiveViewPhase()
{
    return m_View.m_CcdLiveView.Phase();
}

int CViewStatusHost::RunnerState()
{
    return m_View.m_PlanRunner.m_State;
}

int CViewStatusHost::RunnerWait()
{
    return m_View.m_PlanRunner.m_Wait;
}

int CViewStatusHost::RunnerFramesDone()
{
    return m_View.m_PlanRunner.m_FramesDone;
}

int CViewStatusHost::RunnerExposureSecondsLeft()
{
    return m_View.m_PlanRunner.m_ExposureSecondsLeft;
}

int CViewStatusHost::PlanFrameTotal()
{
    return m_View.m_PlanRunner.PlanFrameTotal();
}

int CViewStatusHost::TickPhaseSeconds()
{
    return m_View.m_PlanRunner.TickPhaseSeconds();
}

int CViewStatusHost::PlanMinutesLeft(bool keep)
{
    return m_View.m_PlanRunner.PlanMinutesLeft(keep);
}

int CViewStatusHost::PlanSecondsLeft()
{
    return m_View.m_PlanRunner.m_PlanSecondsLeft;
}

bool CViewStatusHost::GuideConnected()
{
    return m_View.m_pLinks && m_View.m_pLinks->Guide().IsConnected();
}

int CViewStatusHost::PhdDistance()
{
    // A distance of 0 is also the answer when there are no links, so GuideConnected has to tell a
    // missing guider from a real zero.
    return m_View.m_pLinks ? m_View.m_pLinks->Guide().Distance() : 0;
}

CBattery& CViewStatusHost::Battery()
{
    return m_View.m_Battery;
}

bool CViewStatusHost::ReadDslrValues(DslrValues& values)
{
    // The connection flag is tested before the camera is asked for, so a model still present after
    // a disconnect is not read. On false the caller's values are left untouched and must not be
    // used.
    CameraModel* camera = m_View.m_CameraConnected ? Camera() : nullptr;
    if (!camera)
        return false;
    const CaptureSettings& capture = camera->m_captureSettings;
    // The validity flags are copied beside the figures and nothing is filtered here; the caller
    // has to check batteryValid and storageValid before showing a level or a free space.
    values.batteryValid = capture.m_bBatteryValid;
    values.batteryLevel = capture.m_nBatteryLevel;
    values.storageValid = capture.m_bStorageValid;
    values.freeSpace = capture.m_nFreeSpace;
    values.maxCapacity = capture.m_nMaxCapacity;
    return true;
}

IStatusLinesHost::SensorValues CViewStatusHost::Sensor()
{
    // The result is a snapshot, copied field by field. The dew point is the one last stored in the
    // sensor object, so RecomputeDewPoint has to run first when a fresh one is wanted.
    const CTemper& sensor = m_View.m_Temper;
    SensorValues values;
    values.present = sensor.m_Present;
    values.hasHumidity = sensor.m_HasHumidity;
    values.temperature = sensor.m_Temperature;
    values.humidity = sensor.m_Humidity;
    values.dewPoint = sensor.m_DewPoint;
    values.unit = sensor.m_UnitText;
    return values;
}

void CViewStatusHost::RecomputeDewPoint()
{
    m_View.m_Temper.UpdateDewPoint();
}

// ---- status strip -----------------------------------------------------------------------------------

void CViewStatusHost::RestoreMainWindow()
{
    CWnd* frame = m_View.GetParent();
    if (!frame)
        return;
    // SendMessage returns only after the restore has been handled, so the placement below acts on
    // a restored window. Posting the command instead would reverse that order.
    frame->SendMessage(WM_SYSCOMMAND, SC_RESTORE, 0);
    // Minimising left the saved placement for the restore to take back (CFullScreenView::OnMinimize).
    if (auto* mainFrame = dynamic_cast<CMainFrame*>(frame))
        mainFrame->PlaceWindow(false);
}

void CViewStatusHost::OnKeyboardShoot()
{
    // The shortcut shoots only when the active panel's Start could: not while the plans editor is
    // open, a plan runs or no camera is connected.
    CCameraPanel* panel = theApp.m_CameraType == 1 ? static_cast<CCameraPanel*>(m_View.CcdPanel())
                                                   : static_cast<CCameraPanel*>(m_View.DslrPanel());
    // The handle is tested before IsWindowEnabled because a panel object can exist while its Start
    // button has no window yet, and the enabled state can be asked only of a real window.
    if (!panel || !panel->m_Start.GetSafeHwnd() || !panel->m_Start.IsWindowEnabled())
        return;
    m_View.OnShoot();
}

// ---- single exposure --------------------------------------------------------------------------------

void CViewStatusHost::ShowError(const char* text)
{
    ::SkinMessageBox("Error", text, MB_OK);
}

void CViewStatusHost::Log(const CString& text, int level)
{
    CCameraLog::WriteTo(m_View.m_pCameraLog, text, level);
}

void CViewStatusHost::FireAction(const char* action, void* arg)
{
    // Without a connected DSLR the action is dropped silently; the caller gets no sign of it.
    if (m_View.m_pDslr && m_View.m_pDslr->IsConnected())
        m_View.m_pDslr->Actions().FireAction(action, arg);
}

CString CViewStatusHost::ObjectName()
{
    // The panel's "Object Name : " edit is filled from and committed to this profile value.
    return theApp.m_MainPrefix;
}

CString CViewStatusHost::IsoText()
{
    CameraModel* camera = Camera();
    // No camera gives an empty text. With one, the code is turned into a signed 32-bit value for
    // the table lookup.
    return camera ? IsoRowByCode(static_cast<int32_t>(camera->m_ISOSpeed)).text : "";
}

int CViewStatusHost::ShutterSpeedCode()
{
    // The exposure selector shows the camera's shutter speed.
    CameraModel* camera = Camera();
    return camera ? static_cast<int>(camera->m_Tv) : 0;
}

CString CViewStatusHost::ExposureText()
{
    // Without a camera the code is 0 and the table is still consulted, so the text is whatever row
    // the lookup gives for 0, not necessarily empty as in IsoText.
    return ShutterSpeedRowByCode(ShutterSpeedCode()).text;
}

int CViewStatusHost::AntiVibrationSeconds()
{
    return m_View.m_RunnerHost.AntiVibrationSeconds();
}

CString CViewStatusHost::BulbSeconds()
{
    // The DSLR panel's "Bulb seconds" edit; without the panel the value the edit starts from, the
    // profile's.
    if (CCameraDialog* panel = m_View.DslrPanel())
        return panel->BulbSecondsText();
    return theApp.m_BulbSec;
}

CameraModel* CViewStatusHost::Camera()
{
    return m_View.m_RunnerHost.Camera();
}

CString CViewStatusHost::CcdObjectName()
{
    return theApp.m_MainPrefix;
}

CPlan& CViewStatusHost::BulbShootPlan()
{
    // This is the view's own plan, so what a caller fills in here stays in it after the call.
    return m_View.m_BulbShootPlan;
}

CPlanCCD& CViewStatusHost::BulbShootPlanCCD()
{
    return m_View.m_BulbShootPlanCCD;
}

bool CViewStatusHost::CanStartBulbCheck()
{
    return m_View.m_PlanRunner.CanStartBulbCheck();
}

bool CViewStatusHost::CheckMirrorLockup()
{
    return m_View.m_PlanRunner.CheckMirrorLockup();
}

bool CViewStatusHost::StartDSLR()
{
    return m_View.m_PlanRunner.StartDSLR();
}

void CViewStatusHost::SetPlanSecondsLeft(int seconds)
{
    // This writes the same runner field that PlanSecondsLeft reads back, so the status lines see
    // the new value at once.
    m_View.m_PlanRunner.m_PlanSecondsLeft = seconds;
}

void CViewStatusHost::LockControls(bool ccd)
{
    // The run's end unlocks them as it does after a plan.
    if (ccd)
        m_View.LockCcdControls(true);
    else
        m_View.LockPlanControls(true);
}

void CViewStatusHost::SwitchLiveViewOff()
{
    m_View.StopLiveView();
}

void CViewStatusHost::StartShotCountdown(int secondsLeft)
{
    m_View.m_StatusLines.StartShotCountdown(secondsLeft);
}

int CViewStatusHost::ApiState()
{
    return m_View.m_RunnerHost.ApiState();
}

void CViewStatusHost::SetApiState(int state)
{
    m_View.m_RunnerHost.SetApiState(state);
}

bool CViewStatusHost::PlanDelayRunning()
{
    return m_View.m_PlanStartStop.PlanDelayRunning();
}

int CViewStatusHost::TickPlanDelaySeconds()
{
    // The call itself advances the delay: the stored count is raised first and the new value
    // returned, so a count of 4 becomes 5 and 5 is returned. Calling it twice in one second would
    // make the delay run too fast.
    return ++m_View.m_PlanStartStop.PlanDelaySeconds();
}

// ---- What the status lines read besides ----

int CViewStatusHost::LiveViewFrames(bool reset)
{
    return reset ? m_View.m_PictureBox.TakeFrameCount() : m_View.m_PictureBox.FrameCount();
}

int CViewStatusHost::DarvState()
{
    return m_View.m_DarvAnalysis.m_State;
}

bool CViewStatusHost::CcdCoolerOn()
{
    CCameraCCD* camera = m_View.CcdCamera();
    return camera && camera->m_CoolerOn;
}

double CViewStatusHost::CcdCoolerPower()
{
    CCameraCCD* camera = m_View.CcdCamera();
    // The constant marks a missing camera and is not a power reading, so it has to be tested for
    // before the value is shown.
    return camera ? camera->ReadCoolerPower() : CCameraCCD::kNoCoolerPower;
}

double CViewStatusHost::ReadCcdTemperature()
{
    CCameraCCD* camera = m_View.CcdCamera();
    if (!camera)
        return CCameraCCD::kNoTemperature;
    // The reading arrives through the camera's field, not as a return value. Without this call
    // first, the line below would return the temperature of an earlier reading.
    camera->ReadTemperature();
    return camera->m_CCDTemperature;
}

// ---- The single exposure's choices on the panels ----

int CViewStatusHost::QualityRow()
{
    return m_View.m_PlanHost.QualityRow();
}

int CViewStatusHost::QualityItem()
{
    // The row's item data is its row of the quality table.
    const int row = QualityRow();
    // No panel, no list, no selected row or a header row all give 0, so the caller cannot tell
    // these cases from a row whose item data is 0.
    CDropList* list = m_View.m_pDslrPanel ? m_View.m_pDslrPanel->m_Quality.GetList() : nullptr;
    if (!list || row < 0 || list->IsHeader(row))
        return 0;
    // The unsigned item data is made signed at pointer width before it is narrowed to int, so a
    // negative code survives: data with all bits set comes back as -1.
    return static_cast<int>(static_cast<LONG_PTR>(list->GetItemData(row)));
}

void CViewStatusHost::FocusBulbSeconds()
{
    if (CCameraDialog* panel = m_View.DslrPanel())
        panel->m_BulbSeconds.SetFocus();
}

void CViewStatusHost::SaveRestoreValues(int qualityRow, int tv, int iso)
{
    m_View.m_PlanStartStop.RememberCameraSettings(qualityRow, tv, iso);
}

namespace {

// The selected row of a CCD panel selector: its index, or -1 without a list or a choice.
int SelectedRow(CDropButton& selector)
{
    CDropList* list = selector.GetList();
    return list ? list->GetCurSel() : -1;
}

CString SelectedText(CDropButton& selector)
{
    CString text;
    const int row = SelectedRow(selector);
    // A row of 0 or more proves that the list exists, which is why it is fetched again without a
    // test. Without a choice the text stays empty.
    if (row >= 0)
        selector.GetList()->GetText(row, text);
    return text;
}

}  // namespace

int CViewStatusHost::CcdExposureItem()
{
    // Without a choice nothing in the step changes (an item no row has).
    CCameraCCDDialog* panel = m_View.CcdPanel();
    // A missing panel, a missing list and a missing choice all end as -1, so past the check below
    // both the panel and its list are known to exist.
    const int row = panel ? SelectedRow(panel->m_Exposure) : -1;
    if (row < 0)
        return kNoExposureItem;
    return static_cast<int>(static_cast<LONG_PTR>(panel->m_Exposure.GetList()->GetItemData(row)));
}

CString CViewStatusHost::CcdExposureText()
{
    CCameraCCDDialog* panel = m_View.CcdPanel();
    return panel ? SelectedText(panel->m_Exposure) : CString();
}

CString CViewStatusHost::CcdBulbSeconds()
{
    CCameraCCDDialog* panel = m_View.CcdPanel();
    // Without the panel the text is empty; there is no fallback to a stored profile value as in
    // BulbSeconds. The text is returned as typed, so checking that it is a number is left to the
    // caller.
    if (!panel)
        return CString();
    CString text;
    panel->m_BulbSeconds.GetWindowText(text);
    return text;
}

void CViewStatusHost::FocusCcdBulbSeconds()
{
    if (CCameraCCDDialog* panel = m_View.CcdPanel())
        panel->m_BulbSeconds.SetFocus();
}

CString CViewStatusHost::CcdBinning()
{
    CCameraCCDDialog* panel = m_View.CcdPanel();
    return panel ? SelectedText(panel->m_Binning) : CString();
}

double CViewStatusHost::CcdShortestExposure()
{
    CCameraCCD* camera = m_View.CcdCamera();
    // Without a camera the limit is 0.0, below which no real exposure time can lie.
    return camera ? camera->m_ShortestExposure : 0.0;
}

void CViewStatusHost::SetCcdShotNames(const CString& prefix, const char* timeFormat, const char* kindTag)
{
    // A single frame is of no plan kind and goes to the date folder itself, ungrouped.
    CCameraCCD* camera = m_View.CcdCamera();
    // With no camera nothing is stored and the caller is not told.
    if (!camera)
        return;
    camera->m_ObjectPrefix = prefix;
    // A stop mark left on the camera is cleared together with the naming, so the new frame does
    // not begin as a stopped one.
    camera->m_Stopped = false;
    camera->m_FrameKind = 0;
    camera->m_Grouping = 0;
    // A null time format keeps the one the camera already has. The kind tag below has no such
    // exception and replaces the old prefix on each call.
    if (timeFormat)
        camera->m_TimeFormat = timeFormat;
    camera->m_FramePrefix = kindTag;
}

bool CViewStatusHost::CanStartCcdBulbCheck()
{
    return m_View.m_PlanRunner.CanStartCcdBulbCheck();
}

bool CViewStatusHost::StartCCD()
{
    return m_View.m_PlanRunner.StartCCD();
}
