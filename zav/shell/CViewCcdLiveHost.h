#pragma once
// The main view as the host of CCD live view: the connected CCD camera controller, the CCD panel's
// binning and exposure choices and its Start button, the view's timers, log and message box, and the
// controls around the picture that the DSLR live view uses too (the live-view flags and button, the
// frame stack, the click at the picture's centre, the zoom and lens controls, the aids).
#include "CCcdLiveViewHost.h"

class CCameraCCD;
class CCameraCCDDialog;
class CDropList;
class CFullScreenView;

class CViewCcdLiveHost : public CCcdLiveViewHost {
public:
    explicit CViewCcdLiveHost(CFullScreenView& view) : m_View(view) {}
    CViewCcdLiveHost(const CViewCcdLiveHost&) = delete;
    CViewCcdLiveHost& operator=(const CViewCcdLiveHost&) = delete;

    bool LiveViewOn() override;
    int CcdState() override;
    int CcdBinX() override;
    int CcdBinY() override;
    int CcdMaxBinX() override;
    bool CcdSetBinning(int binX, int binY) override;
    bool CcdStartExposure(double seconds) override;
    bool CcdImageReady() override;
    void CcdReadImage() override;
    bool CcdCanStopExposure() override;
    bool CcdCanAbortExposure() override;
    void CcdStopExposure() override;
    void CcdAbortExposure() override;
    double CcdMinimumExposure() override;

    int BinningSelection() override;
    int BinningData(int index) override;
    bool SelectBinningEntry(const std::string& text) override;
    int ExposureData() override;
    std::string BulbText() override;
    void FocusBulbField() override;

    bool LvAutomation() override;
    void StartTimer(UINT_PTR id, UINT ms) override;
    void StopTimer(UINT_PTR id) override;
    void ShowMessage(const char* caption, const char* text) override;
    void Log(const char* text, int level) override;
    void ResetStatusAnimation() override;

    void SetLiveViewFlags(bool on) override;
    void EnableLiveViewButton(bool enable) override;
    void EnableStart(bool enable) override;
    void RestartStacking() override;
    void ClickPictureCentre() override;
    void SetAidsLiveView(bool on) override;
    void RestoreControlsAfterLiveView() override;

private:
    // The connected camera, null without one.
    CCameraCCD* Camera() const;
    CCameraCCDDialog* Panel() const;
    CDropList* BinningList() const;
    CDropList* ExposureList() const;

    CFullScreenView& m_View;
};
