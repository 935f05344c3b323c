/*
 * Translates the camera model's events into log lines, selector contents and steps of the plan
 * runner. OnModelEvent sorts events by name on the camera's side. What concerns the plan goes
 * through SendPlanContinue to OnPlanContinue, and what concerns the view is packed into a heap
 * object that is posted to OnViewUpdate. A reported setting that the plan waits for takes two
 * stages: StorePendingAction notes how to resume and raises a flag in the capture settings, and a
 * later "ExecutePendingPlanAction" event makes ApplyPendingSettings step the runner.
 */
#include "CCameraEventHandler.h"

#include "CPlanRunner.h"
#include "CameraModel.h"
#include "CameraTables.h"
#include "ModelEvent.h"

#include <algorithm>
#include <memory>

namespace {
// Property ids as they arrive in the argument of "PropertyChanged" and "PropertyDescChanged". The
// first five are the ones ShownOnASelector accepts.
constexpr uint32_t kPropISO = 0x402;
constexpr uint32_t kPropTv = 0x406;
constexpr uint32_t kPropAv = 0x405;
constexpr uint32_t kPropWhiteBalance = 0x106;
constexpr uint32_t kPropQuality = 0x100;
constexpr uint32_t kPropShutterCount = 0x1000022;
constexpr uint32_t kPropBattery = 8;
constexpr uint32_t kPropStorage = 0xC;
constexpr uint32_t kPropCustomFunctions = 9;
constexpr uint32_t kErrMirrorLockUp = 0x8D03;

// The message's wParam, shared by OnModelEvent and OnPlanContinue. The lParam depends on it: the
// seconds for kBulbTime, the event's address for kSettingRefused, otherwise 0.
enum PlanContinue : WPARAM {
    kTransferCompleted = 1,
    kPendingAction = 2,
    kBulbTime = 3,
    kMovieSwitchOff = 4,
    kSettingRefused = 5,
};

// The argument must point to a 32-bit value; an event without one reads as 0.
uint32_t ArgValue(const ModelEvent& event)
{
    return event.m_pArg ? *static_cast<const uint32_t*>(event.m_pArg) : 0;
}

// The row whose data is `data`, or -1.
int FindRow(ICameraSelector& selector, LONG_PTR data)
{
    const int count = selector.RowCount();
    for (int row = 0; row < count; ++row)
        if (selector.RowData(row) == data)
            return row;
    return -1;
}

// A row of -1, which FindRow gives for an unlisted value, leaves both the selection and the
// caption as they were.
void SelectAndCaption(ICameraSelector& selector, int row, const char* prefix)
{
    if (row < 0)
        return;
    selector.SelectRow(row);
    selector.SetCaption(prefix + selector.RowText(row));
}
}  // namespace

CCameraEventHandler::CCameraEventHandler(ICameraEventHost& host, CPlanRunner& runner) : m_Host(host), m_Runner(runner)
{
}

// One line for a failure: the event's label, the code, the source command, its parameter and the
// number of attempts.
void CCameraEventHandler::LogFailure(const char* name, const ModelEvent& event, uint32_t code)
{
    CString line;
    line.Format("%s: 0x%X, %s, 0x%X, %d", name, code, event.m_strSource.c_str(), static_cast<unsigned>(event.m_nParam),
                event.m_nAttempts);
    m_Host.Log(line, 7);
}

