#pragma once
// The large picture area of the main view. It shows DSLR live-view frames, the images the DSLR has
// just delivered (JPEG or RAW), CCD frames and the files picked in the image browser, with the display
// effects (CEffectChain), the overlays (framing cross, collimation circles, navigation arrows, the
// drift-alignment result) and the mouse drags over them.
//
// How the live-view loop works: the box observes the camera model on the camera command thread. When
// the camera reports live-view output to the computer (property 0x500 with bit 2) the box fires the
// first "downloadEVF"; each "EvfDataChanged" is sent (SendMessage) to the box's own window, drawn there
// on the user-interface thread while the camera thread waits, and only then is the next frame asked
// for. So exactly one frame request is in flight, and the frame's stream stays valid while it is drawn
// (the download command owns and releases it). Clearing "frames accepted" ends the loop: the next
// frame is dropped and no further request follows.
//
// The box is a static control that lets clicks through to the view (it answers the hit test with
// "transparent"); the view forwards presses, releases and double clicks to the Handle* methods, and
// the box sees mouse moves itself only while a drag holds the capture.
#include "ActionSource.h"
#include "CBitmapEx.h"
#include "CEffectChain.h"
#include "CGdiObject.h"
#include "CLiveFrameRecorder.h"
#include "CPictureBoxHost.h"
#include "CPictureGeometry.h"
#include "CStatic.h"
#include "IPictureInput.h"
#include "Observer.h"

#include <array>
#include <atomic>
#include <functional>
#include <vector>

struct LiveViewRecord;

class CEVFPictureBox : public CStatic, public ActionSource, public Observer, public IPictureInput {
public:
    // Overlay modes the view cycles through.
    enum OverlayMode { kOverlayNone = 0, kOverlayFramingCross = 1, kOverlayObjectOutline = 2 };

    // `background` is the picture background (skin palette word 47), `overlay` the colour of the
    // framing cross, the arrows and the collimation circles (palette word 48).
    CEVFPictureBox(CPictureBoxHost& host, COLORREF background, COLORREF overlay);
    ~CEVFPictureBox() override;

    BOOL Create(const char* className, const char* windowName, DWORD style, const RECT& rect, CWnd* parent, UINT id,
                void* param = nullptr) override;

    // Camera thread: the model's events.
    void OnModelEvent(Observable* source, ModelEvent* event) override;

    // Switches of the view (user-interface thread unless said otherwise).
    void SetFramesAccepted(bool accepted) { m_FramesAccepted = accepted; }
    bool FramesAccepted() const { return m_FramesAccepted; }
    bool LiveViewRunning() const { return m_LiveViewRunning; }
    void SetPreviewMode(int mode) { m_PreviewMode = mode; }
    int PreviewMode() const { return m_PreviewMode; }
    void SetGamma(double gamma) { m_Effects.SetGamma(gamma); }
    void SetBrightness(double increase) { m_Effects.SetBrightness(increase); }
    void RestartStacking() { m_Effects.RestartStacking(); }
    CEffectChain::Switches& EffectSwitches() { return m_Effects.m_Switches; }
    const CEffectChain& Effects() const { return m_Effects; }
    void ResetScore() { m_Effects.ResetScore(); }
    void SetOverlayMode(int mode) { m_OverlayMode = mode; }
    int OverlayMode() const { return m_OverlayMode; }
    void SetCollimationOn(bool on) { m_CollimationOn = on; }
    // The collimation overlay's centre back in the middle of the picture.
    void CentreCollimation() { m_CollimationCentre = CPoint(m_PictureRect.Width() / 2, m_PictureRect.Height() / 2); }
    bool CollimationOn() const { return m_CollimationOn; }

    // Live-view recording (the planetary panel and the view): frames into `folder` as LV_000001.jpg ...
    // up to `limit`; `skip` CLiveFrameRecorder::kDrawEvery draws the first frame.
    void StartRecording(const std::string& folder, int limit, int skip = CLiveFrameRecorder::kDrawEvery)
    {
        m_Recorder.Start(folder, limit, skip);
    }
    void StopRecording() { m_Recorder.Stop(); }
    bool IsRecording() const { return m_Recorder.IsRecording(); }
    int FramesSaved() const { return m_Recorder.FramesSaved(); }
    // Live-view frames received since the last call (the status strip's frame rate).
    int TakeFrameCount() { return m_FrameCounter.exchange(0); }
    int FrameCount() const { return m_FrameCounter.load(); }
    // Live frames drawn so far (the draw cadence while recording).
    int FramesDrawn() const { return m_FramesDrawn; }

