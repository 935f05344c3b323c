/*
 * Turns the document text into the model and the settings in one forward pass. Read opens the
 * levels and calls the section readers in file order; they fetch values through Elements, which
 * converts the text and leaves its target alone on a miss. Every hit moves the search position, so
 * a getter called out of file order would skip the elements before it. Plans, steps, masks and
 * profiles are allocated here and handed to the lists of the model.
 */
#include "CConfigurationReader.h"

#include "CMarkup.h"

#include <cstdlib>

namespace {
// Each name stands at the index its value has in m_Effects and kDefaultEffects, so the three must
// keep the same order.
const char* const kEffectNames[9] = {"EffectLVPlus", "EffectLVStack", "EffectSharp",
                                     "EffectFHor",   "EffectFVer",    "EffectNegative",
                                     "EffectGamma",  "EffectBrightness", "EffectRotation"};
const char* const kCollimationNames[3] = {"CollimationSize", "CollimationCount", "CollimationDistance"};
const int kMissingCollimation[3] = {100, 5, 100};
// Indexed by plan type minus 1: PLAN_FLAT is 3 and picks entry 2, "FlatPlans". The CCD names
// follow the same order.
const char* const kDslrListNames[5] = {"LightPlans", "DarkFramePlans", "FlatPlans", "BiasPlans", "FocusPlans"};
const char* const kCcdListNames[5] = {"CCDLightPlans", "CCDDarkFramePlans", "CCDFlatPlans", "CCDBiasPlans",
                                      "CCDFocusPlans"};

// The forward search over one document, with the conversions of the file format. Every getter
// searches the next sibling of that name; a miss leaves the position where it was.
class Elements {
public:
    explicit Elements(CMarkup& markup) : m_markup(markup) {}

    bool Find(const char* name) { return m_markup.FindElem(name); }
    // Each successful Enter needs one Leave, or the following searches run on the wrong level.
    // After a false result no Leave is due.
    bool Enter(const char* name) { return m_markup.FindElem(name) && m_markup.IntoElem(); }
    void Leave() { m_markup.OutOfElem(); }

