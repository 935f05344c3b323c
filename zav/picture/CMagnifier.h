#pragma once
// The magnifier: a small window over the picture box that copies the 74 x 74 pixels under its marker
// square and shows them as they are and enlarged beside them, three times whole or the centre of a 5,
// 10 or 15 times enlargement cut to the 224 x 224 display. The picture box calls GrabRegion after each
// picture it draws; the window grabs again itself when it paints and after it moved.
#include "CBitmapEx.h"
#include "CGdiObject.h"
#include "CPanelFrame.h"
#include "CRoundButton2.h"
#include "CRoundButtonLook.h"
#include "CToolWindow.h"

class CMagnifierHost;

class CMagnifier : public CToolWindow {
public:
    static constexpr UINT kTemplateId = 141;
    static constexpr int kWidth = 317;
    static constexpr int kHeight = 254;
    static constexpr int kGrabSize = 74;
    static constexpr int kDisplaySize = 224;
    static constexpr POINT kPreviewOrigin = {6, 23};
    static constexpr POINT kDisplayOrigin = {86, 23};
    enum ControlId : UINT { IdZoom3 = 20201, IdZoom5 = 20202, IdZoom10 = 20203, IdZoom15 = 20204, IdClose = 20205 };

    explicit CMagnifier(CMagnifierHost& host);
    ~CMagnifier() override;

    // A hidden popup owned by `parent`, sized kWidth x kHeight; then the controls.
    bool CreateIn(CWnd* parent);
    void CreateControls();

    // Copies the picture under the marker square from `source` (the picture box's DC) and draws the
    // preview and the enlargement into `target`, or into the window's own client area when null.
    void GrabRegion(HDC source, HDC target = nullptr);

    // Where the marker square's top-left corner lies in picture-box coordinates for the window's and the
    // picture box's screen rectangles; (-1, -1) when the square's middle is off the picture box.
    static POINT MarkerOrigin(const RECT& window, const RECT& pictureBox);
    // The crop's left (and top) edge in the enlargement for a zoom of 5, 10 or 15.
    static int CropOffset(int zoom) { return kGrabSize * zoom / 2 - kDisplaySize / 2; }

    void SetZoom(int zoom);
    int Zoom() const { return m_Zoom; }
    bool IsZoomPressed(int index) const { return m_ZoomButtons[index].m_Checked; }

    void OnPaint() override;
    BOOL OnSetCursor(CWnd* window, UINT hitTest, UINT message) override;
    bool OnCommandId(UINT id) override;
    void OnWindowPosChanged(WINDOWPOS* pos) override;

private:
    // Grabs from the picture box's own window DC, when there is a picture box.
    void GrabFromPictureBox();
    void PaintFrames(HDC dc);

    CMagnifierHost& m_Host;
    CBitmapEx m_Work;
    CBitmapEx m_Zoomed;
    CFont m_FrameFont;
    CPanelFrame m_Title;
    CPanelFrame m_MarkerFrame;
    CPanelFrame m_DisplayFrame;
    CRoundButtonLook m_Look;
    CRoundButton2 m_ZoomButtons[4];
    CRoundButton2 m_CloseButton;
    int m_Zoom = 3;
};
