/*
 * Builds the pictures, fake raw files, TIFFs and movie bytes of the simulated camera in memory and
 * returns them as byte vectors. The JPEG is drawn and encoded by GDI+, which is started once on
 * demand; the two TIFF kinds go through TiffWriter, which writes directories with placeholder
 * offsets and patches them as soon as the data's position is known. FakeRaw and ParseFakeRaw are a
 * pair: the parser accepts just the tags and layout the writer produces, and its pixels feed
 * Tiff16. An empty vector or false is the sign of failure.
 */
#include "SimImages.h"

#include <windows.h>
#include <objidl.h>
#include <gdiplus.h>

#include <cstring>
#include <mutex>

namespace {

// GDI+ must not be started from DllMain (loader lock), so it starts on the first picture and stays up:
// the process may use GDI+ itself, and GDI+ counts its start-ups.
bool StartGdiplus()
{
    // The flag makes concurrent first calls wait for a single start-up. Its outcome is kept, so a
    // failed start is not tried again.
    static std::once_flag once;
    static bool started = false;
    std::call_once(once, [] {
        Gdiplus::GdiplusStartupInput input;
        ULONG_PTR token = 0;
        started = Gdiplus::GdiplusStartup(&token, &input, nullptr) == Gdiplus::Ok;
    });
    return started;
}

// GDI+ has no fixed identifier for an encoder by format, so this asks for the size of the list,
// fetches it and compares MIME types. clsid is written only when true is returned.
bool FindJpegEncoder(CLSID& clsid)
{
    UINT count = 0, bytes = 0;
    if (Gdiplus::GetImageEncodersSize(&count, &bytes) != Gdiplus::Ok || bytes == 0)
        return false;
    // The byte size exceeds count times the structure size because the strings lie behind the
    // array. MimeType points into this buffer, which must therefore outlive the loop.
    std::vector<uint8_t> buffer(bytes);
    auto* codecs = reinterpret_cast<Gdiplus::ImageCodecInfo*>(buffer.data());
    if (Gdiplus::GetImageEncoders(count, bytes, codecs) != Gdiplus::Ok)
        return false;
    for (UINT i = 0; i < count; ++i) {
        if (wcscmp(codecs[i].MimeType, L"image/jpeg") == 0) {
            clsid = codecs[i].Clsid;
            return true;
        }
    }
    return false;
}

// Returns the complete stream or nothing: a failed or short read clears the vector, so a caller
// cannot mistake a truncated picture for a whole one.
std::vector<uint8_t> ReadWholeStream(IStream* stream)
{
    std::vector<uint8_t> bytes;
    STATSTG stat{};
    if (FAILED(stream->Stat(&stat, STATFLAG_NONAME)))
        return bytes;
    // Saving leaves the stream's position behind the written data, and without this rewind the
    // read would start at the end.
    LARGE_INTEGER zero{};
    stream->Seek(zero, STREAM_SEEK_SET, nullptr);
    bytes.resize(static_cast<size_t>(stat.cbSize.QuadPart));
    ULONG read = 0;
    if (!bytes.empty() && (FAILED(stream->Read(bytes.data(), static_cast<ULONG>(bytes.size()), &read)) ||
                           read != bytes.size()))
        bytes.clear();
    return bytes;
}

// Little-endian TIFF writer for the two kinds of TIFF files the stand-in makes.
class TiffWriter {
public:
    size_t Here() const { return m_bytes.size(); }
    void U16(uint16_t v) { Put(&v, 2); }
    void U32(uint32_t v) { Put(&v, 4); }
    void Put(const void* p, size_t n)
    {
        const auto* b = static_cast<const uint8_t*>(p);
        m_bytes.insert(m_bytes.end(), b, b + n);
    }
    // Overwrites four bytes that are already there; the position must come from Directory or Here
    // and have four bytes behind it.
    void PatchU32(size_t at, uint32_t v) { memcpy(&m_bytes[at], &v, 4); }
    // Directories have to start at an even offset in a TIFF, so an odd size gets one zero byte.
    void Align() { if (m_bytes.size() & 1) m_bytes.push_back(0); }
    std::vector<uint8_t>& Bytes() { return m_bytes; }

