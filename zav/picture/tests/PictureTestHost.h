#pragma once
// A picture-box host for tests: settings as plain fields, the DARV state settable, FITS files refused.
#include "CPictureBoxHost.h"

class PictureTestHost : public CPictureBoxHost {
public:
    bool liveViewOn = false;
    int darvState = -1;
    int feeds = 0;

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
    bool BahtinovOpen() override { return false; }
    void FeedToolWindows(CDC&, const CRect&) override { ++feeds; }
    bool ShowFitsFile(const CString&) override { return false; }
    bool EnsureCameraSdk() override { return false; }
};
