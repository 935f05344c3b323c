#pragma once
// The shape and shading shared by many round buttons. A look renders, once per style change, a small
// square picture of a shaded disc for each of the five button faces (0 disabled, 1 normal, 2 checked,
// 3 pressed, 4 hover), stacked vertically, and caches it; each button stretches that disc into its own
// size (CRoundButton2).
//
// The disc: outside the outer radius the face's background colour; a rim between the inner and the
// outer radius whose brightness peaks on its middle line; inside, a domed face lit from a point
// (above the centre by default). Every edge fades over `m_EdgeWidth` pixels.
#include "CGdiObject.h"

class CRoundButtonLook {
public:
    static constexpr int kFaceCount = 5;

    // The style block: the nine geometry values and the fifteen colours, copied whole by GetLook and
    // SetLook. Colours: the five backgrounds, the five rims, the five face colours, by face.
    struct Style {
        double m_EdgeWidth;
        double m_Radius;
        double m_RimFraction;
        double m_RimDepth;
        double m_Curvature;
        double m_LightX;
        double m_LightY;
        double m_LightRange;
        double m_LightStrength;
        COLORREF m_Colours[3 * kFaceCount];
    };

    CRoundButtonLook();

    bool GetLook(Style* style) const;
    // Copies the style in and drops the cached picture; buttons show it when they next compose.
    bool SetLook(const Style* style);
    // Gives the four faces the background they stand on (a dialog's own colour instead of the look's).
    void SetBackground(COLORREF background);

    // The cached disc picture, rendered on `dc` when the style changed since the last call.
    HBITMAP GetBitmap(HDC dc);
    bool RenderBitmap(HDC dc);
    // The half size R of the disc picture: the picture is 2R+1 wide and 5(2R+1) high. Valid once the
    // picture is rendered; HalfSizeFor computes it from the style.
    int GetHalfSize() const { return m_HalfSize[0]; }
    int HalfSizeFor() const;

    // The colour of the pixel (x, y) from the disc centre on face `face`: the shading formula itself,
    // without any device context.
    COLORREF DiscColour(int x, int y, int face) const;

    double m_EdgeWidth = 2.0;
    double m_Radius = 7.0;
    double m_RimFraction = 0.2;
    double m_RimDepth = 0.5;
    double m_Curvature = 0.5;
    double m_LightX = 0.0;
    double m_LightY = -7.0;
    double m_LightRange = 7.0;
    double m_LightStrength = 0.4;
    COLORREF m_Colours[3 * kFaceCount] = {};
    bool m_BitmapValid = false;
    int m_HalfSize[2] = {0, 0};
    CBitmap m_Bitmap;

private:
    double InnerRadius() const;
};
