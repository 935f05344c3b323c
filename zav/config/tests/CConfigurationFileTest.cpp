/*
 * Checks the configuration file at two levels. The first tests work in memory: they pass file text
 * through the reader into a fresh model, then look at the result code, the log and the values, or
 * send the model through the writer and compare the text. The fixture tests further down load and
 * save a real file in a temporary folder, with the profile beside it, and check what is left on
 * disk after success and after failure. Helpers at the top build the golden model and wrap short
 * XML fragments into whole documents.
 */
#include "CConfigurationFile.h"
#include "CConfigurationReader.h"
#include "CConfigurationWriter.h"
#include "CProfileSettings.h"
#include "ConfigFixtures.h"
#include "ConfigTestSupport.h"

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <string>

namespace {
// Appends one step to a plan. The step copies the plan's type and keeps its address, so m_PlanType
// must be set before the call and the plan must stay where it is afterwards.
CPlanStep* DslrStep(CPlan& plan, const char* exp, int iso, int quality, double pause, int count,
                    const char* command, int wait)
{
    CPlanStep* step = new CPlanStep;
    // Numbered from 1 by the steps already there, so the calls have to come in plan order: an
    // empty plan gives 1, the next call 2.
    step->m_Order = static_cast<int>(plan.m_Steps.GetSize()) + 1;
    step->m_Exp = exp;
    // The reader's own conversion supplies the seconds, so "1/100" becomes the same 0.01 here as
    // it does when read from a file.
    step->m_ExpSeconds = CConfigurationReader::ExposureSeconds(exp);
    step->m_ISO = iso;
    step->m_Quality = quality;
    step->m_Pause = pause;
    step->m_Count = count;
    step->m_PlanType = plan.m_PlanType;
    step->m_pPlan = &plan;
    step->m_RunCommand = command;
    step->m_WaitCommand = wait;
    // The same -1 that the reader gives a DSLR step, even when the file holds another filter
    // number.
    step->m_Filter = -1;
    plan.m_Steps.Add(step);
    return step;
}

// The model the golden file was written from.
void BuildGoldenModel(CConfiguration& configuration, CAppSettings& settings)
{
    // A fresh configuration has guide program 0. The values 1, 70 and 100 set here for program,
    // settle distance and cancel distance are also what the reader fills in when those elements
    // are missing.
    configuration.m_GuideProgram = 1;
    configuration.m_DitherCommand = 1;
    configuration.m_DitherSettleDistance = 70;
    configuration.m_DitherTimeMax = 180;
    configuration.m_DitherTimeSettle = 15;
    configuration.m_AutoCancelDistance = 100;
    settings.m_CameraType = 1;
    settings.m_LastCamera = "ZAVSim.Camera";
    settings.m_AutoConnWheeel = 1;
    settings.m_RememberEffects = 1;
    settings.m_Collimation[2] = 100;
    settings.m_CCDPixel = "5.4";
    settings.m_SiteSet = 1;
    // Slot 0 repeats the site held in the settings, the same state the reader produces from a file
    // that has a site but no Locations.
    configuration.m_Locations[0].m_SiteName = settings.m_SiteName;
    configuration.m_Locations[0].m_Latitude = settings.m_Latitude;
    configuration.m_Locations[0].m_Longitude = settings.m_Longitude;

    CPlan* light = new CPlan;
    // The ampersand and angle brackets make the golden text depend on correct escaping when
    // written and unescaping when read.
    light->m_Name = "M42 & M43 <test>";
    light->m_PlanType = PLAN_LIGHT;
    light->m_DontDither = 1;
    DslrStep(*light, "30", 800, 5, 2.7, 10, "", 0);
    // Unlike the first step, this one has a fractional exposure, a command and a wait flag, so
    // neither the empty nor the filled form goes untested.
    DslrStep(*light, "1/100", 100, 1, 0, 5, "notify.exe %LastFile%", 1);
    configuration.m_LightPlans.Add(light);

    CPlanCCD* ha = new CPlanCCD;
    ha->m_Name = "Ha test";
    ha->m_PlanType = PLAN_LIGHT;
    // Filled by hand because DslrStep makes only CPlanStep objects; a CCD step has a binning text
    // and a real filter number where the DSLR step has ISO and quality.
    CPlanStepCCD* step = new CPlanStepCCD;
    step->m_Order = 1;
    step->m_Exp = "300";
    step->m_ExpSeconds = 300;
    step->m_Bin = "2x2";
    step->m_Pause = 0;
    step->m_Count = 3;
    step->m_PlanType = PLAN_LIGHT;
    step->m_Filter = 2;
    step->m_pPlan = ha;
    step->m_WaitCommand = 0;
    ha->m_Steps.Add(step);
    configuration.m_CCDLightPlans.Add(ha);

    CFramingMask* mask = new CFramingMask;
    mask->m_Name = "APS-C";
    // Two points that differ only in X, so a reader that kept just the first, or mixed up their
    // order, is caught by the check for 100 at index 1.
    for (int x : {10, 100}) {
        CMaskPoint* point = new CMaskPoint;
        point->X = x;
        point->Y = 20;
        mask->m_Points.Add(point);
    }
    configuration.m_FramingMasks.Add(mask);
    CFocuserProfile* focuser = new CFocuserProfile;
    focuser->m_Name = "Guide scope";
    focuser->m_Step = "10";
    configuration.m_FocuserProfiles.Add(focuser);
    CFocalLengthProfile* focal = new CFocalLengthProfile;
    focal->m_Name = "Refractor";
    focal->m_Length = "420";
    configuration.m_FocalLengthProfiles.Add(focal);
}

// Copies by range instead of up to a terminator, because UTF-16 text holds a zero byte in every
// plain Latin character.
std::vector<char> Bytes(const std::string& text)
{
    return std::vector<char>(text.begin(), text.end());
}

// One full trip from text to model and back. The settings come by value, so the read cannot alter
// the caller's. The result code is dropped; a read that stops early shows up as differing text.
std::string Rewritten(const std::string& file, CAppSettings settings = CAppSettings())
{
    CConfiguration configuration;
    FakeLog log;
    CConfigurationReader::Read(Bytes(file), configuration, settings, log);
    return CConfigurationWriter::Format(configuration, settings).Str();
}

// Turns ANSI text into the bytes of a little-endian UTF-16 file, with its two-byte mark in front.
std::string Utf16WithMark(const std::string& ansi)
{
    const CString text(ansi);
    // The first call only measures. As the length is passed explicitly, no terminating zero is
    // counted or converted, and the second call fills exactly this many characters.
    const int length = MultiByteToWideChar(CP_ACP, 0, text, text.GetLength(), nullptr, 0);
    std::wstring wide(length, L'\0');
    MultiByteToWideChar(CP_ACP, 0, text, text.GetLength(), wide.data(), length);
    std::string bytes("\xFF\xFE", 2);
    bytes.append(reinterpret_cast<const char*>(wide.data()), wide.size() * sizeof(wchar_t));
    return bytes;
}

// Wraps fragments into a whole document. The default is an empty Plans element because the reader
// stops with 5 when there is none, which would spoil tests that care only about general values.
std::string Doc(const std::string& general, const std::string& rest = "<Plans></Plans>")
{
    return "<?xml version=\"1.0\"?>\r\n<ZAV>\r\n<GeneralConfig>" + general + "</GeneralConfig>" + rest + "</ZAV>\r\n";
}

// Everything one read touches. The result starts at -1, a code none of these tests expects, so a
// model that was never read cannot pass for a successful one.
struct Model {
    CConfiguration configuration;
    CAppSettings settings;
    FakeLog log;
    int result = -1;
};

// Reads over whatever the model already holds, so a test can preset values first and see which of
// them the reader leaves alone.
void ReadInto(Model& model, const std::string& file)
{
    model.result = CConfigurationReader::Read(Bytes(file), model.configuration, model.settings, model.log);
}
}  // namespace

