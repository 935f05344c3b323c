// Times a 24-megapixel CCD frame through FITS writing and reading against a plain write and read of
// the same bytes, and the de-Bayer and stretch of the frame to the display (and its monochrome
// stretch). Each round renders the frame again, as a histogram marker move does. Prints, asserts nothing.
#include "CFile.h"
#include "CImageCCD.h"

#include <windows.h>

#include <cstdio>
#include <memory>
#include <vector>

namespace {
double Milliseconds(LARGE_INTEGER from, LARGE_INTEGER to)
{
    LARGE_INTEGER frequency;
    QueryPerformanceFrequency(&frequency);
    return (to.QuadPart - from.QuadPart) * 1000.0 / frequency.QuadPart;
}

template <class Work>
double Time(Work work)
{
    LARGE_INTEGER start, end;
    QueryPerformanceCounter(&start);
    work();
    QueryPerformanceCounter(&end);
    return Milliseconds(start, end);
}

// Rendering reads the Bayer phase and the pattern from the view; this one offers a colour camera.
class BenchHost : public CImageCCDHost {
public:
    BenchHost() { settings.m_Debayer = 1; }
    const CAppSettings& Settings() const override { return settings; }
    bool ConnectedTelescope(CString&, CString&, CString&) const override { return false; }
    const CCameraCCDState* CcdCamera() const override { return nullptr; }
    bool CurrentFilter(CString&) const override { return false; }
    bool Humidity(double&) const override { return false; }
    void Log(CString, int) override {}
    CAppSettings settings;
};
}  // namespace

int main()
{
    const int width = 6000;
    const int height = 4000;
    std::vector<int32_t> pixels(static_cast<size_t>(width) * height);
    for (size_t i = 0; i < pixels.size(); ++i)
        pixels[i] = static_cast<int32_t>((i * 2654435761u) >> 20) & 0xFFFF;
    char folder[MAX_PATH];
    GetTempPathA(MAX_PATH, folder);
    const CString fitsPath = CString(folder) + "zav_bench.fit";
    const CString plainPath = CString(folder) + "zav_bench.raw";

    BenchHost host;
    CImageCCD image(&host);
    image.LoadPixels({width, height}, pixels.data());
    const std::vector<char> plain(static_cast<size_t>(width) * height * 2, 'x');

    for (int round = 0; round < 3; ++round) {
        // Both writes make a new file: replacing the last round's would add its removal to one side.
        DeleteFileA(plainPath);
        DeleteFileA(fitsPath);
        const double plainWrite = Time([&] { CFile::WriteAll(plainPath, plain.data(), plain.size()); });
        std::vector<char> back;
        const double plainRead = Time([&] { CFile::ReadAll(plainPath, back); });
        const double fitsWrite = Time([&] { image.WriteFitsKeywords("!" + fitsPath); });
        CImageCCD read(nullptr);
        const double fitsRead = Time([&] { read.LoadFits(fitsPath); });
        printf("24 MP: FITS write %.1f ms (plain %.1f ms, ratio %.2f), FITS read %.1f ms (plain %.1f ms, ratio %.2f)\n",
               fitsWrite, plainWrite, fitsWrite / plainWrite, fitsRead, plainRead, fitsRead / plainRead);
    }
    for (int round = 0; round < 3; ++round) {
        const double render = Time([&] {
            image.SetStretch(10, 370, 384);
            image.Render();
        });
        printf("24 MP: de-Bayer RGGB and stretch to %dx%d: %.1f ms\n", image.m_Bitmap.GetWidth(),
               image.m_Bitmap.GetHeight(), render);
    }
    host.settings.m_Debayer = 0;
    for (int round = 0; round < 3; ++round) {
        const double render = Time([&] {
            image.SetStretch(12, 372, 384);
            image.Render();
        });
        printf("24 MP: mono stretch to %dx%d: %.1f ms\n", image.m_Bitmap.GetWidth(), image.m_Bitmap.GetHeight(),
               render);
    }
    DeleteFileA(fitsPath);
    DeleteFileA(plainPath);
    return 0;
}
