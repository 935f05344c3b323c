/*
 * Delivers an action to registered listeners one after the other, on the caller's thread. The
 * event lives on the stack, so a listener must not keep its pointer.
 */
#include "ActionSource.h"
#include "ActionEvent.h"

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
    for (ActionListener* listener : m_listeners.Snapshot())
        if (m_listeners.Contains(listener))
            listener->OnAction(&event);
}

void ActionSource::AddActionListener(ActionListener* listener)
{
    m_listeners.Add(listener);
}

void ActionSource::RemoveActionListener(ActionListener* listener)
{
    m_listeners.Remove(listener);
}

void FireActionTo(ActionListener* listener, const std::string& command, void* arg)
{
    // A null listener drops the action; arg is left untouched, so it stays with the caller.
    if (!listener)
        return;
    ActionEvent event(command, arg);
    listener->OnAction(&event);
}
