#include <gtest/gtest.h>

#include "CDC.h"
#include "CFile.h"
#include "CGdiPlusSession.h"
#include "CImage.h"
#include "CPictureDecoder.h"
#include "TempFolder.h"

#include <objbase.h>

#include <thread>
#include <vector>

namespace {

// A 5 x 3 PNG: red top-left pixel, blue bottom-right pixel, grey elsewhere.
std::vector<char> MarkedPng(const TempFolder& folder)
{
    CImage image;
    image.Create(5, 3);
    {
        CDC dc;
        dc.CreateCompatibleDC(nullptr);
        CDC::Selection selected(dc, static_cast<HBITMAP>(image));
        dc.FillSolidRect(0, 0, 5, 3, RGB(90, 90, 90));
        dc.SetPixel(0, 0, RGB(255, 0, 0));
        dc.SetPixel(4, 2, RGB(0, 0, 255));
    }
    image.Save(folder.File("marked.png"));
    std::vector<char> bytes;
    CFile::ReadAll(folder.File("marked.png"), bytes);
    return bytes;
}

// The pixel at (x, y) counted from the top-left corner, as 0xRRGGBB.
uint32_t At(const CBitmapEx& image, int x, int y)
{
    return image.GetPixels()[(image.GetHeight() - 1 - y) * image.GetWidth() + x] & 0xFFFFFF;
}

void ExpectMarked(const CBitmapEx& image)
{
    ASSERT_EQ(5, image.GetWidth());
    ASSERT_EQ(3, image.GetHeight());
    EXPECT_EQ(0xFF0000u, At(image, 0, 0));
    EXPECT_EQ(0x0000FFu, At(image, 4, 2));
    EXPECT_EQ(0x5A5A5Au, At(image, 2, 1));
}

}  // namespace

TEST(CPictureDecoder, DecodesTheSameWithAndWithoutCom)
{
    CGdiPlusSession gdiplus;
    TempFolder folder;
    const std::vector<char> png = MarkedPng(folder);
    ASSERT_FALSE(png.empty());

    // With COM on the thread the imaging component decodes; a thread without COM falls back to GDI+.
    CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
    CBitmapEx withCom;
    EXPECT_TRUE(CPictureDecoder::Decode(png.data(), png.size(), withCom));
    ExpectMarked(withCom);
    CoUninitialize();

    CBitmapEx withoutCom;
    bool decoded = false;
    std::thread([&] { decoded = CPictureDecoder::Decode(png.data(), png.size(), withoutCom); }).join();
    EXPECT_TRUE(decoded);
    ExpectMarked(withoutCom);

    CBitmapEx untouched;
    EXPECT_FALSE(CPictureDecoder::Decode("not a picture", 13, untouched));
    EXPECT_FALSE(CPictureDecoder::Decode(nullptr, 0, untouched));

    const uint8_t rgb[] = {255, 0, 0, 0, 255, 0, 0, 0, 255, 9, 9, 9};  // 2 x 2, rows top-down
    CBitmapEx raw;
    ASSERT_TRUE(CPictureDecoder::FromRgbTriples(rgb, 2, 2, raw));
    EXPECT_EQ(0xFF0000u, At(raw, 0, 0));
    EXPECT_EQ(0x00FF00u, At(raw, 1, 0));
    EXPECT_EQ(0x0000FFu, At(raw, 0, 1));
}
