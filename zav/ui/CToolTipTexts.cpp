/*
 * Reads two XML files of tooltip texts from the working folder and spreads the texts over numbered
 * slots. Load() parses both files into documents positioned inside their root element, then walks
 * kKeys once in table order, and LookUp() tries the user's document before the English one. Both
 * documents keep their search position between lookups, so the order of the table is part of the
 * file format. Last, kJoins appends some texts to others, after which a text is read by slot or by
 * key.
 */
#include "CToolTipTexts.h"

#include "CFile.h"

#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

constexpr char kUserFile[] = "ToolTips.xml";
constexpr char kEnglishFile[] = "ToolTipsEn.xml";

struct KeySlot {
    const char* key;
    int slot;
};

// The lookup order of the keys and the slot each fills. `Temperature` stands twice: two elements of
// that name fill slots 0 and 26. Slot 145 has no key.
constexpr KeySlot kKeys[] = {
    {"Temperature", 0}, {"Humidity", 1}, {"DewPoint", 2}, {"Exposure", 3},
    {"ISO", 4}, {"Quality", 5}, {"LiveView", 6}, {"ZoomP", 7},
    {"ZoomM", 8}, {"Target", 9}, {"Shoot", 10}, {"ViewLast", 11},
    {"Connect", 12}, {"Help", 14}, {"AntiVibration", 15}, {"LongExp", 16},
    {"ImagePreview", 17}, {"ImageDest", 18}, {"WhiteBalance", 19}, {"ImagePrefix", 20},
    {"Camera", 21}, {"Focal", 22}, {"ObjectSize", 23}, {"Settings", 24},
    {"Lens2", 25}, {"Temperature", 26}, {"Effects", 27}, {"Focus", 28},
    {"Histogram", 29}, {"RotationMask", 30}, {"Calc", 31}, {"ObjectBrowser2", 32},
    {"Plans", 33}, {"Grid", 34}, {"Start", 35}, {"Stop", 36},
    {"State", 37}, {"Edit", 38}, {"EditPlans", 39}, {"EditPlanName", 40},
    {"EditPlanDel", 41}, {"EditPlanClone", 42}, {"EditGrid", 43}, {"EditExp", 44},
    {"EditISO", 45}, {"EditPause", 46}, {"EditCount", 47}, {"EditQuality", 48},
    {"EditUpdate", 49}, {"EditAdd", 50}, {"EditExpUp", 51}, {"EditExpDown", 52},
    {"EditExpDel", 53}, {"EditOK", 54}, {"EditCancel", 55}, {"SetSkin", 56},
    {"SetSound", 57}, {"SetPath", 58}, {"SetPrefix", 59}, {"SetSuffix", 60},
    {"SetDelay", 61}, {"SetCorF", 62}, {"SetRefocus", 63}, {"SetDew", 64},
    {"SetExif", 65}, {"SetFocalL", 66}, {"SetTemperCCal", 67}, {"SetTemperHCal", 68},
    {"SetToolTips", 69}, {"FocusAidStar", 75}, {"FocusAidFC", 76}, {"FocusAidPeak", 77},
    {"FocusAidSat", 78}, {"FocusAidFWHM", 79}, {"PHD2", 13}, {"PHDState2", 83},
    {"GuideProgram2", 84}, {"GuideAutoDither2", 85}, {"GuideDitherCommand2", 86}, {"GuideStability2", 87},
    {"GuideSettleTime2", 88}, {"GuideTimeOut2", 89}, {"GuideAutoCancel2", 90}, {"GuideAutoCancelDistance2", 91},
    {"FocusAidBestFWHM2", 92}, {"Telescope2", 93}, {"ScopePanelConnect2", 94}, {"ScopePanelRA2", 95},
    {"ScopePanelDEC2", 96}, {"ScopePanelGoToRA2", 97}, {"ScopePanelGoToDEC2", 98}, {"ScopePanelGoTo2", 99},
    {"ScopePanelPrecision2", 100}, {"ScopePanelMoveN2", 101}, {"ScopePanelMoveS2", 102}, {"ScopePanelMoveE2", 103},
    {"ScopePanelMoveW2", 104}, {"ScopePanelMoveStop2", 105}, {"DARV", 106}, {"DARVAz", 107},
    {"DARVAlt", 108}, {"DARVStop", 109}, {"DARVDrift", 110}, {"Record", 111},
    {"LVAutomation", 70}, {"LVStackCount", 71}, {"CameraTab", 112}, {"ScopeTab", 113},
    {"ToolsTab", 114}, {"Shoot2", 115}, {"BulbSec", 116}, {"Lens3", 117},
    {"SetBiggerUI", 72}, {"SetHemisphere", 73}, {"SetFilesGrouping", 74}, {"ManDARV", 118},
    {"ManDARVAz", 119}, {"ManDARVAlt", 120}, {"ManDARVStep", 121}, {"FocuserConnect", 122},
    {"FocuserSettings", 123}, {"FocuserStep", 124}, {"FocuserProfile", 125}, {"FocuserInX2", 126},
    {"FocuserIn", 127}, {"FocuserOut", 128}, {"FocuserOutX2", 129}, {"FocuserStop", 130},
    {"Aperture", 131}, {"Focal2", 132}, {"EffGamma", 133}, {"EffBrightness", 134},
    {"FocusAidStackPlus", 80}, {"FocusAidStackMinus", 81}, {"FocusAidStackReset", 82}, {"ScopePanelASEnter", 135},
    {"SetAdvPlans", 136}, {"SetLowCamSpace", 137}, {"SetLowCamBattery", 138}, {"SetLowPCBattery", 139},
    {"Magnifier", 140}, {"EffRotate", 141}, {"Remaining", 142}, {"EditScript", 143},
    {"EditScriptWait", 144}, {"FWheelConnect", 146}, {"FWheelSettings", 147}, {"FWheelIn", 148},
    {"FWheelOut", 149}, {"FWheelAdjustFocuser", 150}, {"EditDontDither", 151}, {"PPButton", 152},
    {"PPLVFrames", 153}, {"PPVideoSeconds", 154}, {"PPStartVideo", 155}, {"PPStatus", 156},
    {"SetGeoLat", 157}, {"SetGeoLong", 158}, {"SetAdvQuarn", 159}, {"SetAdvAutoScope", 160},
    {"SetAdvAutoFocuser", 161}, {"SetAdvAutoWheel", 162}, {"SetAdvMeadeFocuser", 163}, {"SetAdvHideLocationInFITS", 164},
    {"SetAdvEffects", 165}, {"DarknessClock", 166}, {"DSDDate", 167}, {"DSDFindValue", 168},
    {"DSDFindButton", 169}, {"CCDHistBlack", 170}, {"CCDHistWhite", 171}, {"EditBin", 172},
    {"EditFilter", 173}, {"CCDBin", 174}, {"CCDCooler", 175}, {"CCDTragetT", 176},
    {"CCDSetT", 177}, {"CCDSettings", 178}, {"CCDImagePrefix", 179}, {"Connect2", 180},
    {"LV2", 181}, {"Shoot3", 182}, {"ATMaxISO", 183}, {"BZERO", 184},
    {"TIFF", 185}, {"BGAid", 186}, {"BGFrame1", 187}, {"BGFrame2", 188},
    {"BGError", 189}, {"BGStatus", 190}, {"BGFocalLen", 191}, {"BGDiameter", 192},
    {"BGPixel", 193}, {"BGReset", 194}, {"BGStackCount", 195}, {"BGStackMinus", 196},
    {"BGStackPlus", 197}, {"BGFocus", 198}, {"FocusAidStackCount", 199}, {"BG_Cross", 200},
    {"CA_Button", 201}, {"CA_Circle", 202}, {"CA_Count", 203}, {"CA_Distance", 204},
    {"CA_ScopeSync", 205}, {"ObjectBrowser3", 206}, {"GuideProgram2_Append", 207}, {"ImagePreview_Append", 208},
    {"CCDHist_Move", 209}, {"CCDHist_Fine_Coarse", 210}, {"SetAdvObject", 211}, {"SetAdvLX200", 212},
    {"SetMainML", 213},
};
// The 214 slots less the keyless 145 make 213 entries, with `Temperature` counted twice, so a row
// added or dropped by mistake stops the build. Load() indexes m_Texts with these slots unchecked,
// so none may reach kSlotCount.
static_assert(sizeof(kKeys) / sizeof(kKeys[0]) == 213);

