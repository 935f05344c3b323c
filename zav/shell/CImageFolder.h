#pragma once
// The root folder of one camera's images: the ImagesPath setting (or the working folder when it is
// empty) with "\Camera_<n>" or "\CameraCCD_<n>" appended, created with its missing parents. A path that
// cannot be created falls back, silently, to the working folder with the same suffix.
#include "CString.h"

class CImageFolder {
public:
    // Creates the folder and returns its path.
    static CString Resolve(const CString& imagesPath, bool ccdCamera, int instance);
    // The path alone, from a given base (no file system work).
    static CString Compose(const CString& base, bool ccdCamera, int instance);

private:
    static CString WorkingFolder();
    // SHCreateDirectoryExA: true for success and for "already exists".
    static bool CreateWithParents(const CString& path);
};
