/*
 * Answers lookups from two maps, the one Set fills and the one Refresh loads from the INI section,
 * and converts the stored text anew on each read. The typed getters all end in Find, so the
 * precedence of memory over file is decided there alone. An empty value counts as unset for
 * numbers and flags, while Text returns it as it is. No locking is done here.
 */
#include "SimKnobs.h"

#include <cstdlib>

static std::string Trimmed(const std::string& text)
{
    const auto first = text.find_first_not_of(" \t");
    if (first == std::string::npos)
        return "";
    const auto last = text.find_last_not_of(" \t");
    return text.substr(first, last - first + 1);
}

SimKnobs::SimKnobs(std::string section, std::string iniPath)
    : m_section(std::move(section)), m_iniPath(std::move(iniPath))
{
    Refresh();
}

SimKnobs SimKnobs::FromEnvironment(const std::string& section)
{
    char path[MAX_PATH] = "";
    const DWORD length = GetEnvironmentVariableA("ZAVSIM_CONFIG", path, sizeof path);
    if (length == 0 || length >= sizeof path)
        return SimKnobs(section, "");
    return SimKnobs(section, path);
}

void SimKnobs::Refresh()
{
    if (m_iniPath.empty())
        return;
    // The whole section in one read: "key=value\0key=value\0\0".
    std::vector<char> buffer(64 * 1024);
    const DWORD length = GetPrivateProfileSectionA(m_section.c_str(), buffer.data(),
                                                   static_cast<DWORD>(buffer.size()), m_iniPath.c_str());
    // Emptied first so that a key removed from the file goes back to its fallback. m_set is left
    // alone, so values set in memory survive a refresh.
    m_fromFile.clear();
    // Each entry ends in a zero, and strlen + 1 steps over it to the next: for "A=1" and "B=2" the
    // entries start at 0 and 4, and the loop stops at 8.
    for (const char* entry = buffer.data(); entry < buffer.data() + length && *entry; entry += strlen(entry) + 1) {
        const std::string line(entry);
        const auto equals = line.find('=');
        // Splits at the first equals sign, so a value may contain more of them. If a key comes
        // twice, the later entry wins.
        if (equals != std::string::npos)
            m_fromFile[Trimmed(line.substr(0, equals))] = Trimmed(line.substr(equals + 1));
    }
}

void SimKnobs::Set(const std::string& key, const std::string& value)
{
    m_set[key] = value;
}

const std::string* SimKnobs::Find(const std::string& key) const
{
    // The pointer returned leads into a map, and Refresh clears the file map, so callers must copy
    // or convert the value before the next refresh.
    if (auto found = m_set.find(key); found != m_set.end())
        return &found->second;
    if (auto found = m_fromFile.find(key); found != m_fromFile.end())
        return &found->second;
    return nullptr;
}

bool SimKnobs::Has(const std::string& key) const
{
    return Find(key) != nullptr;
}

std::string SimKnobs::Text(const std::string& key, const std::string& fallback) const
{
    const std::string* value = Find(key);
    return value ? *value : fallback;
}

long long SimKnobs::Integer(const std::string& key, long long fallback) const
{
    const std::string* value = Find(key);
    if (!value || value->empty())
        return fallback;
    // Base 0 so that HRESULTs can be written as 0x80040401; unsigned so that they do not saturate.
    const char* text = value->c_str();
    // Base 0 also takes a leading zero as octal: "010" gives 8. Text without a number gives 0, not
    // the fallback.
    if (*text == '-')
        return std::strtoll(text, nullptr, 0);
    return static_cast<long long>(std::strtoull(text, nullptr, 0));
}

double SimKnobs::Real(const std::string& key, double fallback) const
{
    const std::string* value = Find(key);
    return value && !value->empty() ? std::strtod(value->c_str(), nullptr) : fallback;
}

bool SimKnobs::Flag(const std::string& key, bool fallback) const
{
    // Any nonzero number is true; a word such as "true" parses as 0 and so means false.
    return Integer(key, fallback ? 1 : 0) != 0;
}

std::vector<std::string> SimKnobs::List(const std::string& key) const
{
    return SplitList(Text(key));
}

std::vector<std::string> SimKnobs::SplitList(const std::string& text)
{
    std::vector<std::string> entries;
    // Blank text has to be caught here, because the loop below adds at least one entry. Otherwise
    // empty entries are kept, so positions hold: "a,,b" gives three entries with an empty one in
    // the middle.
    if (Trimmed(text).empty())
        return entries;
    size_t start = 0;
    while (true) {
        const auto comma = text.find(',', start);
        entries.push_back(Trimmed(text.substr(start, comma == std::string::npos ? std::string::npos : comma - start)));
        if (comma == std::string::npos)
            return entries;
        start = comma + 1;
    }
}

bool SimKnobs::ListContains(const std::string& key, const std::string& entry) const
{
    for (const std::string& candidate : List(key)) {
        // Ignores case just as the keys do, so a listed member name matches however it is written.
        if (lstrcmpiA(candidate.c_str(), entry.c_str()) == 0)
            return true;
    }
    return false;
}
