#pragma once
// The pictures of the analysis server: a grey picture read from an uncompressed .bmp file (8, 24 or 32
// bits per pixel, either row order) and colour graphs written as 24-bit .bmp files. Row 0 is the top.
#include <cstdint>
#include <string>
#include <vector>

struct GreyPicture {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> grey;  // width * height, top row first

    uint8_t At(int x, int y) const { return grey[static_cast<size_t>(y) * width + x]; }
    static bool Load(const std::string& path, GreyPicture& picture);
};

struct ColourPicture {
    int width = 0;
    int height = 0;
    std::vector<uint32_t> rgb;  // 0x00RRGGBB, top row first

    static ColourPicture FromGrey(const GreyPicture& picture);
    void Put(int x, int y, uint32_t colour);
    // A straight line through (x, y) with direction (dx, dy), drawn across the whole picture.
    void DrawLine(double x, double y, double dx, double dy, uint32_t colour);
    void DrawMarker(int x, int y, int radius, uint32_t colour);
    bool Save(const std::string& path) const;
};
