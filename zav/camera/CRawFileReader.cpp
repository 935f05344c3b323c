/*
 * Walks a TIFF-structured raw file tag by tag and turns one byte of its camera-information block
 * into degrees. GetRawSensorTemperature opens the file, settles the byte order and the budgets,
 * then starts TiffParseIFD. HandleDirectoryTag passes known entries to a typed reader, to the Exif
 * directory or to WalkMakerNote, which leaves the block in m_cameraInfo. The methods share one
 * file position, so the loops seek to absolute offsets after an entry is handled. Get2 and Get4
 * return 0 on failure, and only m_readFailed tells that from a real zero. Directory errors reject
 * the file, while maker-note errors cost only values.
 */
#include "CRawFileReader.h"

#include <algorithm>
#include <atomic>
#include <cstring>

namespace {

// Failures of the byte readers over the whole process; only the first few are worth a line.
std::atomic<uint32_t> g_readFailures{0};
constexpr uint32_t REPORTED_READ_FAILURES = 8;

// IFD0 is depth 0 and its Exif directory depth 1; real files nest no deeper, so anything beyond a
// little slack is a looping or hostile structure.
constexpr int MAX_DIRECTORY_DEPTH = 3;

// Read in the file's own byte order right after the order mark, so it also confirms that the order
// was chosen correctly.
constexpr uint16_t TIFF_MAGIC = 42;
constexpr uint32_t ENTRY_SIZE = 12;      // tag, type, count and value field of a directory entry
constexpr uint32_t TEXT_LIMIT = 64;        // bytes a text tag may fill, terminator included

// TIFF field types.
constexpr uint16_t TYPE_BYTE = 1, TYPE_ASCII = 2, TYPE_SHORT = 3, TYPE_LONG = 4, TYPE_RATIONAL = 5,
                   TYPE_SBYTE = 6, TYPE_UNDEFINED = 7, TYPE_SSHORT = 8, TYPE_SLONG = 9,
                   TYPE_SRATIONAL = 10, TYPE_FLOAT = 11, TYPE_DOUBLE = 12;

// Unknown types count as one byte, so ReadStrips can divide by the result; ReadTagValue refuses
// such types afterwards.
uint32_t ElementSize(uint16_t type)
{
    switch (type) {
    case TYPE_SHORT:
    case TYPE_SSHORT: return 2;
    case TYPE_LONG:
    case TYPE_SLONG:
    case TYPE_FLOAT: return 4;
    case TYPE_RATIONAL:
    case TYPE_SRATIONAL:
    case TYPE_DOUBLE: return 8;
    default: return 1;
    }
}

// The bytes need not be terminated: the scan ends at the first NUL, at size or at limit, whichever
// comes first.
std::string TextUpToTerminator(const char* bytes, size_t size, size_t limit)
{
    size_t length = 0;
    while (length < size && length < limit && bytes[length] != '\0')
        ++length;
    return std::string(bytes, length);
}

// The text between <name> and </name>, when the element is closed right after its text.
bool FindXmpValue(const std::string& packet, const std::string& name, std::string& value)
{
    const std::string opening = "<" + name + ">";
    const size_t start = packet.find(opening);
    if (start == std::string::npos)
        return false;
    const size_t textStart = start + opening.size();
    const size_t textEnd = packet.find('<', textStart);
    // The closing tag is three characters longer than the name: for "aux:Lens" 8 + 3 = 11
    // characters are compared. A nested element after the text fails here, and value stays
    // untouched.
    if (textEnd == std::string::npos || packet.compare(textEnd, name.size() + 3, "</" + name + ">") != 0)
        return false;
    value = packet.substr(textStart, std::min<size_t>(textEnd - textStart, TEXT_LIMIT - 1));
    return true;
}

}  // namespace

void CRawFileReader::WriteToErrorStream(const std::string& line)
{
    fputs(line.c_str(), stderr);
}

void CRawFileReader::ResetReadFailureCount()
{
    g_readFailures = 0;
}

CRawFileReader::CRawFileReader(DiagnosticSink sink) : m_sink(std::move(sink)) {}

CRawFileReader::~CRawFileReader()
{
    // GetRawSensorTemperature closes the file itself before it returns; this covers a walk that an
    // exception cut short, for instance one thrown by the sink.
    if (m_file)
        fclose(m_file);
}

