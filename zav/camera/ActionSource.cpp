#include "ActionSource.h"
#include "ActionEvent.h"

#include <algorithm>

void ActionSource::SetActionCommand(const std::string& command)
{
    m_strCommand = command;
}

void ActionSource::FireAction(void* arg)
{
    FireAction(std::string(m_strCommand), arg);
}

void ActionSource::FireAction(const std::string& command, void* arg)
{
    ActionEvent event(command, arg);
    // A listener removed while this runs is not called any more.
    for (ActionListener* listener : Listeners())
        if (IsRegistered(listener))
            listener->OnAction(&event);
}

void ActionSource::AddActionListener(ActionListener* listener)
{
    std::lock_guard guard(m_listenersLock);
    if (listener && std::find(m_listeners.begin(), m_listeners.end(), listener) == m_listeners.end())
        m_listeners.push_back(listener);
}

void ActionSource::RemoveActionListener(ActionListener* listener)
{
    std::lock_guard guard(m_listenersLock);
    auto it = std::find(m_listeners.begin(), m_listeners.end(), listener);
    if (it != m_listeners.end())
        m_listeners.erase(it);
}

std::vector<ActionListener*> ActionSource::Listeners()
{
    std::lock_guard guard(m_listenersLock);
    return m_listeners;
}

bool ActionSource::IsRegistered(ActionListener* listener)
{
    std::lock_guard guard(m_listenersLock);
    return std::find(m_listeners.begin(), m_listeners.end(), listener) != m_listeners.end();
}

void FireActionTo(ActionListener* listener, const std::string& command, void* arg)
{
    if (!listener)
        return;
    ActionEvent event(command, arg);
    listener->OnAction(&event);
}
