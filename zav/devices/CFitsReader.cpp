#include "CFitsReader.h"

#include "CFile.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <cstring>

namespace {
uint64_t BigEndian(const uint8_t* bytes, int size)
{
    uint64_t value = 0;
    for (int i = 0; i < size; ++i)
        value = (value << 8) | bytes[i];
    return value;
}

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
    case 16: return static_cast<int16_t>(BigEndian(at, 2));
    case 32: return static_cast<int32_t>(BigEndian(at, 4));
    case 64: return static_cast<double>(static_cast<int64_t>(BigEndian(at, 8)));
    case -32: {
        const uint32_t bits = static_cast<uint32_t>(BigEndian(at, 4));
        float value;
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
}  // namespace

bool CFitsReader::Open(const char* path)
{
    m_cards.clear();
    m_axes.clear();
    m_pixels.clear();
    m_bitpix = 0;
    if (!CFile::ReadAll(path, m_bytes))
        return false;
    size_t dataOffset = 0;
    const bool read = ParseHeader(dataOffset);
    if (read) {
        size_t count = 1;
        for (int length : m_axes)
            count *= static_cast<size_t>(length);
        const size_t bytesPerValue = static_cast<size_t>(std::abs(m_bitpix)) / 8;
        if (m_bytes.size() - dataOffset < count * bytesPerValue) {
            m_axes.clear();
            m_bytes.clear();
            return false;
        }
        double scale = 1.0;
        double zero = 0.0;
        Number("BSCALE", scale);
        Number("BZERO", zero);
        ConvertData(reinterpret_cast<const uint8_t*>(m_bytes.data()) + dataOffset, count, scale, zero);
    }
    m_bytes.clear();
    m_bytes.shrink_to_fit();
    if (!read)
        m_axes.clear();
    return read;
}

bool CFitsReader::ParseHeader(size_t& dataOffset)
{
    const size_t card = FitsCards::kCardLength;
    bool ended = false;
    size_t at = 0;
    for (; at + card <= m_bytes.size(); at += card) {
        FitsCards::Parsed parsed = FitsCards::Parse(m_bytes.data() + at);
        if (parsed.keyword == "END" && !parsed.hasValue) {
            ended = true;
            break;
        }
        m_cards.push_back(std::move(parsed));
    }
    if (!ended || m_cards.empty() || m_cards[0].keyword != "SIMPLE" || m_cards[0].value != "T")
        return false;
    const size_t block = FitsCards::kBlockLength;
    dataOffset = (at + card + block - 1) / block * block;
    if (dataOffset > m_bytes.size())
        dataOffset = m_bytes.size();

    double bitpix = 0.0;
    double axisCount = 0.0;
    if (!Number("BITPIX", bitpix) || !Number("NAXIS", axisCount))
        return false;
    m_bitpix = static_cast<int>(bitpix);
    const int valid[] = {8, 16, 32, 64, -32, -64};
    if (std::find(std::begin(valid), std::end(valid), m_bitpix) == std::end(valid))
        return false;
    if (axisCount < 1 || axisCount > 999)
        return false;
    uint64_t product = 1;
    for (int i = 1; i <= static_cast<int>(axisCount); ++i) {
        double length = -1.0;
        const std::string keyword = "NAXIS" + std::to_string(i);
        if (!Number(keyword.c_str(), length) || length < 0 || length > INT_MAX)
            return false;
        m_axes.push_back(static_cast<int>(length));
        product *= static_cast<uint64_t>(length);
        // A header may claim any size; refuse one no file of ours could hold before multiplying on.
        if (product > (uint64_t(1) << 40))
            return false;
    }
    return product <= static_cast<uint64_t>(INT_MAX);
}

void CFitsReader::ConvertData(const uint8_t* data, size_t count, double scale, double zero)
{
    m_pixels.resize(count);
    const int size = std::abs(m_bitpix) / 8;
    if (m_bitpix == 16 && scale == 1.0 && zero == std::floor(zero) && std::fabs(zero) < 65536.0) {
        // The common case (unsigned 16-bit camera frames) without floating point.
        const int32_t offset = static_cast<int32_t>(zero);
        for (size_t i = 0; i < count; ++i)
            m_pixels[i] = static_cast<int16_t>((data[2 * i] << 8) | data[2 * i + 1]) + offset;
        return;
    }
    for (size_t i = 0; i < count; ++i)
        m_pixels[i] = ToInt32(RawValue(data + i * size, m_bitpix) * scale + zero);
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

bool CFitsReader::Number(const char* keyword, double& value) const
{
    for (const FitsCards::Parsed& card : m_cards) {
        if (!card.hasValue || card.keyword != keyword)
            continue;
        if (card.isString || card.value.empty())
            return false;
        std::string text = card.value;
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
