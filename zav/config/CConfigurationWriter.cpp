/*
 * Builds the whole configuration text in memory as nested, tabbed elements and returns it as one
 * string; no file is opened here. Format creates a Lines collector and passes it by reference
 * through the general settings, the two plan groups, and the masks and profiles, so the order of
 * calls is the order of elements in the result. Nesting is not tracked: the caller gives the tab
 * depth, and an Open needs a later Close with the same name and depth. The plan and profile
 * writers are templates, so DSLR and CCD plans share one body, as do the two profile kinds.
 */
#include "CConfigurationWriter.h"

#include "CMarkup.h"
#include "Truncation.h"

namespace {
// Indexed by m_ImagePreview, so the position is the meaning: value 2 is written as "On(1:1)".
// Reordering the entries would change what stored settings mean.
const char* const kImagePreviewTexts[] = {"On", "Off", "On(1:1)", "On(1:1) Scroll"};
const char* const kImageDstTexts[] = {"Cam", "PC", "CamPC"};
// Runs parallel to m_Effects: entry i names the element that holds m_Effects[i]. A new effect
// needs its name here and a larger bound in the loop of WriteGeneralConfig.
const char* const kEffectNames[9] = {"EffectLVPlus", "EffectLVStack", "EffectSharp",
                                     "EffectFHor",   "EffectFVer",    "EffectNegative",
                                     "EffectGamma",  "EffectBrightness", "EffectRotation"};
const char* const kCollimationNames[3] = {"CollimationSize", "CollimationCount", "CollimationDistance"};
// Indexed by plan type minus one, like the CCD names below, so both tables must follow the order
// of the PLAN_ constants.
const char* const kDslrListNames[5] = {"LightPlans", "DarkFramePlans", "FlatPlans", "BiasPlans", "FocusPlans"};
const char* const kCcdListNames[5] = {"CCDLightPlans", "CCDDarkFramePlans", "CCDFlatPlans", "CCDBiasPlans",
                                      "CCDFocusPlans"};

// Collects the output line by line in one growing string. It checks neither that elements are
// balanced nor that names are valid, so a missing Close goes straight into the result.
class Lines {
public:
    void Open(int tabs, const char* name) { Line(tabs, CString("<") + name + ">"); }
    void Close(int tabs, const char* name) { Line(tabs, CString("</") + name + ">"); }
    void Int(int tabs, const char* name, int value)
    {
        CString text;
        text.Format("%d", value);
        Element(tabs, name, text);
    }
    // The format must take exactly one double. It fixes the number of decimals in the file: "%.2f"
    // turns 1.5 into 1.50.
    void Real(int tabs, const char* name, const char* format, double value)
    {
        CString text;
        text.Format(format, value);
        Element(tabs, name, text);
    }
    // String values go through the escaping here, before Element adds the tags; escaping the
    // finished line would destroy the tags too. Int and Real skip it because formatted numbers
    // hold no markup characters.
    void Text(int tabs, const char* name, const CString& value) { Element(tabs, name, CMarkup::EscapeText(value)); }
    void Line(int tabs, const CString& text)
    {
        // Repeats the tab character, so depth 0 adds nothing and depth 3 adds three tabs.
        m_text += CString('\t', tabs);
        m_text += text;
        m_text += "\r\n";
    }
    const CString& Result() const { return m_text; }

private:
    void Element(int tabs, const char* name, const CString& value)
    {
        Line(tabs, CString("<") + name + ">" + value + "</" + name + ">");
    }