// Names are compared one after another and an unknown one is ignored. Nothing here touches a
// selector or the planetary window directly, since those belong to the user-interface thread.
void CCameraEventHandler::OnModelEvent(Observable*, ModelEvent* event)
{
    if (!event)
        return;
    const std::string& name = event->m_strEvent;
    if (name == "BulbExposureTime") {
        // The elapsed seconds travel in the lParam and are compared with the planned bulb time in
        // OnBulbTime.
        m_Host.SendPlanContinue(kBulbTime, static_cast<LPARAM>(ArgValue(*event)));
    } else if (name == "shutDown") {
        m_Host.SetCameraDisconnected();
    } else if (name == "WillSoonShutDown") {
        m_Host.FireAction("ExtendShutDownTimer", nullptr);
    } else if (name == "MovieSelectSwON") {
        m_Host.Log("MovieON", 7);
    } else if (name == "RecordingON") {
        auto* update = new CCameraViewUpdate;
        update->kind = CCameraViewUpdate::kRecordingOn;
        Post(update);
    } else if (name == "LiveViewStarted") {
        m_Host.Log("LiveViewStarted", 7);
    } else if (name == "LiveViewEnded") {
        m_Host.Log("LiveViewEnded", 7);
    } else if (name == "MovieSelectSwOFF") {
        m_Host.SendPlanContinue(kMovieSwitchOff, 0);
    } else if (name == "PropertyDescChanged") {
        PostRows(ArgValue(*event));
    } else if (name == "PropertyChanged") {
        ShowNewValue(ArgValue(*event));
    } else if (name == "error") {
        const uint32_t code = ArgValue(*event);
        // The hint is an extra line; the failure itself is logged below for this code too.
        if (code == kErrMirrorLockUp)
            m_Host.Log("Turn off Mirror Lockup! Restart ZAV", 8);
        LogFailure("Error", *event, code);
        // A value the camera refused is never reported back: a plan waiting for it hears of it here.
        if (event->m_strSource == "SetPropertyCommand")
            // The message is sent, not posted: the event outlives its handling.
            m_Host.SendPlanContinue(kSettingRefused, reinterpret_cast<LPARAM>(event));
    } else if (name == "TransferCompleted") {
        m_Host.SendPlanContinue(kTransferCompleted, 0);
    } else if (name == "ExecutePendingPlanAction") {
        m_Host.SendPlanContinue(kPendingAction, 0);
    } else if (name == "DeviceBusy") {
        LogFailure("DeviceBusy", *event, ArgValue(*event));
        // The pause holds up the thread that delivers the event, so the events behind it wait as
        // well.
        m_Host.Sleep(500);
    }
}

// ---- selectors: the camera thread ---------------------------------------------------------------

namespace {
// White balance is among these but not among the properties PostRows accepts: its selection
// follows the camera, while its rows are not refilled from here.
bool ShownOnASelector(uint32_t propertyId)
{
    return propertyId == kPropISO || propertyId == kPropTv || propertyId == kPropQuality || propertyId == kPropAv ||
           propertyId == kPropWhiteBalance;
}

uint32_t CurrentValue(const CameraModel& camera, uint32_t propertyId)
{
    switch (propertyId) {
    case kPropISO: return camera.m_ISOSpeed;
    case kPropTv: return camera.m_Tv;
    case kPropAv: return camera.m_Av;
    case kPropQuality: return camera.m_ImageQuality;
    case kPropWhiteBalance: return camera.m_WhiteBalance;
    default: return 0;
    }
}
}  // namespace

// Passes ownership on: an accepted update is deleted by OnViewUpdate, a refused one here. The
// caller must not use the pointer afterwards.
void CCameraEventHandler::Post(CCameraViewUpdate* update)
{
    if (!m_Host.PostViewUpdate(update))
        delete update;
}

// Packs the camera's list of allowed values together with the current value, so that
// RefillSelector can rebuild the rows and select one without reading the camera again.
void CCameraEventHandler::PostRows(uint32_t propertyId)
{
    if (propertyId != kPropISO && propertyId != kPropTv && propertyId != kPropQuality && propertyId != kPropAv)
        return;
    CameraModel* camera = m_Host.Camera();
    if (!camera)
        return;
    const CamSdkPropertyDesc* desc = camera->GetPropertyDesc(propertyId);
    if (!desc)
        return;
    // Limits the count to 0 to 128 before the copy: a reported -1 copies nothing and 200 copies
    // 128 elements.
    const int count = std::min<int32_t>(std::max<int32_t>(desc->numElements, 0), 128);
    auto* update = new CCameraViewUpdate;
    update->kind = CCameraViewUpdate::kRows;
    update->propertyId = propertyId;
    // The elements are copied because the user-interface thread reads them later, when the
    // camera's description may already have changed.
    update->elements.assign(desc->elements, desc->elements + count);
    update->value = CurrentValue(*camera, propertyId);
    // The question matters for the quality alone, where an unread value must not be mistaken for
    // an unknown one; the other properties count as read.
    update->valueRead = propertyId != kPropQuality || camera->ValueRead(propertyId);
    update->legacy = camera->IsLegacy();
    Post(update);
}

