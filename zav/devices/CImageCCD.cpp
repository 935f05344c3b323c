/*
 * Takes a camera frame from driver array to screen: the values are copied into an owned buffer,
 * counted into a histogram, and the lowest and highest used levels become the range that the
 * markers work in. The black and white levels define a linear stretch to 0..255, held in a table
 * that is rebuilt when either level changes. Rendering picks one of three routes (three colour
 * planes, plain white for certain flat frames, or cells read through a pattern rule) and fills the
 * bitmap in bands of rows. The order is load, stretch, render: the stretch needs the range, and
 * the bands only read the table and cell offsets, so both must be settled before the bands start.
 */
#include "CImageCCD.h"

#include "CRowBands.h"
#include "Sexagesimal.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <ctime>

namespace {
const char* const kVersion = "2.20";

// The ASCOM panel shows " %02d:%02d:%02d"; the header wants blanks for the colons, no lead blank.
CString CoordinateText(CString text, bool signed_)
{
    // A panel text " 05:14:32" becomes "05 14 32", or "+05 14 32" when a sign is wanted. The blank
    // is trimmed before the sign goes in, or it would stand between the sign and the digits.
    text.Replace(':', ' ');
    text.TrimLeft();
    if (signed_ && text.Find('-') < 0)
        text.Insert(0, '+');
    return text;
}

CString SiteText(double degrees)
{
    // The sign is written apart from the number, so -0.5 degrees keeps its minus although its
    // whole degrees are zero.
    return CString(degrees >= 0 ? "+" : "-") + FormatSexagesimal(std::fabs(degrees));
}

// The standard's date form; "" for an instant the C library cannot convert.
CString UtcDateText(time_t instant)
{
    struct tm utc;
    const __time64_t when = instant;
    // A nonzero result means utc holds no usable time. The empty string returned then makes
    // AddStringKey leave the DATE-OBS card out.
    if (_gmtime64_s(&utc, &when) != 0)
        return CString();
    char text[128];
    if (strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%S", &utc) == 0)
        return CString();
    return CString(text);
}

int Average(int a, int b)
{
    // Summed in 64 bits because two large int samples could overflow. The division drops the half:
    // 61 and 40 give 50.
    return static_cast<int>((static_cast<long long>(a) + b) / 2);
}

// A display pixel's red, green and blue levels before the stretch.
struct CellColour {
    int red;
    int green;
    int blue;
};

// The display patterns, each a rule over the four samples of a 2 x 2 cell taken at the cell offsets:
// a at (X0, Y0), b at (X1, Y0), c at (X1, Y1), d at (X0, Y1). Monochrome's cell is the one pixel a.
// One definition serves the per-pixel functions and the row renderer, so the two cannot drift apart.
struct MonoRule {
    static constexpr int kCell = 1;
    static CellColour Colour(int a, int, int, int) { return {a, a, a}; }
};
struct RggbRule {
    static constexpr int kCell = 2;
    // The samples run clockwise from a, so the two greens lie on the diagonal b and d. With a =
    // 100, b = 40, c = 20, d = 61 the colour is 100, 50, 20.
    static CellColour Colour(int a, int b, int c, int d) { return {a, Average(d, b), c}; }
};
struct GrbgRule {
    static constexpr int kCell = 2;
    static CellColour Colour(int a, int b, int c, int d) { return {b, Average(a, c), d}; }
};
struct GbrgRule {
    static constexpr int kCell = 2;
    static CellColour Colour(int a, int b, int c, int d) { return {d, Average(a, c), b}; }
};
struct BggrRule {
    static constexpr int kCell = 2;
    static CellColour Colour(int a, int b, int c, int d) { return {c, Average(d, b), a}; }
};
struct CmygRule {
    static constexpr int kCell = 2;
    static CellColour Colour(int a, int b, int c, int d)
    {
        // Sums of driver values may leave the int range; they are taken to its nearest end.
        auto level = [](long long v) { return static_cast<int>(std::clamp<long long>(v, INT_MIN, INT_MAX)); };
        // Widened before the sums, since overflow in int is undefined and a clamp afterwards would
        // come too late. Samples 100, 300, 250, 200 give red 50, green 175, blue 450.
        const long long la = a, lb = b, lc = c, ld = d;
        return {level(la - lb + lc), level((la + lb - lc + ld) / 2), level(lb - la + lc)};
    }
};
}  // namespace

// The histogram gets its full 65,536 entries here and keeps that size, which CountLevel relies on
// when it indexes without a check. Without a view the observation values stay at their defaults.
CImageCCD::CImageCCD(CImageCCDHost* view)
    : m_pView(view),
      m_SwCreate(CString("Zavora - ZAV v.") + kVersion),
      m_SbStdVer("SBFITSEXT Version 1.0"),
      m_Histogram(kLevels, 0)
{
    if (m_pView)
        GatherObservation();
}

CImageCCD::~CImageCCD() = default;

// Takes a snapshot of the devices as the image is constructed. A value whose device is absent
// keeps its default, and for texts, set temperature and humidity that default makes the FITS
// writer omit the card.
void CImageCCD::GatherObservation()
{
    const CAppSettings& settings = m_pView->Settings();
    m_Object = settings.m_MainPrefix;
    // Locals receive the answers, so a telescope that is not connected leaves the members
    // untouched.
    CString name, rightAscension, declination;
    if (m_pView->ConnectedTelescope(name, rightAscension, declination)) {
        m_Telescope = name;
        m_ObjectRA = CoordinateText(rightAscension, false);
        m_ObjectDec = CoordinateText(declination, true);
    }
    const CCameraCCDState* camera = m_pView->CcdCamera();
    if (camera && camera->m_Connected) {
        m_Instrument = camera->m_CameraName;
        m_CcdTemp = camera->m_CCDTemperature;
        m_PixelSizeX = camera->m_PixelSizeX;
        m_PixelSizeY = camera->m_PixelSizeY;
        m_BinX = camera->m_BinX;
        m_BinY = camera->m_BinY;
        m_SubFrameX = camera->m_StartX;
        m_SubFrameY = camera->m_StartY;
        m_EGain = camera->m_ElectronsPerADU;
        // A camera that cannot set its temperature leaves m_SetTemp at kNoSetTemperature, and no
        // SET-TEMP card is written.
        if (camera->m_CanSetCCDTemperature)
            m_SetTemp = camera->m_SetCCDTemperature;
        m_ExpTime = camera->m_ExposureSeconds;
        m_DateObs = UtcDateText(camera->m_ExposureStart);
    }
    m_Observer = m_pView->ObserverName();
    CString filter;
    if (m_pView->CurrentFilter(filter))
        m_Filter = filter;
    // A flag decides, not the values, because latitude 0 and longitude 0 are valid coordinates.
    if (settings.m_SiteSet != 0) {
        m_SiteLat = SiteText(settings.m_Latitude);
        m_SiteLong = SiteText(settings.m_Longitude);
    }
    double humidity = 0.0;
    if (m_pView->Humidity(humidity))
        m_Humidity = humidity;
}

// Shape and element size are checked before the data is locked. The values are then copied into a
// buffer of our own, so the image does not depend on the caller's array afterwards.
int CImageCCD::LoadImageArray(SAFEARRAY* imageArray)
{
    if (!imageArray)
        return -1;
    const UINT dimensions = SafeArrayGetDim(imageArray);
    // Anything but 32-bit elements would be read past the array's end.
    if (dimensions == 0 || SafeArrayGetElemsize(imageArray) != sizeof(int32_t))
        return -1;
    std::vector<int> axes;
    size_t count = 1;
    for (UINT d = 1; d <= dimensions; ++d) {
        LONG lower = 0, upper = -1;
        if (FAILED(SafeArrayGetLBound(imageArray, d, &lower)) || FAILED(SafeArrayGetUBound(imageArray, d, &upper)))
            return -1;
        // Computed in 64 bits because upper minus lower can overflow a LONG. An empty dimension
        // has upper = lower - 1, giving length 0, which is accepted and makes the whole count 0.
        const long long length = static_cast<long long>(upper) - lower + 1;
        if (length < 0 || length > INT_MAX)
            return -1;
        axes.push_back(static_cast<int>(length));
        count *= static_cast<size_t>(length);
    }
    // m_PixelCount is an int, so a larger count could not be stored.
    if (count > static_cast<size_t>(INT_MAX))
        return -1;
    void* data = nullptr;
    if (FAILED(SafeArrayAccessData(imageArray, &data)))
        return -1;
    const int32_t* values = static_cast<const int32_t*>(data);
    // The buffer is left uninitialised because the copy below writes each element.
    auto pixels = std::make_unique_for_overwrite<int32_t[]>(count);
    // A safe array keeps its first dimension fastest in memory, which is the pixel order used
    // here, so a straight copy needs no reordering.
    std::copy(values, values + count, pixels.get());
    // Each successful access must be paired with this call, or the array stays locked and its
    // owner cannot destroy it.
    SafeArrayUnaccessData(imageArray);
    AdoptPixels(axes, std::move(pixels), count);
    return 0;
}

int CImageCCD::LoadPixels(const std::vector<int>& axes, const int32_t* values)
{
    size_t count = 1;
    for (int length : axes) {
        // Checked before the cast, which would turn a negative length into a huge unsigned one.
        if (length < 0)
            return -1;
        count *= static_cast<size_t>(length);
    }
    // Without axes the product would still be 1, so that case is refused by itself. A null pointer
    // is accepted only when there are no values to copy.
    if (axes.empty() || count > static_cast<size_t>(INT_MAX) || (count && !values))
        return -1;
    auto pixels = std::make_unique_for_overwrite<int32_t[]>(count);
    std::copy(values, values + count, pixels.get());
    AdoptPixels(axes, std::move(pixels), count);
    return 0;
}

// Axis 0 stays the row width: frames taller than wide keep their geometry.
void CImageCCD::AdoptPixels(const std::vector<int>& axes, std::unique_ptr<int32_t[]> pixels, size_t count,
                            const std::vector<uint32_t>* counted)
{
    // Axes, count and buffer are replaced together: Pixel() multiplies by m_pAxes[0] and does no
    // bounds check, so they must describe the same frame.
    m_AxisCount = static_cast<int>(axes.size());
    m_pAxes = std::make_unique<int[]>(axes.size());
    std::copy(axes.begin(), axes.end(), m_pAxes.get());
    m_PixelCount = static_cast<int>(count);
    m_pPixels = std::move(pixels);
    // Counts made while the file was read save a second pass over the pixels; they must cover the
    // same values and have one entry per level.
    if (counted) {
        for (size_t level = 0; level < m_Histogram.size(); ++level)
            m_Histogram[level] += (*counted)[level];
    } else {
        for (size_t i = 0; i < count; ++i)
            CountLevel(m_pPixels[i]);
    }
    ComputeHistogramRange();
}

// Finds the lowest and highest levels in use, gives unset markers those ends, then compresses the
// range into m_DisplayWidth columns. With no pixels counted both ends are 0.
void CImageCCD::ComputeHistogramRange()
{
    m_LowLevel = 0;
    m_HighLevel = 0;
    bool found = false;
    for (int level = 0; level < kLevels; ++level) {
        if (m_Histogram[level] == 0)
            continue;
        if (!found)
            m_LowLevel = level;
        m_HighLevel = level;
        found = true;
    }
    m_UsedRange = m_HighLevel - m_LowLevel;
    // The unset values 100000 and -1 lie outside 0..65535, so no real level is mistaken for them.
    // A black or white level already chosen is kept.
    if (m_Black == kBlackUnset)
        m_Black = m_LowLevel;
    if (m_White == kWhiteUnset)
        m_White = m_HighLevel;

    const int width = m_DisplayWidth;
    // The array starts zeroed, so columns that receive no entry below show an empty bar.
    m_pDisplayHistogram = std::make_unique<int[]>(width);
    auto place = [this](int column, double value) {
        // Converting a double beyond the int range is undefined, so large counts stop at INT_MAX.
        const int entry = value >= INT_MAX ? INT_MAX : static_cast<int>(value);
        m_pDisplayHistogram[column] = entry;
        if (entry > m_DisplayMax)
            m_DisplayMax = entry;
    };
    // With fewer levels than columns, each level gets a column of its own at a whole step. A range
    // of 100 over 384 columns gives step 3, with entries at columns 0, 3, 6 and so on up to 297.
    if (m_UsedRange < width) {
        // A single-level frame has no range to spread, and the step would divide by zero.
        if (m_UsedRange == 0)
            return;
        const int step = static_cast<int>(std::max(static_cast<double>(width) / m_UsedRange, 1.0));
        for (int j = 0; j < m_UsedRange; ++j)
            place(j * step, m_Histogram[m_LowLevel + j]);
        return;
    }
    // Here several levels share a column. A range of 1000 over 384 columns gives a scale of about
    // 2.6, so column 1 starts at m_LowLevel + 2 and sums three levels before dividing by the
    // scale.
    const double scale = static_cast<double>(m_UsedRange) / width;
    for (int column = 0; column < width; ++column) {
        const int start = m_LowLevel + static_cast<int>(column * scale);
        double sum = 0.0;
        for (int taken = 0; taken < scale && start + taken < kLevels; ++taken)
            sum += m_Histogram[start + taken];
        place(column, std::trunc(sum / scale));
    }
}

// Turns marker positions along a strip of the given width into levels, so an image must be loaded
// first. With levels 1000..5000 and width 400 one step is 10 levels: black at 50 gives 1500, white
// at 300 gives 4000.
void CImageCCD::SetStretch(int blackPos, int whitePos, int width)
{
    if (blackPos == -1)
        blackPos = 0;
    if (whitePos == -1)
        whitePos = m_DisplayWidth;
    if (width == -1)
        width = m_DisplayWidth;
    // A flat frame has no range to divide, so its levels stay as they were.
    if (m_UsedRange <= 0 || width <= 0)
        return;
    const double f = static_cast<double>(m_UsedRange) / width;
    m_Black = m_LowLevel + static_cast<int>(blackPos * f);
    // Measured back from the high end, so a marker at the right edge gives exactly m_HighLevel
    // with no loss from truncation.
    m_White = m_HighLevel - static_cast<int>((width - whitePos) * f);
}

// Changes the caller's level through the reference, which is how a const method moves m_Black or
// m_White, and returns the marker's new position. With levels 1000..5000 and width 400, moving
// 1500 by 100 gives level 1600 and position 60.
int CImageCCD::MovePoint(int& level, int step, int width) const
{
    if (step == -1)
        step = 0;
    if (width == -1)
        width = m_DisplayWidth;
    // Tested before the division below; -1 tells the caller that there is no position, and the
    // level is left alone.
    if (m_UsedRange < 1 || width <= 0)
        return -1;
    level = std::clamp(level + step, m_LowLevel, m_HighLevel);
    return static_cast<int>((level - m_LowLevel) / (static_cast<double>(m_UsedRange) / width));
}

int CImageCCD::MoveBlackPoint(int step, int width)
{
    return MovePoint(m_Black, step, width);
}

int CImageCCD::MoveWhitePoint(int step, int width)
{
    return MovePoint(m_White, step, width);
}

// Keeps the pattern aligned with the sensor when a subframe starts on an odd column or row. With
// sx = 101 and cells of 2, X0 is 1 and X1 is 0, so sample a still falls on an even sensor column.
// The masks work only for cell sizes that are powers of two, and they keep the offsets inside the
// cell.
void CImageCCD::SetBayerOffsets(int cellWidth, int cellHeight)
{
    int sx = 0;
    int sy = 0;
    const CCameraCCDState* camera = m_pView ? m_pView->CcdCamera() : nullptr;
    if (camera && camera->m_Connected) {
        sx = camera->m_StartX * camera->m_BinX;
        sy = camera->m_StartY * camera->m_BinY;
    }
    m_CellX0 = sx & (cellWidth - 1);
    m_CellX1 = (sx + 1) & (cellWidth - 1);
    m_CellY0 = sy & (cellHeight - 1);
    m_CellY1 = (sy + 1) & (cellHeight - 1);
}

// The levels the table was built for serve as its key, so rendering again with unchanged markers
// costs nothing. It must run before the row bands start, as they read the table from several
// threads.
void CImageCCD::PrepareStretchTable()
{
    if (!m_StretchTable.empty() && m_TableBlack == m_Black && m_TableWhite == m_White)
        return;
    m_TableBlack = m_Black;
    m_TableWhite = m_White;
    m_StretchTable.resize(kLevels);
    // Black 1000 and white 4000 give a span of 3000, and level 2500 maps to 127. If black lies
    // above white the span is negative and the ramp runs the other way.
    const double span = static_cast<double>(m_White) - m_Black;
    for (int level = 0; level < kLevels; ++level) {
        double value;
        if (span == 0.0)
            value = level >= m_Black ? 255.0 : 0.0;  // one level: everything at or above it is white
        else
            value = std::trunc((level - static_cast<double>(m_Black)) * (255.0 / span));
        // Clamped before the cast, because converting an out-of-range double to a byte is
        // undefined.
        m_StretchTable[level] = static_cast<uint8_t>(std::clamp(value, 0.0, 255.0));
    }
}

uint8_t CImageCCD::Stretch(int value) const
{
    // The table serves only for the markers it was made for. Otherwise the same formula is worked
    // out directly, so the per-pixel functions also answer before a rendering and for values
    // outside 0..65535.
    if (value >= 0 && value < kLevels && !m_StretchTable.empty() && m_TableBlack == m_Black && m_TableWhite == m_White)
        return m_StretchTable[value];
    const double span = static_cast<double>(m_White) - m_Black;
    double level;
    if (span == 0.0)
        level = value >= m_Black ? 255.0 : 0.0;
    else
        level = std::trunc((value - static_cast<double>(m_Black)) * (255.0 / span));
    return static_cast<uint8_t>(std::clamp(level, 0.0, 255.0));
}

// Packs red into bits 16 to 23, green into 8 to 15 and blue into the lowest byte, leaving the top
// byte 0. A level of -1 is stretched as 65534.
uint32_t CImageCCD::PackRgb(int red, int green, int blue) const
{
    // A negative level is a 16-bit value read as signed; 65535 (not 65536) is what the display adds.
    auto channel = [this](int v) -> uint32_t { return Stretch(v < 0 ? v + 65535 : v); };
    return (channel(red) << 16) | (channel(green) << 8) | channel(blue);
}

uint32_t CImageCCD::PixelMono(int x, int y) const
{
    const int p = Pixel(x, y);
    return PackRgb(p, p, p);
}

// The corner needs a whole cell inside the frame, as nothing is checked here. Until
// SetBayerOffsets has run, or after a monochrome rendering, all offsets are 0 and the four samples
// are the same pixel.
template <class Pattern>
uint32_t CImageCCD::PackCell(int x, int y) const
{
    const CellColour colour = Pattern::Colour(Pixel(x + m_CellX0, y + m_CellY0), Pixel(x + m_CellX1, y + m_CellY0),
                                              Pixel(x + m_CellX1, y + m_CellY1), Pixel(x + m_CellX0, y + m_CellY1));
    return PackRgb(colour.red, colour.green, colour.blue);
}

uint32_t CImageCCD::PixelRGGB(int x, int y) const
{
    return PackCell<RggbRule>(x, y);
}

uint32_t CImageCCD::PixelGRBG(int x, int y) const
{
    return PackCell<GrbgRule>(x, y);
}

uint32_t CImageCCD::PixelGBRG(int x, int y) const
{
    return PackCell<GbrgRule>(x, y);
}

uint32_t CImageCCD::PixelBGGR(int x, int y) const
{
    return PackCell<BggrRule>(x, y);
}

uint32_t CImageCCD::PixelCMYG(int x, int y) const
{
    return PackCell<CmygRule>(x, y);
}

uint32_t* CImageCCD::DisplayRow(int row)
{
    // The bitmap keeps its rows bottom-up.
    const int memoryRow = m_Bitmap.GetHeight() - 1 - row;
    // The stride is in bytes and the pointer counts 32-bit pixels, hence the division. Different
    // rows never overlap, which lets bands write at the same time without a lock.
    return m_Bitmap.GetPixels() + static_cast<size_t>(memoryRow) * (m_Bitmap.GetStride() / sizeof(uint32_t));
}

// A reused bitmap still holds the previous picture, so the caller has to write each pixel.
bool CImageCCD::PrepareBitmap(int width, int height)
{
    // Every marker move renders the same frame again: its bitmap is filled anew, not made anew.
    if (m_Bitmap.HasPixels() && m_Bitmap.GetWidth() == width && m_Bitmap.GetHeight() == height &&
        m_Bitmap.GetBytesPerPixel() == 4)
        return true;
    return m_Bitmap.Create(width, height);
}

void CImageCCD::RenderWhite(int width, int height)
{
    if (PrepareBitmap(width, height))
        m_Bitmap.Clear(0xFFFFFF);
}

void CImageCCD::RenderPlanes(int width, int height)
{
    if (!PrepareBitmap(width, height) || !m_Bitmap.HasPixels())
        return;
    // The second argument is the number of values read for one row, here one row from each of
    // three planes.
    CRowBands::Run(height, 3 * static_cast<size_t>(width),
                   [this, width, height](int first, int last) { RenderPlaneRows(width, height, first, last); });
}

void CImageCCD::RenderPlaneRows(int width, int height, int firstRow, int lastRow)
{
    // The planes lie one after another. For 100 x 50 pixels a plane is 5000 values, so row 2
    // starts at 200 for red, 5200 for green and 10200 for blue.
    const size_t plane = static_cast<size_t>(width) * height;
    const uint8_t* table = m_StretchTable.data();
    // Planes hold their values as they are: no signed 16-bit reading here, unlike PackRgb.
    auto channel = [this, table](int32_t v) -> uint32_t {
        // The unsigned cast makes a negative value huge, so one comparison rejects both ends
        // before the table is indexed.
        return static_cast<uint32_t>(v) < kLevels ? table[v] : Stretch(v);
    };
    for (int y = firstRow; y < lastRow; ++y) {
        uint32_t* out = DisplayRow(y);
        const int32_t* red = m_pPixels.get() + static_cast<size_t>(y) * width;
        const int32_t* green = red + plane;
        const int32_t* blue = green + plane;
        for (int x = 0; x < width; ++x)
            out[x] = (channel(red[x]) << 16) | (channel(green[x]) << 8) | channel(blue[x]);
    }
}

template <class Pattern>
void CImageCCD::RenderCells(int columns, int rows)
{
    if (!m_Bitmap.HasPixels())
        return;  // a frame narrower or lower than one cell
    // One display row of a 2 x 2 pattern reads two source rows: a width of 1000 means 2000 pixels
    // of work.
    const size_t rowPixels = static_cast<size_t>(m_pAxes[0]) * Pattern::kCell;
    CRowBands::Run(rows, rowPixels, [this, columns](int first, int last) { RenderCellRows<Pattern>(columns, first, last); });
}

// The per-pixel functions' work with everything that is fixed for the frame taken out of the loop:
// the stretch table, the pattern, the rows of the cell and its column offsets.
template <class Pattern>
void CImageCCD::RenderCellRows(int columns, int firstRow, int lastRow)
{
    constexpr int cell = Pattern::kCell;
    const size_t width = static_cast<size_t>(m_pAxes[0]);
    const uint8_t* table = m_StretchTable.data();
    // As PackRgb: a negative level is a 16-bit value read as signed.
    auto channel = [this, table](int v) -> uint32_t {
        v = v < 0 ? v + 65535 : v;
        return static_cast<uint32_t>(v) < kLevels ? table[v] : Stretch(v);
    };
    for (int row = firstRow; row < lastRow; ++row) {
        // With an odd vertical offset "top" is the lower of the two rows: display row 3 then takes
        // a and b from source row 7, and c and d from row 6.
        const int32_t* top = m_pPixels.get() + (static_cast<size_t>(row) * cell + m_CellY0) * width;
        const int32_t* bottom = m_pPixels.get() + (static_cast<size_t>(row) * cell + m_CellY1) * width;
        const int32_t* a = top + m_CellX0;
        const int32_t* b = top + m_CellX1;
        const int32_t* c = bottom + m_CellX1;
        const int32_t* d = bottom + m_CellX0;
        uint32_t* out = DisplayRow(row);
        for (int column = 0; column < columns; ++column) {
            const int x = column * cell;
            if constexpr (cell == 1) {
                // The multiplication copies one byte into all three channels: 0x7F becomes
                // 0x7F7F7F.
                out[column] = channel(a[x]) * 0x010101u;
            } else {
                const CellColour colour = Pattern::Colour(a[x], b[x], c[x], d[x]);
                out[column] = (channel(colour.red) << 16) | (channel(colour.green) << 8) | channel(colour.blue);
            }
        }
    }
}

// A result of 0 does not promise a picture: when the bitmap cannot be made the result is still 0,
// and m_Rendered is what tells.
int CImageCCD::Render()
{
    if (!m_pPixels || m_PixelCount == 0)
        return -1;
    if (m_AxisCount != 2 && m_AxisCount != 3)
        return -2;
    const int width = m_pAxes[0];
    const int height = m_pAxes[1];
    // Comes before every route below, since the row loops take the table's pointer directly and do
    // not check which markers it belongs to.
    PrepareStretchTable();
    // Three planes only when the file really has three; fewer show their first plane.
    if (m_AxisCount == 3 && m_pAxes[2] >= 3) {
        RenderPlanes(width, height);
        m_Rendered = m_Bitmap.HasPixels();
        return 0;
    }
    // Such a frame has a single counted level and is shown white at full size, whatever pattern is
    // set.
    if ((m_LowLevel == 65535 && m_HighLevel == 65535) || (m_LowLevel == 32767 && m_HighLevel == 32767)) {
        RenderWhite(width, height);
        m_Rendered = m_Bitmap.HasPixels();
        return 0;
    }
    int debayer = m_pView ? m_pView->Settings().m_Debayer : 0;
    // A setting outside 1..5 is shown as monochrome.
    if (debayer < 1 || debayer > 5)
        debayer = 0;
    const int cell = debayer == 0 ? MonoRule::kCell : RggbRule::kCell;
    // An earlier colour rendering may have left offsets of 1, which would shift a monochrome
    // picture by a pixel.
    if (debayer == 0)
        m_CellX0 = m_CellX1 = m_CellY0 = m_CellY1 = 0;
    else
        SetBayerOffsets(2, 2);
    // Whole cells only: a width of 101 gives 50 columns, and the last source column is not shown.
    const int columns = width / cell;
    const int rows = height / cell;
    if (!PrepareBitmap(columns, rows)) {
        m_Rendered = false;
        return 0;
    }
    // The pattern is chosen here, once a frame: the row loops are made for each one.
    switch (debayer) {
    case 1: RenderCells<RggbRule>(columns, rows); break;
    case 2: RenderCells<GrbgRule>(columns, rows); break;
    case 3: RenderCells<GbrgRule>(columns, rows); break;
    case 4: RenderCells<BggrRule>(columns, rows); break;
    case 5: RenderCells<CmygRule>(columns, rows); break;
    default: RenderCells<MonoRule>(columns, rows); break;
    }
    m_Rendered = true;
    return 0;
}
