/*
 * Picks the texts for the user's language and supplies built-in English ones. The thread's locale
 * is reduced to a language number, SystemLanguageName turns that into a name through the id table,
 * and ChooseLanguageEntry finds the entry of that name, or else the English one, in the caller's
 * table. LanguageEntryText then reads single texts from the entry. LanguageIniText is a separate
 * route that reads an ini file below the program's folder.
 */
#include "LanguageTexts.h"

#include <windows.h>

#include <cstdio>

#include "MsgBox.h"
#include "StubFiles.h"
#include "StubPaths.h"
#include "StubRegistry.h"
#include "StubText.h"

namespace {

struct LanguageRow {
    const char* name;
    const char* code;
};

// Order matters, as SystemLanguageName takes the first row containing the code. The two-digit rows
// must stay ahead of the four-digit ones: "20" has to meet NORWEGIAN before "2052", and "10"
// SPANISH before "1028". CROATIAN and SERBIAN share "26", so the lookup yields CROATIAN.
const LanguageRow kLanguageRows[] = {
    {"AFRIKAANS", "54"}, {"ALBANIAN", "28"}, {"ARABIC", "01"}, {"BASQUE", "45"}, {"BELARUSIAN", "35"},
    {"BULGARIAN", "02"}, {"CATALAN", "03"}, {"CHINESE", "04"}, {"CROATIAN", "26"}, {"CZECH", "05"},
    {"DANISH", "06"}, {"DUTCH", "19"}, {"ENGLISH", "09"}, {"ESTONIAN", "37"}, {"FAEROESE", "56"},
    {"FARSI", "41"}, {"FINNISH", "11"}, {"FRENCH", "12"}, {"GERMAN", "07"}, {"GREEK", "08"},
    {"HEBREW", "13"}, {"HUNGARIAN", "14"}, {"ICELANDIC", "15"}, {"INDONESIAN", "33"}, {"ITALIAN", "16"},
    {"JAPANESE", "17"}, {"KOREAN", "18"}, {"LATVIAN", "38"}, {"LITHUANIAN", "39"}, {"NORWEGIAN", "20"},
    {"POLISH", "21"}, {"PORTUGUESE", "22"}, {"ROMANIAN", "24"}, {"RUSSIAN", "25"}, {"SERBIAN", "26"},
    {"SLOVAK", "27"}, {"SLOVENIAN", "36"}, {"SPANISH", "10"}, {"SWEDISH", "29"}, {"THAI", "30"},
    {"TURKISH", "31"}, {"UKRAINIAN", "34"}, {"VIETNAMESE", "42"}, {"CHINESE(SIMPLIFIED)", "2052"},
    {"CHINESE(TRADITIONAL)", "1028"}, {"DUTCH(FLEMISH)", "2067"}, {"DUTCH(STANDARD)", "1043"},
    {"PORTUGUESE(PORTUGAL)", "2070"}, {"PORTUGUESE(BRAZIL)", "1046"}, {"SERBIAN(LATIN)", "2074"},
    {"SERBIAN(CYRILIC)", "3098"},
};

std::string BuildLanguageIdTable()
{
    std::string table = "|";
    for (const LanguageRow& row : kLanguageRows) {
        const std::string name = row.name;
        // Pads names to a column of 13, or 21 for those with a parenthesis: "GERMAN" gets seven
        // spaces before "= 07". The size test below keeps the unsigned subtraction from wrapping
        // for a longer name.
        const size_t width = name.find('(') == std::string::npos ? 13 : 21;
        table += name + std::string(name.size() < width ? width - name.size() : 0, ' ') + "= " + row.code + "|";
    }
    return table;
}

struct DefaultText {
    const char* key;
    const char* text;
};

// Markers such as <DRIVE> or <SIZE> are not filled in here, so a reworded text has to keep their
// spelling. Numbers are stored as text like the rest.
const DefaultText kDefaultTexts[] = {
    {"s0", "Brimsel Installation Suite"},
    {"s1", "Extracting Files..."},
    {"s2", "Brimsel will extract files to your Temp Drive (<DRIVE>)<P>"},
    {"s3", "Limited Free Space on your Temp Drive! (<DRIVE>)<P>"},
    {"s4", "<P>Estimated space required on your Temp drive is: <T>  <SPACE_REQ> MB<P>"},
    {"s5", "Free space available on your Temp drive is: <T>  <SPACE_AVAIL> MB<P>"},
    {"s6", "<P>Continue with Setup?<P>"},
    {"s7", "Bad CRC!<P>This indicates that your setup file might be corrupted..."},
    {"s8", "Please insert <B>DISK #<DISK_NUM></B> and press OK to continue"},
    {"s10", "Downloading File..."},
    {"s11", "<b>INTERNET DOWNLOAD</b><p><p>Brimsel will download the Setup File from the Internet...<p>Please make "
            "sure your Internet connection is properly set.<p><p>Continue with Setup?<p><P>Size: <SIZE> MB<P>"},
    {"s12", "No valid Internet Connection.<p>Can not Download File!"},
    {"BtnText", kDefaultButtonList},
    {"Error", "Error"},
    {"Confirm", "Confirm"},
    {"Attention", "Attention"},
    {"Charset", "0"},
    {"FontSize", "8"},
    {"FontName", "Tahoma"},
};

}  // namespace