TEST(ConfigurationFile, GoldenFilesComeOutByteForByte)
{
    CConfiguration configuration;
    CAppSettings settings;
    BuildGoldenModel(configuration, settings);
    // The writer is checked alone against the hand-built model first. If this passes and the round
    // trips below fail, the reader is the place to look.
    EXPECT_EQ(CConfigurationWriter::Format(configuration, settings).Str(), kZavGolden);

    EXPECT_EQ(Rewritten(kZavGolden), kZavGolden);
    EXPECT_EQ(Rewritten(kZavNoSite), kZavNoSite);
}

// Looks into the model itself, since a text comparison cannot show links such as the step's
// pointer back to its plan.
TEST(ConfigurationFile, ReadsEveryPartOfTheGoldenFile)
{
    Model model;
    ReadInto(model, kZavGolden);
    EXPECT_EQ(model.result, 0);
    EXPECT_TRUE(model.log.lines.empty());
    const CConfiguration& c = model.configuration;
    // The sizes are asserted, not merely expected, because the lines after them index into the
    // arrays.
    ASSERT_EQ(c.m_LightPlans.GetSize(), 1);
    const CPlan& light = *c.m_LightPlans[0];
    EXPECT_EQ(light.m_Name, "M42 & M43 <test>");
    EXPECT_EQ(light.m_DontDither, 1);
    ASSERT_EQ(light.m_Steps.GetSize(), 2);
    EXPECT_DOUBLE_EQ(light.m_Steps[1]->m_ExpSeconds, 0.01);
    EXPECT_EQ(light.m_Steps[1]->m_RunCommand, "notify.exe %LastFile%");
    EXPECT_EQ(light.m_Steps[1]->m_WaitCommand, 1);
    EXPECT_EQ(light.m_Steps[1]->m_pPlan, &light);
    EXPECT_EQ(light.m_Steps[1]->m_PlanType, PLAN_LIGHT);
    ASSERT_EQ(c.m_CCDLightPlans.GetSize(), 1);
    EXPECT_EQ(c.m_CCDLightPlans[0]->m_Steps[0]->m_Bin, "2x2");
    EXPECT_EQ(c.m_CCDLightPlans[0]->m_Steps[0]->m_Filter, 2);
    ASSERT_EQ(c.m_FramingMasks.GetSize(), 1);
    EXPECT_EQ(c.m_FramingMasks[0]->m_Points[1]->X, 100);
    EXPECT_EQ(c.m_FocalLengthProfiles[0]->m_Length, "420");
    EXPECT_EQ(model.settings.m_SiteSet, 1);
    EXPECT_EQ(model.settings.m_AutoConnWheeel, 1);
    // The golden model named only slot 0, so the fifth slot still has its numbered name; the
    // number is the index plus one.
    EXPECT_EQ(c.m_Locations[4].m_SiteName, "Location 5");
}