int CRawFileReader::GetRawSensorTemperature(const std::string& path, int index)
{
    if (index < 0 || index >= static_cast<int>(CAMERA_INFO_SIZE))
        return RAW_TEMPERATURE_NOT_READ;
    m_file = fopen(path.c_str(), "rb");
    if (!m_file)
        return RAW_TEMPERATURE_NOT_READ;

    // The length feeds both budgets below. If the seek fails it is 0, and then ReadEntry accepts
    // no entry at all.
    m_fileLength = (_fseeki64(m_file, 0, SEEK_END) == 0) ? static_cast<uint64_t>(_ftelli64(m_file)) : 0;
    m_record = RawParseRecord();
    m_visitedDirectories.clear();
    // Entries of sound directories and notes never share bytes, so no walk of a real file reads more
    // of them than the file holds; overlapping ones would otherwise multiply without end.
    m_entriesLeft = m_fileLength / ENTRY_SIZE;
    m_bulkBytesLeft = m_fileLength;
    m_cameraInfoLength = 0;

    int result = RAW_TEMPERATURE_NOT_READ;
    // The header is read in sequence: the order mark at 0, the magic number at 2 and the first
    // directory's offset at 4. No seek is needed between them because each read leaves the
    // position at the next field.
    const uint16_t order = SelectByteOrder();
    const uint16_t magic = order ? Get2() : 0;
    if (order == 0 || magic != TIFF_MAGIC) {
        m_reversed = false;
        Report("TIFF signature not found in \n");
    } else {
        const uint32_t firstDirectory = Get4();
        // The walk must succeed and the block must really reach the index. A byte of 150 gives 22
        // degrees; the range is -128 to 127, so no real reading can equal
        // RAW_TEMPERATURE_NOT_READ.
        if (TiffParseIFD(firstDirectory, 0) == 0 && static_cast<size_t>(index) < m_cameraInfoLength)
            result = static_cast<int>(m_cameraInfo[index]) - 128;
    }
    fclose(m_file);
    m_file = nullptr;
    return result;
}

uint16_t CRawFileReader::SelectByteOrder()
{
    m_reversed = false;
    m_fileOrder = 0;
    if (!Seek(0))
        return 0;
    // Both marks consist of one byte repeated, so the little-endian reader recognises either
    // before the order is known. The file position is left at 2 for the magic number.
    const uint16_t mark = Get2F();
    if (mark != ORDER_INTEL && mark != ORDER_MOTOROLA)
        return 0;
    m_fileOrder = mark;
    m_reversed = (mark != ORDER_INTEL);
    return m_fileOrder;
}

uint16_t CRawFileReader::Get2()
{
    return m_reversed ? Get2R() : Get2F();
}

uint32_t CRawFileReader::Get4()
{
    return m_reversed ? Get4R() : Get4F();
}

// Builds the value from single bytes, low byte first: 2A 00 gives 42. A short read returns 0,
// which a file may also hold, so callers that care must look at m_readFailed.
uint16_t CRawFileReader::Get2F()
{
    uint8_t bytes[2];
    if (!ReadExactly(bytes, sizeof bytes)) {
        ReportReadFailure("Get2F");
        return 0;
    }
    return static_cast<uint16_t>(bytes[0] | (bytes[1] << 8));
}

uint32_t CRawFileReader::Get4F()
{
    uint8_t bytes[4];
    if (!ReadExactly(bytes, sizeof bytes)) {
        ReportReadFailure("Get4F");
        return 0;
    }
    // The top byte is widened to unsigned first; as a promoted int, a value of 0x80 or more
    // shifted by 24 would not fit.
    return bytes[0] | (bytes[1] << 8) | (bytes[2] << 16) | (static_cast<uint32_t>(bytes[3]) << 24);
}

// The big-endian counterpart of Get2F: 00 2A gives 42.
uint16_t CRawFileReader::Get2R()
{
    uint8_t bytes[2];
    if (!ReadExactly(bytes, sizeof bytes)) {
        ReportReadFailure("Get2R");
        return 0;
    }
    return static_cast<uint16_t>((bytes[0] << 8) | bytes[1]);
}

uint32_t CRawFileReader::Get4R()
{
    uint8_t bytes[4];
    if (!ReadExactly(bytes, sizeof bytes)) {
        ReportReadFailure("Get4R");
        return 0;
    }
    return (static_cast<uint32_t>(bytes[0]) << 24) | (bytes[1] << 16) | (bytes[2] << 8) | bytes[3];
}

