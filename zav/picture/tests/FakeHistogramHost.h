/*
 * Answers from public fields a test sets beforehand and counts the calls that show a frame or
 * save, so a test drives a window and then reads the fields back.
 */
#pragma once
// A histogram host that records what the windows ask of it.
#include "CAppSettings.h"
#include "CHistogramHost.h"
#include "CImageCCD.h"

class FakeHistogramHost : public CHistogramHost {
public:
    bool PictureIsMonochrome() override { return monochrome; }
    CImageCCD* CurrentCcdFrame() override { return frame; }
    void ShowCcdImage(CImageCCD& shown) override
    {
        ++shows;
        lastShown = &shown;
    }
    CAppSettings& Settings() override { return settings; }
    void SaveConfiguration() override
    {
        ++saves;
        // Copied at the moment of saving, so a value changed after the save does not show here;
        // both stay -1 until the first save.
        savedBlack = settings.m_CCDHistBlack;
        savedWhite = settings.m_CCDHistWhite;
    }
    CString ToolTipText(int slot) override
    {
        CString text;
        text.Format("tip %d", slot);
        return text;
    }
    CUiFont* LayoutFont(int) override { return nullptr; }

    bool monochrome = false;
    CImageCCD* frame = nullptr;
    CAppSettings settings;
    int shows = 0;
    CImageCCD* lastShown = nullptr;
    int saves = 0;
    int savedBlack = -1;
    int savedWhite = -1;
};
