/*
 * Keeps a chain of single exposures going, one timer event handing over to the next, with camera,
 * panel and timers all reached through m_Host. Start prepares the controls and calls StartFrame;
 * OnExposureTimer passes on to OnPollTimer, which calls StartFrame again until Stop or End cuts
 * the timers. StartFrame reads binning and exposure from the panel anew, so a changed choice takes
 * effect with the next frame.
 */
#include "CCcdLiveView.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace {

const char kBulbMissing[] = "Please set exposure duration for Bulb mode.";

}  // namespace

bool CCcdLiveView::ExposureSeconds(int data, const std::string& bulb, double minimum, double& seconds)
{
    if (data > 0) {
        seconds = data;
    } else if (data == -2 || data == -3 || data == -4) {
        // The code is its own negated divisor: -4 gives 1.0 / 4 = 0.25 s.
        seconds = 1.0 / -data;
    } else if (data == -5) {
        seconds = minimum;
    } else {
        if (bulb.empty())
            return false;
        // "1/8" splits into 1 and 8 and gives 0.125 s. Text without a number makes atof return 0,
        // which the final test rejects.
        const size_t slash = bulb.find('/');
        if (slash != std::string::npos)
            seconds = atof(bulb.substr(0, slash).c_str()) / atof(bulb.substr(slash + 1).c_str());
        else
            seconds = atof(bulb.c_str());
    }
    // "a/0" gives an infinite or undefined duration: no timer can be set for it.
    return std::isfinite(seconds) && seconds > 0.0;
}

void CCcdLiveView::Toggle()
{
    if (m_Host.LiveViewOn())
        Stop();
    else
        Start();
}

void CCcdLiveView::Start()
{
    m_Host.SetLiveViewFlags(true);
    m_Host.EnableStart(false);
    m_Host.RestartStacking();
    m_Host.ClickPictureCentre();
    m_Host.SetAidsLiveView(true);
    m_Phase = 1;
    if (m_Host.LvAutomation()) {
        // Live view runs at the largest binning: the most light per frame.
        m_SavedBinningIndex = m_Host.BinningSelection();
        if (m_Host.CcdState() == 0) {
            const int bin = m_Host.CcdMaxBinX();
            // The panel entry must follow the camera here, because StartFrame compares the two and
            // would otherwise set the panel's old binning again.
            if (m_Host.CcdSetBinning(bin, bin))
                SelectCameraBinning();
        }
    }
    StartFrame();
}

void CCcdLiveView::SelectCameraBinning()
{
    char text[24];
    snprintf(text, sizeof text, "%dx%d", m_Host.CcdBinX(), m_Host.CcdBinY());
    m_Host.SelectBinningEntry(text);
}

void CCcdLiveView::SetBinningFromData(int data)
{
    // The low byte is X and the next byte Y: 514 = 2 + 256 * 2 sets 2x2.
    m_Host.CcdSetBinning(data & 0xFF, (data >> 8) & 0xFF);
}

void CCcdLiveView::StartFrame()
{
    m_Polls = 0;
    m_Host.ResetStatusAnimation();
    const int binning = m_Host.BinningData(m_Host.BinningSelection());
    if ((binning & 0xFF) != m_Host.CcdBinX() || ((binning >> 8) & 0xFF) != m_Host.CcdBinY())
        SetBinningFromData(binning);
    double seconds = 0;
    if (!ExposureSeconds(m_Host.ExposureData(), m_Host.BulbText(), m_Host.CcdMinimumExposure(), seconds)) {
        m_Host.ShowMessage("Error", kBulbMissing);
        Stop();
        m_Host.FocusBulbField();
        return;
    }
    if (!m_Host.CcdStartExposure(seconds)) {
        m_Host.Log("Can't start LiveView", 1);
        Stop();
        return;
    }
    m_Phase = 2;
    // The fraction of a millisecond is cut off: 1/3 s sets a 333 ms timer.
    m_Host.StartTimer(kExposureTimer, static_cast<UINT>(seconds * 1000.0));
}

void CCcdLiveView::OnExposureTimer()
{
    if (!m_Host.LiveViewOn())
        return;
    m_Host.StopTimer(kExposureTimer);
    m_Phase = 1;
    m_Host.StartTimer(kPollTimer, kPollMs);
}

void CCcdLiveView::OnPollTimer()
{
    if (!m_Host.LiveViewOn())
        return;
    if (m_Host.CcdImageReady()) {
        m_Host.StopTimer(kPollTimer);
        m_Host.CcdReadImage();
        StartFrame();
        return;
    }
    // The count restarts with each frame, so the 51st empty poll, about 5 s after polling began,
    // gives the frame up.
    if (++m_Polls > kMaxEmptyPolls) {
        m_Host.StopTimer(kPollTimer);
        StartFrame();
    }
}

void CCcdLiveView::Stop()
{
    m_Phase = 0;
    m_Host.StopTimer(kExposureTimer);
    m_Host.StopTimer(kPollTimer);
    if (m_Host.CcdState() != 0) {
        StopRunningExposure();
        // The live-view flags stay on during this wait, so the disabled button keeps Toggle from
        // calling Stop again.
        m_Host.EnableLiveViewButton(false);
        // The binning comes back when the stop wait finds the camera idle.
        m_Host.StartTimer(kStopTimer, kStopPollMs);
        return;
    }
    EndLiveViewControls();
    RestoreSavedBinning();
}

void CCcdLiveView::RestoreSavedBinning()
{
    if (!m_Host.LvAutomation())
        return;
    // Start saved the index before it moved the selection to the largest binning, so this still
    // finds the earlier entry.
    const int data = m_Host.BinningData(m_SavedBinningIndex);
    if (m_Host.CcdSetBinning(data & 0xFF, (data >> 8) & 0xFF))
        SelectCameraBinning();
}

void CCcdLiveView::StopRunningExposure()
{
    if (m_Host.CcdCanStopExposure())
        m_Host.CcdStopExposure();
    else if (m_Host.CcdCanAbortExposure())
        m_Host.CcdAbortExposure();
}

void CCcdLiveView::End()
{
    m_Phase = 0;
    m_Host.StopTimer(kExposureTimer);
    m_Host.StopTimer(kPollTimer);
    // A wait begun by Stop ends here too, since the controls come back below; the binning is left
    // as it is.
    m_Host.StopTimer(kStopTimer);
    if (m_Host.CcdState() != 0)
        StopRunningExposure();
    EndLiveViewControls();
}

void CCcdLiveView::OnStopTimer()
{
    if (m_Host.CcdState() != 0)
        return;
    m_Host.StopTimer(kStopTimer);
    // A camera that was busy at the stop gets its binning back once it is idle.
    RestoreSavedBinning();
    EndLiveViewControls();
}

void CCcdLiveView::EndLiveViewControls()
{
    m_Host.EnableLiveViewButton(true);
    m_Host.SetLiveViewFlags(false);
    m_Host.RestoreControlsAfterLiveView();
    m_Host.EnableStart(true);
    m_Host.SetAidsLiveView(false);
}
