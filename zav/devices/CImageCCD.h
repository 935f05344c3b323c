#pragma once
// One CCD frame in memory: the pixel values as the driver or a FITS file gave them, a histogram of
// their levels, the display stretch (black and white level), a 384-column compressed histogram for the
// CCD histogram window, the rendered display bitmap (monochrome, de-Bayered in 2 x 2 cells at half
// size, or from three colour planes) and the observation values of its FITS header.
//
// Callers: construct with the view, load (LoadImageArray or LoadFits), SetStretch with the saved
// marker positions, Render, then show m_Bitmap when m_Rendered. Saving writes the FITS file between
// the load and the stretch. Large (the histogram alone has 65,536 counts): always made with new.
//
// Pixel order is the source's, first axis fastest; axis 0 is the row width. Levels outside 0..65535
// are kept as they are but counted at the nearest end of the histogram.
//
// Render fills a large frame's display in bands of rows on the system thread pool and returns when
// all are done; the image itself is used by one thread at a time. A new rendering of the same size
// reuses the bitmap.
#include "CBitmapEx.h"
#include "CImageCCDHost.h"
#include "CString.h"

#include <oleauto.h>

#include <cstdint>
#include <memory>
#include <vector>

class CFitsReader;
class CFitsWriter;

class CImageCCD {
public:
    static constexpr int kLevels = 65536;
    static constexpr int kBlackUnset = 100000;
    static constexpr int kWhiteUnset = -1;
    static constexpr double kNoCcdTemperature = -250.0;
    static constexpr double kNoSetTemperature = -247.0;

    explicit CImageCCD(CImageCCDHost* view);
    ~CImageCCD();
    CImageCCD(const CImageCCD&) = delete;
    CImageCCD& operator=(const CImageCCD&) = delete;

    // An ASCOM ImageArray: a safe array of 32-bit integers, dimension 1 the width. 0, or -1 for an
    // array without dimensions or with elements of another size.
    int LoadImageArray(SAFEARRAY* imageArray);
    // The same from plain values (count = product of the axes), for images made in memory.
    int LoadPixels(const std::vector<int>& axes, const int32_t* values);
    void ComputeHistogramRange();
    void SetStretch(int blackPos, int whitePos, int width);
    int MoveBlackPoint(int step, int width);
    int MoveWhitePoint(int step, int width);
    // 0, -1 without pixels, -2 for an axis count other than 2 or 3.
    int Render();

    // FITS: 0, or -1 when the file cannot be created or read. A name starting with "!" replaces.
    int WriteFitsKeywords(const CString& fileName);
    int LoadFits(const CString& fileName);
    void AddStringKey(CFitsWriter& file, const char* keyword, const char* comment, const CString& value);
    void AddIntKey(CFitsWriter& file, const char* keyword, const char* comment, int value);
    void AddDoubleKey(CFitsWriter& file, const char* keyword, const char* comment, double value);
    void ReadIntKey(const CFitsReader& file, const char* keyword, int& value);
    void ReadDoubleKey(const CFitsReader& file, const char* keyword, double& value);
    // ceil(value x 10^decimals) / 10^decimals, with floating-point noise removed first so that a
    // value already on the grid (16.2) stays there.
    static double CeilToDecimals(double value, int decimals);

    void SetBayerOffsets(int cellWidth, int cellHeight);
    uint32_t PackRgb(int red, int green, int blue) const;
    uint32_t PixelMono(int x, int y) const;
    uint32_t PixelRGGB(int x, int y) const;
    uint32_t PixelGRBG(int x, int y) const;
    uint32_t PixelGBRG(int x, int y) const;
    uint32_t PixelBGGR(int x, int y) const;
    uint32_t PixelCMYG(int x, int y) const;

    // Observation values.
    CImageCCDHost* m_pView;
    CString m_Object;
    CString m_Telescope;
    CString m_Instrument;
    CString m_Observer;
    CString m_DateObs;
    double m_ExpTime = 0.0;
    double m_CcdTemp = 0.0;
    double m_PixelSizeX = 0.0;
    double m_PixelSizeY = 0.0;
    int m_BinX = 1;
    int m_BinY = 1;
    int m_SubFrameX = 0;
    int m_SubFrameY = 0;
    double m_EGain = 0.0;
    CString m_SwCreate;
    CString m_SbStdVer;
    CString m_Filter;
    int m_Snapshot = 1;
    double m_SetTemp = kNoSetTemperature;
    CString m_ImageType;
    CString m_ObjectRA;
    CString m_ObjectDec;
    CString m_SiteLat;
    CString m_SiteLong;
    double m_Humidity = -1.0;
    int m_BZero = 32768;

    // Pixel data.
    std::unique_ptr<int32_t[]> m_pPixels;
    int m_PixelCount = 0;
    int m_AxisCount = 0;
    std::unique_ptr<int[]> m_pAxes;

    // Stretch, display and histograms.
    int m_Black = kBlackUnset;
    int m_White = kWhiteUnset;
    CBitmapEx m_Bitmap;
    bool m_Rendered = false;
    std::vector<uint32_t> m_Histogram;
    int m_UsedRange = 0;
    std::unique_ptr<int[]> m_pDisplayHistogram;
    int m_DisplayWidth = 384;
    int m_DisplayMax = 0;
    int m_LowLevel = 0;
    int m_HighLevel = 0;
    int m_CellX0 = 0;
    int m_CellY0 = 0;
    int m_CellX1 = 0;
    int m_CellY1 = 0;

private:
    void GatherObservation();
    // Takes the pixel array, counts its levels (or adds the counts the reader already made) and
    // derives the range.
    void AdoptPixels(const std::vector<int>& axes, std::unique_ptr<int32_t[]> pixels, size_t count,
                     const std::vector<uint32_t>* counted = nullptr);
    void CountLevel(int32_t value) { ++m_Histogram[value < 0 ? 0 : value >= kLevels ? kLevels - 1 : value]; }
    int MovePoint(int& level, int step, int width) const;
    // The stretch of one level to 0..255, through the table Render prepares.
    uint8_t Stretch(int value) const;
    void PrepareStretchTable();
    int Pixel(int x, int y) const { return m_pPixels[static_cast<size_t>(y) * m_pAxes[0] + x]; }
    // The display value of the cell (or pixel) whose top-left corner is (x, y), by one pattern's rule.
    template <class Pattern>
    uint32_t PackCell(int x, int y) const;
    // The display bitmap at this size, kept when it already has it; false when it cannot be held.
    bool PrepareBitmap(int width, int height);
    void RenderWhite(int width, int height);
    void RenderPlanes(int width, int height);
    void RenderPlaneRows(int width, int height, int firstRow, int lastRow);
    // Fills the display with the pattern chosen for this rendering, bands of rows side by side; the
    // pattern is a rule type of CImageCCD.cpp.
    template <class Pattern>
    void RenderCells(int columns, int rows);
    template <class Pattern>
    void RenderCellRows(int columns, int firstRow, int lastRow);
    uint32_t* DisplayRow(int row);

    // The stretch of every level 0..65535 for the black and white levels it was made for.
    std::vector<uint8_t> m_StretchTable;
    int m_TableBlack = 0;
    int m_TableWhite = -1;
};
