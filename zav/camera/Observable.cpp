#include "Observable.h"

#include <algorithm>

void Observable::AddObserver(Observer* observer)
{
    std::lock_guard guard(m_observersLock);
    if (observer && std::find(m_observers.begin(), m_observers.end(), observer) == m_observers.end())
        m_observers.push_back(observer);
}

void Observable::RemoveObserver(Observer* observer)
{
    std::lock_guard guard(m_observersLock);
    auto it = std::find(m_observers.begin(), m_observers.end(), observer);
    if (it != m_observers.end())
        m_observers.erase(it);
}

bool Observable::IsRegistered(Observer* observer)
{
    std::lock_guard guard(m_observersLock);
    return std::find(m_observers.begin(), m_observers.end(), observer) != m_observers.end();
}

void Observable::NotifyObservers(ModelEvent* event)
{
    std::vector<Observer*> snapshot;
    {
        std::lock_guard guard(m_observersLock);
        snapshot = m_observers;
    }
    for (Observer* observer : snapshot) {
        if (!IsRegistered(observer))
            continue;
        try {
            observer->OnModelEvent(this, event);
        } catch (...) {
        }
    }
}
