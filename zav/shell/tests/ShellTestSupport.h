#pragma once
// Helpers of the shell's tests: file reading and a splash picture.
// Their scratch folder is the shared TempFolder.
#include "CFile.h"
#include "CImage.h"
#include "CString.h"
#include "TempFolder.h"

#include <functional>
#include <string>
#include <vector>

inline std::string ReadFileBytes(const char* path)
{
    std::vector<char> bytes;
    if (!CFile::ReadAll(path, bytes))
        return std::string();
    return std::string(bytes.begin(), bytes.end());
}

inline bool WritePicture(const char* path, int width, int height)
{
    CImage image;
    return image.Create(width, height) && SUCCEEDED(image.Save(path));
}


#include "CRect.h"

#include <ostream>

inline void PrintTo(const CRect& rect, std::ostream* out)
{
    *out << "(" << rect.left << ", " << rect.top << ", " << rect.right << ", " << rect.bottom << ")";
}
