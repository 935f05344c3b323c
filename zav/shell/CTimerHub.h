#pragma once
// Routes the main view's timer expiries by id. Each feature registers the handler of its own timers
// (the plan runner its pauses and exposure ends, the guiding link its poll and dither timers, the
// status lines their refresh); the view's OnTimer only forwards. An id nobody registered is ignored.
#include <windows.h>

#include <functional>
#include <map>

class CTimerHub {
public:
    using Handler = std::function<void(UINT_PTR id)>;

    // Replaces an earlier handler of the same id; an empty handler removes it.
    void Register(UINT_PTR id, Handler handler);
    // True when a handler took the expiry.
    bool Dispatch(UINT_PTR id) const;
    bool Handles(UINT_PTR id) const { return m_Handlers.count(id) != 0; }

private:
    std::map<UINT_PTR, Handler> m_Handlers;
};
