#pragma once
// The Bahtinov-mask analysis server as ZAV calls it: an in-process COM class with one dual interface
// whose own methods follow the IDispatch slots, and the record the two exchange. The layout is the
// server's, fixed by its 32-bit build: 19 little-endian 32-bit words, 76 bytes; in a 64-bit build only
// the leading string pointer grows, and every later field moves by the same amount.
//
// Ownership of `ImagePath`: the caller's string goes in with SetParams and stays the caller's; the
// string GetParams puts into the record is a new copy that the caller frees.
#include <windows.h>
#include <oaidl.h>

#include <cstddef>

struct BahtinovParams {
    BSTR ImagePath;     // the picture to analyse; the graphs replace "Data" in it with "Data1".."Data3"
    float FocalLength;  // metres
    float Aperture;     // metres
    float PixelSize;    // microns
    int Reserved16;
    int Option1;
    int Option2;
    int Option3;
    int Status;         // 0: the measurement below is valid
    float FocusError1;  // the focus error shown to the user
    int Reserved40;
    float FocusError2;
    int Reserved48;
    int Direction;      // non-zero: focus too close; 0: too far
    int CrossX;         // the pattern centre in pixels of the "Data3" graph
    int CrossY;
    int Reserved64;
    int Reserved68;
    int Reserved72;
};

namespace BahtinovLayout {
constexpr std::size_t kPointerGrowth = sizeof(BSTR) - 4;
constexpr std::size_t At(std::size_t offset32)
{
    return offset32 == 0 ? 0 : offset32 + kPointerGrowth;
}
}  // namespace BahtinovLayout

static_assert(sizeof(void*) != 4 || sizeof(BahtinovParams) == 76, "the server's record is 76 bytes");
static_assert(sizeof(BahtinovParams) == 76 + BahtinovLayout::kPointerGrowth, "19 words after the string");
static_assert(offsetof(BahtinovParams, ImagePath) == BahtinovLayout::At(0));
static_assert(offsetof(BahtinovParams, FocalLength) == BahtinovLayout::At(4));
static_assert(offsetof(BahtinovParams, Aperture) == BahtinovLayout::At(8));
static_assert(offsetof(BahtinovParams, PixelSize) == BahtinovLayout::At(12));
static_assert(offsetof(BahtinovParams, Option1) == BahtinovLayout::At(20));
static_assert(offsetof(BahtinovParams, Option2) == BahtinovLayout::At(24));
static_assert(offsetof(BahtinovParams, Option3) == BahtinovLayout::At(28));
static_assert(offsetof(BahtinovParams, Status) == BahtinovLayout::At(32));
static_assert(offsetof(BahtinovParams, FocusError1) == BahtinovLayout::At(36));
static_assert(offsetof(BahtinovParams, FocusError2) == BahtinovLayout::At(44));
static_assert(offsetof(BahtinovParams, Direction) == BahtinovLayout::At(52));
static_assert(offsetof(BahtinovParams, CrossX) == BahtinovLayout::At(56));
static_assert(offsetof(BahtinovParams, CrossY) == BahtinovLayout::At(60));

// {4659c35a-8be2-30ba-b23f-1052cb19e5df}
constexpr CLSID CLSID_BahtinovAnalyzer = {0x4659c35a, 0x8be2, 0x30ba, {0xb2, 0x3f, 0x10, 0x52, 0xcb, 0x19, 0xe5, 0xdf}};
// {528c8454-1bb5-3a06-9e1b-36bc0aa33f25}
constexpr IID IID_IBahtinovAnalyzer = {0x528c8454, 0x1bb5, 0x3a06, {0x9e, 0x1b, 0x36, 0xbc, 0x0a, 0xa3, 0x3f, 0x25}};
constexpr const char kBahtinovAnalyzerClsidText[] = "{4659c35a-8be2-30ba-b23f-1052cb19e5df}";

// The slot order after IDispatch is the server's: GetParams, SetParams, Analyze, Recalibrate, Reset.
class IBahtinovAnalyzer : public IDispatch {
public:
    // Fills the whole record: defaults after creation, the results after an analysis.
    virtual HRESULT STDMETHODCALLTYPE GetParams(BahtinovParams* params) = 0;
    // Takes the picture path and the optics for the next analysis.
    virtual HRESULT STDMETHODCALLTYPE SetParams(BahtinovParams params) = 0;
    // Analyses the picture and writes the three graph files.
    virtual HRESULT STDMETHODCALLTYPE Analyze() = 0;
    // Called once between two analyses after the optics changed.
    virtual HRESULT STDMETHODCALLTYPE Recalibrate() = 0;
    // Called first after the optics changed.
    virtual HRESULT STDMETHODCALLTYPE Reset() = 0;
};