TEST(ConfigurationFile, Utf16FileIsConvertedAndReadWhole)
{
    Model model;
    ReadInto(model, Utf16WithMark(kZavNoSite));
    EXPECT_EQ(model.result, 0);
    // Code 01 is a notice and not a stop: the error is logged, yet the result is 0 and the text
    // written back, in ANSI again, matches in full.
    EXPECT_EQ(model.log.Errors(), std::vector<std::string>{"Bad configuration file (01)"});
    EXPECT_EQ(CConfigurationWriter::Format(model.configuration, model.settings).Str(), kZavNoSite);
}

TEST(ConfigurationFile, FaultsStopTheReadAndKeepWhatWasRead)
{
    // The codes rise with how far the read got. Text that is not well-formed gives 2 and leaves
    // the camera type at -1, although its element stands before the broken tag, so no value is
    // taken until the whole text has parsed. Without GeneralConfig the guide program stays 0; the
    // fallback of 1 applies only once that element is found.
    const struct {
        const char* label;
        std::string file;
        int result;
        const char* error;
        std::function<void(const Model&)> check;
    } cases[] = {
        {"not well-formed", "<ZAV><GeneralConfig><CameraType>1</CameraType></ZAV>", 2,
         "Bad configuration file (02)", [](const Model& m) { EXPECT_EQ(m.settings.m_CameraType, -1); }},
        {"empty text", "", 2, "Bad configuration file (02)", nullptr},
        {"no root ZAV", "<?xml version=\"1.0\"?>\r\n<zav><GeneralConfig/></zav>", 3, "Bad configuration file (03)",
         nullptr},
        {"no GeneralConfig", "<ZAV><Plans></Plans></ZAV>", 4, "Bad configuration file (04)",
         [](const Model& m) { EXPECT_EQ(m.configuration.m_GuideProgram, 0); }},
        {"no Plans",
         Doc("<GuideProgram>2</GuideProgram><CameraType>1</CameraType><Latitude>45.5</Latitude>",
             "<FramingMasks><Mask><Name>m</Name></Mask></FramingMasks>"),
         5, "Bad configuration file (05)",
         [](const Model& m) {
             // General values are taken before the reader looks for Plans and framing masks after
             // it, so the stop keeps the former and loses the mask that the file does hold.
             EXPECT_EQ(m.configuration.m_GuideProgram, 2);
             EXPECT_EQ(m.settings.m_CameraType, 1);
             // A latitude by itself is enough to count as a site, and it is copied to slot 0 even
             // though the read stops.
             EXPECT_EQ(m.settings.m_SiteSet, 1);
             EXPECT_EQ(m.configuration.m_Locations[0].m_Latitude, 45.5);
             EXPECT_EQ(m.configuration.m_FramingMasks.GetSize(), 0);
         }},
        {"lower-case plans", Doc("", "<plans><LightPlans><Plan><Name>x</Name></Plan></LightPlans></plans>"), 5,
         "Bad configuration file (05)",
         [](const Model& m) { EXPECT_EQ(m.configuration.m_LightPlans.GetSize(), 0); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        Model model;
        ReadInto(model, c.file);
        EXPECT_EQ(model.result, c.result);
        // The whole list is compared, so a second error logged after the stop would fail too.
        EXPECT_EQ(model.log.Errors(), std::vector<std::string>{c.error});
        // Cases with no model check pass nullptr, and calling an empty std::function would throw.
        if (c.check)
            c.check(model);
    }
}

TEST(ConfigurationFile, GeneralValuesTakeTheirRules)
{
    // Every case puts its fragment inside GeneralConfig and must read without any log line: odd or
    // missing values are replaced quietly, not reported.
    const struct {
        const char* label;
        std::string general;
        std::function<void(const Model&)> check;
    } cases[] = {
        {"missing elements take the reader's defaults", "",
         [](const Model& m) {
             // The loop below presets 3 and 9 here, and both survive a missing element. The
             // destination, preset to 2, does not: it falls to 0.
             EXPECT_EQ(m.configuration.m_ImagePreview, 3) << "unchanged";
             EXPECT_EQ(m.configuration.m_AntiVibration, 9) << "unchanged";
             EXPECT_EQ(m.configuration.m_ImageDst, 0);
             EXPECT_EQ(m.configuration.m_GuideProgram, 1);
             EXPECT_EQ(m.configuration.m_DitherSettleDistance, 70);
             EXPECT_EQ(m.configuration.m_AutoCancelDistance, 100);
             EXPECT_EQ(m.settings.m_CameraType, -1);
             EXPECT_EQ(m.settings.m_LastCCDExp, "1");
             EXPECT_EQ(m.settings.m_Collimation[2], 100);
             EXPECT_EQ(m.settings.m_CCDHistWhite, 381);
             EXPECT_EQ(m.settings.m_SiteSet, 0);
         }},
        {"preview and destination texts",
         "<ImagePreview>ON(1:1) SCROLL</ImagePreview><ImageDst>PC</ImageDst><AutoDither>5</AutoDither>",
         [](const Model& m) {
             EXPECT_EQ(m.configuration.m_ImagePreview, 3);
             EXPECT_EQ(m.configuration.m_ImageDst, 1);
             // A switch value other than 0 is brought to 1, here from 5.
             EXPECT_EQ(m.configuration.m_AutoDither, 1);
         }},
        {"unknown texts", "<ImagePreview>sometimes</ImagePreview><ImageDst>Cloud</ImageDst>",
         [](const Model& m) {
             // An unrecognised text is not treated like a missing element: it overwrites the
             // presets of 3 and 2 with 1.
             EXPECT_EQ(m.configuration.m_ImagePreview, 1);
             EXPECT_EQ(m.configuration.m_ImageDst, 1);
         }},
        {"effects not remembered", "<RememberEffects>0</RememberEffects><EffectGamma>250</EffectGamma>",
         [](const Model& m) {
             // With the remember flag at 0 the stored gamma of 250 is ignored and all nine effects
             // return to their defaults.
             for (int i = 0; i < 9; ++i)
                 EXPECT_EQ(m.settings.m_Effects[i], CAppSettings::kDefaultEffects[i]);
         }},
        {"effects remembered", "<RememberEffects>1</RememberEffects><EffectSharp>1</EffectSharp><EffectGamma>250</EffectGamma>",
         [](const Model& m) {
             // With the flag at 1 the stored values land at their own indexes, sharpness at 2 and
             // gamma at 6, while index 7, absent from the file, gets 100.
             EXPECT_EQ(m.settings.m_Effects[2], 1);
             EXPECT_EQ(m.settings.m_Effects[6], 250);
             EXPECT_EQ(m.settings.m_Effects[7], 100);
         }},
        {"time zone follows the longitude",
         "<Latitude>42</Latitude><Longitude>-71.5</Longitude><TimeZone>5.0</TimeZone><SelectedLocation>1"
         "</SelectedLocation><Locations><Location><Longitude>0</Longitude><TimeZone>-1.0</TimeZone></Location>"
         "<Location><Longitude>-71.1</Longitude><SiteName>Boston</SiteName><TimeZone>5</TimeZone></Location>"
         "</Locations>",
         [](const Model& m) {
             // The file's 5.0 becomes -5.0 beside longitude -71.5. In the first slot -1.0 becomes
             // 1.0, so longitude 0 goes with the positive sign.
             EXPECT_EQ(m.settings.m_TimeZone, -5.0);
             EXPECT_EQ(m.configuration.m_Locations[0].m_TimeZone, 1.0);
             EXPECT_EQ(m.configuration.m_Locations[1].m_TimeZone, -5.0);
             EXPECT_EQ(m.configuration.m_Locations[1].m_SiteName, "Boston");
             // Only two Location elements are given; a slot without one has its numbered name.
             EXPECT_EQ(m.configuration.m_Locations[2].m_SiteName, "Location 3");
             EXPECT_EQ(m.configuration.m_SelectedLocation, 1);
         }},
        {"site without Locations fills slot 0",
         "<Latitude>-33.9</Latitude><Longitude>18.4</Longitude><SiteName>Cape</SiteName><TimeZone>-2</TimeZone>"
         "<SelectedLocation>3</SelectedLocation>",
         [](const Model& m) {
             // The site becomes slot 0, so the stored selection of 3 would point at a slot the
             // file never filled; it is reset to 0.
             EXPECT_EQ(m.configuration.m_Locations[0].m_SiteName, "Cape");
             EXPECT_EQ(m.configuration.m_Locations[0].m_Latitude, -33.9);
             EXPECT_EQ(m.configuration.m_Locations[0].m_TimeZone, 2.0);
             EXPECT_EQ(m.configuration.m_SelectedLocation, 0);
         }},
        {"selected slot outside the five",
         "<Latitude>1</Latitude><SelectedLocation>7</SelectedLocation><Locations></Locations>",
         [](const Model& m) { EXPECT_EQ(m.configuration.m_SelectedLocation, 0); }},
        {"seven Location elements fill five slots",
         "<Latitude>1</Latitude><SelectedLocation>4</SelectedLocation><Locations>"
         "<Location><SiteName>A</SiteName></Location><Location><SiteName>B</SiteName></Location>"
         "<Location><SiteName>C</SiteName></Location><Location><SiteName>D</SiteName></Location>"
         "<Location><SiteName>E</SiteName></Location><Location><SiteName>F</SiteName></Location>"
         "<Location><SiteName>G</SiteName></Location></Locations>",
         [](const Model& m) {
             // The sixth and seventh elements are dropped and do not overwrite earlier slots.
             // Selection counts from 0, so 4 is the last valid value, whereas 7 in the case above
             // falls back to 0.
             EXPECT_EQ(m.configuration.m_Locations[4].m_SiteName, "E");
             EXPECT_EQ(m.configuration.m_SelectedLocation, 4);
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        Model model;
        // These three stand for a model already in use. Without them the first case could not tell
        // a value left alone from one reset to its default.
        model.configuration.m_ImagePreview = 3;
        model.configuration.m_AntiVibration = 9;
        model.configuration.m_ImageDst = 2;
        ReadInto(model, Doc(c.general));
        EXPECT_EQ(model.result, 0);
        EXPECT_TRUE(model.log.lines.empty());
        c.check(model);
    }
}

TEST(ConfigurationFile, NoSiteReadMeansNoSiteBlockWritten)
{
    Model model;
    ReadInto(model, Doc("<AutoDither>5</AutoDither>"));
    const std::string text = CConfigurationWriter::Format(model.configuration, model.settings).Str();
    EXPECT_EQ(text.find("Latitude"), std::string::npos);
    EXPECT_EQ(text.find("Locations"), std::string::npos);
    // Besides showing that 5 is written back as 1, this proves the text was really produced, so
    // the two searches above did not fail merely because it was empty.
    EXPECT_NE(text.find("\t\t<AutoDither>1</AutoDither>\r\n"), std::string::npos);
}

TEST(ConfigurationFile, StepsTakeTheirRules)
{
    // The first plan has one Exposures before its Name and one after. The flat plans have an empty
    // Exp and the bias plan none at all, two forms of a missing exposure that must be treated
    // alike.
    const std::string plans =
        "<Plans><LightPlans><Plan><Exposures><Order>1</Order><Exp>9</Exp></Exposures><Name>late</Name>"
        "<Exposures><Exp>1/4</Exp><Filter>-5</Filter></Exposures></Plan></LightPlans>"
        "<FlatPlans><Plan><Name>f</Name><DontDither>1</DontDither><Exposures><Exp></Exp></Exposures></Plan></FlatPlans>"
        "<BiasPlans><Plan><Name>b</Name><Exposures><Count>3</Count></Exposures></Plan></BiasPlans></Plans>"
        "<CCDPlans><CCDFlatPlans><Plan><Name>cf</Name><Exposures><Exp></Exp><Bin>3x3</Bin><Pause>2.7</Pause>"
        "</Exposures></Plan></CCDFlatPlans></CCDPlans>";
    for (int advanced : {0, 1}) {
        SCOPED_TRACE(advanced);
        Model model;
        // Has to be set before the read, because the reader consults it when it meets a flat or
        // bias step without an exposure.
        model.settings.m_AdvancedFlatBias = advanced;
        ReadInto(model, Doc("", plans));
        ASSERT_EQ(model.result, 0);
        const CPlan& light = *model.configuration.m_LightPlans[0];
        EXPECT_EQ(light.m_Name, "late");
        ASSERT_EQ(light.m_Steps.GetSize(), 1) << "an Exposures before the Name is not found";
        const CPlanStep& step = *light.m_Steps[0];
        // The surviving step has no Order element and so gets 0; an Order of 1 would mean the
        // skipped step had leaked in.
        EXPECT_EQ(step.m_Order, 0);
        EXPECT_DOUBLE_EQ(step.m_ExpSeconds, 0.25);
        EXPECT_EQ(step.m_Filter, -1);
        EXPECT_EQ(step.m_Quality, 1);
        EXPECT_EQ(step.m_ISO, 0);
        EXPECT_EQ(step.m_RunCommand, "");
        const CPlan& flat = *model.configuration.m_FlatPlans[0];
        EXPECT_EQ(flat.m_DontDither, 0) << "only light plans dither";
        // With the setting on, a blank flat exposure becomes "1/100" and its seconds follow as
        // 0.01; with it off, the text stays empty and the seconds are 0.
        EXPECT_EQ(flat.m_Steps[0]->m_Exp, advanced ? "1/100" : "");
        EXPECT_DOUBLE_EQ(flat.m_Steps[0]->m_ExpSeconds, advanced ? 0.01 : 0.0);
        const CPlanStep& bias = *model.configuration.m_BiasPlans[0]->m_Steps[0];
        // Bias steps have their own, shorter fallback of 1/4000 instead of the flat one.
        EXPECT_EQ(bias.m_Exp, advanced ? "1/4000" : "");
        EXPECT_EQ(bias.m_Filter, -1);
        EXPECT_EQ(bias.m_Count, 3);
        const CPlanStepCCD& ccd = *model.configuration.m_CCDFlatPlans[0]->m_Steps[0];
        EXPECT_EQ(ccd.m_Exp, advanced ? "1/100" : "");
        EXPECT_EQ(ccd.m_Bin, "3x3");
        EXPECT_DOUBLE_EQ(ccd.m_Pause, 2.7);
    }
}

TEST(ConfigurationFile, TextValuesSurviveEntitiesAnsiBytesAndCdata)
{
    Model model;
    // The literals are split after \xD7 because a hex escape takes in every hex digit that
    // follows, so "24" would become part of it.
    ReadInto(model, Doc("<PhdIpAddress><![CDATA[10.0.0.<2>]]></PhdIpAddress><LastCamera>a &quot;b&quot; &apos;c&apos;"
                        "</LastCamera><CCDSize>36\xD7" "24 \xE9</CCDSize>"));
    EXPECT_EQ(model.configuration.m_PhdIpAddress, "10.0.0.<2>");
    EXPECT_EQ(model.settings.m_LastCamera, "a \"b\" 'c'");
    EXPECT_EQ(model.settings.m_CCDSize, "36\xD7" "24 \xE9");
    const std::string text = CConfigurationWriter::Format(model.configuration, model.settings).Str();
    // CDATA is not restored on writing: the same text comes out with entities. Quotes and
    // apostrophes, read from entities, are written plain.
    EXPECT_NE(text.find("<PhdIpAddress>10.0.0.&lt;2&gt;</PhdIpAddress>"), std::string::npos);
    EXPECT_NE(text.find("<LastCamera>a \"b\" 'c'</LastCamera>"), std::string::npos);
}

// Large and hostile files read in time linear in their size. The limit is generous, a guard against
// hanging only: before, 100,000 plans took 15 s, as many points or profiles as long again and 400,000
// stray ampersands 36 s; now the whole file reads in a few seconds even on a loaded machine.
TEST(ConfigurationFile, LargeFilesReadInLinearTime)
{
    // Uses the steady clock, so a change of the system time during the run cannot distort the
    // measured span.
    const auto seconds = [](const std::function<void()>& work) {
        const auto start = std::chrono::steady_clock::now();
        work();
        return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    };
    const int count = 100000;
    std::string plans = "<Plans><LightPlans>";
    std::string masks = "<FramingMasks><Mask><Name>many</Name>";
    std::string profiles = "<FocuserProfiles>";
    for (int i = 0; i < count; ++i) {
        // Each item carries its own index, so checking the last one for count - 1 shows that none
        // was lost or moved, which equal items could not show.
        plans += "<Plan><Name>p</Name><Exposures><Exp>1</Exp><Count>" + std::to_string(i) + "</Count></Exposures></Plan>";
        masks += "<Point><X>" + std::to_string(i) + "</X><Y>1</Y></Point>";
        profiles += "<Profile><Name>f</Name><Step>" + std::to_string(i) + "</Step></Profile>";
    }
    plans += "</LightPlans></Plans>";
    masks += "</Mask></FramingMasks>";
    profiles += "</FocuserProfiles>";
    // An ampersand that starts no entity is kept as a plain character, hence the expected length
    // of 400000 at the end.
    const std::string strays(400000, '&');
    Model model;
    const double taken = seconds([&] {
        ReadInto(model, Doc("<LastCamera>" + strays + "</LastCamera>", plans + masks + profiles));
    });
    EXPECT_LT(taken, 60.0);
    ASSERT_EQ(model.result, 0);
    // Asserted because the next line indexes the last element, which would be out of range if the
    // list were short.
    ASSERT_EQ(model.configuration.m_LightPlans.GetSize(), count);
    EXPECT_EQ(model.configuration.m_LightPlans[count - 1]->m_Steps[0]->m_Count, count - 1);
    ASSERT_EQ(model.configuration.m_FramingMasks.GetSize(), 1);
    EXPECT_EQ(model.configuration.m_FramingMasks[0]->m_Points.GetSize(), count);
    ASSERT_EQ(model.configuration.m_FocuserProfiles.GetSize(), count);
    EXPECT_EQ(model.configuration.m_FocuserProfiles[count - 1]->m_Step, std::to_string(count - 1).c_str());
    EXPECT_EQ(model.settings.m_LastCamera.GetLength(), 400000);
}

// Gives each test its own folder, model, profile and log, so files left by one test cannot
// influence another.
class ConfigurationFileOnDisk : public testing::Test {
protected:
    void SetUp() override
    {
        // The file object already exists when this runs, so the folder reaches it through the
        // settings it was given, and must be set before the first load or save.
        settings.m_ProgramFolder = folder.Path();
        profile.SetPath(folder.File("ZAV.INI"));
    }
    CString XmlPath() const { return folder.File("ZAV.xml"); }

    TempFolder folder;
    CConfiguration configuration;
    CAppSettings settings;
    CProfile profile;
    FakeLog log;
    // Declared last because members are built in order of declaration and this one is given the
    // four objects above it.
    CConfigurationFile file{configuration, settings, profile, log};
};

TEST_F(ConfigurationFileOnDisk, MissingFileIsReportedAndChangesNothing)
{
    file.LoadConfiguration();
    EXPECT_EQ(log.Errors(), std::vector<std::string>{"Cannot open configuration file"});
    EXPECT_EQ(settings.m_CameraType, -1);
    // Still 0, not the reader's fallback of 1: with no file, not even the defaults for missing
    // elements are applied.
    EXPECT_EQ(configuration.m_GuideProgram, 0);
    EXPECT_EQ(configuration.m_LightPlans.GetSize(), 0);
}

TEST_F(ConfigurationFileOnDisk, SaveWritesTheProfileAndReplacesTheFile)
{
    ASSERT_TRUE(WriteBytes(XmlPath(), kZavGolden));
    file.LoadConfiguration();
    // The two edits go to different places: the focuser step to the XML file, the prefix to the
    // profile. The expected XML below therefore differs from the golden text in the step alone.
    configuration.m_FocuserProfiles[0]->m_Step = "25";
    settings.m_MainPrefix = "NGC 7000";
    ASSERT_TRUE(file.SaveConfiguration());
    EXPECT_TRUE(log.lines.empty());

    std::string expected = kZavGolden;
    // 15 is the length of "<Step>10</Step>": 6 for the opening tag, 2 digits and 7 for the closing
    // tag.
    expected.replace(expected.find("<Step>10</Step>"), 15, "<Step>25</Step>");
    EXPECT_EQ(FileBytes(XmlPath()), expected);
    EXPECT_FALSE(CFile::Exists(XmlPath() + ".tmp"));
    EXPECT_FALSE(CFile::Exists(XmlPath() + ".bad"));
    EXPECT_EQ(profile.GetString(CProfileSettings::kSection, "MainPrefix"), "NGC 7000");
}

TEST_F(ConfigurationFileOnDisk, SaveThatCannotCreateItsTemporaryKeepsTheOldFile)
{
    ASSERT_TRUE(WriteBytes(XmlPath(), kZavGolden));
    file.LoadConfiguration();
    // Makes the model differ from the file, so that any write reaching the old file would be seen
    // in the byte comparison.
    configuration.ClearPlans(KIND_BOTH);
    // A folder that already has the temporary's name makes creating a file there fail.
    ASSERT_TRUE(CreateDirectoryA(XmlPath() + ".tmp", nullptr));

    EXPECT_FALSE(file.SaveConfiguration());
    EXPECT_EQ(log.Errors(), std::vector<std::string>{"Cannot open configuration file"});
    EXPECT_EQ(FileBytes(XmlPath()), kZavGolden);
    EXPECT_EQ(profile.GetString(CProfileSettings::kSection, "ImagesPath"), "C:\\ZAV_Images\\")
        << "the profile is written before the file";
}

TEST_F(ConfigurationFileOnDisk, SaveThatCannotReplaceKeepsTheOldFileAndNoTemporary)
{
    ASSERT_TRUE(WriteBytes(XmlPath(), kZavGolden));
    file.LoadConfiguration();
    configuration.ClearPlans(KIND_BOTH);
    // Another program holds the file open without letting it be replaced.
    HANDLE holder = CreateFileA(XmlPath(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(holder, INVALID_HANDLE_VALUE);
    const bool saved = file.SaveConfiguration();
    // Closed before any check runs, with the outcome kept in a variable, so the holder affects
    // only the save.
    CloseHandle(holder);

    EXPECT_FALSE(saved);
    // The message says "write" where the previous test has "open": here the temporary could be
    // created and only the replacement failed.
    EXPECT_EQ(log.Errors(), std::vector<std::string>{"Cannot write configuration file"});
    EXPECT_EQ(FileBytes(XmlPath()), kZavGolden);
    EXPECT_FALSE(CFile::Exists(XmlPath() + ".tmp"));
}

TEST_F(ConfigurationFileOnDisk, FileThatStoppedTheReadIsKeptBeforeTheFirstSave)
{
    // Lower-case plans stop the read with 5, but only after the camera type has been taken, so the
    // save that follows still has that value to write.
    const std::string stopped = Doc("<CameraType>0</CameraType>", "<plans><LightPlans/></plans>");
    ASSERT_TRUE(WriteBytes(XmlPath(), stopped));
    file.LoadConfiguration();
    EXPECT_EQ(log.Errors(), std::vector<std::string>{"Bad configuration file (05)"});

    ASSERT_TRUE(file.SaveConfiguration());
    EXPECT_EQ(FileBytes(XmlPath() + ".bad"), stopped);
    EXPECT_NE(FileBytes(XmlPath()).find("<CameraType>0</CameraType>"), std::string::npos);

    // The second save writes different text. Had it made the copy again, the .bad file would now
    // hold the output of the first save instead of the original bytes.
    settings.m_CameraType = 1;
    ASSERT_TRUE(file.SaveConfiguration());
    EXPECT_EQ(FileBytes(XmlPath() + ".bad"), stopped) << "only the unreadable file is kept, once";
}
