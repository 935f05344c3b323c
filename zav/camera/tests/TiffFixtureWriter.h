#pragma once
// Writes small TIFF-structured raw files shaped like a camera's CR2: IFD0 (optionally with an
// uncompressed 8-bit RGB strip and an XMP packet), its Exif directory with the exposure tags and the
// maker note with firmware, serial number, camera information and lens. Either byte order. Switches
// break the file in the ways a reader must survive. Offsets inside the maker note are file offsets,
// as the camera writes them.

#include <cstdint>
#include <string>
#include <vector>

class TiffFixtureWriter {
public:
    bool bigEndian = false;
    std::string make = "Canon";
    std::string model = "Canon EOS 60D";
    bool withExif = true;
    bool withMakerNote = true;
    bool withCameraInfo = true;
    // Bytes of maker-note tag 0x000D; four or fewer lie in the entry's value field.
    std::vector<uint8_t> cameraInfo = std::vector<uint8_t>(64, 0);
    std::string firmware = "Firmware Version 1.1.1";  // empty: no tag 0x0007
    uint32_t makerNoteSerial = 1234567;               // 0: no tag 0x000C
    std::string lens = "EF-S18-55mm f/3.5-5.6 IS";     // empty: no tag 0x0095
    std::string xmpSerial;                            // empty: no XMP packet
    uint32_t xmpDeclaredSize = 0;                     // 0: the packet's true size
    uint32_t stripWidth = 0;                          // 0: no image strip
    uint32_t stripHeight = 0;
    std::vector<uint8_t> stripRgb;                    // stripWidth x stripHeight x 3 bytes, top row first

    // Faults.
    bool zeroDenominatorInExif = false;  // exposure time 1/0, ahead of the maker note
    bool stripCountMismatch = false;     // two strip byte counts for one strip offset
    bool selfReferencingExif = false;    // the Exif directory names itself as its Exif directory
    int extraExifNesting = 0;            // Exif directories nested inside the Exif directory
    size_t truncateAt = 0;               // 0: the whole file

    // Where the pieces landed in the last Build().
    struct Layout {
        size_t makerNote = 0;
        size_t cameraInfo = 0;
        size_t strip = 0;
    };

    void SetTemperature(int index, int celsius);
    std::vector<uint8_t> Build(Layout* layout = nullptr) const;
    bool Write(const std::string& path, Layout* layout = nullptr) const;
};