// Does two separate things with a reported value: posts it to its selector, if it has one, and
// then handles what else depends on it, such as the plan or the status lines.
void CCameraEventHandler::ShowNewValue(uint32_t propertyId)
{
    CameraModel* camera = m_Host.Camera();
    if (!camera)
        return;
    CaptureSettings& capture = camera->m_captureSettings;
    if (ShownOnASelector(propertyId)) {
        auto* update = new CCameraViewUpdate;
        update->kind = CCameraViewUpdate::kValue;
        update->propertyId = propertyId;
        update->value = CurrentValue(*camera, propertyId);
        const CamSdkPropertyDesc* desc = camera->GetPropertyDesc(propertyId);
        // A null description and an empty list both mean that the selector has no rows for this
        // camera yet, and ShowQuality then leaves it alone.
        update->listRead = desc && desc->numElements > 0;
        update->legacy = camera->IsLegacy();
        Post(update);
    }
    switch (propertyId) {
    case kPropShutterCount:
        // The flag keeps repeated reports from filling the log; a count of 0 does not use it up.
        if (capture.m_nShutterCount > 0 && !m_ShutterCountLogged) {
            m_ShutterCountLogged = true;
            CString line;
            line.Format("Shutter Counter: %d", capture.m_nShutterCount);
            m_Host.Log(line, 2);
        }
        break;
    // The runner waits for these: the pending action is stored before the camera's next read.
    case kPropISO:
        // An ISO report counts for a plan in state 1, which then resumes in that same state with
        // the ISO event.
        StorePendingAction(1, 1, kWaitEvent, kEventIsoChanged);
        break;
    case kPropTv:
        // Here the state changes: a plan in state 2 resumes in state 15, ready to run on instead
        // of waiting for an event.
        StorePendingAction(2, 15, kWaitRunOn, kEventAvCheck);
        break;
    case kPropQuality:
        StorePendingAction(17, 17, kWaitEvent, kEventQualityChanged);
        break;
    case kPropBattery:
    case kPropStorage:
        m_Host.DrawBatteryLine();
        m_Host.DrawCameraLine();
        break;
    case kPropCustomFunctions: {
        // -1 is shown as "?", 1 as "ON" and any other value as "OFF". The text is built here, so
        // the user-interface thread just has to display it.
        const int value = capture.m_nMirrorLockValue;
        auto* update = new CCameraViewUpdate;
        update->kind = CCameraViewUpdate::kMirrorLock;
        update->text.Format("Digic %d, C.Fn. ML: %s", m_Host.CameraGenerationNumber(),
                            value == -1 ? "?" : value == 1 ? "ON" : "OFF");
        Post(update);
        break;
    }
    default:
        break;
    }
}

// ---- selectors: the user-interface thread -------------------------------------------------------

void CCameraEventHandler::OnViewUpdate(CCameraViewUpdate* raw)
{
    // Takes over the posted object, so that it is freed on every way out, including the early
    // returns.
    std::unique_ptr<CCameraViewUpdate> update(raw);
    if (!update)
        return;
    // A camera disconnected since it reported leaves its panel as the disconnect set it.
    if (update->kind != CCameraViewUpdate::kRecordingOn && !m_Host.Camera())
        return;
    switch (update->kind) {
    case CCameraViewUpdate::kRows:
        RefillSelector(*update);
        break;
    case CCameraViewUpdate::kValue:
        ShowValue(*update);
        break;
    case CCameraViewUpdate::kMirrorLock:
        m_Host.SetMirrorLockText(update->text);
        break;
    case CCameraViewUpdate::kRecordingOn:
        ShowRecordingStarted();
        break;
    }
}