    // A short stored in value occupies its first two bytes in little-endian order, which is how
    // ParseFakeRaw reads it back.
    struct Entry { uint16_t tag, type; uint32_t count, value; };
    // Writes a directory; returns the position of each entry's value field so that offsets can be patched.
    std::vector<size_t> Directory(const std::vector<Entry>& entries)
    {
        // Entries are written in the order given, so the caller must list them by ascending tag as
        // TIFF demands. A directory takes 2 + 12 * n + 4 bytes, for instance 138 for eleven
        // entries.
        std::vector<size_t> valueFields;
        U16(static_cast<uint16_t>(entries.size()));
        for (const Entry& e : entries) {
            U16(e.tag);
            U16(e.type);
            U32(e.count);
            valueFields.push_back(Here());
            U32(e.value);
        }
        // A zero link says that no further directory follows.
        U32(0);
        return valueFields;
    }

private:
    std::vector<uint8_t> m_bytes;
};

constexpr uint16_t kShort = 3, kLong = 4, kAscii = 2, kUndefined = 7;

// Copying avoids unaligned access, since directory entries may start anywhere. The caller has to
// check the bounds first.
uint32_t ReadU32(const uint8_t* p) { uint32_t v; memcpy(&v, p, 4); return v; }
uint16_t ReadU16(const uint8_t* p) { uint16_t v; memcpy(&v, p, 2); return v; }

}  // namespace

// Draws the sky and the caption into a bitmap, then encodes it through a memory stream. Width and
// height must be positive because they are used as divisors.
std::vector<uint8_t> SimImages::StarFieldJpeg(int width, int height, int number, const std::string& caption)
{
    std::vector<uint8_t> result;
    CLSID jpeg;
    if (!StartGdiplus() || !FindJpegEncoder(jpeg))
        return result;
    Gdiplus::Bitmap bitmap(width, height, PixelFormat24bppRGB);
    {
        // This block ends the Graphics object before the bitmap is saved, so that all drawing has
        // reached the pixels.
        Gdiplus::Graphics g(&bitmap);
        g.Clear(Gdiplus::Color(255, 4, 6, 16));
        Gdiplus::SolidBrush star(Gdiplus::Color(255, 240, 240, 255));
        uint32_t seed = 12345;  // the same sky every time, so frames differ only by their number
        for (int i = 0; i < 60; ++i) {
            // The unsigned multiplication is meant to wrap at 32 bits. Positions use the bits from
            // 8 upwards because the lowest bits of such a generator repeat quickly.
            seed = seed * 1103515245u + 12345u;
            int x = static_cast<int>((seed >> 8) % static_cast<uint32_t>(width));
            seed = seed * 1103515245u + 12345u;
            int y = static_cast<int>((seed >> 8) % static_cast<uint32_t>(height));
            int r = 1 + static_cast<int>((seed >> 4) % 3);
            g.FillEllipse(&star, x - r, y - r, 2 * r, 2 * r);
        }
        Gdiplus::Font font(L"Arial", 12.0f);
        Gdiplus::SolidBrush text(Gdiplus::Color(255, 255, 200, 80));
        std::wstring line(caption.begin(), caption.end());
        line += L" " + std::to_wstring(number);
        g.DrawString(line.c_str(), -1, &font, Gdiplus::PointF(4.0f, 4.0f), &text);
    }
    IStream* stream = nullptr;
    // TRUE hands the memory block to the stream, so the single Release below frees both.
    if (FAILED(CreateStreamOnHGlobal(nullptr, TRUE, &stream)))
        return result;
    if (bitmap.Save(stream, &jpeg, nullptr) == Gdiplus::Ok)
        result = ReadWholeStream(stream);
    stream->Release();
    return result;
}

