/*
 * Loads key and value pairs from a text file into a list at construction and answers typed lookups
 * from that list. Number, Bytes and Record all go through Text, so they share its treatment of
 * missing and repeated keys. Record takes the journal path and the event name from the same list.
 */
#include "TemperScript.h"

#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <sstream>

TemperScript::TemperScript(const char* variable)
{
    char path[MAX_PATH] = {};
    DWORD length = GetEnvironmentVariableA(variable, path, sizeof path);
    // The call gives 0 for an unset variable and the needed size for a path too long for the
    // buffer; both leave the list empty, so lookups return their fallbacks.
    if (length == 0 || length >= sizeof path)
        return;
    FILE* file = std::fopen(path, "r");
    if (!file)
        return;
    char line[512];
    while (std::fgets(line, sizeof line, file)) {
        std::string text(line);
        if (auto comment = text.find('#'); comment != std::string::npos)
            text.erase(comment);
        std::istringstream words(text);
        std::string key, value;
        if (!(words >> key))
            continue;
        std::getline(words >> std::ws, value);
        while (!value.empty() && (value.back() == '\r' || value.back() == '\n' || value.back() == ' '))
            value.pop_back();
        m_values.emplace_back(key, value);
    }
    std::fclose(file);
}

std::string TemperScript::Text(const std::string& key, const std::string& fallback) const
{
    // The first line with a key wins when the script repeats it.
    for (const auto& [name, value] : m_values)
        if (name == key)
            return value;
    return fallback;
}

double TemperScript::Number(const std::string& key, double fallback) const
{
    std::string text = Text(key, std::string());
    // A key without a value counts as missing, but text that is not a number gives 0, not the
    // fallback.
    return text.empty() ? fallback : std::strtod(text.c_str(), nullptr);
}

std::vector<unsigned char> TemperScript::Bytes(const std::string& key,
                                               const std::vector<unsigned char>& fallback) const
{
    std::string text = Text(key, std::string());
    if (text.empty())
        return fallback;
    std::vector<unsigned char> bytes;
    std::istringstream words(text);
    std::string word;
    // Each word is read in base 16 and cut to its low 8 bits, so "9C" gives 156.
    while (words >> word)
        bytes.push_back(static_cast<unsigned char>(std::strtoul(word.c_str(), nullptr, 16)));
    return bytes;
}

void TemperScript::Record(const char* exportName, const std::string& details) const
{
    std::string journal = Text("journal", std::string());
    if (!journal.empty()) {
        if (FILE* file = std::fopen(journal.c_str(), "a")) {
            std::fprintf(file, "%s%s%s\n", exportName, details.empty() ? "" : " ", details.c_str());
            std::fclose(file);
        }
    }
    std::string eventName = Text("call-event", std::string());
    if (!eventName.empty() && Text("call-event-export", std::string()) == exportName) {
        if (HANDLE event = OpenEventA(EVENT_MODIFY_STATE, FALSE, eventName.c_str())) {
            SetEvent(event);
            CloseHandle(event);
        }
    }
}