// Without a planetary window nothing happens, and no log line is written either.
void CCameraEventHandler::ShowRecordingStarted()
{
    // The planetary window may have closed since the camera reported it.
    if (IPlanetaryWindow* planetary = m_Host.Planetary()) {
        planetary->EnableVideoStart(true);
        planetary->StartRecordingTimer();
        m_Host.Log("Recording HD Video started.", 2);
    }
}

// Rebuilds one selector from a camera's list. Row 0 is a heading with the data -1 and the offered
// values follow. Codes the tables do not know are left out, so the row count can be smaller than
// the element count.
void CCameraEventHandler::RefillSelector(const CCameraViewUpdate& update)
{
    const uint32_t propertyId = update.propertyId;
    ICameraSelector* selector = m_Host.Selector(propertyId);
    if (!selector)
        return;
    const std::vector<int32_t>& elements = update.elements;
    selector->ResetRows();
    if (propertyId == kPropISO) {
        selector->AddRow("ISO ", -1, true);
        for (int32_t element : elements) {
            const IsoRow& row = IsoRowByCode(element);
            // The table lookup answers an unknown code with a row whose code is -1.
            if (row.code != -1)
                selector->AddRow(row.text, row.code, false);
        }
        SelectAndCaption(*selector, FindRow(*selector, update.value), "ISO: ");
    } else if (propertyId == kPropTv) {
        selector->AddRow("Exp ", -1, true);
        // Bulb can be chosen even when the camera does not list it; it then stands directly below
        // the heading. When it is listed, the loop adds it in its own place, so it does not appear
        // twice.
        const bool bulbOffered = std::find(elements.begin(), elements.end(), kTvBulb) != elements.end();
        if (!bulbOffered)
            selector->AddRow("Bulb", kTvBulb, false);
        for (int32_t element : elements) {
            const ShutterSpeedRow& row = ShutterSpeedRowByCode(element);
            if (row.code != -1)
                selector->AddRow(row.text, row.code, false);
        }
        SelectAndCaption(*selector, FindRow(*selector, update.value), "Exp: ");
    } else if (propertyId == kPropAv) {
        selector->AddRow("AV ", -1, true);
        for (int32_t element : elements) {
            const ApertureRow& row = ApertureRowByCode(static_cast<uint32_t>(element));
            // Aperture codes are unsigned, so the mark for an unknown code is 0xFFFFFFFF instead
            // of -1.
            if (row.code != 0xFFFFFFFF)
                selector->AddRow(row.text, static_cast<LONG_PTR>(row.code), false);
        }
        SelectAndCaption(*selector, FindRow(*selector, update.value), "AV: ");
    } else {
        // Quality rows carry the table index as their data, not the camera's code, because the
        // code for an index depends on whether the body is a legacy one. Searching these rows by
        // code with FindRow would therefore go wrong.
        selector->AddRow("Quality ", -1, true);
        int selected = -1;
        for (int32_t element : elements) {
            for (int r = 0; r < kImageQualityRows; ++r) {
                const uint32_t code = ImageQualityCode(r, update.legacy);
                if (code != static_cast<uint32_t>(element))
                    continue;
                selector->AddRow(ImageQualityTable[r].label, r, false);
                // The row just added is the last one: with the heading at 0, the first quality
                // gets row 1. The search does not stop at a match, so if several table rows share
                // the code, the last of them is selected.
                if (code == update.value)
                    selected = selector->RowCount() - 1;
            }
        }
        if (selected >= 0) {
            SelectAndCaption(*selector, selected, "Qlty: ");
        } else {
            // No row matches the current quality, so the heading is selected until a report brings
            // a row.
            SelectAndCaption(*selector, 0, "Qlty: ");
            // A camera at a quality the table does not know is brought to the first row's. One whose
            // quality has not been reported yet is left alone: the report selects its row (or resets
            // an unknown quality) when it comes.
            if (update.valueRead) {
                uint32_t code = ImageQualityCode(0, update.legacy);
                m_Host.FireAction("set_ImageQuality", &code);
            }
        }
    }
}

