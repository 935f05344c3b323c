/*
 * Takes one exposure outside the user's plans, by one of three roads chosen from the camera type
 * and the shutter code. The bulb and CCD roads write the exposure into the first step of a plan
 * kept by the host and have it run that plan; the direct road fires the camera's own TakePicture.
 * For a DSLR, OnShoot first fills the camera's capture settings, and the chosen road then extends
 * them, so that order matters. A refused shot returns before MarkApiBusy, leaving that step to
 * shots that were really requested.
 */
#include "CSingleExposure.h"

#include "CAppSettings.h"
#include "CPlan.h"
#include "CPlanCCD.h"
#include "CameraModel.h"
#include "CameraTables.h"
#include "FileNaming.h"

#include <cmath>
#include <cstdint>
#include <cstdlib>

namespace {
constexpr int kAscomCamera = 1;
constexpr uint32_t kAEModeManual = 3;
constexpr uint32_t kAEModeBulb = 4;
constexpr int kRawQualityItem = 4;
// Seconds the direct road adds to the exposure for the camera's own work.
constexpr int kDirectOverheadSeconds = 5;

CString Prefix(CString name)
{
    name.Trim();
    if (!name.IsEmpty())
        name += "_";
    return name;
}

// Gives null for a plan without steps, which callers must check before writing to the step.
template <class TPlan>
auto* FirstStep(TPlan& plan)
{
    return plan.m_Steps.GetSize() > 0 ? plan.m_Steps[0] : nullptr;
}
}  // namespace

// Reads plain seconds or a fraction: "1/4" is split at the slash and gives 1 / 4 = 0.25. A zero
// divisor yields infinity or NaN, which the finite check turns into false.
bool CSingleExposure::ParseSeconds(const CString& text, double& seconds)
{
    const int slash = text.Find('/');
    if (slash < 0)
        seconds = atof(text);
    else
        seconds = atof(text.Left(slash)) / atof(text.Mid(slash + 1));
    return std::isfinite(seconds);
}

// Setting 0 gives an empty format, while a setting outside 0 to 3 gives null. OnShoot tells them
// apart: null leaves the camera's earlier time format in place.
const char* CSingleExposure::TimeFormat(int setting)
{
    static const char* const kFormats[] = {"", "%Y-%m-%d_%H-%M-%S_", "%Y-%m-%d_", "%H-%M-%S_"};
    return setting >= 0 && setting <= 3 ? kFormats[setting] : nullptr;
}

int CSingleExposure::ShotSecondsFor(int shutterCode)
{
    // The end row takes part in the scan, as the table's users always did.
    for (const ShutterSpeedRow& row : ShutterSpeedTable) {
        // The cast drops any fraction of a second, so a row of 2.5 would count as 2; a code not in
        // the table gives 0.
        if (row.code == shutterCode)
            return static_cast<int>(row.seconds);
    }
    return 0;
}

void CSingleExposure::MarkApiBusy()
{
    // Only state 1 moves to 2; any other state is left as it stands.
    if (m_Host.ApiState() == 1)
        m_Host.SetApiState(2);
}

void CSingleExposure::OnShoot()
{
    const CAppSettings& settings = m_Host.Settings();
    if (settings.m_CameraType == kAscomCamera) {
        ShootCcd();
        return;
    }
    CameraModel* camera = m_Host.Camera();
    if (!camera)
        return;
    CaptureSettings& capture = camera->m_captureSettings;
    capture.m_strNamePrefix.Set(static_cast<const char*>(Prefix(m_Host.ObjectName())));
    // Stopping a DSLR plan sets this flag, so it has to be cleared before a new shot.
    capture.m_bStopped = false;
    capture.m_bFocusing = 0;
    capture.m_nFrameKind = 0;
    capture.m_nGrouping = 0;
    if (const char* format = TimeFormat(settings.m_ImageNamePrefix))
        capture.m_strTimeFormat.Set(format);
    const CString isoText = m_Host.IsoText();
    // This replaces the suffix of the previous shot. Both roads below append their exposure part
    // to it, so without the reset the parts would pile up from shot to shot.
    capture.m_strSuffix.Set(IsoNamePart(settings.m_ImageNameSuffix, static_cast<const char*>(isoText)));

    const int tv = m_Host.ShutterSpeedCode();
    m_Host.StartShotCountdown(ShotSecondsFor(tv));
    if (tv == kTvBulb)
        ShootBulb(isoText);
    else
        ShootDirect();
}

