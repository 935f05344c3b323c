/*
 * Computes the shading of the disc pixel by pixel and keeps the result as one bitmap with the five
 * faces stacked in it. The colours start from the current palette and the geometry from the field
 * defaults. SetLook replaces the whole style and marks the picture stale; the next GetBitmap then
 * renders it, asking DiscColour for the colour of each pixel. SetLook is the one place that clears
 * m_BitmapValid, so a field written directly does not reach a picture already cached.
 */
#include "CRoundButtonLook.h"

#include "CDC.h"
#include "CUiHost.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr int kBackgroundWord = 19;
// The smallest value a divisor of the shading formula may take: the geometry is meant to keep edge
// width, rim width and inner radius above 0, and a wrong look must still render, not divide by zero.
constexpr double kTiny = 1e-9;

double Clamp01(double value)
{
    return std::clamp(value, 0.0, 1.0);
}

int Channel(double value)
{
    return std::clamp(static_cast<int>(value), 0, 255);
}

}  // namespace

CRoundButtonLook::CRoundButtonLook()
{
    const CSkinPalette& palette = CUiHost::Current().Palette();
    for (int face = 0; face < kFaceCount; ++face) {
        // The palette stores a background, rim and face colour together for each face, while
        // m_Colours groups them by kind. Face 2 reads words 25, 26 and 27 into indexes 2, 7 and
        // 12.
        m_Colours[face] = palette[kBackgroundWord + 3 * face];
        m_Colours[kFaceCount + face] = palette[kBackgroundWord + 1 + 3 * face];
        m_Colours[2 * kFaceCount + face] = palette[kBackgroundWord + 2 + 3 * face];
    }
}

bool CRoundButtonLook::GetLook(Style* style) const
{
    if (!style)
        return false;
    *style = Style{m_EdgeWidth, m_Radius, m_RimFraction, m_RimDepth, m_Curvature,
                   m_LightX, m_LightY, m_LightRange, m_LightStrength, {}};
    std::copy(std::begin(m_Colours), std::end(m_Colours), style->m_Colours);
    return true;
}

void CRoundButtonLook::SetBackground(COLORREF background)
{
    Style style;
    GetLook(&style);
    for (int face = 0; face < 4; ++face)
        style.m_Colours[face] = background;
    // Going through SetLook, not writing m_Colours directly, is what drops the cached picture.
    SetLook(&style);
}

bool CRoundButtonLook::SetLook(const Style* style)
{
    if (!style)
        return false;
    m_EdgeWidth = style->m_EdgeWidth;
    m_Radius = style->m_Radius;
    m_RimFraction = style->m_RimFraction;
    m_RimDepth = style->m_RimDepth;
    m_Curvature = style->m_Curvature;
    m_LightX = style->m_LightX;
    m_LightY = style->m_LightY;
    m_LightRange = style->m_LightRange;
    m_LightStrength = style->m_LightStrength;
    std::copy(std::begin(style->m_Colours), std::end(style->m_Colours), m_Colours);
    m_BitmapValid = false;
    return true;
}

double CRoundButtonLook::InnerRadius() const
{
    // With the defaults this is 0.8 * 7 = 5.6. The upper bound is held at 0 or more because
    // std::clamp needs its low bound not to exceed its high one.
    return std::clamp((1.0 - m_RimFraction) * m_Radius, 0.0, std::max(m_Radius, 0.0));
}

int CRoundButtonLook::HalfSizeFor() const
{
    // The edge fade is centred on the outer radius, so part of it needs room outside. The defaults
    // give ceil(7 + 1) = 8, hence a picture 17 wide and 85 high.
    return static_cast<int>(std::ceil(m_Radius + m_EdgeWidth / 2.0));
}

