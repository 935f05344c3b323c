#include "CFitsWriter.h"

#include "FitsCards.h"

#include <memory>

namespace {
constexpr size_t kChunkValues = 256 * 1024;

bool WritePadding(CFile& file, size_t written, char fill)
{
    const size_t remainder = written % FitsCards::kBlockLength;
    if (remainder == 0)
        return true;
    const std::string padding(FitsCards::kBlockLength - remainder, fill);
    return file.Write(padding.data(), static_cast<UINT>(padding.size()));
}
}  // namespace

CFitsWriter::~CFitsWriter()
{
    Discard();
}

bool CFitsWriter::Create(const char* name, const std::vector<int>& axes)
{
    const CString given(name ? name : "");
    m_replace = given.Left(1) == "!";
    m_path = m_replace ? given.Mid(1) : given;
    m_pixelCount = 1;
    for (int length : axes) {
        if (length < 0)
            return false;
        m_pixelCount *= static_cast<size_t>(length);
    }
    if (m_path.IsEmpty() || axes.empty() || axes.size() > 999 || (!m_replace && CFile::Exists(m_path)))
        return false;
    m_temporary = m_path + ".tmp";
    if (!m_file.Open(m_temporary, CFile::modeCreate | CFile::modeWrite)) {
        m_temporary.Empty();
        return false;
    }

    m_cards.clear();
    m_cards.push_back(FitsCards::Logical("SIMPLE", true, "file does conform to FITS standard"));
    m_cards.push_back(FitsCards::Integer("BITPIX", 16, "number of bits per data pixel"));
    m_cards.push_back(FitsCards::Integer("NAXIS", static_cast<long long>(axes.size()), "number of data axes"));
    for (size_t i = 0; i < axes.size(); ++i) {
        const std::string number = std::to_string(i + 1);
        m_cards.push_back(FitsCards::Integer(("NAXIS" + number).c_str(), axes[i], ("length of data axis " + number).c_str()));
    }
    m_cards.push_back(FitsCards::Logical("EXTEND", true, "FITS dataset may contain extensions"));
    m_cards.push_back(FitsCards::Comment("  FITS (Flexible Image Transport System) format is defined in 'Astronomy"));
    m_cards.push_back(FitsCards::Comment("  and Astrophysics', volume 376, page 359; bibcode: 2001A&A...376..359H"));
    m_cards.push_back(FitsCards::Integer("BZERO", 32768, "offset data range to that of unsigned short"));
    m_cards.push_back(FitsCards::Integer("BSCALE", 1, "default scaling factor"));
    return true;
}

bool CFitsWriter::WriteHeader()
{
    std::string header;
    header.reserve((m_cards.size() + 1) * FitsCards::kCardLength);
    for (const std::string& card : m_cards)
        header += card;
    header += FitsCards::End();
    return m_file.Write(header.data(), static_cast<UINT>(header.size())) && WritePadding(m_file, header.size(), ' ');
}

bool CFitsWriter::WriteImage(const int32_t* pixels, size_t count, uint16_t offset)
{
    if (!m_file.IsOpen() || m_imageWritten || count != m_pixelCount || (count && !pixels) || !WriteHeader()) {
        m_failed = true;
        return false;
    }
    m_imageWritten = true;
    // Stored big-endian as value - 32768, which is the value with its top bit flipped.
    const auto chunk = std::make_unique_for_overwrite<uint8_t[]>(kChunkValues * 2);
    for (size_t first = 0; first < count; first += kChunkValues) {
        const size_t values = std::min(kChunkValues, count - first);
        uint8_t* out = chunk.get();
        for (size_t i = 0; i < values; ++i) {
            const uint16_t stored = static_cast<uint16_t>((static_cast<uint16_t>(pixels[first + i]) - offset) ^ 0x8000u);
            out[2 * i] = static_cast<uint8_t>(stored >> 8);
            out[2 * i + 1] = static_cast<uint8_t>(stored);
        }
        if (!m_file.Write(out, static_cast<UINT>(values * 2))) {
            m_failed = true;
            return false;
        }
    }
    if (!WritePadding(m_file, count * 2, '\0')) {
        m_failed = true;
        return false;
    }
    return true;
}

bool CFitsWriter::Close()
{
    if (!m_file.IsOpen())
        return false;
    const bool written = !m_failed && m_imageWritten && m_file.Flush();
    m_file.Close();
    const DWORD flags = MOVEFILE_WRITE_THROUGH | (m_replace ? MOVEFILE_REPLACE_EXISTING : 0);
    if (!written || !MoveFileExA(m_temporary, m_path, flags)) {
        Discard();
        return false;
    }
    m_temporary.Empty();
    return true;
}

void CFitsWriter::Discard()
{
    m_file.Close();
    if (!m_temporary.IsEmpty()) {
        DeleteFileA(m_temporary);
        m_temporary.Empty();
    }
}