// Texts appended to another slot's text after loading: {slot, slot appended to it}.
constexpr int kJoins[][2] = {{84, 207}, {17, 208}};

// The folder `fileName` resolves to in the working folder, with its trailing separator.
CString FolderOfWorkingFile(const char* fileName)
{
    char full[MAX_PATH * 2];
    // _fullpath also returns null when the result does not fit the buffer; the caller of Load()
    // then gets an empty folder.
    if (!_fullpath(full, fileName, sizeof(full)))
        return CString();
    CString path(full);
    const int nameLength = static_cast<int>(strlen(fileName));
    // Cutting by length works because `fileName` is a bare name that ends the full path unchanged:
    // "C:\ZAV\ToolTips.xml" has 19 characters, the name 12, and the 7 left are "C:\ZAV\".
    return path.Left(path.GetLength() - nameLength);
}

}  // namespace

bool CToolTipTexts::ReadDocument(const char* path, CMarkup& document)
{
    std::vector<char> bytes;
    if (!CFile::ReadAll(path, bytes))
        return false;
    // The text ends at two zero bytes, whichever encoding the file has.
    bytes.push_back(0);
    bytes.push_back(0);
    const CString text = CMarkup::TextFromBytes(bytes.data(), bytes.size());
    if (!document.SetDoc(text))
        return false;
    if (!document.FindElem("ZAV"))
        return false;
    // Steps inside `ZAV`, so that the next FindElem() on this document, the one in LookUp(),
    // searches the root's children.
    return document.IntoElem();
}

