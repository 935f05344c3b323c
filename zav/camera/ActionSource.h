#pragma once
// The sending side of the action channel (the view and the picture box are sources). Firing is a
// synchronous call of every registered listener in registration order.
#include "ActionListener.h"
#include "ListenerList.h"

#include <string>

class ActionSource {
public:
    ActionSource() = default;
    virtual ~ActionSource() = default;
    ActionSource(const ActionSource&) = delete;
    ActionSource& operator=(const ActionSource&) = delete;

    void SetActionCommand(const std::string& command);
    const std::string& GetActionCommand() const { return m_strCommand; }
    // Fires the current action string; it stays set afterwards.
    void FireAction(void* arg);
    // Fires the given string; the current action string is neither used nor changed.
    void FireAction(const std::string& command, void* arg);
    // Duplicates are ignored.
    void AddActionListener(ActionListener* listener);
    // Removes the first occurrence; nothing happens for a listener that is not registered.
    void RemoveActionListener(ActionListener* listener);

private:
    ListenerList<ActionListener> m_listeners;
    std::string m_strCommand;
};

// Fires one action at one listener; used by the SDK callbacks, which have no ActionSource.
void FireActionTo(ActionListener* listener, const std::string& command, void* arg);