std::string LanguageIdTable()
{
    return BuildLanguageIdTable();
}

std::string SystemLanguageName(int languageId)
{
    static const std::string table = LanguageIdTable();
    char code[16];
    // Two digits are needed because the code is searched as a substring: a plain "7" would stop at
    // ESTONIAN "37", while "07" reaches GERMAN.
    std::snprintf(code, sizeof code, "%02d", languageId);
    for (int i = 0, n = ListCount(table); i < n; ++i) {
        const std::string row = GetListItem(table, i, "");
        if (row.find(code) != std::string::npos)
            return Trim(TextBefore(row, "=", row));
    }
    return "";
}

int ThreadLanguageId()
{
    const LCID locale = GetThreadLocale();
    // The low ten bits of a locale are its primary language, without the regional variant: 0x0407
    // gives 7 and 0x0804 gives 4. A locale of 0 counts as English, 9.
    return locale == 0 ? 9 : static_cast<int>(locale & 0x3FF);
}

std::string FindLanguageEntry(const std::string& table, const std::string& name)
{
    const int count = ListCount(table);
    for (int i = 0; i < count; ++i) {
        const std::string entry = GetListItem(table, i, "");
        if (SameTextTrim(GetListItem(entry, 0, ""), name))
            return entry;
    }
    // A table with a single entry yields that entry whatever name was asked for; with more
    // entries, an unknown name gives an empty string.
    return count == 1 ? GetListItem(table, 0, "") : std::string();
}

std::string ChooseLanguageEntry(const std::string& table, const std::string& systemName)
{
    std::string entry = systemName.empty() ? std::string() : FindLanguageEntry(table, systemName);
    // The result is still empty when the table has several entries and neither the system's
    // language nor English is among them.
    return entry.empty() ? FindLanguageEntry(table, "English") : entry;
}

std::string LanguageEntryText(const std::string& entry, const std::string& key, const std::string& fallback)
{
    if (entry.empty())
        return fallback;
    return GetListValue(entry, key, fallback, "");
}

const std::string& LanguageEntryCache(const std::string& table)
{
    // The static is set by the first call, and later calls return the same entry whatever table
    // they pass.
    static const std::string chosen = ChooseLanguageEntry(table, SystemLanguageName(ThreadLanguageId()));
    return chosen;
}

std::string DefaultLanguageText(const std::string& key)
{
    // Keys are compared exactly, including case; an unlisted one such as "s9" gives an empty
    // string.
    for (const DefaultText& text : kDefaultTexts) {
        if (key == text.key)
            return text.text;
    }
    return "";
}

std::string LanguageIniPath()
{
    return ExeFolder(true) + "HELP\\English\\Brimsel.language.ini";
}

std::string LanguageIniText(const std::string& key, const std::string& fallback, const std::string& argument)
{
    std::string value;
    const std::string path = LanguageIniPath();
    if (FileExists(path))
        value = StripEnclosing(ReadIniString(path, "STRINGS", key, ""), '|', false, true);
    // An empty value in the ini file counts as missing. The argument then replaces "<?>" in
    // whichever text was chosen, so fallbacks may carry the marker too.
    if (value.empty())
        value = fallback;
    return ReplaceText(value, "<?>", argument, false);
}