void CCameraEventHandler::ShowQuality(ICameraSelector& selector, const CCameraViewUpdate& update)
{
    // A body may report its quality before its list of qualities: the selector holds no rows of this
    // camera yet, and the list's refill, which follows, selects the quality's row or resets a quality
    // the table does not know.
    if (!update.listRead)
        return;
    // Each row's table index is turned back into a code for this kind of body and compared with
    // the reported quality.
    const uint32_t quality = update.value;
    const bool legacy = update.legacy;
    const int count = selector.RowCount();
    for (int row = 0; row < count; ++row) {
        const LONG_PTR index = selector.RowData(row);
        // The range test comes first because the heading's -1 is no valid table index.
        if (index >= 0 && index < kImageQualityRows && ImageQualityCode(static_cast<int>(index), legacy) == quality) {
            SelectAndCaption(selector, row, "Qlty: ");
            return;
        }
    }
    // The list is known but the quality is not in it, so the camera is asked for the quality of
    // the table's first row.
    uint32_t code = ImageQualityCode(0, legacy);
    m_Host.FireAction("set_ImageQuality", &code);
    // Row 1 is the first quality below the heading. With the heading alone there is nothing to
    // select.
    if (count > 1)
        SelectAndCaption(selector, 1, "Qlty: ");
}

// Selects the row of a single reported value without touching the list. The quality goes its own
// way, because its rows hold table indexes and an unknown one is reset.
void CCameraEventHandler::ShowValue(const CCameraViewUpdate& update)
{
    ICameraSelector* selector = m_Host.Selector(update.propertyId);
    if (!selector)
        return;
    switch (update.propertyId) {
    case kPropISO: SelectAndCaption(*selector, FindRow(*selector, update.value), "ISO: "); break;
    case kPropAv: SelectAndCaption(*selector, FindRow(*selector, update.value), "AV: "); break;
    case kPropTv: SelectAndCaption(*selector, FindRow(*selector, update.value), "Exp: "); break;
    case kPropQuality: ShowQuality(*selector, update); break;
    case kPropWhiteBalance:
        SelectAndCaption(*selector, FindRow(*selector, update.value), "White Balance: ");
        break;
    default: break;
    }
}

// Notes how the plan goes on once the camera is ready. A report that comes while no plan runs, or
// while it is in another state, is ignored, so an ISO changed during state 5 does not move the
// plan.
void CCameraEventHandler::StorePendingAction(int requiredState, int state, int wait, int event)
{
    if (!m_Runner.IsBusy() || m_Runner.m_State != requiredState)
        return;
    m_PendingState = state;
    m_PendingWait = wait;
    m_PendingEvent = event;
    // The flag is raised after the three values are stored, so whoever sees it finds them
    // complete.
    if (CameraModel* camera = m_Host.Camera())
        camera->m_captureSettings.m_bPendingPlanAction = 1;
}

// ---- the user-interface thread ----------------------------------------------------------------

LRESULT CCameraEventHandler::OnPlanContinue(WPARAM wParam, LPARAM lParam)
{
    // Handles what OnModelEvent sent; every message, an unknown one included, is answered with 1.
    switch (wParam) {
    case kTransferCompleted:
        OnTransferCompleted();
        break;
    case kPendingAction:
        // Lowered before the step, because the step may lead to a new pending action whose flag
        // would otherwise be wiped out.
        if (CameraModel* camera = m_Host.Camera())
            camera->m_captureSettings.m_bPendingPlanAction = 0;
        ApplyPendingSettings();
        break;
    case kBulbTime:
        OnBulbTime(static_cast<int>(lParam));
        break;
    case kSettingRefused: {
        // The event belongs to the sender and is valid while the message is being handled. The
        // pointer must not be kept, nor the message changed to a posted one.
        const auto* refused = reinterpret_cast<const ModelEvent*>(lParam);
        m_Runner.SettingRefused(static_cast<uint32_t>(refused->m_nParam), refused->m_pRequester);
        break;
    }
    case kMovieSwitchOff:
        m_Host.EndLiveViewFromCamera();
        if (IPlanetaryWindow* planetary = m_Host.Planetary()) {
            planetary->ResetLiveViewOwner();
            CameraModel* camera = m_Host.Camera();
            // With image destination 0 the controls are released here. With another one they stay
            // as they are, and OnTransferCompleted releases them when a transfer ends in recording
            // mode 2 or -2.
            if (camera && camera->m_captureSettings.m_nImageDest == 0) {
                planetary->SetRecordingMode(0);
                planetary->EnableVideoStart(true);
                planetary->EnableLiveViewRecordStart(true);
                planetary->EnableClose(true);
                m_Host.EnablePlanetaryButton(true);
            }
        }
        m_Host.Log("MovieOFF", 7);
        break;
    default:
        break;
    }
    return 1;
}