    CString m_text;
};

// Writes the current site from the settings record first, then the list of known locations from
// the configuration. The entries in the list reuse the names Latitude, Longitude, SiteName and
// TimeZone, so a search by name must respect the nesting or the order.
void WriteSite(Lines& out, const CConfiguration& configuration, const CAppSettings& settings)
{
    // Nine decimals keep small fractions of a degree: 48.5 is written as 48.500000000. The time
    // zone has one decimal, enough for half-hour zones such as 5.5.
    out.Real(2, "Latitude", "%.9f", settings.m_Latitude);
    out.Real(2, "Longitude", "%.9f", settings.m_Longitude);
    out.Text(2, "SiteName", settings.m_SiteName);
    out.Real(2, "TimeZone", "%.1f", settings.m_TimeZone);
    out.Int(2, "DTS", settings.m_DTS);
    out.Int(2, "SelectedLocation", configuration.m_SelectedLocation);
    out.Open(2, "Locations");
    for (const CLocation& location : configuration.m_Locations) {
        out.Open(3, "Location");
        out.Real(4, "Latitude", "%.9f", location.m_Latitude);
        out.Real(4, "Longitude", "%.9f", location.m_Longitude);
        out.Text(4, "SiteName", location.m_SiteName);
        out.Real(4, "TimeZone", "%.1f", location.m_TimeZone);
        out.Close(3, "Location");
    }
    out.Close(2, "Locations");
}

void WriteGeneralConfig(Lines& out, const CConfiguration& configuration, const CAppSettings& settings)
{
    out.Open(1, "GeneralConfig");
    out.Int(2, "AntiVibration", configuration.m_AntiVibration);
    // A value outside the table gives no element at all, rather than an invented text or a read
    // past the array. The same holds for ImageDst, where 0 to 2 are valid.
    if (configuration.m_ImagePreview >= 0 && configuration.m_ImagePreview <= 3)
        out.Text(2, "ImagePreview", kImagePreviewTexts[configuration.m_ImagePreview]);
    if (configuration.m_ImageDst >= 0 && configuration.m_ImageDst <= 2)
        out.Text(2, "ImageDst", kImageDstTexts[configuration.m_ImageDst]);
    // Any nonzero value is written as 1, so a stored 5 comes out as 1. The neighbouring flags are
    // written with the number they hold.
    out.Int(2, "AutoDither", configuration.m_AutoDither != 0);
    out.Int(2, "AutoCancel", configuration.m_AutoCancel != 0);
    out.Int(2, "GuideProgram", configuration.m_GuideProgram);
    out.Int(2, "DitherCommand", configuration.m_DitherCommand);
    out.Int(2, "DitherSettleDistance", configuration.m_DitherSettleDistance);
    out.Int(2, "DitherTimeMax", configuration.m_DitherTimeMax);
    out.Int(2, "DitherTimeSettle", configuration.m_DitherTimeSettle);
    out.Int(2, "AutoCancelDistance", configuration.m_AutoCancelDistance);
    out.Text(2, "PhdIpAddress", configuration.m_PhdIpAddress);
    out.Int(2, "CameraType", settings.m_CameraType);
    out.Text(2, "LastCamera", settings.m_LastCamera);
    out.Text(2, "LastCCDExp", settings.m_LastCCDExp);
    out.Int(2, "AutoConnScope", settings.m_AutoConnScope);
    out.Int(2, "AutoConnFocuser", settings.m_AutoConnFocuser);
    out.Int(2, "AutoConnWheeel", settings.m_AutoConnWheeel);
    out.Int(2, "MeadeFocuser", settings.m_MeadeFocuser);
    out.Int(2, "CCDHistBlack", settings.m_CCDHistBlack);
    out.Int(2, "CCDHistWhite", settings.m_CCDHistWhite);
    out.Int(2, "HideLocationInFITS", settings.m_HideLocationInFITS);
    out.Int(2, "UseBZeroInFITS", settings.m_UseBZeroInFITS);
    out.Int(2, "RememberEffects", settings.m_RememberEffects);
    for (int i = 0; i < 9; ++i)
        out.Int(2, kEffectNames[i], settings.m_Effects[i]);
    out.Int(2, "CCDSetTemp", settings.m_CCDSetTemp);
    out.Real(2, "AudioTriggerDelay", "%.2f", settings.m_AudioTriggerDelay);
    out.Int(2, "ATortillaISO", settings.m_ATortillaISO);
    out.Int(2, "StoreTiff", settings.m_StoreTiff);
    out.Int(2, "Debayer", settings.m_Debayer);
    for (int i = 0; i < 3; ++i)
        out.Int(2, kCollimationNames[i], settings.m_Collimation[i]);
    out.Int(2, "DontKeepObjectName", settings.m_DontKeepObjectName);
    out.Text(2, "CCDPixel", settings.m_CCDPixel);
    out.Text(2, "CCDSize", settings.m_CCDSize);
    out.Int(2, "LX200Mount", settings.m_LX200Mount);
    // Without a set site the whole block is left out, including SelectedLocation and the Locations
    // list, even if the configuration holds locations.
    if (settings.m_SiteSet != 0)
        WriteSite(out, configuration, settings);
    out.Close(1, "GeneralConfig");
}

// Holds the elements that DSLR and CCD steps have in common, so their names and order stay the
// same for both. The pause is a double in the step but goes into the file as a whole number.
void WriteStepTail(Lines& out, double pause, int count, const CString& runCommand, int waitCommand, int filter)
{
    out.Int(4, "Pause", TruncateToInt(pause));
    out.Int(4, "Count", count);
    out.Text(4, "RunCommand", runCommand);
    out.Int(4, "WaitCommand", waitCommand);
    out.Int(4, "Filter", filter);
}

// One of two overloads; WritePlanList gets the right one from the element type of the plan's step
// array. This one has ISO and Quality where the CCD one has Bin.
void WriteStep(Lines& out, int order, const CPlanStep& step)
{
    out.Int(4, "Order", order);
    out.Text(4, "Exp", step.m_Exp);
    out.Int(4, "ISO", step.m_ISO);
    out.Int(4, "Quality", step.m_Quality);
    WriteStepTail(out, step.m_Pause, step.m_Count, step.m_RunCommand, step.m_WaitCommand, step.m_Filter);
}

void WriteStep(Lines& out, int order, const CPlanStepCCD& step)
{
    out.Int(4, "Order", order);
    out.Text(4, "Exp", step.m_Exp);
    out.Text(4, "Bin", step.m_Bin);
    WriteStepTail(out, step.m_Pause, step.m_Count, step.m_RunCommand, step.m_WaitCommand, step.m_Filter);
}

// Works for any list whose plans have m_Name, m_DontDither and m_Steps, and whose step type has a
// WriteStep overload. List entries and steps are dereferenced without a check, so they must not be
// null. An empty list still writes its opening and closing lines.
template <class TList>
void WritePlanList(Lines& out, const char* listName, const TList& list, bool withDontDither)
{
    out.Open(1, listName);
    for (INT_PTR p = 0; p < list.GetSize(); ++p) {
        const auto& plan = *list[p];
        out.Open(2, "Plan");
        out.Text(3, "Name", plan.m_Name);
        // The callers ask for this flag for light plans; the other lists are written without the
        // element, even though the plan type has the member.
        if (withDontDither)
            out.Int(3, "DontDither", plan.m_DontDither);
        for (INT_PTR s = 0; s < plan.m_Steps.GetSize(); ++s) {
            out.Open(3, "Exposures");
            // Order counts from 1 and comes from the position in the array, not from a stored
            // number: the step at index 0 gets Order 1. Moving a step in the array is therefore
            // enough to renumber it.
            WriteStep(out, static_cast<int>(s + 1), *plan.m_Steps[s]);
            out.Close(3, "Exposures");
        }
        out.Close(2, "Plan");
    }
    out.Close(1, listName);
}

void WritePlans(Lines& out, const CConfiguration& configuration)
{
    out.Open(1, "Plans");
    // Relies on the plan types being consecutive and starting at 1, as type - 1 picks one of the
    // five names: type 1 gives "LightPlans" and "CCDLightPlans".
    for (int type = PLAN_LIGHT; type <= PLAN_FOCUS; ++type)
        WritePlanList(out, kDslrListNames[type - 1], *configuration.PlanList(type), type == PLAN_LIGHT);
    out.Close(1, "Plans");
    out.Open(1, "CCDPlans");
    for (int type = PLAN_LIGHT; type <= PLAN_FOCUS; ++type)
        WritePlanList(out, kCcdListNames[type - 1], *configuration.CCDPlanList(type), type == PLAN_LIGHT);
    out.Close(1, "CCDPlans");
}

// The member pointer selects which string of the profile is written beside its name, and valueName
// is the element it goes into. This lets one body serve profile types whose second field has a
// different name.
template <class TProfile, class TList>
void WriteProfiles(Lines& out, const char* listName, const TList& list, CString TProfile::*value,
                   const char* valueName)
{
    out.Open(1, listName);
    for (INT_PTR i = 0; i < list.GetSize(); ++i) {
        out.Open(2, "Profile");
        out.Text(3, "Name", list[i]->m_Name);
        out.Text(3, valueName, list[i]->*value);
        out.Close(2, "Profile");
    }
    out.Close(1, listName);
}

void WriteMasksAndProfiles(Lines& out, const CConfiguration& configuration)
{
    out.Open(1, "FramingMasks");
    for (INT_PTR m = 0; m < configuration.m_FramingMasks.GetSize(); ++m) {
        const CFramingMask& mask = *configuration.m_FramingMasks[m];
        out.Open(2, "Mask");
        out.Text(3, "Name", mask.m_Name);
        // Points keep their array order, and a mask without points is written with just its name.
        for (INT_PTR p = 0; p < mask.m_Points.GetSize(); ++p) {
            out.Open(3, "Point");
            out.Int(4, "X", mask.m_Points[p]->X);
            out.Int(4, "Y", mask.m_Points[p]->Y);
            out.Close(3, "Point");
        }
        out.Close(2, "Mask");
    }
    out.Close(1, "FramingMasks");
    WriteProfiles(out, "FocuserProfiles", configuration.m_FocuserProfiles, &CFocuserProfile::m_Step, "Step");
    WriteProfiles(out, "FocalLengthProfiles", configuration.m_FocalLengthProfiles, &CFocalLengthProfile::m_Length,
                  "Length");
}
}  // namespace

CString CConfigurationWriter::Format(const CConfiguration& configuration, const CAppSettings& settings)
{
    // The collector lives for one call, so repeated calls do not add to each other's text.
    Lines out;
    out.Line(0, "<?xml version=\"1.0\"?>");
    out.Open(0, "ZAV");
    WriteGeneralConfig(out, configuration, settings);
    WritePlans(out, configuration);
    WriteMasksAndProfiles(out, configuration);
    out.Close(0, "ZAV");
    return out.Result();
}
