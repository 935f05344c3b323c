// CImageCCD: writing and reading FITS files.
#include "CFitsReader.h"
#include "CFitsWriter.h"
#include "CImageCCD.h"
#include "FitsCards.h"

#include <climits>
#include <cmath>

namespace {
// The header says which settings apply; an image made without the view writes as a bare camera
// frame would (the pixel values unchanged, the site shown).
struct WriteSettings {
    bool subtractBZero = false;
    bool hideLocation = false;
};

// Settings are read at each write, so a change applies to the next file saved. Without a view both
// flags stay false.
WriteSettings SettingsOf(const CImageCCDHost* view)
{
    WriteSettings settings;
    if (view) {
        settings.subtractBZero = view->Settings().m_UseBZeroInFITS == 1;
        settings.hideLocation = view->Settings().m_HideLocationInFITS != 0;
    }
    return settings;
}
}  // namespace

// Rounds up, towards positive infinity: 1.23456 at 4 decimals gives 1.2346, while -10.129 at 2
// decimals gives -10.12.
double CImageCCD::CeilToDecimals(double value, int decimals)
{
    const double factor = std::pow(10.0, decimals);
    double scaled = value * factor;
    // 3 x 5.4 is 16.200000000000003 in binary: a value on the grid must not gain a last digit.
    const double nearest = std::round(scaled);
    // The tolerance grows with the size of the number, as binary rounding error does, and never
    // falls below 1e-9.
    if (std::fabs(scaled - nearest) <= 1e-9 * std::max(1.0, std::fabs(scaled)))
        scaled = nearest;
    return std::ceil(scaled) / factor;
}

// An empty value writes no card, which is how unknown observation values stay out of the header.
void CImageCCD::AddStringKey(CFitsWriter& file, const char* keyword, const char* comment, const CString& value)
{
    if (value.IsEmpty())
        return;
    // A copy is made printable, so the member keeps its original characters. Without a view the
    // replacement goes unlogged.
    std::string text = value.Str();
    if (FitsCards::MakePrintable(text) && m_pView) {
        CString note;
        note.Format("FITS %s: characters outside ASCII written as '?'", keyword);
        m_pView->Log(note, 7);
    }
    file.AddCard(FitsCards::String(keyword, text, comment));
}

void CImageCCD::AddIntKey(CFitsWriter& file, const char* keyword, const char* comment, int value)
{
    file.AddCard(FitsCards::Integer(keyword, value, comment));
}

void CImageCCD::AddDoubleKey(CFitsWriter& file, const char* keyword, const char* comment, double value)
{
    file.AddCard(FitsCards::Double(keyword, value, comment));
}

void CImageCCD::ReadIntKey(const CFitsReader& file, const char* keyword, int& value)
{
    double number = 0.0;
    // A missing keyword, a number beyond the int range or a NaN gives 0; the range is tested first
    // because such a cast would be undefined.
    value = file.Number(keyword, number) && std::fabs(number) <= INT_MAX ? static_cast<int>(number) : 0;
}

void CImageCCD::ReadDoubleKey(const CFitsReader& file, const char* keyword, double& value)
{
    double number = 0.0;
    value = file.Number(keyword, number) ? number : 0.0;
}