// A partial read counts as a failure. The flag is only ever set here, so it stays up through later
// good reads until ReadEntry or ReadTagValue clears it.
bool CRawFileReader::ReadExactly(void* out, size_t size)
{
    if (fread(out, 1, size, m_file) == size)
        return true;
    m_readFailed = true;
    return false;
}

void CRawFileReader::ReportReadFailure(const char* reader)
{
    // The old count is compared, so failures that see 0 to 7 are reported and the ninth is silent.
    // The atomic increment keeps readers on different threads from taking the same slot.
    if (g_readFailures++ < REPORTED_READ_FAILURES)
        Report(std::string("can't ") + reader + "()\n");
}

// A position past the end of the file is normally accepted, so a bad offset often shows up only in
// the read that follows.
bool CRawFileReader::Seek(uint64_t offset)
{
    return _fseeki64(m_file, static_cast<int64_t>(offset), SEEK_SET) == 0;
}

uint64_t CRawFileReader::Tell()
{
    const int64_t position = _ftelli64(m_file);
    return position < 0 ? 0 : static_cast<uint64_t>(position);
}

void CRawFileReader::Report(const std::string& line)
{
    // An empty sink turns the diagnostics off.
    if (m_sink)
        m_sink(line);
}

bool CRawFileReader::ReadEntry(TagEntry& entry)
{
    m_readFailed = false;
    // The first read that fails ends the entry: the rest of it lies past the end of the file too.
    entry.tag = Get2();
    if (!m_readFailed)
        entry.type = Get2();
    if (!m_readFailed)
        entry.count = Get4();
    // The position now stands after tag, type and count, 8 bytes into the entry. For an entry at
    // 100 this is 108, and the next entry starts at 108 + 4 = 112. The value itself is not read
    // here.
    entry.valueField = Tell();
    // Both cases return false, but only a failed read leaves m_readFailed set; TiffParseIFD uses
    // that to tell a truncated directory from a spent budget.
    if (m_readFailed || m_entriesLeft == 0)
        return false;
    --m_entriesLeft;
    return true;
}

// Grants shrink as the budget runs out: with 1000 bytes left, two requests for 700 get 700 and
// then 300, and a third gets 0.
uint64_t CRawFileReader::TakeBulkBytes(uint64_t wanted)
{
    const uint64_t granted = std::min(wanted, m_bulkBytesLeft);
    m_bulkBytesLeft -= granted;
    return granted;
}

bool CRawFileReader::FirstVisit(uint32_t offset)
{
    return m_visitedDirectories.insert(offset).second;
}

// Returns 0 for success and 1 for failure. A failure in the Exif directory makes
// HandleDirectoryTag return false, which fails the parent too, so no temperature is returned. An
// offset that was already walked is also a failure.
int CRawFileReader::TiffParseIFD(uint32_t offset, int depth)
{
    if (depth > MAX_DIRECTORY_DEPTH || !FirstVisit(offset))
        return 1;
    if (!Seek(offset))
        return 1;
    // If the count cannot be read it is 0, and the directory passes as an empty one.
    const uint16_t entries = Get2();
    for (uint16_t i = 0; i < entries; ++i) {
        TagEntry entry;
        if (!ReadEntry(entry)) {
            if (m_readFailed)
                return 0;  // the directory runs past the end of the file: what it held is read
            Report("more IFD entries than the file holds\n");
            return 1;
        }
        if (!HandleDirectoryTag(entry, depth)) {
            char line[48];
            snprintf(line, sizeof line, "corrupt IFD, TagID=0x%04X\n", entry.tag);
            Report(line);
            return 1;
        }
        // Handlers leave the file position anywhere, so the next entry is found from the saved
        // value field: its 4 bytes end where the next entry begins.
        if (!Seek(entry.valueField + 4))
            return 1;
    }
    return 0;
}

