#pragma once
// The knobs of one simulated device: values that script the simulation (sizes, delays, answers to
// fail, members to hide). They come from one section of an INI file, the file that the environment
// variable ZAVSIM_CONFIG names for the registered server, and from values an in-process test sets in
// memory; a value set in memory wins. Refresh re-reads the file, so a test can change a driver that
// ZAV holds between two of its calls. Keys are case-insensitive, as in an INI file.
#include <windows.h>

#include <map>
#include <string>
#include <vector>

class SimKnobs {
public:
    SimKnobs() = default;
    // An empty path gives knobs that live in memory only.
    SimKnobs(std::string section, std::string iniPath);

    // The knobs for one device of the registered server: section `section` of $ZAVSIM_CONFIG.
    static SimKnobs FromEnvironment(const std::string& section);

    void Refresh();
    void Set(const std::string& key, const std::string& value);

    bool Has(const std::string& key) const;
    std::string Text(const std::string& key, const std::string& fallback = "") const;
    long long Integer(const std::string& key, long long fallback) const;
    double Real(const std::string& key, double fallback) const;
    bool Flag(const std::string& key, bool fallback) const;
    // A comma-separated list, each entry trimmed of blanks; an empty value is an empty list.
    std::vector<std::string> List(const std::string& key) const;
    bool ListContains(const std::string& key, const std::string& entry) const;
    static std::vector<std::string> SplitList(const std::string& text);

private:
    struct CaseLess {
        bool operator()(const std::string& a, const std::string& b) const
        {
            return lstrcmpiA(a.c_str(), b.c_str()) < 0;
        }
    };
    using Values = std::map<std::string, std::string, CaseLess>;

    const std::string* Find(const std::string& key) const;

    std::string m_section;
    std::string m_iniPath;
    Values m_fromFile;
    Values m_set;
};
