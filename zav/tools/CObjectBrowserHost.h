#pragma once
// What the object browser's pages need of the main view besides the window they report a chosen
// target to (WM_ZAV_TARGET_CHOSEN): the on-screen log.
class CObjectBrowserHost {
public:
    // Writes `text` to the log list on the screen only.
    virtual void LogScreen(const char* text) = 0;

protected:
    ~CObjectBrowserHost() = default;
};
