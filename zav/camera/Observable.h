#pragma once
// The sending side of the event channel (the camera model). Notifying calls every registered observer
// in registration order; an observer that throws does not keep the later ones from the event.
#include "ListenerList.h"
#include "Observer.h"

class Observable {
public:
    Observable() = default;
    virtual ~Observable() = default;
    Observable(const Observable&) = delete;
    Observable& operator=(const Observable&) = delete;

    // Duplicates are ignored.
    void AddObserver(Observer* observer);
    // Removes the first occurrence. Once it returns, no new call reaches the observer; the caller must
    // still not destroy an observer that a running notification may be inside (the camera worker is
    // joined before the model's observers go away).
    void RemoveObserver(Observer* observer);
    void NotifyObservers(ModelEvent* event);

private:
    // Observers are detached on the user-interface thread while the worker may be notifying.
    ListenerList<Observer> m_observers;
};
