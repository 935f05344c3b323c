#include "CFitsWriter.h"

#include "FitsCards.h"

#include <algorithm>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <new>
#include <system_error>
#include <thread>

namespace {
constexpr size_t kChunkValues = 256 * 1024;
// Pieces converted ahead of the writer.
constexpr size_t kSlots = 4;

// Stored big-endian as value - offset - 32768, which is value - offset with its top bit flipped.
void StoreBigEndian(const int32_t* __restrict pixels, size_t count, uint16_t offset, uint8_t* __restrict out)
{
    for (size_t i = 0; i < count; ++i) {
        const uint16_t stored = static_cast<uint16_t>((static_cast<uint16_t>(pixels[i]) - offset) ^ 0x8000u);
        out[2 * i] = static_cast<uint8_t>(stored >> 8);
        out[2 * i + 1] = static_cast<uint8_t>(stored);
    }
}

// Converts the image piece by piece on a thread of its own, a few pieces ahead of the writer, so
// the conversion hides behind the disk. Without a thread to spare each piece is converted when it
// is asked for.
//
// How it works: the converter fills slot (piece % kSlots) once the writer has released the piece
// that used it before, and counts the pieces done; the writer waits for that count to pass its
// piece, writes it and releases it. The destructor stops the thread early when the writer gave up.
class PieceConverter {
public:
    PieceConverter(const int32_t* pixels, size_t count, uint16_t offset)
        : m_pixels(pixels), m_count(count), m_offset(offset), m_pieces((count + kChunkValues - 1) / kChunkValues)
    {
        const size_t slots = std::min(kSlots, std::max<size_t>(m_pieces, 1));
        for (size_t i = 0; i < slots; ++i) {
            m_slots[i].reset(new (std::nothrow) uint8_t[std::min(kChunkValues, count) * 2]);
            if (!m_slots[i])
                return;
        }
        m_ready = true;
        if (m_pieces < 2)
            return;
        try {
            m_thread = std::thread([this] { ConvertAll(); });
        } catch (const std::system_error&) {
            // Converted on demand instead.
        }
    }
    ~PieceConverter() { Stop(); }
    PieceConverter(const PieceConverter&) = delete;
    PieceConverter& operator=(const PieceConverter&) = delete;

    size_t Pieces() const { return m_pieces; }
    size_t Values(size_t piece) const { return std::min(kChunkValues, m_count - piece * kChunkValues); }

    // The stored bytes of the piece (2 x Values); null when the buffers could not be had.
    const uint8_t* Piece(size_t piece)
    {
        if (!m_ready)
            return nullptr;
        uint8_t* slot = m_slots[piece % kSlots].get();
        if (!m_thread.joinable()) {
            StoreBigEndian(m_pixels + piece * kChunkValues, Values(piece), m_offset, slot);
            return slot;
        }
        std::unique_lock<std::mutex> hold(m_lock);
        m_changed.wait(hold, [&] { return m_converted > piece; });
        return slot;
    }

    // The writer is done with the piece: its slot may take the next one.
    void Release(size_t piece)
    {
        if (!m_thread.joinable())
            return;
        {
            std::lock_guard<std::mutex> hold(m_lock);
            m_released = piece + 1;
        }
        m_changed.notify_all();
    }

private:
    void Stop()
    {
        if (!m_thread.joinable())
            return;
        {
            std::lock_guard<std::mutex> hold(m_lock);
            m_stop = true;
        }
        m_changed.notify_all();
        m_thread.join();
    }

    void ConvertAll()
    {
        for (size_t piece = 0; piece < m_pieces; ++piece) {
            {
                std::unique_lock<std::mutex> hold(m_lock);
                m_changed.wait(hold, [&] { return m_stop || piece < m_released + kSlots; });
                if (m_stop)
                    return;
            }
            StoreBigEndian(m_pixels + piece * kChunkValues, Values(piece), m_offset, m_slots[piece % kSlots].get());
            {
                std::lock_guard<std::mutex> hold(m_lock);
                m_converted = piece + 1;
            }
            m_changed.notify_all();
        }
    }

    const int32_t* m_pixels;
    size_t m_count;
    uint16_t m_offset;
    size_t m_pieces;
    std::unique_ptr<uint8_t[]> m_slots[kSlots];
    bool m_ready = false;
    std::thread m_thread;
    std::mutex m_lock;
    std::condition_variable m_changed;
    size_t m_converted = 0;  // under m_lock
    size_t m_released = 0;   // under m_lock
    bool m_stop = false;     // under m_lock
};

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
    PieceConverter converter(pixels, count, offset);
    for (size_t piece = 0; piece < converter.Pieces(); ++piece) {
        const uint8_t* bytes = converter.Piece(piece);
        if (!bytes || !m_file.Write(bytes, static_cast<UINT>(converter.Values(piece) * 2))) {
            m_failed = true;
            return false;
        }
        converter.Release(piece);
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