void CSingleExposure::ShootBulb(const CString& isoText)
{
    const CString text = m_Host.BulbSeconds();
    double seconds = 0;
    // An empty field, or one that gives no number of seconds ("1/0"), starts nothing.
    if (text.IsEmpty() || !ParseSeconds(text, seconds)) {
        m_Host.ShowError(kBulbMissing);
        m_Host.FocusBulbSeconds();
        return;
    }
    CPlanStep* step = FirstStep(m_Host.BulbShootPlan());
    CameraModel* camera = m_Host.Camera();
    if (!step || !camera)
        return;
    const CAppSettings& settings = m_Host.Settings();
    CaptureSettings& capture = camera->m_captureSettings;
    step->m_Exp = text;
    capture.m_strSuffix.Set(capture.m_strSuffix.Get() +
                            ExposureNamePart(settings.m_ImageNameSuffix, static_cast<const char*>(text)));
    step->m_ExpSeconds = seconds;
    step->m_ISO = atoi(isoText);
    // The list counts from 0 and the step from 1: item 0 is stored as 1.
    step->m_Quality = m_Host.QualityItem() + 1;
    if (camera->m_AEMode != kAEModeManual && camera->m_AEMode != kAEModeBulb) {
        m_Host.ShowError(kDialMode);
        m_Host.Log(kDialMode, 7);
        return;
    }
    capture.m_strKindTag.Set(kKindTag);
    if (!m_Host.CanStartBulbCheck())
        return;
    if (m_Host.LiveViewOn())
        m_Host.SwitchLiveViewOff();
    m_Host.LockControls(false);
    // The values are read before the run starts, while the camera still has the settings to be put
    // back afterwards.
    m_Host.SaveRestoreValues(m_Host.QualityRow(), static_cast<int>(camera->m_Tv), static_cast<int>(camera->m_ISOSpeed));
    m_Host.StartDSLR();
    MarkApiBusy();
}

void CSingleExposure::ShootDirect()
{
    // This road has no pause before the shot, so a nonzero anti-vibration time is refused rather
    // than ignored.
    if (m_Host.AntiVibrationSeconds() != 0) {
        m_Host.ShowError(kAntiVibration);
        return;
    }
    if (!m_Host.CheckMirrorLockup())
        return;
    CameraModel* camera = m_Host.Camera();
    if (!camera)
        return;
    const CAppSettings& settings = m_Host.Settings();
    CaptureSettings& capture = camera->m_captureSettings;
    // Mirror lock is switched off only when its automation is enabled and the camera reports the
    // function as active.
    if (settings.m_MLockAutomation != 0 && capture.m_nMirrorLockFunction > 0) {
        uint32_t off = 0;
        m_Host.FireAction("set_MirrorLock", &off);
    }
    capture.m_strSuffix.Set(capture.m_strSuffix.Get() +
                            ExposureNamePart(settings.m_ImageNameSuffix,
                                             static_cast<const char*>(m_Host.ExposureText())));
    capture.m_strKindTag.Set(kKindTag);
    capture.m_bRawOnly = m_Host.QualityItem() == kRawQualityItem;
    m_Host.FireAction("TakePicture", nullptr);
    // The pause was checked to be 0 above, so a shutter code whose row holds 30 seconds gives 0 +
    // 30 + 5 = 35.
    m_Host.SetPlanSecondsLeft(m_Host.AntiVibrationSeconds() + ShotSecondsFor(m_Host.ShutterSpeedCode()) +
                              kDirectOverheadSeconds);
    MarkApiBusy();
    m_Host.Log("Shoot TP", 7);
}

void CSingleExposure::ShootCcd()
{
    if (!m_Host.CanStartCcdBulbCheck())
        return;
    const CString prefix = Prefix(m_Host.CcdObjectName());
    // The item's value encodes the exposure: above 0 it is the seconds themselves, 0 means the
    // typed field, -2 to -4 are fractions, and -5 is the camera's shortest exposure.
    const int d = m_Host.CcdExposureItem();
    m_Host.StartShotCountdown(0);
    CPlanStepCCD* step = FirstStep(m_Host.BulbShootPlanCCD());
    if (!step)
        return;
    if (d > 0) {
        step->m_Exp = m_Host.CcdExposureText();
        step->m_ExpSeconds = d;
    } else if (d == 0) {
        const CString text = m_Host.CcdBulbSeconds();
        double seconds = 0;
        if (text.IsEmpty() || !ParseSeconds(text, seconds)) {
            m_Host.ShowError(kBulbMissing);
            m_Host.FocusCcdBulbSeconds();
            return;
        }
        step->m_Exp = text;
        step->m_ExpSeconds = seconds;
    } else if (d >= -4 && d <= -2) {
        // The negated item is the divisor: -4 gives the text "1/4" and 0.25 seconds.
        step->m_Exp.Format("1/%d", -d);
        step->m_ExpSeconds = 1.0 / -d;
    } else if (d == -5) {
        const double shortest = m_Host.CcdShortestExposure();
        // Only the text is rounded to three decimals; 0.0321 shows as "0.032" while the step keeps
        // the full value.
        step->m_Exp.Format("%.3f", shortest);
        step->m_ExpSeconds = shortest;
    }
    m_Host.SetCcdShotNames(prefix, TimeFormat(m_Host.Settings().m_ImageNamePrefix), kKindTag);
    step->m_Bin = m_Host.CcdBinning();
    if (m_Host.LiveViewOn())
        m_Host.SwitchLiveViewOff();
    m_Host.LockControls(true);
    m_Host.StartCCD();
    MarkApiBusy();
}