// Writes header, first directory, its data, Exif directory, maker note and pixels in that order.
// The positions are constant: bit depths at 146, make at 152, Exif directory at 158, maker note at
// 176, camera information at 194 and pixels at 226.
std::vector<uint8_t> SimImages::FakeRaw(int width, int height, int shotNumber, int tempIndex, int sensorTemp)
{
    TiffWriter w;
    w.Put("II", 2);
    w.U16(42);
    w.U32(8);

    const uint32_t stripBytes = static_cast<uint32_t>(width * height * 3);
    using E = TiffWriter::Entry;
    std::vector<E> ifd0 = {
        {0x0100, kLong, 1, static_cast<uint32_t>(width)},
        {0x0101, kLong, 1, static_cast<uint32_t>(height)},
        {0x0102, kShort, 3, 0},          // offset patched: 8, 8, 8
        {0x0103, kShort, 1, 1},          // no compression
        {0x0106, kShort, 1, 2},          // RGB
        {0x010F, kAscii, 6, 0},          // "Canon", offset patched
        {0x0111, kLong, 1, 0},           // strip offset patched
        {0x0115, kShort, 1, 3},
        {0x0116, kLong, 1, static_cast<uint32_t>(height)},
        {0x0117, kLong, 1, stripBytes},
        {0x8769, kLong, 1, 0},           // Exif directory offset patched
    };
    // The indices used with fields are positions in ifd0, so inserting an entry there shifts the
    // numbers 2, 5, 6 and 10 below.
    std::vector<size_t> fields = w.Directory(ifd0);

    w.PatchU32(fields[2], static_cast<uint32_t>(w.Here()));
    w.U16(8); w.U16(8); w.U16(8);
    w.PatchU32(fields[5], static_cast<uint32_t>(w.Here()));
    w.Put("Canon", 6);
    w.Align();

    w.PatchU32(fields[10], static_cast<uint32_t>(w.Here()));
    std::vector<size_t> exif = w.Directory({{0x927C, kUndefined, 0, 0}});
    const size_t makerNote = w.Here();
    w.PatchU32(exif[0], static_cast<uint32_t>(makerNote));
    std::vector<size_t> maker = w.Directory({{0x000D, kUndefined, 32, 0}});
    // The offset counts from the start of the file, not from the start of the maker note.
    w.PatchU32(maker[0], static_cast<uint32_t>(w.Here()));
    uint8_t cameraInfo[32] = {};
    // An index outside the block leaves it all zero. With the default options, 25 degrees at index
    // 25 is stored as 153.
    if (tempIndex >= 0 && tempIndex < 32)
        cameraInfo[tempIndex] = static_cast<uint8_t>(sensorTemp + 128);
    w.Put(cameraInfo, sizeof cameraInfo);
    // The count field lies directly before the value field, hence the minus 4. The note spans its
    // directory and the block: 18 + 32 = 50 bytes.
    w.PatchU32(exif[0] - 4, static_cast<uint32_t>(w.Here() - makerNote));  // the maker note's byte count

    w.PatchU32(fields[6], static_cast<uint32_t>(w.Here()));
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            // Red rises from 0 to 255 across and green downwards; blue holds the low byte of the
            // shot number, so shot 257 gives 1. The conditions avoid a division by zero for a
            // single column or row.
            uint8_t px[3] = {static_cast<uint8_t>(x * 255 / (width > 1 ? width - 1 : 1)),
                             static_cast<uint8_t>(y * 255 / (height > 1 ? height - 1 : 1)),
                             static_cast<uint8_t>(shotNumber & 0xFF)};
            w.Put(px, 3);
        }
    }
    return std::move(w.Bytes());
}

