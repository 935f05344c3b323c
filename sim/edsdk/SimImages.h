#pragma once
// The files the simulated camera produces and the image operations of the simulated SDK:
// - JPEG pictures (a synthetic star field with a number drawn in), encoded with GDI+;
// - our fake raw file: a little-endian TIFF whose first directory holds an uncompressed 8-bit RGB strip,
//   Make "Canon", and an Exif directory with a maker note whose camera-information block (tag 0x000D,
//   32 bytes) carries the sensor temperature + 128 at a body-specific index;
// - the 16-bit RGB TIFF that "save image" writes.
#include <cstdint>
#include <string>
#include <vector>

struct SimRawImage {
    uint32_t width = 0;
    uint32_t height = 0;
    std::vector<uint8_t> rgb;   // width * height * 3, rows top to bottom, no padding
};

class SimImages {
public:
    // Empty when GDI+ cannot encode (the caller then falls back to a tiny fixed JPEG).
    static std::vector<uint8_t> StarFieldJpeg(int width, int height, int number, const std::string& caption);
    static std::vector<uint8_t> FakeRaw(int width, int height, int shotNumber, int tempIndex, int sensorTemp);
    // False for anything that is not our fake raw file.
    static bool ParseFakeRaw(const uint8_t* data, size_t size, SimRawImage& image);
    static std::vector<uint8_t> Tiff16(const SimRawImage& image);
    static std::vector<uint8_t> MovieBytes(int number);
};