// Ends a timed bulb exposure once the reported time reaches the planned one. With 30 seconds
// planned, 29 is ignored and 31 ends it, so a skipped second does no harm. A planned time of -1
// means none is set; without that test every report from 0 up would end the exposure.
void CCameraEventHandler::OnBulbTime(int seconds)
{
    if (m_Runner.m_State == 5 && m_Runner.m_Wait == kWaitEvent && m_Runner.m_BulbSeconds != -1 &&
        seconds >= m_Runner.m_BulbSeconds)
        m_Runner.StepDSLR(kEventExposureOver);
}

void CCameraEventHandler::OnTransferCompleted()
{
    // The API client hears of the image before the plan goes on.
    const int api = m_Host.ApiState();
    // State 3 gets a message and falls back to 1, state 2 falls back without one, and other states
    // are left alone.
    if (api == 3) {
        m_Host.SendApiDone();
        m_Host.SetApiState(1);
    } else if (api == 2) {
        m_Host.SetApiState(1);
    }
    if (IPlanetaryWindow* planetary = m_Host.Planetary()) {
        const int mode = planetary->RecordingMode();
        // Returning here keeps the movie file from stepping the runner, which would otherwise take
        // it for a finished frame.
        if (mode == 2 || mode == -2) {
            // The transfer was the movie file, not a frame of a plan.
            const bool dslr = m_Host.CameraType() != 1;
            // Camera type 1 gets just the close button back; its video, live view recording and
            // planetary controls are disabled.
            planetary->SetRecordingMode(0);
            planetary->EnableVideoStart(dslr);
            planetary->EnableLiveViewRecordStart(dslr);
            planetary->EnableClose(true);
            m_Host.EnablePlanetaryButton(dslr);
            return;
        }
    }
    const bool noTransfer = m_Host.ImageDst() == 0 && m_Host.ImagePreview() == 1;
    // A frame without bulb learns here that its exposure is over. A bulb frame skips this step, as
    // it gets the same event from OnBulbTime.
    if (m_Runner.IsBusy() && (m_Runner.m_State == 5 || m_Runner.m_State == 11) && !m_Runner.m_Bulb) {
        m_Runner.StepDSLR(kEventExposureOver);
        if (noTransfer)
            return;
    }
    // The conditions are tested again because the step above may have ended the plan or changed
    // its state. A bulb frame comes straight here.
    if (m_Runner.IsBusy() && (m_Runner.m_State == 5 || m_Runner.m_State == 11) && !noTransfer)
        m_Runner.ContinueAfterDownload();
}

void CCameraEventHandler::ApplyPendingSettings()
{
    const int state = m_PendingState;
    const int wait = m_PendingWait;
    const int event = m_PendingEvent;
    // All three must be set. A second message for the same action finds them cleared and does
    // nothing.
    if (state == kNoState || wait == kNoWait || event == kNoEvent)
        return;
    // Cleared before the runner is stepped, so an action stored during that step survives. An
    // action whose plan has stopped is dropped as well and cannot reach a later plan.
    m_PendingState = kNoState;
    m_PendingWait = kNoWait;
    m_PendingEvent = kNoEvent;
    // A plan stopped between the report and this message stays stopped.
    if (!m_Runner.IsBusy())
        return;
    // State and wait are put in place first, so that the event meets the runner as the report
    // arranged it. For an exposure time reported in state 2, that is state 15 with kWaitRunOn and
    // then kEventAvCheck.
    m_Runner.m_State = state;
    m_Runner.m_Wait = wait;
    m_Runner.StepDSLR(event);
}
