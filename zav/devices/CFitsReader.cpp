/*
 * Turns a file into cards, axes and 32-bit pixels in two stages. Open clears the previous result,
 * lets ReadHeader collect the cards and CheckImage derive the geometry and scaling from them, and
 * leaves the file position at the first data byte. ReadPixels takes that position as its start,
 * splits the pixels among threads and closes the file, so a successful Open serves one ReadPixels
 * call. The parts share the members read-only and write to separate ranges of the output array.
 */
#include "CFitsReader.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <new>
#include <system_error>
#include <thread>

namespace {
// Small enough that a piece and its converted values stay in the core's own cache while they are
// converted and counted.
constexpr size_t kChunkBytes = 128 * 1024;
constexpr size_t kLevels = 65536;
// A thread is worth its start only for a few million pixels; more than eight gain nothing from a
// single disk.
constexpr size_t kPixelsPerPart = 2 * 1024 * 1024;
constexpr size_t kMaxParts = 8;

// The first byte is the most significant: 0x01 0x02 gives 258. The sign is not extended here;
// RawValue narrows the result to the signed type of the same width.
uint64_t BigEndian(const uint8_t* bytes, int size)
{
    uint64_t value = 0;
    for (int i = 0; i < size; ++i)
        value = (value << 8) | bytes[i];
    return value;
}

// Casting a double that does not fit into int32_t is undefined, so NaN and both ends are settled
// before the cast.
int32_t ToInt32(double value)
{
    if (std::isnan(value))
        return 0;
    if (value >= static_cast<double>(INT32_MAX))
        return INT32_MAX;
    if (value <= static_cast<double>(INT32_MIN))
        return INT32_MIN;
    return static_cast<int32_t>(value);
}

double RawValue(const uint8_t* at, int bitpix)
{
    switch (bitpix) {
    case 8: return *at;
    // The narrowing restores the sign: 0xFFFE is 65534 unsigned and becomes -2.
    case 16: return static_cast<int16_t>(BigEndian(at, 2));
    case 32: return static_cast<int32_t>(BigEndian(at, 4));
    case 64: return static_cast<double>(static_cast<int64_t>(BigEndian(at, 8)));
    case -32: {
        const uint32_t bits = static_cast<uint32_t>(BigEndian(at, 4));
        float value;
        // Copying the bits reinterprets them as a float without breaking the aliasing rules.
        memcpy(&value, &bits, sizeof value);
        return value;
    }
    case -64: {
        const uint64_t bits = BigEndian(at, 8);
        double value;
        memcpy(&value, &bits, sizeof value);
        return value;
    }
    }
    return 0.0;
}

size_t PartCount(size_t pixelCount)
{
    // hardware_concurrency may return 0 when the number is unknown; the upper bound of the clamp
    // must not fall below 1.
    const size_t threads = std::max<size_t>(1, std::thread::hardware_concurrency());
    // With two or more hardware threads, 5,000,000 pixels give 5,000,000 / 2,097,152 = 2 parts;
    // fewer than 4,194,304 pixels stay in one.
    return std::clamp<size_t>(pixelCount / kPixelsPerPart, 1, std::min(threads, kMaxParts));
}

// A read at a given offset that leaves the file position alone, so parts can run side by side.
bool ReadAt(HANDLE file, LONGLONG offset, void* buffer, DWORD bytes)
{
    OVERLAPPED at = {};
    at.Offset = static_cast<DWORD>(offset);
    // The upper half of the offset is needed for data beyond 4 GB.
    at.OffsetHigh = static_cast<DWORD>(static_cast<uint64_t>(offset) >> 32);
    DWORD read = 0;
    return ReadFile(file, buffer, bytes, &read, &at) && read == bytes;
}

void CountLevels(const int32_t* values, size_t count, uint32_t* levels)
{
    for (size_t i = 0; i < count; ++i) {
        const int32_t value = values[i];
        // Holding the value also keeps the index inside the array: -5 counts at 0 and 70000 at
        // 65535.
        ++levels[value < 0 ? 0 : value > 65535 ? 65535 : value];
    }
}
}  // namespace

bool CFitsReader::Open(const char* path)
{
    m_cards.clear();
    m_axes.clear();
    m_pixelCount = 0;
    m_file.Close();
    if (!m_file.Open(path, CFile::modeRead | CFile::shareDenyWrite))
        return false;
    if (ReadHeader() && CheckImage())
        return true;
    m_axes.clear();
    m_pixelCount = 0;
    m_file.Close();
    return false;
}

