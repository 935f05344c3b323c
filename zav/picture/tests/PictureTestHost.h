#pragma once
// A picture-box host for tests: settings as plain fields, the DARV state settable, FITS files refused.
#include "CPictureBoxHost.h"

#include <functional>

class PictureTestHost : public CPictureBoxHost {
public:
    bool liveViewOn = false;
    int darvState = -1;
    bool bahtinovOpen = false;
    int feeds = 0;
    // Called with each feed (the tests look at what a tool window would copy).
    std::function<void(ToolFeed, CDC&, const CRect&)> onFeed;

    bool LiveViewOn() override { return liveViewOn; }
    bool DslrCamera() override { return true; }
    int LvStackCount() override { return 20; }
    void Collimation(int& size, int& count, int& step) override
    {
        size = 100;
        count = 5;
        step = 15;
    }
    HFONT TextFont() override { return nullptr; }
    int DarvState() override { return darvState; }
    void DarvFrame(const CBitmapEx&) override {}
    bool DarvResult(DarvResultLines&) override { return false; }
    bool TakeDarvResultPath(CString&) override { return false; }
    bool BahtinovOpen() override { return bahtinovOpen; }
    void FeedToolWindow(ToolFeed feed, CDC& dc, const CRect& target) override
    {
        ++feeds;
        if (onFeed)
            onFeed(feed, dc, target);
    }
    bool ShowFitsFile(const CString&) override { return false; }
    bool EnsureCameraSdk() override { return false; }
};
