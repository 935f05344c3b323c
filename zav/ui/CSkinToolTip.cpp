/*
 * Dresses a tooltip in the palette's colours and one of two size sets, then rewrites the text
 * colour in the style sheet the tip already has. ShouldRelay is asked separately, at relay time.
 */
#include "CSkinToolTip.h"

#include "CSkinHandlers.h"
#include "CUiHost.h"

namespace {

constexpr DWORD kEffect = 13;
constexpr BYTE kGranularity = 5;
constexpr DWORD kBehaviour = 4;
constexpr DWORD kShowMilliseconds = 30000;
// Both arrays are indexed by CPPToolTip's size numbers, so their order must follow that numbering.
constexpr int kPlainSizes[CPPToolTip::SizeCount] = {0, 0, 25, 0, 7, 7};
constexpr int kRoundedSizes[CPPToolTip::SizeCount] = {4, 4, 25, 1, 7, 7};

COLORREF Word(int word)
{
    return CUiHost::Current().Palette()[word];
}

}  // namespace

// Replaces the exact text wherever it occurs; a sheet without it comes back unchanged. RGB(220, 0,
// 0) gives "color:#dc0000", the padding keeping two digits per channel.
CString CSkinToolTip::SkinCss(const char* css)
{
    const COLORREF text = Word(13);
    CString colour;
    colour.Format("color:#%02x%02x%02x", GetRValue(text), GetGValue(text), GetBValue(text));
    CString result(css);
    result.Replace("color:black", colour);
    return result;
}

void CSkinToolTip::SetUp(CPPToolTip& tip, Sizes sizes)
{
    tip.SetColorBk(Word(10), Word(9), Word(2));
    tip.SetEffectBk(kEffect, kGranularity);
    tip.SetBorder(CSkinHandlers::SharedBrush(Word(10)), 1, 1);
    tip.SetDelayTime(TTDT_AUTOPOP, kShowMilliseconds);
    tip.SetBehaviour(kBehaviour);
    const int* values = sizes == Sizes::Rounded ? kRoundedSizes : kPlainSizes;
    for (int index = 0; index < CPPToolTip::SizeCount; ++index)
        tip.SetSize(index, values[index]);
    tip.SetCssStyles(SkinCss(tip.GetCssStyles()));
}

bool CSkinToolTip::ShouldRelay()
{
    return CUiHost::Current().ToolTipsActive();
}