// False marks the whole directory as corrupt, while unknown tags are skipped with true. The same
// cases serve the first directory and the Exif directory, so a tag met again overwrites the
// earlier value.
bool CRawFileReader::HandleDirectoryTag(const TagEntry& entry, int depth)
{
    RawParseRecord& r = m_record;
    switch (entry.tag) {
    case 0x0100: return ReadNumber(entry, r.width);
    case 0x0101: return ReadNumber(entry, r.height);
    case 0x0112: return ReadNumber(entry, r.orientation);
    case 0x0116: return ReadNumber(entry, r.rowsPerStrip);
    case 0x8827: return ReadNumber(entry, r.iso);
    case 0xA002: return ReadNumber(entry, r.pixelXDimension);
    case 0xA003: return ReadNumber(entry, r.pixelYDimension);
    case 0x0102: {
        TagValue value;
        // The limit of 3 matches the size of bitsPerSample, so the loop below cannot run past the
        // array whatever count the file gives.
        if (!ReadTagValue(entry, 3, value))
            return false;
        for (size_t i = 0; i < value.numbers.size(); ++i)
            r.bitsPerSample[i] = static_cast<uint32_t>(value.numbers[i]);
        return true;
    }
    case 0xA210: return ReadNumber(entry, r.focalPlaneResolutionUnit);
    case 0x010F: return ReadText(entry, r.make);
    case 0x0110: return ReadText(entry, r.model);
    case 0x0132: return ReadText(entry, r.dateTime);
    case 0x0111:
        // The declared count is kept, not the number of values read, because tag 0x0117 compares
        // its own count with it. This relies on the offsets coming first, as they do in a
        // directory sorted by tag.
        r.stripOffsetCount = entry.count;
        return ReadStrips(entry, r.stripOffsets);
    case 0x0117:
        if (entry.count != r.stripOffsetCount) {
            Report("conflict in # strip counts\n");
            return false;
        }
        return ReadStrips(entry, r.stripByteCounts);
    case 0x02BC: {
        // The value field is taken as the packet's offset and the entry's count as its size in
        // bytes.
        Seek(entry.valueField);
        return TiffParseXMP(Get4(), entry.count) == 0;
    }
    case 0x829A: return ReadRational(entry, r.exposureTime);
    case 0x829D: return ReadRational(entry, r.fNumber);
    case 0x920A: return ReadRational(entry, r.focalLength);
    case 0xA20E: return ReadRational(entry, r.focalPlaneXResolution);
    case 0xA20F: return ReadRational(entry, r.focalPlaneYResolution);
    case 0x8769: {
        Seek(entry.valueField);
        return TiffParseIFD(Get4(), depth + 1) == 0;
    }
    // The walk has no result to check, so a damaged maker note never rejects the file. Tag 0x010F
    // must have been handled before this one, since WalkMakerNote tests the make.
    case 0x927C:
        Seek(entry.valueField);
        WalkMakerNote(Get4());
        return true;
    default:
        return true;
    }
}

// A value of at most 4 bytes sits in the value field itself; a longer one is replaced there by its
// offset. Two shorts (4 bytes) are inline, three (6 bytes) are not. The 64-bit product keeps a
// huge count from wrapping round to a small size. The call may move the file position, so callers
// seek to the result.
uint64_t CRawFileReader::ValueLocation(const TagEntry& entry, uint32_t elementSize)
{
    if (static_cast<uint64_t>(entry.count) * elementSize <= 4)
        return entry.valueField;
    Seek(entry.valueField);
    return Get4();
}

