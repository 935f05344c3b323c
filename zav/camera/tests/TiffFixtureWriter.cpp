/*
 * Turns the writer's settings into the bytes of a TIFF file. Build first forms a tree of
 * directories in memory, with IFD0 at the top, Exif below it and the maker note below that;
 * Encoder then lays the tree out recursively in the chosen byte order. Each directory's table is
 * reserved before its values and children are appended, and the offsets are filled in as their
 * targets are placed. The placedAt pointers carry the final positions back into the caller's
 * Layout.
 */
#include "TiffFixtureWriter.h"

#include <algorithm>
#include <cstdio>
#include <memory>

namespace {

// The numbers are the field type codes defined by TIFF and go into the file as they are.
constexpr uint16_t TYPE_BYTE = 1, TYPE_ASCII = 2, TYPE_SHORT = 3, TYPE_LONG = 4, TYPE_RATIONAL = 5,
                   TYPE_UNDEFINED = 7;

// Declared ahead because entries hold directories and directories hold entries.
struct Directory;

// One directory entry. Its value is either its own bytes (in the value field when they fit, else
// appended and pointed at), a block appended and pointed at (strips, XMP: the count says something
// else than the block's size), a child directory, or the entry's own directory.
struct Entry {
    // The count is in values of the given type, not bytes: three SHORTs have count 3 and six bytes
    // of data. Nothing compares the two, which lets a fixture declare a wrong count.
    Entry(uint16_t tag, uint16_t type, uint32_t count, std::vector<uint8_t> data = {})
        : tag(tag), type(type), count(count), data(std::move(data))
    {
    }

    uint16_t tag = 0;
    uint16_t type = 0;
    uint32_t count = 0;
    std::vector<uint8_t> data;
    bool pointToData = false;
    std::shared_ptr<Directory> child;
    bool countIsChildSize = false;
    bool pointToOwnDirectory = false;
    // Not owned. When set, it receives the file offset of the value, so its target must live until
    // the layout is done.
    size_t* placedAt = nullptr;
};

struct Directory {
    std::vector<Entry> entries;
    size_t* placedAt = nullptr;
};

class Encoder {
public:
    explicit Encoder(bool bigEndian) : m_bigEndian(bigEndian) {}

    std::vector<uint8_t> Short(uint32_t v) const
    {
        std::vector<uint8_t> out;
        Append16(out, v);
        return out;
    }
    std::vector<uint8_t> Long(uint32_t v) const
    {
        std::vector<uint8_t> out;
        Append32(out, v);
        return out;
    }
    std::vector<uint8_t> Rational(uint32_t numerator, uint32_t denominator) const
    {
        std::vector<uint8_t> out;
        Append32(out, numerator);
        Append32(out, denominator);
        return out;
    }
    // Writes the low 16 bits and drops the rest. The value 800 (0x0320) becomes 03 20 in
    // big-endian and 20 03 in little-endian order.
    void Append16(std::vector<uint8_t>& out, uint32_t v) const
    {
        const uint8_t lo = static_cast<uint8_t>(v), hi = static_cast<uint8_t>(v >> 8);
        out.insert(out.end(), m_bigEndian ? std::initializer_list<uint8_t>{hi, lo} : std::initializer_list<uint8_t>{lo, hi});
    }
    // The halves must be ordered as well as the bytes in them: 0x00010002 gives 00 01 00 02
    // big-endian and 02 00 01 00 little-endian.
    void Append32(std::vector<uint8_t>& out, uint32_t v) const
    {
        Append16(out, m_bigEndian ? v >> 16 : v & 0xFFFF);
        Append16(out, m_bigEndian ? v & 0xFFFF : v >> 16);
    }
    // Overwrites bytes that already exist and does not grow the vector, so the space must have
    // been reserved.
    void Put16(std::vector<uint8_t>& out, size_t at, uint32_t v) const
    {
        const std::vector<uint8_t> bytes = Short(v);
        std::copy(bytes.begin(), bytes.end(), out.begin() + static_cast<std::ptrdiff_t>(at));
    }
    void Put32(std::vector<uint8_t>& out, size_t at, uint32_t v) const
    {
        const std::vector<uint8_t> bytes = Long(v);
        std::copy(bytes.begin(), bytes.end(), out.begin() + static_cast<std::ptrdiff_t>(at));
    }

    // Lays the directory out at the end of the file, its values and children after it.
    void Place(const Directory& directory, std::vector<uint8_t>& out) const
    {
        AlignToWord(out);
        const size_t start = out.size();
        if (directory.placedAt)
            *directory.placedAt = start;
        // Sorting works on a copy because the directory is const. TIFF wants ascending tags, while
        // Build adds them in a handier order, such as the nested 0x8769 after 0x8827.
        std::vector<Entry> entries = directory.entries;
        std::stable_sort(entries.begin(), entries.end(),
                         [](const Entry& a, const Entry& b) { return a.tag < b.tag; });
        // Two bytes for the entry count, 12 for each entry and four for the next directory's
        // offset, which stays zero to end the chain. Three entries take 2 + 36 + 4 = 42 bytes.
        // Reserving them now keeps appended values behind the table.
        out.resize(start + 2 + 12 * entries.size() + 4, 0);
        Put16(out, start, static_cast<uint32_t>(entries.size()));
        for (size_t i = 0; i < entries.size(); ++i)
            PlaceEntry(entries[i], start, start + 2 + 12 * i, out);
    }

private:
    static void AlignToWord(std::vector<uint8_t>& out)
    {
        if (out.size() % 2)
            out.push_back(0);
    }

