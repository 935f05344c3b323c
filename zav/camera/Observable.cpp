/*
 * Keeps the observers in a locked list and notifies from a snapshot, so an observer may add or
 * remove others during its call. One added meanwhile first hears the next event.
 */
#include "Observable.h"

void Observable::AddObserver(Observer* observer)
{
    m_observers.Add(observer);
}

void Observable::RemoveObserver(Observer* observer)
{
    m_observers.Remove(observer);
}

void Observable::NotifyObservers(ModelEvent* event)
{
    for (Observer* observer : m_observers.Snapshot()) {
        if (!m_observers.Contains(observer))
            continue;
        try {
            observer->OnModelEvent(this, event);
        } catch (...) {
        }
    }
}