// Appends at most `wanted` values, which also bounds the memory a false count can claim. Byte
// types must be read completely. The short, long, float and double loops stop after the first
// failed read and still return true, so the list can be shorter than asked and its last value can
// come from the zero a failed read returns.
bool CRawFileReader::ReadTagValue(const TagEntry& entry, uint32_t wanted, TagValue& value)
{
    const uint32_t n = std::min(entry.count, wanted);
    switch (entry.type) {
    case TYPE_BYTE:
    case TYPE_ASCII:
    case TYPE_SBYTE:
    case TYPE_UNDEFINED: {
        if (!Seek(ValueLocation(entry, 1)))
            return false;
        value.bytes.resize(n);
        if (n > 0 && !ReadExactly(value.bytes.data(), n))
            return false;
        // Explicit casts make the result independent of whether char is signed: 0xFF becomes -1
        // for TYPE_SBYTE and 255 for the others.
        for (char c : value.bytes)
            value.numbers.push_back(entry.type == TYPE_SBYTE ? static_cast<int8_t>(c) : static_cast<uint8_t>(c));
        return true;
    }
    case TYPE_SHORT:
    case TYPE_SSHORT:
        if (!Seek(ValueLocation(entry, 2)))
            return false;
        m_readFailed = false;
        for (uint32_t i = 0; i < n && !m_readFailed; ++i) {
            const uint16_t v = Get2();
            value.numbers.push_back(entry.type == TYPE_SSHORT ? static_cast<int16_t>(v) : v);
        }
        return true;
    case TYPE_LONG:
    case TYPE_SLONG:
    case TYPE_FLOAT:
        if (!Seek(ValueLocation(entry, 4)))
            return false;
        m_readFailed = false;
        for (uint32_t i = 0; i < n && !m_readFailed; ++i) {
            const uint32_t v = Get4();
            if (entry.type == TYPE_SLONG) {
                value.numbers.push_back(static_cast<int32_t>(v));
            } else if (entry.type == TYPE_FLOAT) {
                float f;
                // The 32 bits are the float's pattern, not a number to convert, so they are copied
                // as they are.
                memcpy(&f, &v, sizeof f);
                value.numbers.push_back(f);
            } else {
                value.numbers.push_back(v);
            }
        }
        return true;
    case TYPE_RATIONAL:
    case TYPE_SRATIONAL:
        // Eight bytes never fit the value field, so it is read as an offset without asking
        // ValueLocation.
        Seek(entry.valueField);
        if (!Seek(Get4()))
            return false;
        for (uint32_t i = 0; i < n; ++i) {
            const uint32_t numerator = Get4();
            const uint32_t denominator = Get4();
            // This also catches truncation: a denominator past the end of the file reads as 0, so
            // the tag is refused instead of giving an infinite value.
            if (denominator == 0)
                return false;
            value.numbers.push_back(entry.type == TYPE_RATIONAL
                                        ? static_cast<double>(numerator) / denominator
                                        : static_cast<double>(static_cast<int32_t>(numerator)) /
                                              static_cast<int32_t>(denominator));
        }
        return true;
    case TYPE_DOUBLE:
        Seek(entry.valueField);
        if (!Seek(Get4()))
            return false;
        m_readFailed = false;
        for (uint32_t i = 0; i < n && !m_readFailed; ++i) {
            // The two halves come in the file's byte order, the high half first in a big-endian file.
            const uint32_t first = Get4();
            const uint32_t second = Get4();
            const uint64_t bits = m_reversed ? (static_cast<uint64_t>(first) << 32) | second
                                             : (static_cast<uint64_t>(second) << 32) | first;
            double d;
            memcpy(&d, &bits, sizeof d);
            value.numbers.push_back(d);
        }
        return true;
    default:
        return false;
    }
}

bool CRawFileReader::ReadNumber(const TagEntry& entry, uint32_t& number)
{
    TagValue value;
    if (!ReadTagValue(entry, 1, value))
        return false;
    // A count of 0 yields no value; the field then keeps what it had and the tag still passes.
    if (!value.numbers.empty())
        number = static_cast<uint32_t>(static_cast<int64_t>(value.numbers.back()));
    return true;
}

bool CRawFileReader::ReadRational(const TagEntry& entry, double& number)
{
    TagValue value;
    if (!ReadTagValue(entry, 1, value))
        return false;
    if (!value.numbers.empty())
        number = value.numbers.back();
    return true;
}

// Only byte types fill value.bytes, so a tag stored as numbers gives an empty text and still
// succeeds. Longer text is cut to 63 characters.
bool CRawFileReader::ReadText(const TagEntry& entry, std::string& text)
{
    TagValue value;
    if (!ReadTagValue(entry, TEXT_LIMIT, value))
        return false;
    text = TextUpToTerminator(value.bytes.data(), value.bytes.size(), TEXT_LIMIT - 1);
    return true;
}

bool CRawFileReader::ReadStrips(const TagEntry& entry, std::vector<uint32_t>& values)
{
    // The count comes from the file: no more values than the file could hold.
    const uint64_t mostValues = TakeBulkBytes(static_cast<uint64_t>(entry.count) * ElementSize(entry.type)) /
                                ElementSize(entry.type);
    TagValue value;
    const uint32_t wanted = static_cast<uint32_t>(std::min<uint64_t>(entry.count, mostValues));
    if (!ReadTagValue(entry, wanted, value))
        return false;
    values.clear();
    for (double number : value.numbers)
        values.push_back(static_cast<uint32_t>(static_cast<int64_t>(number)));
    return true;
}

