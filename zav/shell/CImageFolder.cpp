/*
 * Compose only builds text; Resolve tries to create that folder and, if it cannot, does the same
 * again under the process's current directory.
 */
#include "CImageFolder.h"

#include <shlobj.h>

namespace {
constexpr DWORD kWorkingFolderLimit = 1024;
}  // namespace

CString CImageFolder::Compose(const CString& base, bool ccdCamera, int instance)
{
    CString path = base;
    // One trailing backslash is dropped so that the suffix does not double it: "D:\Img\" for
    // camera 2 gives "D:\Img\Camera_2".
    if (path.GetLength() > 0 && path[path.GetLength() - 1] == '\\')
        path = path.Left(path.GetLength() - 1);
    CString suffix;
    suffix.Format(ccdCamera ? "\\CameraCCD_%d" : "\\Camera_%d", instance);
    return path + suffix;
}

CString CImageFolder::Resolve(const CString& imagesPath, bool ccdCamera, int instance)
{
    const CString base = imagesPath.IsEmpty() ? WorkingFolder() : imagesPath;
    const CString folder = Compose(base, ccdCamera, instance);
    if (CreateWithParents(folder))
        return folder;
    const CString fallback = Compose(WorkingFolder(), ccdCamera, instance);
    // The caller gets this path whether or not the creation succeeded.
    CreateWithParents(fallback);
    return fallback;
}

CString CImageFolder::WorkingFolder()
{
    char buffer[kWorkingFolderLimit + 1] = {};
    const DWORD length = GetCurrentDirectoryA(kWorkingFolderLimit, buffer);
    // GetCurrentDirectoryA returns 0 on failure and the size it needs when the buffer is too
    // small; both give an empty string.
    return length > 0 && length <= kWorkingFolderLimit ? CString(buffer) : CString();
}

bool CImageFolder::CreateWithParents(const CString& path)
{
    const int result = SHCreateDirectoryExA(nullptr, path, nullptr);
    return result == ERROR_SUCCESS || result == ERROR_ALREADY_EXISTS;
}