    void PlaceEntry(const Entry& entry, size_t directoryStart, size_t at, std::vector<uint8_t>& out) const
    {
        Put16(out, at, entry.tag);
        Put16(out, at + 2, entry.type);
        Put32(out, at + 4, entry.count);
        const size_t valueField = at + 8;
        if (entry.child) {
            // Works out in advance where Place will start after its own alignment: a size of 101
            // gives 102, a size of 102 stays.
            const size_t childStart = out.size() + out.size() % 2;
            Place(*entry.child, out);
            Put32(out, valueField, static_cast<uint32_t>(childStart));
            // Known only after the child is placed, and covers its table together with everything
            // appended for it. It replaces the count written above.
            if (entry.countIsChildSize)
                Put32(out, at + 4, static_cast<uint32_t>(out.size() - childStart));
        } else if (entry.pointToOwnDirectory) {
            // Points back at the directory that holds this entry, forming a loop that a reader has
            // to detect.
            Put32(out, valueField, static_cast<uint32_t>(directoryStart));
        } else if (entry.data.size() <= 4 && !entry.pointToData) {
            // Short values sit at the front of the four-byte field, and the rest keeps the zeros
            // from the resize. A big-endian SHORT 800 reads 03 20 00 00.
            std::copy(entry.data.begin(), entry.data.end(), out.begin() + static_cast<std::ptrdiff_t>(valueField));
            if (entry.placedAt)
                *entry.placedAt = valueField;
        } else {
            AlignToWord(out);
            // The offset is the current end of the file, so it must be taken after the alignment
            // and before the data is appended.
            Put32(out, valueField, static_cast<uint32_t>(out.size()));
            if (entry.placedAt)
                *entry.placedAt = out.size();
            out.insert(out.end(), entry.data.begin(), entry.data.end());
        }
    }

    bool m_bigEndian;
};

std::vector<uint8_t> Text(const std::string& text)
{
    std::vector<uint8_t> bytes(text.begin(), text.end());
    bytes.push_back(0);
    return bytes;
}

// The count includes the closing zero, as TIFF asks for ASCII values: "Canon" has count 6 and so
// is appended rather than stored in the field.
Entry TextEntry(uint16_t tag, const std::string& text)
{
    Entry entry{tag, TYPE_ASCII, static_cast<uint32_t>(text.size() + 1), Text(text)};
    return entry;
}

}  // namespace

void TiffFixtureWriter::SetTemperature(int index, int celsius)
{
    // Temperatures are stored with an offset of 128, so 25 degrees becomes 153. Values from -128
    // to 127 fit the byte; an index outside cameraInfo makes at() throw.
    cameraInfo.at(static_cast<size_t>(index)) = static_cast<uint8_t>(128 + celsius);
}

