#include "CFitsWriter.h"

#include "FitsCards.h"

namespace {
void PadToBlock(std::vector<uint8_t>& bytes, uint8_t fill)
{
    const size_t remainder = bytes.size() % FitsCards::kBlockLength;
    if (remainder)
        bytes.resize(bytes.size() + FitsCards::kBlockLength - remainder, fill);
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
    if (!m_file.Open(m_temporary, CFile::modeCreate | CFile::modeWrite))
        return false;

    m_cards.clear();
    m_cards.push_back(FitsCards::Logical("SIMPLE", true, "file does conform to FITS standard"));
    m_cards.push_back(FitsCards::Integer("BITPIX", 16, "number of bits per data pixel"));
    m_cards.push_back(FitsCards::Integer("NAXIS", static_cast<long long>(axes.size()), "number of data axes"));
    for (size_t i = 0; i < axes.size(); ++i) {
        const std::string keyword = "NAXIS" + std::to_string(i + 1);
        m_cards.push_back(FitsCards::Integer(keyword.c_str(), axes[i], ("length of data axis " + std::to_string(i + 1)).c_str()));
    }
    m_cards.push_back(FitsCards::Logical("EXTEND", true, "FITS dataset may contain extensions"));
    m_cards.push_back(FitsCards::Comment("  FITS (Flexible Image Transport System) format is defined in 'Astronomy"));
    m_cards.push_back(FitsCards::Comment("  and Astrophysics', volume 376, page 359; bibcode: 2001A&A...376..359H"));
    m_cards.push_back(FitsCards::Integer("BZERO", 32768, "offset data range to that of unsigned short"));
    m_cards.push_back(FitsCards::Integer("BSCALE", 1, "default scaling factor"));
    m_data.assign(m_pixelCount * 2, 0);
    return true;
}

bool CFitsWriter::WriteImage(const uint16_t* values, size_t count)
{
    if (!m_file.IsOpen() || count != m_pixelCount || (count && !values)) {
        m_failed = true;
        return false;
    }
    // Stored as big-endian signed 16-bit: value - 32768, which is the value with its top bit flipped.
    uint8_t* out = m_data.data();
    for (size_t i = 0; i < count; ++i) {
        const uint16_t stored = static_cast<uint16_t>(values[i] ^ 0x8000u);
        out[2 * i] = static_cast<uint8_t>(stored >> 8);
        out[2 * i + 1] = static_cast<uint8_t>(stored);
    }
    return true;
}

bool CFitsWriter::Close()
{
    if (!m_file.IsOpen())
        return false;
    std::vector<uint8_t> header;
    header.reserve((m_cards.size() + 1) * FitsCards::kCardLength + FitsCards::kBlockLength);
    for (const std::string& card : m_cards)
        header.insert(header.end(), card.begin(), card.end());
    const std::string end = FitsCards::End();
    header.insert(header.end(), end.begin(), end.end());
    PadToBlock(header, ' ');
    PadToBlock(m_data, 0);

    const bool written = !m_failed && m_file.Write(header.data(), static_cast<UINT>(header.size())) &&
                         m_data.size() <= 0xFFFFFFFFu &&
                         m_file.Write(m_data.data(), static_cast<UINT>(m_data.size())) && m_file.Flush();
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
