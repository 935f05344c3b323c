#pragma once
// Reads the sensor temperature out of a camera raw file (CR2).
//
// A CR2 file is TIFF-structured. The temperature is one byte of the camera-information block (tag
// 0x000D) in the maker's maker note (tag 0x927C), which sits in the Exif directory (tag 0x8769) of the
// first image directory. The walk follows exactly that road: the first directory only (no next-directory
// link), its Exif sub-directory and, when the Make is exactly "Canon", the maker note. Other tags met on
// the way are read into a parse record, because a corrupt one (a rational with a zero denominator, strip
// counts that disagree) marks a file we do not trust.
//
// Every offset and size comes from the file, so all of them are checked against its length, and the
// walk is bounded: each directory and maker note is walked once, a walk ends where the file does,
// the Exif recursion is shallow and no more entries are read than the file can hold. A bad file gives
// RAW_TEMPERATURE_NOT_READ, never a crash, a hang or a huge allocation. Diagnostics go to a sink (the error stream by default), as single lines.

#include <cstdint>
#include <cstdio>
#include <functional>
#include <set>
#include <string>
#include <vector>

// The value of a sensor temperature that could not be read from a raw file.
constexpr int RAW_TEMPERATURE_NOT_READ = -200;

// What the walk collected from the file; zeroed for every file.
struct RawParseRecord {
    uint32_t width = 0;
    uint32_t height = 0;
    uint32_t orientation = 0;
    uint32_t rowsPerStrip = 0;
    uint32_t iso = 0;
    uint32_t pixelXDimension = 0;
    uint32_t pixelYDimension = 0;
    uint32_t bitsPerSample[3] = {};
    uint32_t focalPlaneResolutionUnit = 0;
    std::string make;
    std::string model;
    std::string dateTime;
    std::vector<uint32_t> stripOffsets;
    std::vector<uint32_t> stripByteCounts;
    uint32_t stripOffsetCount = 0;
    double exposureTime = 0;
    double fNumber = 0;
    double focalLength = 0;
    double focalPlaneXResolution = 0;
    double focalPlaneYResolution = 0;
    std::string firmware;
    std::string serialNumber;
    std::string lens;
};

class CRawFileReader {
public:
    // Receives one diagnostic line, line end included.
    using DiagnosticSink = std::function<void(const std::string& line)>;

    // The error stream.
    static void WriteToErrorStream(const std::string& line);

    explicit CRawFileReader(DiagnosticSink sink = WriteToErrorStream);
    ~CRawFileReader();
    CRawFileReader(const CRawFileReader&) = delete;
    CRawFileReader& operator=(const CRawFileReader&) = delete;

    // Degrees Celsius: the camera-information byte at the index (0..31, the camera model's raw
    // temperature index) minus 128, or RAW_TEMPERATURE_NOT_READ.
    int GetRawSensorTemperature(const std::string& path, int index);

    // What the last call read from its file.
    const RawParseRecord& GetParseRecord() const { return m_record; }

    // The byte readers report only their first eight failures in a process, so that one broken file
    // cannot flood the error stream; tests start each case from a clean count.
    static void ResetReadFailureCount();

private:
    static constexpr uint16_t ORDER_INTEL = 0x4949;     // "II", little-endian, the host order
    static constexpr uint16_t ORDER_MOTOROLA = 0x4D4D;  // "MM", big-endian
    static constexpr size_t CAMERA_INFO_SIZE = 32;

    struct TagEntry {
        uint16_t tag = 0;
        uint16_t type = 0;
        uint32_t count = 0;
        uint64_t valueField = 0;  // file position of the entry's 4-byte value field
    };

    // One tag value read by its TIFF type: the numbers, and for byte types also the raw bytes.
    struct TagValue {
        std::vector<double> numbers;
        std::string bytes;
    };

    uint16_t SelectByteOrder();
    uint16_t Get2();
    uint32_t Get4();
    uint16_t Get2F();
    uint32_t Get4F();
    uint16_t Get2R();
    uint32_t Get4R();
    bool ReadExactly(void* out, size_t size);
    void ReportReadFailure(const char* reader);
    bool Seek(uint64_t offset);
    uint64_t Tell();

    int TiffParseIFD(uint32_t offset, int depth);
    int TiffParseXMP(uint32_t offset, uint32_t size);
    bool HandleDirectoryTag(const TagEntry& entry, int depth);
    bool ReadTagValue(const TagEntry& entry, uint32_t wanted, TagValue& value);
    bool ReadNumber(const TagEntry& entry, uint32_t& number);
    bool ReadRational(const TagEntry& entry, double& number);
    bool ReadText(const TagEntry& entry, std::string& text);
    bool ReadStrips(const TagEntry& entry, std::vector<uint32_t>& values);
    uint64_t ValueLocation(const TagEntry& entry, uint32_t elementSize);
    void WalkMakerNote(uint32_t offset);
    void ReadCameraInformation(const TagEntry& entry);
    std::string ReadMakerNoteText(const TagEntry& entry);
    // The next directory entry; false when the walk must end there: the entry runs past the end of
    // the file, or the walk has read as many entries as the file can hold.
    bool ReadEntry(TagEntry& entry);
    // Of the bytes asked for strip tables and XMP packets, the part still within the walk's budget of
    // one file length (all of them in a real file); the rest is never read, however many such tags
    // a file repeats.
    uint64_t TakeBulkBytes(uint64_t wanted);
    // False when a directory or maker note at this offset was walked already.
    bool FirstVisit(uint32_t offset);
    void Report(const std::string& line);

    DiagnosticSink m_sink;
    FILE* m_file = nullptr;
    uint64_t m_fileLength = 0;
    bool m_reversed = false;
    uint16_t m_fileOrder = 0;
    RawParseRecord m_record;
    std::set<uint32_t> m_visitedDirectories;  // directories and maker notes
    uint64_t m_entriesLeft = 0;
    uint64_t m_bulkBytesLeft = 0;
    bool m_readFailed = false;  // set by a failed read; cleared by whoever is about to watch it
    uint8_t m_cameraInfo[CAMERA_INFO_SIZE] = {};
    size_t m_cameraInfoLength = 0;  // bytes of the block actually present; 0 when none was found
};

// The download's entry: one reader reporting to the error stream.
int GetRawSensorTemperature(const std::string& path, int index);
