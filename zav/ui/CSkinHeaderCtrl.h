#pragma once
// The header of a skinned list, painted from the skin's bitmaps with bold centred captions.
#include "CGdiObject.h"
#include "CHeaderCtrl.h"
#include "CSkinListColours.h"

class CSkinHeaderCtrl : public CHeaderCtrl {
public:
    CSkinHeaderCtrl();

    CSkinListColours m_Colours;

protected:
    void OnPaint() override;
    BOOL OnEraseBkgnd(CDC* dc) override;
    BOOL OnSetCursor(CWnd* window, UINT hitTest, UINT message) override;

private:
    CBitmap m_FirstEdge;
    CBitmap m_Strip;
    CBitmap m_Separator;
};