COLORREF CRoundButtonLook::DiscColour(int x, int y, int face) const
{
    const double edge = std::max(m_EdgeWidth, kTiny);
    const double inner = InnerRadius();
    const double d = std::sqrt(double(x) * x + double(y) * y);

    // The two weights add up to 1 at any distance, so the background and the disc blend without a
    // gap. With the defaults both are 0.5 at distance 7, and at 7.5 only the background is left.
    // The inner radius is treated the same way below.
    const double u = 2.0 * (d - m_Radius) / edge;
    const double outside = Clamp01(0.5 + u);
    const double inside = Clamp01(0.5 - u);
    const double s = 2.0 * (d - inner) / edge;
    const double pastInner = Clamp01(0.5 + s);
    const double withinInner = Clamp01(0.5 - s);

    // w is 0 halfway between the two radii and 1 or -1 on them, so squaring it darkens both sides
    // of the rim equally. With depth 0.5 the rim falls to half brightness at its borders.
    const double w = (inner + m_Radius - 2.0 * d) / std::max(m_Radius - inner, kTiny);
    const double rim = (1.0 - m_RimDepth * w * w) * inside * pastInner;

    // Either sign of curvature keeps the dome at 1 or less within the inner radius: 0.5 runs from
    // 1 at the centre down to 0.5, while -0.5 runs from 0.5 up to 1.
    const double top = m_Curvature > 0 ? 1.0 : 1.0 + m_Curvature;
    const double ratio = d / std::max(inner, kTiny);
    const double dome = top - m_Curvature * ratio * ratio;
    const double toLight = std::sqrt((x - m_LightX) * (x - m_LightX) + (y - m_LightY) * (y - m_LightY));
    double range = m_LightRange;
    if (std::fabs(range) < kTiny)
        range = kTiny;
    // With the defaults the centre is 7 from the light, which gives 1 - 0.5 * 7 / 7 = 0.5 and a
    // brightness factor of 1.2. The sum of the mix can therefore pass 255, and Channel caps it.
    const double light = std::clamp(1.0 - m_Curvature * toLight / range, -1.0, 1.0);
    const double shade = dome * withinInner * (1.0 + m_LightStrength * light);

    const COLORREF background = m_Colours[face];
    const COLORREF rimColour = m_Colours[kFaceCount + face];
    const COLORREF faceColour = m_Colours[2 * kFaceCount + face];
    auto mix = [&](BYTE (*part)(COLORREF)) {
        return Channel(outside * part(background) + rim * part(rimColour) + shade * part(faceColour));
    };
    return RGB(mix([](COLORREF c) { return GetRValue(c); }),
               mix([](COLORREF c) { return GetGValue(c); }),
               mix([](COLORREF c) { return GetBValue(c); }));
}

bool CRoundButtonLook::RenderBitmap(HDC dc)
{
    CDC source(dc);
    CDC memory;
    if (!dc || !memory.CreateCompatibleDC(&source))
        return false;
    const int half = HalfSizeFor();
    m_HalfSize[0] = m_HalfSize[1] = half;
    const int side = 2 * half + 1;
    m_Bitmap.DeleteObject();
    // The bitmap is made compatible with `dc`, not with `memory`: a new memory context holds a
    // monochrome bitmap and would yield another monochrome one.
    if (!m_Bitmap.CreateCompatibleBitmap(dc, side, kFaceCount * side))
        return false;
    auto selection = memory.Select(m_Bitmap);
    for (int x = -half; x <= half; ++x) {
        for (int y = -half; y <= half; ++y) {
            for (int face = 0; face < kFaceCount; ++face)
                memory.SetPixel(x + half, y + half + face * side, DiscColour(x, y, face));
        }
    }
    return true;
}

HBITMAP CRoundButtonLook::GetBitmap(HDC dc)
{
    if (!m_BitmapValid) {
        RenderBitmap(dc);
        // A failed render still counts as done: the look keeps its empty picture until its style is
        // set again, instead of retrying on every paint.
        m_BitmapValid = true;
    }
    return m_Bitmap;
}