bool CFitsReader::ReadHeader()
{
    char block[FitsCards::kBlockLength];
    for (;;) {
        // A header that never reaches END stops here, at the first block that cannot be read
        // whole.
        if (m_file.Read(block, sizeof block) != sizeof block)
            return false;
        for (size_t at = 0; at < sizeof block; at += FitsCards::kCardLength) {
            FitsCards::Parsed parsed = FitsCards::Parse(block + at);
            // m_cards is empty only at the very first card, since every card that passes is
            // stored.
            if (m_cards.empty() && (parsed.keyword != "SIMPLE" || parsed.value != "T"))
                return false;
            // The whole block has been read by now, so the file position already stands at the
            // next block boundary, where the data begin.
            if (parsed.keyword == "END" && !parsed.hasValue)
                return true;
            m_cards.push_back(std::move(parsed));
        }
    }
}

bool CFitsReader::CheckImage()
{
    long long bitpix = 0;
    long long axisCount = 0;
    if (!Integer("BITPIX", bitpix) || !Integer("NAXIS", axisCount))
        return false;
    const long long valid[] = {8, 16, 32, 64, -32, -64};
    if (std::find(std::begin(valid), std::end(valid), bitpix) == std::end(valid))
        return false;
    m_bitpix = static_cast<int>(bitpix);
    // NAXIS999 fills the eight characters a FITS keyword can have.
    if (axisCount < 1 || axisCount > 999)
        return false;
    uint64_t product = 1;
    for (int i = 1; i <= static_cast<int>(axisCount); ++i) {
        long long length = -1;
        const std::string keyword = "NAXIS" + std::to_string(i);
        if (!Integer(keyword.c_str(), length) || length < 0 || length > INT_MAX)
            return false;
        m_axes.push_back(static_cast<int>(length));
        // Both factors are at most INT_MAX, so this product stays below 2^62 and cannot overflow.
        // An axis of length 0 is accepted and makes the pixel count 0.
        product *= static_cast<uint64_t>(length);
        // Refuse what no image held in memory could be before multiplying on.
        if (product > static_cast<uint64_t>(INT_MAX))
            return false;
    }
    m_pixelCount = static_cast<size_t>(product);
    Number("BSCALE", m_scale);
    Number("BZERO", m_zero);
    // BITPIX is negative for floating point, hence the absolute value: 1,000,000 pixels at -32
    // need 4,000,000 bytes.
    const LONGLONG dataBytes = static_cast<LONGLONG>(m_pixelCount) * (std::abs(m_bitpix) / 8);
    return m_file.GetLength() - m_file.GetPosition() >= dataBytes;
}

// Counts are added to what `levels` already holds, so it must start at zero for a fresh histogram.
// After a failure the pixels and counters may be partly filled.
bool CFitsReader::ReadPixels(int32_t* pixels, uint32_t* levels)
{
    if (!m_file.IsOpen() || (m_pixelCount && !pixels))
        return false;
    const LONGLONG dataStart = m_file.GetPosition();
    const size_t parts = PartCount(m_pixelCount);
    // Rounded up so that no pixel is left over: 5,000,001 pixels in 2 parts give 2,500,001 and
    // 2,500,000.
    const size_t perPart = (m_pixelCount + parts - 1) / parts;
    // Part 0 counts straight into the caller's array, so one set fewer is needed.
    std::vector<std::vector<uint32_t>> partLevels(levels ? parts - 1 : 0, std::vector<uint32_t>(kLevels, 0));
    // Elements of char are separate memory locations; vector<bool> packs its flags into shared
    // words, and threads setting neighbouring flags would race.
    std::vector<char> partRead(parts, 0);
    std::vector<std::thread> workers;
    for (size_t part = 1; part < parts; ++part) {
        const size_t first = std::min(m_pixelCount, part * perPart);
        const size_t last = std::min(m_pixelCount, first + perPart);
        uint32_t* counters = levels ? partLevels[part - 1].data() : nullptr;
        // The range and counters are captured by value because they change with each turn of the
        // loop; partRead outlives the threads, which are joined below.
        auto work = [=, this, &partRead] { partRead[part] = ReadPart(dataStart, first, last, pixels, counters); };
        try {
            workers.emplace_back(work);
        } catch (const std::system_error&) {
            // No thread to spare: this one reads the part itself.
            work();
        }
    }
    partRead[0] = ReadPart(dataStart, 0, std::min(m_pixelCount, perPart), pixels, levels);
    // The workers use the file handle and the local vectors, so they must end before the file is
    // closed and the results are read.
    for (std::thread& worker : workers)
        worker.join();
    m_file.Close();
    if (std::find(partRead.begin(), partRead.end(), 0) != partRead.end())
        return false;
    // Without `levels` partLevels is empty, and the null pointer is not touched.
    for (const std::vector<uint32_t>& counted : partLevels) {
        for (size_t level = 0; level < kLevels; ++level)
            levels[level] += counted[level];
    }
    return true;
}

