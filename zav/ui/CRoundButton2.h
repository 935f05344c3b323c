#pragma once
// The push button, toggle, tab and check box of every ZAV window: an owner-drawn button whose face is
// a rounded, shaded rectangle stretched nine-slice fashion from a shared CRoundButtonLook.
//
// How it paints: on the first paint, and again after a change of size, look, font or caption, the
// button composes its five faces (0 disabled, 1 normal, 2 checked, 3 pressed, 4 hover) one below the
// other into one cached bitmap and prints its caption on each; every paint then copies the face of the
// current state. Tabs (`m_FlatBottom` with `m_ExtendBelow`) compose on every paint.
//
// Toggles: with `m_StarToggle` a click flips a "*" caption, with `m_VToggle` a "v" caption; the caption
// and `m_GlyphOn` change before the owner receives the button's BN_CLICKED, so the owner reads the new
// state there. Owners set `m_Checked` to show a button as selected and then invalidate it.
#include "CButton.h"
#include "CDC.h"
#include "CRoundButtonLook.h"

class CRoundButton2 : public CButton {
public:
    static constexpr int kFaceCount = CRoundButtonLook::kFaceCount;

    // One stretch copy of the nine-slice composition: a destination rectangle in the face bitmap and a
    // source rectangle in the look's disc picture (x, y, width, height each).
    struct Piece {
        int dx, dy, dw, dh;
        int sx, sy, sw, sh;
    };

    CRoundButton2();
    ~CRoundButton2() override;

    void PreSubclassWindow() override;
    void DrawItem(LPDRAWITEMSTRUCT item) override;

    // Null is ignored; the look must outlive the button.
    void SetLook(CRoundButtonLook* look);
    bool SetButtonFont(const LOGFONTA* font);
    void SetCheckGlyphV(bool on);
    void SetCheckGlyphStar(bool on);

    // The pieces that compose face `face` of a W x H button from a disc of half size R (at most nine).
    static int ComposePieces(int width, int height, int half, int face, bool flatBottom, bool checked,
                             bool extendBelow, Piece* pieces);
    // The face shown for an item state: disabled beats pressed, pressed beats checked, checked beats
    // hover.
    static int FaceForState(UINT itemState, bool hoverLook, bool mouseOver, bool checked);

    HBITMAP GetFaceBitmap() const { return m_FaceBitmap; }

    CRoundButtonLook* m_pLook = nullptr;
    CFont m_Font;
    LOGFONTA m_LogFont{};
    COLORREF m_TextColours[kFaceCount] = {};
    CBitmap m_FaceBitmap;
    CRect m_FaceRect;
    CString m_LastCaption;
    bool m_StarToggle = false;
    bool m_HoverLook = false;
    bool m_Checked = false;
    bool m_MouseOver = false;
    bool m_Rebuild = false;
    bool m_FlatBottom = false;
    bool m_ExtendBelow = false;
    bool m_GlyphOn = false;
    bool m_VToggle = false;
    // Tenths of a degree; the rotation itself comes from the escapement of the font set by the owner.
    int m_CaptionAngle = 0;
    int m_CaptionDX = 0;
    int m_CaptionDY = 0;

protected:
    void OnLButtonDown(UINT flags, CPoint point) override;
    void OnLButtonUp(UINT flags, CPoint point) override;
    void OnMouseMove(UINT flags, CPoint point) override;
    void OnCaptureChanged(CWnd* newCapture) override;

private:
    bool RecreateFaceBitmap(HDC itemDC, CRect rect);
    void ComposeFaces(HDC itemDC);
    void PrintCaptions(CDC& faces);
    void PrintRotatedCaption(CDC& faces, const CRect& face);
    void ShowGlyph(const char* glyph);
};