    // On a miss the value stays untouched; TextOr, and through Int also IntOr, rely on this to
    // keep their defaults.
    bool Text(const char* name, CString& value)
    {
        if (!m_markup.FindElem(name))
            return false;
        value = m_markup.GetData();
        return true;
    }
    CString TextOr(const char* name, const char* missing)
    {
        CString value(missing);
        Text(name, value);
        return value;
    }
    // A default covers only a missing element. One that is present but holds no number gives 0: an
    // empty GuideProgram is read as 0, not as its default 1.
    bool Int(const char* name, int& value)
    {
        CString text;
        if (!Text(name, text))
            return false;
        value = atoi(text);
        return true;
    }
    int IntOr(const char* name, int missing)
    {
        int value = missing;
        Int(name, value);
        return value;
    }
    bool Real(const char* name, double& value)
    {
        CString text;
        if (!Text(name, text))
            return false;
        value = atof(text);
        return true;
    }

private:
    CMarkup& m_markup;
};

// The time zone takes the sign of the longitude; a longitude of exactly 0 counts as east.
void ApplyTimeZoneSign(double longitude, double& timeZone)
{
    // Only the sign changes: longitude -71 with zone 5 gives -5, and longitude 0 with zone -1
    // gives 1. A zone of 0 stays as it is.
    if ((longitude < 0 && timeZone > 0) || (longitude >= 0 && timeZone < 0))
        timeZone = -timeZone;
}

int ImagePreviewFromText(CString text)
{
    text.MakeLower();
    if (text == "on")
        return 0;
    if (text == "on(1:1)")
        return 2;
    if (text == "on(1:1) scroll")
        return 3;
    // "off" and any unknown text both end here, as Off.
    return 1;
}

int ImageDstFromText(CString text)
{
    text.MakeLower();
    if (text == "cam")
        return 0;
    if (text == "campc")
        return 2;
    return 1;
}

void ReadGuidingAndPreview(Elements& in, CConfiguration& configuration)
{
    in.Int("AntiVibration", configuration.m_AntiVibration);
    CString text;
    // A missing element keeps the field's value, which is 0 (On) in a fresh model.
    if (in.Text("ImagePreview", text))
        configuration.m_ImagePreview = ImagePreviewFromText(text);
    // A missing element means 0 (Cam), while text that is present but unknown becomes 1 (PC).
    configuration.m_ImageDst = in.Text("ImageDst", text) ? ImageDstFromText(text) : 0;
    // The comparison reduces any non-zero number to 1.
    configuration.m_AutoDither = in.IntOr("AutoDither", 0) != 0;
    configuration.m_AutoCancel = in.IntOr("AutoCancel", 0) != 0;
    configuration.m_GuideProgram = in.IntOr("GuideProgram", 1);
    configuration.m_DitherCommand = in.IntOr("DitherCommand", 1);
    // The distances are in hundredths of a pixel, so the default 70 is 0.7 pixel and the 100 of
    // AutoCancelDistance is one whole pixel.
    configuration.m_DitherSettleDistance = in.IntOr("DitherSettleDistance", 70);
    configuration.m_DitherTimeMax = in.IntOr("DitherTimeMax", 180);
    configuration.m_DitherTimeSettle = in.IntOr("DitherTimeSettle", 15);
    configuration.m_AutoCancelDistance = in.IntOr("AutoCancelDistance", 100);
    configuration.m_PhdIpAddress = in.TextOr("PhdIpAddress", "127.0.0.1");
}

void ReadDevicesAndDisplay(Elements& in, CAppSettings& settings)
{
    settings.m_CameraType = in.IntOr("CameraType", -1);
    settings.m_LastCamera = in.TextOr("LastCamera", "");
    settings.m_LastCCDExp = in.TextOr("LastCCDExp", "1");
    settings.m_AutoConnScope = in.IntOr("AutoConnScope", 0);
    settings.m_AutoConnFocuser = in.IntOr("AutoConnFocuser", 0);
    settings.m_AutoConnWheeel = in.IntOr("AutoConnWheeel", 0);
    settings.m_MeadeFocuser = in.IntOr("MeadeFocuser", 0);
    settings.m_CCDHistBlack = in.IntOr("CCDHistBlack", 3);
    settings.m_CCDHistWhite = in.IntOr("CCDHistWhite", 381);
    settings.m_HideLocationInFITS = in.IntOr("HideLocationInFITS", 0);
    settings.m_UseBZeroInFITS = in.IntOr("UseBZeroInFITS", 0);
    settings.m_RememberEffects = in.IntOr("RememberEffects", 0);
    for (int i = 0; i < 9; ++i) {
        // Without RememberEffects the effect elements are not even searched.
        settings.m_Effects[i] = CAppSettings::kDefaultEffects[i];
        // With the switch on, a missing element still keeps the default set just above. With it
        // off, the unread elements do no harm, because the next search passes over them.
        if (settings.m_RememberEffects != 0)
            in.Int(kEffectNames[i], settings.m_Effects[i]);
    }
    settings.m_CCDSetTemp = in.IntOr("CCDSetTemp", -250);
    // Set first, because Real writes nothing on a miss.
    settings.m_AudioTriggerDelay = 0.0;
    in.Real("AudioTriggerDelay", settings.m_AudioTriggerDelay);
    settings.m_ATortillaISO = in.IntOr("ATortillaISO", 0);
    settings.m_StoreTiff = in.IntOr("StoreTiff", 0);
    settings.m_Debayer = in.IntOr("Debayer", 0);
    for (int i = 0; i < 3; ++i)
        settings.m_Collimation[i] = in.IntOr(kCollimationNames[i], kMissingCollimation[i]);
    settings.m_DontKeepObjectName = in.IntOr("DontKeepObjectName", 0);
    settings.m_CCDPixel = in.TextOr("CCDPixel", "");
    settings.m_CCDSize = in.TextOr("CCDSize", "");
    settings.m_LX200Mount = in.IntOr("LX200Mount", 0);
}

// Values missing from the slot keep what the model already holds, such as the constructor's name
// "Location 3". The sign is applied last because it needs both the longitude and the zone.
void ReadLocationSlot(Elements& in, CLocation& location)
{
    in.Real("Latitude", location.m_Latitude);
    in.Real("Longitude", location.m_Longitude);
    in.Text("SiteName", location.m_SiteName);
    in.Real("TimeZone", location.m_TimeZone);
    ApplyTimeZoneSign(location.m_Longitude, location.m_TimeZone);
}

// The five slots, when both SelectedLocation and Locations are there; true when they were.
bool ReadLocations(Elements& in, CConfiguration& configuration)
{
    int selected = 0;
    // Without SelectedLocation the slots are not read, even if Locations is there, and ReadSite
    // fills slot 0 instead.
    if (!in.Int("SelectedLocation", selected))
        return false;
    // Only five slots exist; an index outside them would make the site page reach past the array.
    configuration.m_SelectedLocation = selected >= 0 && selected < LOCATION_COUNT ? selected : 0;
    if (!in.Enter("Locations"))
        return false;
    // With fewer than five Location elements the remaining slots keep their values; elements after
    // the fifth are ignored.
    for (CLocation& location : configuration.m_Locations) {
        if (in.Enter("Location")) {
            ReadLocationSlot(in, location);
            in.Leave();
        }
    }
    in.Leave();
    return true;
}

void ReadSite(Elements& in, CConfiguration& configuration, CAppSettings& settings)
{
    // Latitude marks whether a site is stored at all. Without it neither the other site values nor
    // the location slots are read, and they keep their earlier contents.
    if (!in.Real("Latitude", settings.m_Latitude)) {
        settings.m_SiteSet = 0;
        return;
    }
    settings.m_SiteSet = 1;
    in.Real("Longitude", settings.m_Longitude);
    in.Text("SiteName", settings.m_SiteName);
    in.Real("TimeZone", settings.m_TimeZone);
    ApplyTimeZoneSign(settings.m_Longitude, settings.m_TimeZone);
    in.Int("DTS", settings.m_DTS);
    // Without the slots the single site becomes slot 0 and is selected. The index is reset here
    // because ReadLocations may already have stored another one before it missed Locations.
    if (!ReadLocations(in, configuration)) {
        CLocation& first = configuration.m_Locations[0];
        first.m_SiteName = settings.m_SiteName;
        first.m_Latitude = settings.m_Latitude;
        first.m_Longitude = settings.m_Longitude;
        first.m_TimeZone = settings.m_TimeZone;
        configuration.m_SelectedLocation = 0;
    }
}

// The exposure text of a step; flat and bias steps entered in the advanced way get their default
// exposure when the text is empty.
CString StepExposure(Elements& in, int planType, const CAppSettings& settings)
{
    CString exposure = in.TextOr("Exp", "");
    // A missing element also arrives here as empty text. The switch is not set anywhere in this
    // reader, so the profile value must be in place before Read is called. The flat default
    // "1/100" later gives 0.01 seconds and the bias default "1/4000" gives 0.00025.
    if (settings.m_AdvancedFlatBias != 0 && exposure.IsEmpty()) {
        if (planType == PLAN_FLAT)
            exposure = "1/100";
        else if (planType == PLAN_BIAS)
            exposure = "1/4000";
    }
    return exposure;
}

int StepFilter(Elements& in)
{
    const int filter = in.IntOr("Filter", -1);
    // Values below -1 are raised to -1, which is also what a missing element gives.
    return filter < -1 ? -1 : filter;
}

// The closing elements that both kinds of step share. They are passed as references because the
// two step types are filled by separate functions.
void ReadTail(Elements& in, double& pause, int& count, CString& runCommand, int& waitCommand, int& filter)
{
    pause = 0.0;
    in.Real("Pause", pause);
    count = in.IntOr("Count", 0);
    runCommand = in.TextOr("RunCommand", "");
    waitCommand = in.IntOr("WaitCommand", 0);
    filter = StepFilter(in);
}

// Expects the search to stand inside an Exposures element. The caller takes over the new step and
// must add it to the plan's list.
CPlanStep* ReadStep(Elements& in, CPlan& plan, const CAppSettings& settings)
{
    CPlanStep* step = new CPlanStep;
    step->m_pPlan = &plan;
    step->m_PlanType = plan.m_PlanType;
    step->m_Order = in.IntOr("Order", 0);
    step->m_Exp = StepExposure(in, plan.m_PlanType, settings);
    step->m_ExpSeconds = CConfigurationReader::ExposureSeconds(step->m_Exp);
    step->m_ISO = in.IntOr("ISO", 0);
    step->m_Quality = in.IntOr("Quality", 1);
    ReadTail(in, step->m_Pause, step->m_Count, step->m_RunCommand, step->m_WaitCommand, step->m_Filter);
    return step;
}

// ReadPlanList reaches this overload through the type of its plan. A CCD step has Bin where the
// DSLR step has ISO and Quality.
CPlanStepCCD* ReadStep(Elements& in, CPlanCCD& plan, const CAppSettings& settings)
{
    CPlanStepCCD* step = new CPlanStepCCD;
    step->m_pPlan = &plan;
    step->m_PlanType = plan.m_PlanType;
    step->m_Order = in.IntOr("Order", 0);
    step->m_Exp = StepExposure(in, plan.m_PlanType, settings);
    step->m_ExpSeconds = CConfigurationReader::ExposureSeconds(step->m_Exp);
    step->m_Bin = in.TextOr("Bin", "");
    ReadTail(in, step->m_Pause, step->m_Count, step->m_RunCommand, step->m_WaitCommand, step->m_Filter);
    return step;
}

// A missing list element leaves the list empty and the search position unchanged, so the lists
// after it are still found.
template <class TPlan, class TList>
void ReadPlanList(Elements& in, const char* listName, int planType, TList& list, const CAppSettings& settings)
{
    if (!in.Enter(listName))
        return;
    while (in.Enter("Plan")) {
        // The plan is on the heap before its steps are read, so the address each step stores stays
        // valid once the plan is in the list.
        TPlan* plan = new TPlan;
        plan->m_PlanType = planType;
        plan->m_Name = in.TextOr("Name", "");
        // DontDither is searched for light plans only; plans of other types get 0.
        plan->m_DontDither = planType == PLAN_LIGHT ? in.IntOr("DontDither", 0) : 0;
        // Each Enter moves on to the next sibling of that name, and the loop ends at the first
        // miss.
        while (in.Enter("Exposures")) {
            plan->m_Steps.Add(ReadStep(in, *plan, settings));
            in.Leave();
        }
        list.Add(plan);
        in.Leave();
    }
    in.Leave();
}

void ReadPlans(Elements& in, CConfiguration& configuration, const CAppSettings& settings)
{
    for (int type = PLAN_LIGHT; type <= PLAN_FOCUS; ++type)
        ReadPlanList<CPlan>(in, kDslrListNames[type - 1], type, *configuration.PlanList(type), settings);
}

void ReadCcdPlans(Elements& in, CConfiguration& configuration, const CAppSettings& settings)
{
    for (int type = PLAN_LIGHT; type <= PLAN_FOCUS; ++type)
        ReadPlanList<CPlanCCD>(in, kCcdListNames[type - 1], type, *configuration.CCDPlanList(type), settings);
}

// Expects the search to stand inside FramingMasks. A mask without points is still added, with an
// empty point list.
void ReadFramingMasks(Elements& in, CConfiguration& configuration)
{
    while (in.Enter("Mask")) {
        CFramingMask* mask = new CFramingMask;
        mask->m_Name = in.TextOr("Name", "");
        while (in.Enter("Point")) {
            CMaskPoint* point = new CMaskPoint;
            point->X = in.IntOr("X", 0);
            point->Y = in.IntOr("Y", 0);
            mask->m_Points.Add(point);
            in.Leave();
        }
        configuration.m_FramingMasks.Add(mask);
        in.Leave();
    }
}

// The pointer to member lets one body fill m_Step of a focuser profile or m_Length of a
// focal-length profile; valueName must name the matching element.
template <class TProfile, class TList>
void ReadProfiles(Elements& in, TList& list, CString TProfile::*value, const char* valueName)
{
    while (in.Enter("Profile")) {
        TProfile* profile = new TProfile;
        profile->m_Name = in.TextOr("Name", "");
        profile->*value = in.TextOr(valueName, "");
        list.Add(profile);
        in.Leave();
    }
}

void ReadMasksAndProfiles(Elements& in, CConfiguration& configuration)
{
    // Each of the three groups is optional. A missing one does not move the search, so the groups
    // after it are still read.
    if (in.Enter("FramingMasks")) {
        ReadFramingMasks(in, configuration);
        in.Leave();
    }
    if (in.Enter("FocuserProfiles")) {
        ReadProfiles(in, configuration.m_FocuserProfiles, &CFocuserProfile::m_Step, "Step");
        in.Leave();
    }
    if (in.Enter("FocalLengthProfiles")) {
        ReadProfiles(in, configuration.m_FocalLengthProfiles, &CFocalLengthProfile::m_Length, "Length");
        in.Leave();
    }
}

// Returns the number it was given, so that a caller can log and stop in one statement. Number 2 is
// logged as "(02)".
int Fault(CLogSink& log, int number)
{
    CString message;
    message.Format("Bad configuration file (%02d)", number);
    log.Write(message, 1);
    return number;
}
}  // namespace

