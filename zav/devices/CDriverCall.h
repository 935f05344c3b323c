#pragma once
// The one rule for calls into device drivers. A driver call can run a message loop of its own on the
// window thread: a driver in its own process waits for its answer dispatching our messages, and a
// driver's setup dialog and the driver chooser are modal windows. Meanwhile a click, a timer, a posted
// command, a device arrival or a close can arrive, and whatever they free is freed under the call that
// is still on the stack.
//
// So every call into a driver (creation, name look-up, Invoke, the last release) holds a CDriverCall
// for as long as it runs, and every place that frees, replaces, connects or disconnects a device, changes
// the camera kind or closes ZAV asks UnderWay() first and refuses while it is true. The count spans all
// devices: a step of the plan that waits in one driver's call goes on with the others when it returns.
// It is the window thread's count; workers make no driver calls.
class CDriverCall {
public:
    CDriverCall() { ++s_UnderWay; }
    ~CDriverCall() { --s_UnderWay; }
    CDriverCall(const CDriverCall&) = delete;
    CDriverCall& operator=(const CDriverCall&) = delete;

    static bool UnderWay() { return s_UnderWay > 0; }

private:
    static int s_UnderWay;
};