// Checks the header, collects the needed tags from the first directory and copies the strip. The
// image is left untouched unless everything fits; the Exif part is not read.
bool SimImages::ParseFakeRaw(const uint8_t* data, size_t size, SimRawImage& image)
{
    if (size < 8 || memcmp(data, "II", 2) != 0 || ReadU16(data + 2) != 42)
        return false;
    uint32_t ifd = ReadU32(data + 4);
    if (ifd + 2 > size)
        return false;
    uint16_t count = ReadU16(data + ifd);
    if (ifd + 2 + static_cast<size_t>(count) * 12 > size)
        return false;
    // Compression starts at 1, the value TIFF assumes when the tag is absent. The other zeros make
    // a missing tag fail the checks below.
    uint32_t width = 0, height = 0, offset = 0, bytes = 0, samples = 0, compression = 1;
    bool make = false;
    for (uint16_t i = 0; i < count; ++i) {
        const uint8_t* e = data + ifd + 2 + i * 12;
        uint16_t tag = ReadU16(e), type = ReadU16(e + 2);
        uint32_t value = type == kShort ? ReadU16(e + 8) : ReadU32(e + 8);
        switch (tag) {
        case 0x0100: width = value; break;
        case 0x0101: height = value; break;
        case 0x0103: compression = value; break;
        // The six compared bytes include the terminating zero, so a longer make with the same
        // beginning does not match.
        case 0x010F: make = value + 6 <= size && memcmp(data + value, "Canon", 6) == 0; break;
        case 0x0111: offset = value; break;
        case 0x0115: samples = value; break;
        case 0x0117: bytes = value; break;
        default: break;
        }
    }
    // The limit of 10000 also keeps width * height * 3 at no more than 300,000,000, well inside 32
    // bits.
    if (!make || compression != 1 || samples != 3 || width == 0 || height == 0 || width > 10000 || height > 10000)
        return false;
    // Testing the offset against the size first keeps the subtraction from going below zero.
    if (bytes != width * height * 3 || offset > size || size - offset < bytes)
        return false;
    image.width = width;
    image.height = height;
    image.rgb.assign(data + offset, data + offset + bytes);
    return true;
}

// The strip starts at byte 128: 8 for the header, 114 for nine entries and 6 for the bit depths.
// Each pixel takes six bytes.
std::vector<uint8_t> SimImages::Tiff16(const SimRawImage& image)
{
    TiffWriter w;
    w.Put("II", 2);
    w.U16(42);
    w.U32(8);
    const uint32_t stripBytes = image.width * image.height * 6;
    std::vector<size_t> fields = w.Directory({
        {0x0100, kLong, 1, image.width},
        {0x0101, kLong, 1, image.height},
        {0x0102, kShort, 3, 0},
        {0x0103, kShort, 1, 1},
        {0x0106, kShort, 1, 2},
        {0x0111, kLong, 1, 0},
        {0x0115, kShort, 1, 3},
        {0x0116, kLong, 1, image.height},
        {0x0117, kLong, 1, stripBytes},
    });
    w.PatchU32(fields[2], static_cast<uint32_t>(w.Here()));
    w.U16(16); w.U16(16); w.U16(16);
    w.PatchU32(fields[5], static_cast<uint32_t>(w.Here()));
    // Multiplying by 257 repeats the byte in both halves, so 0 stays 0, 128 becomes 0x8080 and 255
    // becomes the full 65535.
    for (uint8_t v : image.rgb)
        w.U16(static_cast<uint16_t>(v * 257));
    return std::move(w.Bytes());
}

// The pattern repeats every 256 bytes and is shifted by the number: movie 1 starts with 1, 8, 15.
// Numbers that differ by 256 give equal contents.
std::vector<uint8_t> SimImages::MovieBytes(int number)
{
    std::vector<uint8_t> bytes(64 * 1024);
    for (size_t i = 0; i < bytes.size(); ++i)
        bytes[i] = static_cast<uint8_t>(i * 7 + number);
    return bytes;
}