int CImageCCD::WriteFitsKeywords(const CString& fileName)
{
    if (!m_pPixels || m_AxisCount < 1)
        return -1;
    CFitsWriter file;
    // The file is created with the image's axes before any card is added.
    if (!file.Create(fileName, std::vector<int>(m_pAxes.get(), m_pAxes.get() + m_AxisCount)))
        return -1;
    const WriteSettings settings = SettingsOf(m_pView);
    AddStringKey(file, "OBJECT", "The name of Object Imaged", m_Object);
    AddStringKey(file, "TELESCOP", "The Telescope used", m_Telescope);
    AddStringKey(file, "INSTRUME", "The model Camera used", m_Instrument);
    AddStringKey(file, "OBSERVER", "The name of the Observer", m_Observer);
    AddStringKey(file, "DATE-OBS", "The UTC date and time at the start of the exposure", m_DateObs);
    AddDoubleKey(file, "EXPTIME", "The total exposure time in seconds", CeilToDecimals(m_ExpTime, 4));
    // The marker value -250 is assigned and compared as the same constant, so exact comparison
    // works on this double.
    if (m_CcdTemp != kNoCcdTemperature)
        AddDoubleKey(file, "CCD-TEMP", "Temperature of CCD when exposure taken", CeilToDecimals(m_CcdTemp, 2));
    // The header wants the size of a binned pixel: binning 2 with 3.76 microns is written as 7.52.
    AddDoubleKey(file, "XPIXSZ", "Pixel width in microns (after binning)", CeilToDecimals(m_BinX * m_PixelSizeX, 2));
    AddDoubleKey(file, "YPIXSZ", "Pixel height in microns (after binning)", CeilToDecimals(m_BinY * m_PixelSizeY, 2));
    AddIntKey(file, "XBINNING", "Binning factor in width", m_BinX);
    AddIntKey(file, "YBINNING", "Binning factor in height", m_BinY);
    AddIntKey(file, "XORGSUBF", "Sub frame X position", m_SubFrameX);
    AddIntKey(file, "YORGSUBF", "Sub frame Y position", m_SubFrameY);
    AddDoubleKey(file, "EGAIN", "Electronic gain in e-/ADU", m_EGain);
    AddStringKey(file, "SWCREATE", "", m_SwCreate);
    AddStringKey(file, "SBSTDVER", "Standard version", m_SbStdVer);
    AddStringKey(file, "FILTER", "Filter used to take image", m_Filter);
    AddIntKey(file, "SNAPSHOT", "Number of images combined", m_Snapshot);
    if (m_SetTemp > kNoSetTemperature)
        AddDoubleKey(file, "SET-TEMP", "The setpoint of the cooling in C", CeilToDecimals(m_SetTemp, 2));
    AddStringKey(file, "IMAGETYP", "The type of image", m_ImageType);
    AddStringKey(file, "OBJCTRA", "The Right Ascension of the center of the image", m_ObjectRA);
    AddStringKey(file, "OBJCTDEC", "The Declination of the center of the image", m_ObjectDec);
    if (!settings.hideLocation) {
        AddStringKey(file, "SITELAT", "The site Latitude", m_SiteLat);
        AddStringKey(file, "SITELONG", "The site Longitude", m_SiteLong);
    }
    // The default of -1 means no sensor reading; a reading of 0 is left out as well.
    if (m_Humidity > 0)
        AddDoubleKey(file, "HUMIDITY", "The Humidity", CeilToDecimals(m_Humidity, 2));
    // The header is complete before the pixels stream out; the file holds them after it as always.
    const uint16_t offset = static_cast<uint16_t>(settings.subtractBZero ? m_BZero : 0);
    if (!file.WriteImage(m_pPixels.get(), static_cast<size_t>(m_PixelCount), offset))
        return -1;
    // Closing can fail too, so success is reported only after it.
    return file.Close() ? 0 : -1;
}

// Pixels are read into local buffers, so a file that cannot be opened or read leaves the current
// image unchanged. Only BZERO and EXPTIME are taken from the header; the other observation values
// remain as they were.
int CImageCCD::LoadFits(const CString& fileName)
{
    CFitsReader file;
    if (!file.Open(fileName))
        return -1;
    auto pixels = std::make_unique_for_overwrite<int32_t[]>(file.PixelCount());
    // The reader counts levels as it goes, which spares AdoptPixels a second pass. The vector
    // needs one entry per level.
    std::vector<uint32_t> levels(kLevels, 0);
    if (!file.ReadPixels(pixels.get(), levels.data()))
        return -1;
    // A file without this keyword sets m_BZero to 0, replacing the default of 32768, and a later
    // write uses that value.
    ReadIntKey(file, "BZERO", m_BZero);
    ReadDoubleKey(file, "EXPTIME", m_ExpTime);
    // The count and axes come from the reader that filled the buffer, so they agree with it.
    // Ownership of the buffer passes to the image here.
    AdoptPixels(file.Axes(), std::move(pixels), file.PixelCount(), &levels);
    return 0;
}
