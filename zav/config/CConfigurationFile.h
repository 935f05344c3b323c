#pragma once
// The two stores behind every save and the one read at start-up: the INI profile values and
// "ZAV.xml" in the program folder (the working folder when the program folder is empty).
//
// A save writes the profile first, then the whole file. The file is never rewritten in place: the
// new text goes to "ZAV.xml.tmp" in the same folder, every write is checked, and only a complete
// temporary file replaces the old one. After a read that stopped at a fault, the unreadable file is
// first kept as "ZAV.xml.bad", because the next save writes only what the read reached.
#include "CAppSettings.h"
#include "CConfiguration.h"
#include "CLogSink.h"
#include "CProfile.h"

class CConfigurationFile {
public:
    CConfigurationFile(CConfiguration& configuration, CAppSettings& settings, const CProfile& profile,
                       CLogSink& log)
        : m_configuration(configuration), m_settings(settings), m_profile(profile), m_log(log)
    {
    }

    CString GetPath() const;
    // Fills the freshly constructed model and the settings; failures are logged.
    void LoadConfiguration();
    // Writes the profile values, then the file. False when the file was not replaced (logged).
    bool SaveConfiguration();
    bool SaveProfileSettings();

private:
    bool KeepUnreadableFile();
    bool ReplaceFile(const CString& text);
    void LogFailure(const char* message, const char* call, const CString& path, DWORD error);

    CConfiguration& m_configuration;
    CAppSettings& m_settings;
    const CProfile& m_profile;
    CLogSink& m_log;
    bool m_keepUnreadable = false;
};
