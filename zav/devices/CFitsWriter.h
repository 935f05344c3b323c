#pragma once
// Writes one new FITS file: a primary image of unsigned 16-bit pixels (stored as 16-bit integers with
// BZERO 32768 and BSCALE 1, the standard's form for unsigned data) and the header cards added to it.
//
// Order of calls: Create, AddCard for every keyword, WriteImage, Close. The header is complete when
// the pixels go out, so the data streams to the file in small pieces without a copy of the frame.
//
// The file appears only when it is complete: everything goes to "<name>.tmp" in the same folder, and
// Close moves it into place. A name that begins with "!" replaces an existing file; without it an
// existing file makes Create fail and stays as it was.
#include "CFile.h"
#include "CString.h"

#include <cstdint>
#include <string>
#include <vector>

class CFitsWriter {
public:
    CFitsWriter() = default;
    ~CFitsWriter();
    CFitsWriter(const CFitsWriter&) = delete;
    CFitsWriter& operator=(const CFitsWriter&) = delete;

    // Opens the temporary file and prepares the mandatory cards for the axes; false (and nothing
    // created) when the file cannot be made or exists without "!".
    bool Create(const char* name, const std::vector<int>& axes);
    void AddCard(const std::string& card) { m_cards.push_back(card); }
    // Writes the header, then the whole image, first axis fastest: each value is the low 16 bits of
    // the pixel minus `offset`, modulo 65536. The count must equal the product of the axes.
    bool WriteImage(const int32_t* pixels, size_t count, uint16_t offset);
    // Puts the file in place; false when anything failed (the temporary file is then removed and an
    // existing file is untouched).
    bool Close();

private:
    bool WriteHeader();
    void Discard();

    CString m_path;
    CString m_temporary;
    bool m_replace = false;
    CFile m_file;
    std::vector<std::string> m_cards;
    size_t m_pixelCount = 0;
    bool m_imageWritten = false;
    bool m_failed = false;
};