void CToolTipTexts::Load(CString& programFolder)
{
    // The folder is fixed whether or not the file is there: as a full path it keeps the configuration
    // and the catalogues where ZAV started, even if a driver or a dialog changes the current folder.
    programFolder = FolderOfWorkingFile(kUserFile);
    if (!CFile::Exists(kUserFile))
        return;

    CMarkup user;
    CMarkup english;
    // Both documents must be ready before a slot is written. If either file fails, the slots keep
    // what they held, and the other file is not used alone.
    if (!ReadDocument(kUserFile, user) || !ReadDocument(kEnglishFile, english))
        return;
    // Each hit moves a document forward, so the entries must be taken in table order. With two
    // `Temperature` elements in the user's file, the first entry of that name takes the first
    // element for slot 0, and the later entry finds the second one for slot 26.
    for (const KeySlot& entry : kKeys)
        m_Texts[entry.slot] = LookUp(user, english, entry.key);
    // This waits for the whole table because the appended slots are filled late: 84 gets its text
    // long before 207. The appended slots keep their own text too. The loop above has just
    // assigned every joined slot afresh, so a repeated Load() does not append twice.
    for (const auto& join : kJoins)
        m_Texts[join[0]] += m_Texts[join[1]];
}

int CToolTipTexts::SlotOf(const char* key)
{
    // The comparison is exact, including case. The scan stops at the first match, so `Temperature`
    // gives 0 and slot 26 can be reached by number only.
    for (const KeySlot& entry : kKeys)
        if (strcmp(entry.key, key) == 0)
            return entry.slot;
    return -1;
}

CString CToolTipTexts::TextOf(const char* key) const
{
    const int slot = SlotOf(key);
    // The -1 of an unknown key must be caught before it is used as an index.
    return slot < 0 ? CString() : m_Texts[slot];
}

CString CToolTipTexts::LookUp(CMarkup& user, CMarkup& english, const char* key)
{
    // A hit here returns without searching `english`, whose position stays behind. That does no
    // harm to later keys, since its next search skips forward over the elements in between.
    if (user.FindElem(key))
        return CleanToolTipText(user.GetData());
    if (english.FindElem(key))
        return CleanToolTipText(english.GetData());
    return CString();
}

CString CToolTipTexts::CleanToolTipText(const CString& text)
{
    CString clean(text);
    // Tabs go first, so that spaces which a tab kept apart become neighbours and count as pairs
    // below.
    clean.Remove('\t');
    // Pairs are replaced by nothing, not by one space: a run of four spaces disappears and joins
    // the words around it, while a run of five leaves one.
    for (int pass = 0; pass < 4; ++pass)
        clean.Replace("  ", "");
    // Line ends go last, so single spaces on both sides of a CR LF end up next to each other and
    // both stay. A lone LF is not matched and remains in the text.
    clean.Replace("\r\n", "");
    return clean;
}
