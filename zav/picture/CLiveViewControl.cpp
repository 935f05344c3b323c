/*
 * Runs a live-view session by sending named actions to the camera through the host and keeping the
 * window's buttons in step. Start switches the picture over, may save and change the exposure,
 * then starts the camera's view; Stop undoes this. In between, Click, ZoomIn, ZoomOut and
 * FocusStep steer the focus frame, zoom level and lens. They share m_Zoom (0, 5 or 10) and
 * m_ZoomCentre, a point relative to the picture's top left corner.
 */
#include "CLiveViewControl.h"

namespace {

const char kDialBWarning[] =
    "The camera is in dial mode B. In this mode you can't control LiveView ISO and exposure duration. To get "
    "better sensitivity and control, use M dial mode.";

}  // namespace

void CLiveViewControl::Toggle()
{
    if (IsOn())
        Stop();
    else
        Start();
}

void CLiveViewControl::Start()
{
    m_Host.SetPictureLiveView(true);
    m_Host.ShowLiveViewButton(true);
    m_Host.EnableZoomIn(true);
    m_Host.EnableZoomOut(false);
    m_Host.EnableStart(false);
    m_Host.RestartStacking();
    // At zoom level 0 a click in the middle puts the camera's focus frame there.
    const CRect picture = m_Host.PictureRect();
    Click(0, picture.CenterPoint());
    if (m_Host.LvAutomation() || m_Host.DarvActive())
        SaveAndSetExposure();
    m_Host.FireCameraAction("startEVF", nullptr);
    m_Host.SetAidsLiveView(true);
    // With DARV active, Click hands the point to the picture box instead, so the box and focus
    // frame are centred here in any case.
    m_ZoomCentre = CPoint(picture.Width() / 2, picture.Height() / 2);
    m_Host.PlaceZoomBox(m_ZoomCentre);
    FireFocusFrame();
}

// In bulb mode nothing is saved or changed. Otherwise both values are saved before the first
// action, so that Stop can bring them back.
void CLiveViewControl::SaveAndSetExposure()
{
    if (m_Host.DialMode() == kDialModeBulb) {
        if (m_Host.NewerBody())
            m_Host.ShowMessage("Warning", kDialBWarning);
        return;
    }
    m_SavedTv = m_Host.CurrentTv();
    m_SavedIso = m_Host.CurrentIso();
    m_ExposureSaved = true;
    // A camera whose list has no 30" entry keeps its shutter speed.
    int tv = 0;
    if (m_Host.ThirtySecondsTv(tv))
        m_Host.FireCameraAction("set_Tv", &tv);
    int iso = 0;
    if (m_Host.HighestIso(iso))
        m_Host.FireCameraAction("set_ISOSpeed", &iso);
}

void CLiveViewControl::Stop()
{
    m_Host.CloseLensControl();
    m_Host.SetPictureLiveView(false);
    m_Host.ShowLiveViewButton(false);
    m_Host.EnableZoomIn(false);
    m_Host.EnableZoomOut(false);
    m_Host.EndRecording();
    m_Host.EnableViewLast(m_Host.ImagePreview() != 1 && m_Host.ImageDest() != 1);
    m_Host.EnableStart(true);
    m_Zoom = 0;
    m_Host.ZoomBoxLevel(0);
    m_Host.FireCameraAction("endEVF", nullptr);
    // The exposure goes back only if it was saved and the automation or DARV is still active
    // outside bulb mode. The flag is cleared either way, so old values cannot reach a later
    // session.
    if (m_ExposureSaved && (m_Host.LvAutomation() || m_Host.DarvActive()) && m_Host.DialMode() != kDialModeBulb)
        RestoreExposure();
    m_ExposureSaved = false;
    m_Host.SetAidsLiveView(false);
}

// Only resets the state kept here: no action goes to the camera, and a saved exposure is dropped
// without being restored.
void CLiveViewControl::LiveViewEnded()
{
    m_Zoom = 0;
    m_ExposureSaved = false;
    m_Host.ZoomBoxLevel(0);
}

void CLiveViewControl::RestoreExposure()
{
    int iso = m_SavedIso;
    m_Host.FireCameraAction("set_ISOSpeed", &iso);
    int tv = m_SavedTv;
    m_Host.FireCameraAction("set_Tv", &tv);
}