    // Still pictures.
    // A browsed file: ".fit" goes to the CCD side, JPEG, PNG, BMP and TIFF are decoded here, anything
    // else is taken as camera RAW. False when nothing could be shown.
    bool ShowImageFile(const char* path);
    // A JPEG in memory (a download, or a browsed file); false when it cannot be decoded.
    bool ShowJpeg(const void* bytes, size_t length);
    // A CCD frame's display bitmap; null or empty clears the picture.
    void ShowCcdImage(const CBitmapEx* display, bool colour);
    bool StillImageShown() const { return m_StillShown; }
    // The next still picture starts with its scroll, framing and collimation centres in its middle.
    void ForgetScrollCentre() { m_ScrollCentre = CPoint(-1, -1); }
    const CBitmapEx& ShownImage() const { return m_Shown; }
    bool CcdDisplay() const { return m_CcdDisplay; }
    // A grey CCD frame is shown (the histogram window then draws its luminance strip only).
    bool MonochromeShown() const { return m_Monochrome; }

    // The histogram window: while on, the histograms of each still picture drawn go to
    // m_HistogramsDrawn, taken from the picture scaled to the area before the display effects (the
    // whole picture in the 1:1 modes); live frames hand over none. HandOverShownHistograms (the window
    // opening) sends those of the whole still picture on screen now.
    void SetHistogramOn(bool on) { m_HistogramOn = on; }
    bool HistogramOn() const { return m_HistogramOn; }
    void HandOverShownHistograms();
    std::function<void(const BitmapHistograms& block)> m_HistogramsDrawn;

    // Clears the area to the background and lays out the rectangles, arrows and centres for `rect` (the
    // client rectangle when null).
    void ResetPicture(const RECT* rect, bool keepBackground);
    void PaintPictureBox();

    // Rendering into any DC (window, memory DC of a test or the bench).
    void RenderLiveFrame(CDC& dc, const void* jpeg, size_t length, int zoom, const CRect& client);
    // `paintPath`: a repaint of the picture on screen (its corner text over the overlays, a drag redrawn
    // from the processed copy); otherwise a new picture (the histograms refreshed in the 1:1 modes).
    void RenderStillImage(CDC& dc, bool paintPath);

    // The view's presses and double clicks on the picture (box co-ordinates).
    void OnPicturePress(UINT flags, CPoint point) override { HandleMouseDown(flags, point.x, point.y); }
    void OnPictureDoubleClick(UINT flags, CPoint point) override { HandleDoubleClick(flags, point.x, point.y); }

    // Mouse, in box co-ordinates (MK_SHIFT 4, MK_CONTROL 8).
    void HandleMouseDown(UINT flags, int x, int y);
    void HandleClick(UINT flags, int x, int y);
    void HandleDoubleClick(UINT flags, int x, int y);
    void OnMouseMove(UINT flags, CPoint point) override;
    void OnLButtonUp(UINT flags, CPoint point) override;
    void MoveOverlayCentre(int dx, int dy);

    // Overlay state the tests and the collimation aid read.
    CPoint CollimationCentre() const { return m_CollimationCentre; }
    CPoint FramingCentre() const { return m_FramingCentre; }
    CPoint ScrollCentre() const { return m_ScrollCentre; }
    double FramingAngle() const { return m_FramingAngle; }
    const std::array<bool, 8>& ArrowsVisible() const { return m_ArrowVisible; }
    const CRect& PictureRect() const { return m_PictureRect; }
    const CRect& LastTarget() const { return m_LastTarget; }

