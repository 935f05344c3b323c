#pragma once
// The picture box's window in the main screen (slot 217) until the picture box itself takes it: a
// plain child window in the picture background colour, created by the layout table. It shows a picture
// file that GDI+ decodes (JPEG, PNG, BMP) fitted into its area; camera raw and FITS files need the
// picture box.
#include "CImage.h"
#include "CWnd.h"
#include "IPictureInput.h"

class CPictureBoxPlaceholder : public CWnd, public IPictureInput {
public:
    explicit CPictureBoxPlaceholder(COLORREF background) : m_Background(background) {}

    BOOL Create(const char* className, const char* windowName, DWORD style, const RECT& rect, CWnd* parent, UINT id,
                void* param = nullptr) override;
    BOOL OnEraseBkgnd(CDC* dc) override;
    void OnPaint() override;

    // Clicks handed on by the view: the placeholder has nothing to zoom or mark.
    void OnPicturePress(UINT, CPoint) override {}
    void OnPictureDoubleClick(UINT, CPoint) override {}

    // Loads `path` and shows it; false (the old picture stays) when it cannot be decoded.
    bool ShowImageFile(const char* path);
    // The rectangle the picture takes: its aspect kept, centred in `area`.
    static CRect FittedRect(const CRect& area, int width, int height);

private:
    COLORREF m_Background;
    CImage m_Image;
};