// For "1/100" the slash is at index 1, so "1" is divided by "100", giving 0.01. "2.5" has no slash
// and gives 2.5, and empty text gives 0.
double CConfigurationReader::ExposureSeconds(const CString& exposure)
{
    const int slash = exposure.Find('/');
    if (slash < 0)
        return atof(exposure);
    return atof(exposure.Left(slash)) / atof(exposure.Mid(slash + 1));
}

int CConfigurationReader::Read(const std::vector<char>& bytes, CConfiguration& configuration, CAppSettings& settings,
                               CLogSink& log)
{
    bool wasUtf16 = false;
    // data() of an empty vector may be null, so an empty literal takes its place.
    const CString text = CMarkup::TextFromBytes(bytes.empty() ? "" : bytes.data(), bytes.size(), &wasUtf16);
    // The number is dropped here on purpose: the read goes on and can still return 0, so the
    // caller does not treat the file as unreadable.
    if (wasUtf16)
        Fault(log, 1);
    CMarkup markup;
    if (!markup.SetDoc(text))
        return Fault(log, 2);
    Elements in(markup);
    if (!in.Enter("ZAV"))
        return Fault(log, 3);
    // The early returns need no Leave, because the markup and its position end with this call.
    if (!in.Enter("GeneralConfig"))
        return Fault(log, 4);
    ReadGuidingAndPreview(in, configuration);
    ReadDevicesAndDisplay(in, settings);
    ReadSite(in, configuration, settings);
    in.Leave();
    if (!in.Enter("Plans"))
        return Fault(log, 5);
    ReadPlans(in, configuration, settings);
    in.Leave();
    // Unlike Plans, this element may be missing: the CCD lists then get no plans and the read
    // still counts as complete.
    if (in.Enter("CCDPlans")) {
        ReadCcdPlans(in, configuration, settings);
        in.Leave();
    }
    ReadMasksAndProfiles(in, configuration);
    return 0;
}