    // The tool overlays other classes draw (the view fills them; empty draws nothing): the zoom frame
    // over a live frame (its centre; `recentre` at zoom 5 asks it to move to the area's middle first;
    // a null `dc` moves it without drawing) and the object-size outline of overlay mode 2.
    std::function<void(CDC* dc, const CRect& client, bool recentre)> m_DrawZoomBox;
    std::function<void(CDC& dc)> m_DrawObjectOutline;

    // The handlers of the box's own messages (public so that tests can call them directly).
    void OnLiveViewFrame(const LiveViewRecord& record);
    void OnShowJpeg(void* stream);
    void OnShowRaw(void* stream);

protected:
    bool OnMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result) override;
    BOOL OnEraseBkgnd(CDC* dc) override;
    void OnPaint() override;
    LRESULT OnNcHitTest(CPoint screenPoint) override;
    void OnSize(UINT type, int cx, int cy) override;

private:
    using ToolFeed = CPictureBoxHost::ToolFeed;
    void DrawBackground(CDC& dc, const CRect& rect);
    void DrawCornerText(CDC& dc);
    // The background and the corner text over the whole box (what erasing the window draws).
    void EraseBackground(CDC& dc);
    // The whole picture through an off-screen bitmap: a repaint (WM_PAINT, a mouse change) or a new
    // still picture, which differ in their overlay order and in what they reuse.
    void DrawThroughOffScreen(bool repaint);
    void PaintEmptyPicture(CDC& dc, const CRect& client);
    void DrawNewPictureOverlays(CDC& dc, const CRect& target);
    void DrawRepaintOverlays(CDC& dc, const CRect& target);
    void Feed(ToolFeed feed, CDC& dc, const CRect& target);
    void DrawFramingOverlay(CDC& dc);
    void DrawCollimationCircles(CDC& dc);
    void DrawDarvResult(CDC& dc);
    void DrawDarvLabel(CDC& dc);
    void DrawArrows(CDC& dc);
    void DrawProcessedStill(CDC& dc, const CRect& target);
    void BuildFramingCross(const CRect& frame, const CPoint* centre);
    void RedrawStill();
    // A repaint after a mouse change, skipped while DSLR live view draws every frame anyway.
    void RepaintAfterMouse();
    void ClearPicture();
    bool ShowDecoded();
    void SendToWindow(UINT message, WPARAM wParam);
    void HandOverHistograms(CBitmapEx& picture);

    CPictureBoxHost& m_Host;
    COLORREF m_Background;
    COLORREF m_OverlayColour;
    CBrush m_BackgroundBrush;
    CPen m_FramingPen;
    CPen m_ArrowPen;

    std::atomic<bool> m_FramesAccepted{false};
    std::atomic<bool> m_LiveViewRunning{false};
    std::atomic<int> m_PreviewMode{0};
    std::atomic<int> m_FrameCounter{0};
    int m_FramesDrawn = 0;
    CLiveFrameRecorder m_Recorder;
    CEffectChain m_Effects;

    // The shown still image and the last processed copy (dragging an overlay redraws from it).
    CBitmapEx m_Shown;
    CBitmapEx m_LastDrawn;
    CRect m_LastDrawnAt;
    bool m_StillShown = false;
    bool m_CcdDisplay = false;
    bool m_Monochrome = false;
    bool m_HistogramOn = false;
    std::vector<uint8_t> m_LastJpeg;

    int m_OverlayMode = kOverlayNone;
    bool m_CollimationOn = false;
    std::array<CPictureGeometry::Line, 4> m_FramingLines{};
    CPictureGeometry::Arrows m_Arrows{};
    std::array<bool, 8> m_ArrowVisible{true, true, true, true, true, true, true, true};
    CPoint m_ScrollCentre{-1, -1};
    CPoint m_RotateLast;
    CPoint m_PanLast;
    CPoint m_FramingCentre{-1, -1};
    CPoint m_CollimationCentre{-1, -1};
    bool m_MovingCross = false;
    bool m_TurningCross = false;
    bool m_MovingCollimation = false;
    double m_FramingAngle = 0.0;
    double m_DarvScaleX = 1.0;
    double m_DarvScaleY = 1.0;
    CRect m_PictureRect;
    CRect m_AreaRect;
    CRect m_FramingRect;
    CRect m_LastTarget;
};
