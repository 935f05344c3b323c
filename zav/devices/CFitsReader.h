#pragma once
// Reads the primary header-data unit of a FITS file: every header card, the axes, and the image as
// physical values (raw x BSCALE + BZERO) cut toward zero into 32-bit integers, for every pixel type
// the standard has (BITPIX 8, 16, 32, 64, -32, -64). NaN reads as 0; values beyond the 32-bit range
// are held at its ends.
//
// Open reads the header and checks the file against it; ReadPixels then streams the data in pieces
// into the caller's array. Refused (false): a missing or unreadable file, a file that does not start
// with SIMPLE = T, a header without END, a primary unit without an image (NAXIS 0, as when the data
// sit in an extension), and data shorter than the axes claim.
#include "CFile.h"
#include "FitsCards.h"

#include <cstdint>
#include <string>
#include <vector>

class CFitsReader {
public:
    bool Open(const char* path);

    const std::vector<FitsCards::Parsed>& Cards() const { return m_cards; }
    // The value text of the first card with this keyword; false when there is none.
    bool Value(const char* keyword, std::string& value) const;
    // A numeric keyword as a double ("32768", "32768.", "3.2768E4", "1.5D2"); false when it is
    // missing, a string or no number.
    bool Number(const char* keyword, double& value) const;
    // An integer keyword as the standard writes one: an optional sign and decimal digits, nothing
    // else ("NAN", "1.5", "0x10" and "1E3" are no integers); false when it is missing, not such a
    // text or beyond the range of a 64-bit integer.
    bool Integer(const char* keyword, long long& value) const;

    const std::vector<int>& Axes() const { return m_axes; }
    size_t PixelCount() const { return m_pixelCount; }
    int Bitpix() const { return m_bitpix; }
    // Fills `pixels` (PixelCount values, first axis fastest); false when the data cannot be read.
    // With `levels` (65536 counters) every value also adds one to the counter of its level, held to
    // 0..65535: counted while each piece is still in the cache, which saves a second pass over a
    // frame that does not fit in it. A large frame is read by several threads, each taking one part
    // of the file with its own counters: the work per pixel and the first touch of the fresh pixel
    // memory cost more than the disk.
    bool ReadPixels(int32_t* pixels, uint32_t* levels = nullptr);

private:
    // The first card with a value under this keyword, or null.
    const FitsCards::Parsed* Find(const char* keyword) const;
    bool ReadHeader();
    bool CheckImage();
    // Reads, converts and counts the values first..last-1 by positioned reads; safe to run for
    // several parts at once.
    bool ReadPart(LONGLONG dataStart, size_t first, size_t last, int32_t* pixels, uint32_t* levels) const;
    void Convert(const uint8_t* data, size_t count, int32_t* out) const;

    CFile m_file;
    std::vector<FitsCards::Parsed> m_cards;
    std::vector<int> m_axes;
    size_t m_pixelCount = 0;
    int m_bitpix = 0;
    double m_scale = 1.0;
    double m_zero = 0.0;
};