// Scales the centre from picture to sensor pixels: 480 of 960 on a sensor 5184 wide gives 2592.
// The product is formed in 64 bits so that it cannot overflow, and an empty picture returns early
// to avoid dividing by zero.
CPoint CLiveViewControl::SensorPoint() const
{
    const CSize sensor = m_Host.SensorSize();
    const CRect picture = m_Host.PictureRect();
    if (picture.Width() <= 0 || picture.Height() <= 0)
        return CPoint();
    return CPoint(static_cast<int>(static_cast<long long>(sensor.cx) * m_ZoomCentre.x / picture.Width()),
                  static_cast<int>(static_cast<long long>(sensor.cy) * m_ZoomCentre.y / picture.Height()));
}

void CLiveViewControl::FireFocusFrame()
{
    const CPoint point = SensorPoint();
    int position[2] = {point.x, point.y};
    m_Host.FireCameraAction("focus_Left", position);
}

void CLiveViewControl::Click(unsigned flags, const CPoint& point)
{
    const CRect picture = m_Host.PictureRect();
    if (!picture.PtInRect(point))
        return;
    // Only at zoom 0 in live view without DARV does a click move the focus frame; other clicks
    // inside the picture go on to the picture box.
    if (IsOn() && m_Zoom == 0 && !m_Host.DarvActive()) {
        m_ZoomCentre = CPoint(point.x - picture.left, point.y - picture.top);
        m_Host.PlaceZoomBox(m_ZoomCentre);
        FireFocusFrame();
        return;
    }
    m_Host.ClickPicture(flags, m_Host.ToPictureBox(point));
}

void CLiveViewControl::ZoomIn()
{
    if (CanZoomIn()) {
        // The action is chosen from the old level, so m_Zoom may change only after it: 0 goes to
        // 5, then 5 to 10.
        m_Host.FireCameraAction(m_Zoom == 0 ? "zoom_Zoom5" : "zoom_Zoom10", nullptr);
        m_Host.RestartStacking();
        m_Zoom = m_Zoom == 0 ? 5 : 10;
        m_Host.ZoomBoxLevel(m_Zoom);
        if (!CanZoomIn())
            m_Host.EnableZoomIn(false);
    }
    m_Host.EnableZoomOut(true);
}

void CLiveViewControl::ZoomOut()
{
    if (m_Zoom != 0) {
        m_Host.FireCameraAction(m_Zoom == 10 ? "zoom_Zoom5" : "zoom_Fit", nullptr);
        m_Host.RestartStacking();
        m_Zoom = m_Zoom == 10 ? 5 : 0;
        m_Host.ZoomBoxLevel(m_Zoom);
        if (m_Zoom == 0)
            m_Host.EnableZoomOut(false);
    }
    m_Host.EnableZoomIn(true);
}

// Negative steps move near, positive ones far, and the size picks the action: -2 takes kNear[1],
// focus_Near2. Zero and anything beyond 3 either way are ignored, which keeps the index inside the
// tables.
void CLiveViewControl::FocusStep(int step)
{
    static const char* const kNear[] = {"focus_Near1", "focus_Near2", "focus_Near3"};
    static const char* const kFar[] = {"focus_Far1", "focus_Far2", "focus_Far3"};
    if (step < -3 || step > 3 || step == 0)
        return;
    if (step < 0) {
        m_Host.FireCameraAction(kNear[-step - 1], nullptr);
        return;
    }
    if (step == 1) {
        // The nearest far step moves only with the lens's auto-focus mode switched on around it.
        int on = 1, off = 0;
        m_Host.FireCameraAction("set_AFMode", &on);
        m_Host.FireCameraAction(kFar[0], nullptr);
        m_Host.FireCameraAction("set_AFMode", &off);
        return;
    }
    m_Host.FireCameraAction(kFar[step - 1], nullptr);
}

void CLiveViewControl::SetImageDest()
{
    uint32_t code = m_Host.NewerBody() ? 1u : static_cast<uint32_t>(m_Host.ImageDest() + 1);
    m_Host.FireCameraAction("SetImageDest", &code);
}