std::vector<uint8_t> TiffFixtureWriter::Build(Layout* layout) const
{
    // Stands in when the caller wants no layout, so the placedAt pointers have a valid target
    // either way. The reset below leaves 0 for pieces that are not written.
    Layout ignored;
    Layout& where = layout ? *layout : ignored;
    where = Layout();
    const Encoder enc(bigEndian);

    auto makerNote = std::make_shared<Directory>();
    makerNote->placedAt = &where.makerNote;
    if (!firmware.empty())
        makerNote->entries.push_back(TextEntry(0x0007, firmware));
    if (makerNoteSerial)
        makerNote->entries.push_back({0x000C, TYPE_LONG, 1, enc.Long(makerNoteSerial)});
    if (withCameraInfo) {
        Entry info{0x000D, TYPE_UNDEFINED, static_cast<uint32_t>(cameraInfo.size()), cameraInfo};
        info.placedAt = &where.cameraInfo;
        makerNote->entries.push_back(info);
    }
    if (!lens.empty())
        makerNote->entries.push_back(TextEntry(0x0095, lens));

    auto exif = std::make_shared<Directory>();
    exif->entries.push_back({0x829A, TYPE_RATIONAL, 1, enc.Rational(1, zeroDenominatorInExif ? 0 : 125)});
    exif->entries.push_back({0x829D, TYPE_RATIONAL, 1, enc.Rational(56, 10)});
    exif->entries.push_back({0x8827, TYPE_SHORT, 1, enc.Short(800)});
    // The loop takes precedence: with selfReferencingExif set, extraExifNesting has no effect.
    if (selfReferencingExif) {
        Entry loop{0x8769, TYPE_LONG, 1};
        loop.pointToOwnDirectory = true;
        exif->entries.push_back(loop);
    } else if (extraExifNesting > 0) {
        auto innermost = exif;
        // Each pass hangs an empty directory under the innermost one and steps into it. With 2,
        // Exif leads to a first nested directory and that to a second, which has no entries.
        for (int i = 0; i < extraExifNesting; ++i) {
            auto nested = std::make_shared<Directory>();
            Entry link{0x8769, TYPE_LONG, 1};
            link.child = nested;
            innermost->entries.push_back(link);
            innermost = nested;
        }
    }
    if (withMakerNote) {
        // The count of 0 is a placeholder that PlaceEntry replaces with the maker note's size in
        // bytes.
        Entry note{0x927C, TYPE_UNDEFINED, 0};
        note.child = makerNote;
        note.countIsChildSize = true;
        exif->entries.push_back(note);
    }
    exif->entries.push_back({0xA002, TYPE_LONG, 1, enc.Long(5184)});
    exif->entries.push_back({0xA003, TYPE_LONG, 1, enc.Long(3456)});

    Directory ifd0;
    const bool withStrip = stripWidth > 0 && stripHeight > 0;
    if (withStrip) {
        ifd0.entries.push_back({0x0100, TYPE_LONG, 1, enc.Long(stripWidth)});
        ifd0.entries.push_back({0x0101, TYPE_LONG, 1, enc.Long(stripHeight)});
        std::vector<uint8_t> bits;
        for (int i = 0; i < 3; ++i)
            enc.Append16(bits, 8);
        ifd0.entries.push_back({0x0102, TYPE_SHORT, 3, bits});
    }
    ifd0.entries.push_back(TextEntry(0x010F, make));
    ifd0.entries.push_back(TextEntry(0x0110, model));
    if (withStrip) {
        Entry offsets{0x0111, TYPE_LONG, 1, stripRgb};
        // Forces an offset even for a tiny image: the three bytes of a 1 x 1 strip would otherwise
        // go into the value field.
        offsets.pointToData = true;
        offsets.placedAt = &where.strip;
        ifd0.entries.push_back(offsets);
        ifd0.entries.push_back({0x0116, TYPE_LONG, 1, enc.Long(stripHeight)});
        const uint32_t stripBytes = static_cast<uint32_t>(stripRgb.size());
        if (stripCountMismatch) {
            // The two counts still add up to the strip's size, for example 50 and 51 for 101
            // bytes, but there is just one offset to go with them.
            std::vector<uint8_t> counts = enc.Long(stripBytes / 2);
            enc.Append32(counts, stripBytes - stripBytes / 2);
            ifd0.entries.push_back({0x0117, TYPE_LONG, 2, counts});
        } else {
            ifd0.entries.push_back({0x0117, TYPE_LONG, 1, enc.Long(stripBytes)});
        }
    }
    ifd0.entries.push_back(TextEntry(0x0132, "2026:12:17 03:00:00"));
    if (!xmpSerial.empty()) {
        const std::string packet = "<x:xmpmeta><rdf:Description><aux:SerialNumber>" + xmpSerial +
                                   "</aux:SerialNumber></rdf:Description></x:xmpmeta>";
        // A declared size changes the count alone; the packet is written in full, so the count may
        // be smaller or larger than the real data.
        Entry xmp{0x02BC, TYPE_BYTE, xmpDeclaredSize ? xmpDeclaredSize : static_cast<uint32_t>(packet.size()),
                  std::vector<uint8_t>(packet.begin(), packet.end())};
        xmp.pointToData = true;
        ifd0.entries.push_back(xmp);
    }
    // The maker note hangs below Exif, so leaving Exif out drops it too, and its layout positions
    // stay 0.
    if (withExif) {
        Entry link{0x8769, TYPE_LONG, 1};
        link.child = exif;
        ifd0.entries.push_back(link);
    }

    std::vector<uint8_t> file;
    const uint8_t mark = bigEndian ? 'M' : 'I';
    file.push_back(mark);
    file.push_back(mark);
    enc.Append16(file, 42);
    // The header is 8 bytes long: two for the byte order mark, two for the number 42 and four for
    // this offset. IFD0 therefore starts at 8, exactly where Place puts it.
    enc.Append32(file, 8);
    enc.Place(ifd0, file);
    // Cutting happens after the layout, so offsets in the file and in Layout may lie beyond the
    // new end. A limit at or above the file's size changes nothing.
    if (truncateAt > 0 && truncateAt < file.size())
        file.resize(truncateAt);
    return file;
}

bool TiffFixtureWriter::Write(const std::string& path, Layout* layout) const
{
    const std::vector<uint8_t> bytes = Build(layout);
    // Binary mode keeps Windows from expanding 0x0A bytes, which would shift every offset behind
    // them.
    FILE* file = fopen(path.c_str(), "wb");
    if (!file)
        return false;
    const bool written = fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
    // fclose comes first in the condition so that the file is closed even after a short write. Its
    // result counts because buffered data may fail to reach the disk only then.
    return fclose(file) == 0 && written;
}