bool CFitsReader::ReadPart(LONGLONG dataStart, size_t first, size_t last, int32_t* pixels, uint32_t* levels) const
{
    const size_t size = static_cast<size_t>(std::abs(m_bitpix)) / 8;
    const size_t valuesPerChunk = kChunkBytes / size;
    // Nothing may throw here: this runs as a thread's whole work.
    const std::unique_ptr<uint8_t[]> chunk(new (std::nothrow) uint8_t[kChunkBytes]);
    if (!chunk)
        return false;
    // At 16 bits a chunk holds 131072 / 2 = 65536 values; the last one takes what remains.
    for (size_t at = first; at < last; at += valuesPerChunk) {
        const size_t values = std::min(valuesPerChunk, last - at);
        const LONGLONG offset = dataStart + static_cast<LONGLONG>(at) * static_cast<LONGLONG>(size);
        if (!ReadAt(m_file.Handle(), offset, chunk.get(), static_cast<DWORD>(values * size)))
            return false;
        Convert(chunk.get(), values, pixels + at);
        if (levels)
            CountLevels(pixels + at, values, levels);
    }
    return true;
}

void CFitsReader::Convert(const uint8_t* data, size_t count, int32_t* out) const
{
    // A whole BZERO below 65536 in size keeps the 32-bit sum exact and in range. With BZERO 32768
    // the bytes 0x80 0x00 become -32768 + 32768 = 0, and 0x7F 0xFF become 65535.
    if (m_bitpix == 16 && m_scale == 1.0 && m_zero == std::floor(m_zero) && std::fabs(m_zero) < 65536.0) {
        // The common case (unsigned 16-bit camera frames) without floating point.
        const int32_t offset = static_cast<int32_t>(m_zero);
        for (size_t i = 0; i < count; ++i)
            out[i] = static_cast<int16_t>((data[2 * i] << 8) | data[2 * i + 1]) + offset;
        return;
    }
    const int size = std::abs(m_bitpix) / 8;
    for (size_t i = 0; i < count; ++i)
        out[i] = ToInt32(RawValue(data + i * size, m_bitpix) * m_scale + m_zero);
}

bool CFitsReader::Value(const char* keyword, std::string& value) const
{
    for (const FitsCards::Parsed& card : m_cards) {
        if (card.hasValue && card.keyword == keyword) {
            value = card.value;
            return true;
        }
    }
    return false;
}

// The first card with a value decides, even if a later one would parse. `value` is written only on
// success.
bool CFitsReader::Number(const char* keyword, double& value) const
{
    for (const FitsCards::Parsed& card : m_cards) {
        if (!card.hasValue || card.keyword != keyword)
            continue;
        if (card.isString || card.value.empty())
            return false;
        std::string text = card.value;
        // FITS allows D as the exponent letter, which strtod does not read: "1.5D2" becomes
        // "1.5E2", or 150.
        for (char& c : text) {
            if (c == 'D' || c == 'd')
                c = 'E';
        }
        char* end = nullptr;
        const double parsed = strtod(text.c_str(), &end);
        if (end == text.c_str() || *end != '\0')
            return false;
        value = parsed;
        return true;
    }
    return false;
}

bool CFitsReader::Integer(const char* keyword, long long& value) const
{
    const FitsCards::Parsed* card = Find(keyword);
    if (!card || card->isString)
        return false;
    const std::string& text = card->value;
    const size_t firstDigit = !text.empty() && (text[0] == '+' || text[0] == '-') ? 1 : 0;
    // The first test catches both an empty text and a lone sign.
    if (firstDigit == text.size() || text.find_first_not_of("0123456789", firstDigit) != std::string::npos)
        return false;
    // strtoll sets errno on overflow but does not clear it on success, so an older ERANGE would be
    // mistaken for a new one.
    errno = 0;
    const long long parsed = strtoll(text.c_str(), nullptr, 10);
    if (errno == ERANGE)
        return false;
    value = parsed;
    return true;
}

// The pointer leads into m_cards and holds only until the next Open.
const FitsCards::Parsed* CFitsReader::Find(const char* keyword) const
{
    for (const FitsCards::Parsed& card : m_cards) {
        if (card.hasValue && card.keyword == keyword)
            return &card;
    }
    return nullptr;
}
