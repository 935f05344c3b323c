#pragma once
// A named event of the camera model ("PropertyChanged", "DeviceBusy", "error" ...). The argument points
// into the notifier's own storage and is valid only while the notification runs.
#include <cstdint>
#include <string>

class ModelEvent {
public:
    ModelEvent(std::string event, void* arg, std::string source = {}, int32_t param = 0, int32_t attempts = 0)
        : m_strEvent(std::move(event)), m_strSource(std::move(source)), m_nParam(param), m_nAttempts(attempts),
          m_pArg(arg)
    {
    }

    std::string GetEvent() const { return m_strEvent; }
    std::string GetSource() const { return m_strSource; }

    std::string m_strEvent;
    // The raising command's class name for "DeviceBusy" and "error", empty otherwise.
    std::string m_strSource;
    // The property id for failures of the property commands, otherwise 0.
    int32_t m_nParam;
    // For failures: the raising command's number of earlier executions.
    int32_t m_nAttempts;
    void* m_pArg;
    // For failures of a property set: the value cell the action that asked for it pointed at, so that
    // who asked recognises the refusal of its own set among those of others (null for other commands).
    const void* m_pRequester = nullptr;
};