int CRawFileReader::TiffParseXMP(uint32_t offset, uint32_t size)
{
    if (size <= 4)
        return 0;
    // The size comes from the file: never ask for more than it holds after the offset.
    const uint64_t available = offset < m_fileLength ? m_fileLength - offset : 0;
    // An offset past the end or a spent budget leaves 0 bytes, which fails the directory that
    // holds the tag.
    const size_t wanted = static_cast<size_t>(TakeBulkBytes(std::min<uint64_t>(size, available)));
    if (wanted == 0 || !Seek(offset))
        return 1;
    std::vector<char> packet(wanted + 1, '\0');
    const size_t got = fread(packet.data(), 1, wanted, m_file);
    if (got == 0)
        return 1;
    // The text ends at the first NUL or at the last byte read, so a packet cut off by the end of
    // the file is still searched.
    const std::string text(packet.data(), strnlen(packet.data(), got));
    // The results are ignored because each element is optional; a missing one leaves its field
    // unchanged. The maker note writes the same three fields, so whichever is handled later wins.
    FindXmpValue(text, "aux:SerialNumber", m_record.serialNumber);
    FindXmpValue(text, "aux:Lens", m_record.lens);
    FindXmpValue(text, "aux:Firmware", m_record.firmware);
    return 0;
}

void CRawFileReader::WalkMakerNote(uint32_t offset)
{
    // The make is tested first, so a note skipped for its make is not entered as visited. The
    // offset counts from the start of the file, and the note is laid out like a directory: a
    // 2-byte count, then 12-byte entries.
    if (m_record.make != "Canon" || !FirstVisit(offset) || !Seek(offset))
        return;
    // A failing read in here costs at most the values it touches; it does not fail the walk, and the
    // walk ends where the file does.
    const uint16_t entries = Get2();
    for (uint16_t i = 0; i < entries; ++i) {
        TagEntry entry;
        if (!ReadEntry(entry))
            return;
        switch (entry.tag) {
        case 0x0007:
            m_record.firmware = ReadMakerNoteText(entry);
            break;
        case 0x000C: {
            // Taken as one 32-bit number whatever type the entry declares; with a count of 1 it
            // lies in the value field itself.
            Seek(ValueLocation(entry, 4));
            char serial[TEXT_LIMIT];
            snprintf(serial, sizeof serial, "%d", static_cast<int32_t>(Get4()));
            m_record.serialNumber = serial;
            break;
        }
        case 0x000D:
            ReadCameraInformation(entry);
            break;
        case 0x0095:
            m_record.lens = ReadMakerNoteText(entry);
            break;
        default:
            break;
        }
        if (!Seek(entry.valueField + 4))
            return;
    }
}

void CRawFileReader::ReadCameraInformation(const TagEntry& entry)
{
    // A block shorter than the buffer fills only its own length: bytes beyond it belong to whatever
    // follows in the file and are no temperature.
    const size_t wanted = std::min<size_t>(entry.count, CAMERA_INFO_SIZE);
    // Cleared before the checks, so a later unusable entry also discards a block found earlier.
    // With 20 bytes present, index 25 then gives no temperature.
    m_cameraInfoLength = 0;
    if (wanted == 0 || !Seek(ValueLocation(entry, 1)))
        return;
    m_cameraInfoLength = fread(m_cameraInfo, 1, wanted, m_file);
}

// More lenient than ReadText: the type is not checked and a short read keeps the bytes it got. On
// failure the empty string replaces whatever the caller's field held.
std::string CRawFileReader::ReadMakerNoteText(const TagEntry& entry)
{
    const size_t wanted = std::min<size_t>(entry.count, TEXT_LIMIT);
    char text[TEXT_LIMIT] = {};
    if (wanted == 0 || !Seek(ValueLocation(entry, 1)))
        return std::string();
    const size_t got = fread(text, 1, wanted, m_file);
    return TextUpToTerminator(text, got, TEXT_LIMIT - 1);
}

// A fresh reader for each call means that calls share no state except the process-wide count of
// read failures.
int GetRawSensorTemperature(const std::string& path, int index)
{
    CRawFileReader reader;
    return reader.GetRawSensorTemperature(path, index);
}
