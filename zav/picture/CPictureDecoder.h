#pragma once
// Turns the pictures the box shows into CBitmapEx: compressed files in memory (JPEG live-view frames
// and downloads, and the PNG, BMP and TIFF files of the image browser) through the imaging component
// when COM runs on the thread, else through GDI+ (which needs a running GDI+ session); and the camera's
// decoded RAW output (packed RGB triples, rows top-down).
#include "CBitmapEx.h"

#include <cstddef>
#include <cstdint>

class CPictureDecoder {
public:
    // False when the bytes cannot be decoded (the image is then left as it was or empty).
    static bool Decode(const void* bytes, size_t length, CBitmapEx& image);
    // width x height packed 8-bit RGB triples, rows top-down, without row padding.
    static bool FromRgbTriples(const uint8_t* rgb, int width, int height, CBitmapEx& image);
};
