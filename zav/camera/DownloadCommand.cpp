/*
 * Runs one transfer on the worker: settle which camera item is meant, stream it to a temporary
 * file or to memory, then store it, show it and let go of the item. Execute drives the order, and
 * a Target carries the names, paths and results from the transfer to StoreOnComputer. The item is
 * held by the command or by the model's m_lastItem, with m_bItemOwned telling which one must
 * release it. Observers learn of progress and results through model events, some sent from inside
 * the SDK's progress callback.
 */
#include "DownloadCommand.h"
#include "CRawFileReader.h"
#include "CameraModel.h"
#include "CameraSdk.h"
#include "DcimFolder.h"
#include "FileNaming.h"
#include "ModelEvent.h"
#include "TextEdits.h"

#include <algorithm>
#include <cctype>
#include <ctime>
#include <vector>

namespace {

constexpr const char* kSourceTransfer = "DownloadCommand 1";
constexpr const char* kSourceCleanUp = "DownloadCommand 2";
// Has to consist of characters that MakeValidFileName keeps, because FileName cleans the name
// before StoreOnComputer looks for this text.
constexpr const char* kTemperaturePlaceholder = "__@@@";

// The file's kind by the camera's name: a ".jpg" or ".mov" that is not at the very start.
bool HasExtensionInside(const std::string& lowerName, const char* extension)
{
    // The caller passes a name already in lower case; "img_0012.jpg" matches at 8, while a bare
    // ".jpg" matches at 0 and is refused.
    const size_t at = lowerName.find(extension);
    return at != std::string::npos && at > 0;
}

// Replaces `upper`, or when the name has none, `lower`.
void ReplaceEitherCase(std::string& name, const std::string& upper, const std::string& lower,
                       const std::string& insert)
{
    // The inserted text lands before the extension and the extension keeps its case: "0012.CR2"
    // with "_ISO800" gives "0012_ISO800.CR2".
    if (name.find(upper) != std::string::npos)
        ReplaceAll(name, upper, insert + upper);
    else
        ReplaceAll(name, lower, insert + lower);
}

std::string FormatTime(const char* format, time_t when)
{
    if (!format || !*format)
        return "";
    tm local{};
    localtime_s(&local, &when);
    char text[64];
    // strftime returns 0 when the text does not fit the buffer, whose content is then undefined,
    // so an empty text is returned instead.
    return strftime(text, sizeof text, format, &local) ? text : "";
}

bool ReadWholeFile(const std::string& path, std::vector<uint8_t>& bytes)
{
    HANDLE file = CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return false;
    LARGE_INTEGER size{};
    // The limit of 2 GiB keeps the size within the DWORD that ReadFile takes. An empty file
    // succeeds with no bytes, and a read that comes up short counts as a failure.
    bool ok = GetFileSizeEx(file, &size) && size.QuadPart < (1ll << 31);
    if (ok) {
        bytes.resize(static_cast<size_t>(size.QuadPart));
        DWORD read = 0;
        ok = bytes.empty() ||
             (ReadFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &read, nullptr) && read == bytes.size());
    }
    CloseHandle(file);
    return ok;
}

std::string NameOf(const std::string& path)
{
    const size_t slash = path.find_last_of("\\/");
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

}  // namespace

// Where a download to the computer goes.
struct DownloadCommand::Target {
    std::string cameraName;
    bool jpeg = false;
    bool movie = false;
    std::string folder;         // the dated folder, ending in "\"
    // Result of CreateFolderPath; unless it is true and the copy succeeded, the temporary file is
    // kept.
    bool folderUsable = false;
    std::string tempFolder;     // "TemporaryStorage", ending in "\"
    std::string name;           // the name of steps 7 and 8
    std::string tempPath;
    // Set once both Download and DownloadComplete have succeeded; storing, showing and deleting on
    // the camera all depend on it.
    bool downloaded = false;
};

DownloadCommand::DownloadCommand(CameraModel* model, CamSdkRef item, bool showOnly, bool newerBody)
    : Command(model), m_item(item), m_bShowOnly(showOnly), m_bNewerBody(newerBody)
{
    // The item is looked up on the worker (AdoptGivenItem, ResolveItem): an action may arrive from
    // inside an SDK callback, where no SDK call is made and the model's references are not touched.
}

// On the worker, before anything else: a given item of a show-only command becomes the model's last
// item (the one kept before is released).
void DownloadCommand::AdoptGivenItem()
{
    // The second condition covers a command given the very reference the model holds:
    // KeepAsLastItem then just drops ownership, so the destructor does not release the model's
    // item.
    if (m_item && (m_bShowOnly || m_item == m_pModel->m_captureSettings.m_lastItem))
        KeepAsLastItem();
}

// On the worker, when the camera is read: with no item, the last item is used when there is one,
// otherwise the newest file on the card.
void DownloadCommand::ResolveItem()
{
    if (m_item)
        return;
    CaptureSettings& settings = m_pModel->m_captureSettings;
    if (settings.m_lastItem) {
        // Borrowed from the model, hence not owned; releasing it here would leave m_lastItem
        // dangling.
        m_item = settings.m_lastItem;
        m_bItemOwned = false;
    } else {
        FindNewestItem();
    }
}

DownloadCommand::~DownloadCommand()
{
    ReleaseItem();
}

void DownloadCommand::ReleaseItem()
{
    // A borrowed item is merely forgotten. Clearing m_item afterwards makes a second call, such as
    // the destructor's, harmless.
    if (m_item && m_bItemOwned)
        Sdk().Release(m_item);
    m_item = nullptr;
}

// The last child of the DCIM folder (the newest picture folder) and its last child (the newest file).
void DownloadCommand::FindNewestItem()
{
    // The result is not needed, since a failed search shows as a null m_dcimFolder. When nothing
    // is found on any of these steps m_item stays null, and Execute reports an invalid handle.
    FindDcimFolder(*m_pModel);
    CamSdkRef dcim = m_pModel->m_dcimFolder;
    uint32_t count = 0;
    if (!dcim || Sdk().GetChildCount(dcim, &count) != CamSdkOk || count == 0)
        return;
    CamSdkRef folder = nullptr;
    if (Sdk().GetChildAtIndex(dcim, static_cast<int32_t>(count - 1), &folder) != CamSdkOk)
        return;
    CamSdkRef file = nullptr;
    // count is reused here and now holds the number of files in the folder; with 120 files the one
    // at index 119 is taken.
    if (Sdk().GetChildCount(folder, &count) == CamSdkOk && count > 0 &&
        Sdk().GetChildAtIndex(folder, static_cast<int32_t>(count - 1), &file) == CamSdkOk) {
        CamSdkDirItemInfo info{};
        if (Sdk().GetDirectoryItemInfo(file, &info) == CamSdkOk)
            m_item = file;
        else
            Sdk().Release(file);
    }
    Sdk().Release(folder);
    m_bItemOwned = true;
}

// The model keeps the command's item for the next "ShowLastImage"; the one it kept before is released.
void DownloadCommand::KeepAsLastItem()
{
    CaptureSettings& settings = m_pModel->m_captureSettings;
    // Must be tested before the release below, which would otherwise free the item that is about
    // to be kept. It also makes a second call in the same run do nothing.
    if (settings.m_lastItem == m_item) {
        m_bItemOwned = false;
        return;
    }
    if (settings.m_lastItem)
        Sdk().Release(settings.m_lastItem);
    // A reference the command does not own cannot be handed over, so the model is left with none.
    // The same happens after the item was deleted on the camera, when m_item is null.
    settings.m_lastItem = m_bItemOwned ? m_item : nullptr;
    m_bItemOwned = false;
}

// Joins kind tag, time stamp, prefix and camera name in that order, then inserts the suffix before
// the extension. With tag "L_", prefix "M31_", suffix "_ISO800" and no stamp, "IMG_0012.CR2"
// becomes "L_M31_0012_ISO800.CR2". Movies get neither the tag nor "Incomplete_".
std::string DownloadCommand::FileName(const std::string& cameraName, bool movie, const std::string& stamp) const
{
    const CaptureSettings& settings = m_pModel->m_captureSettings;
    const size_t lastDot = cameraName.rfind('.');
    if (settings.m_bFocusing) {
        // The same name for every focusing frame of this camera: each one replaces the previous.
        return "Focusing_Camera_" + std::to_string(settings.m_nCameraNumber) +
               (lastDot == std::string::npos ? "" : cameraName.substr(lastDot));
    }
    std::string base = cameraName;
    // A name without an underscore is taken as a bare number and padded to four digits: "12.CR2"
    // becomes "0012.CR2". Text that does not start with a number gives 0000.
    if (settings.m_nImageDest == 1 && cameraName.find('_') == std::string::npos) {
        const size_t firstDot = cameraName.find('.');
        char number[16];
        snprintf(number, sizeof number, "%04d", atoi(cameraName.substr(0, firstDot).c_str()));
        base = number + (firstDot == std::string::npos ? "" : cameraName.substr(firstDot));
    }
    std::string name = stamp + settings.m_strNamePrefix.Get() + base;
    if (!movie)
        name = settings.m_strKindTag.Get() + name;
    const std::string suffix = settings.m_strSuffix.Get();
    if (!suffix.empty()) {
        const std::string lower = ToLower(cameraName);
        if (HasExtensionInside(lower, ".jpg"))
            ReplaceEitherCase(name, ".JPG", ".jpg", suffix);
        else if (movie)
            ReplaceEitherCase(name, ".MOV", ".mov", suffix);
        else
            ReplaceEitherCase(name, ".CR2", ".cr2", suffix);
    }
    if (settings.m_bStopped && !movie)
        name = "Incomplete_" + name;
    // Runs over the whole joined name, so these texts also vanish from a prefix or suffix that
    // contains them.
    for (const char* cameraPrefix : {"IMG_", "MG__", "MVI_"})
        ReplaceAll(name, cameraPrefix, "");
    // Comes last because the stamp, prefix, tag and suffix are setting texts: a stamp of "21:30"
    // turns into "21_30", and a backslash cannot open another folder.
    return MakeValidFileName(name);
}

bool DownloadCommand::Execute()
{
    AdoptGivenItem();
    CaptureSettings& settings = m_pModel->m_captureSettings;
    const int32_t dest = settings.m_nImageDest;
    const int32_t preview = settings.m_nImagePreview;
    // With this pair of settings the file is neither stored nor shown, so the camera is not asked
    // at all; an item the command still owns is released by the destructor.
    if (dest == 0 && preview == 1) {
        Notify("TransferCompleted");
        return true;
    }
    ResolveItem();
    CameraSdk& sdk = Sdk();
    const bool toComputer = (dest == 1 || dest == 2) && !m_bShowOnly;
    // Until this frame is stored there is no new last file: a failed transfer must not leave the
    // previous frame's path to be shown, run on or removed as if it were this one.
    if (toComputer)
        settings.m_strLastFile.Set("");
    Target target;
    CamSdkDirItemInfo info{};
    CamSdkError status = m_item ? sdk.GetDirectoryItemInfo(m_item, &info) : CamSdkErrInvalidHandle;
    CamSdkRef stream = nullptr;
    if (status != CamSdkOk) {
        ReportError(status, kSourceTransfer);
    } else {
        target.cameraName.assign(info.fileName, strnlen(info.fileName, sizeof info.fileName));
        const std::string lower = ToLower(target.cameraName);
        target.jpeg = HasExtensionInside(lower, ".jpg");
        target.movie = HasExtensionInside(lower, ".mov");
        Notify("DownloadStart");

        if (toComputer) {
            const time_t started = time(nullptr);
            const std::string root = settings.m_strImageRoot.Get();
            // The day comes from the session and not from the clock, so frames taken after
            // midnight stay in the session's folder. The time stamp in the name uses the moment
            // the download starts.
            target.folder = root + "\\" + FormatTime("%Y-%m-%d", m_pModel->m_sessionDate);
            if (!target.movie && !settings.m_bFocusing) {
                static const char* const kindFolders[] = {"", "\\Lights", "\\Darks", "\\Flats", "\\Biases"};
                // The range check guards the array index; a kind outside 1 to 4 adds no folder.
                const std::string kind = settings.m_nFrameKind >= 1 && settings.m_nFrameKind <= 4
                                             ? kindFolders[settings.m_nFrameKind] : "";
                std::string prefix = settings.m_strNamePrefix.Get();
                // One trailing underscore is dropped, so prefix "M31_" gives folder "\M31". The
                // empty test must come first because back() needs at least one character. With
                // grouping 3 and kind 3 the frame goes to the dated folder's "\M31\Flats".
                const std::string nameFolder =
                    prefix.empty() ? ""
                                   : "\\" + MakeValidFileName(prefix.substr(0, prefix.size() - (prefix.back() == '_' ? 1 : 0)));
                switch (settings.m_nGrouping) {
                case 1: target.folder += kind; break;
                case 2: target.folder += nameFolder; break;
                case 3: target.folder += nameFolder + kind; break;
                default: break;
                }
            }
            // The closing backslash is added after the folder is created, since MakeUniqueFileName
            // simply joins folder and name.
            target.folderUsable = CreateFolderPath(target.folder);
            target.folder += "\\";
            target.tempFolder = root + "\\TemporaryStorage";
            CreateFolderPath(target.tempFolder);
            target.tempFolder += "\\";
            target.name = FileName(target.cameraName, target.movie,
                                   FormatTime(settings.m_strTimeFormat.Get().c_str(), started));
            // Focusing frames reuse one temporary file, which CamFile_CreateAlways overwrites;
            // other frames get a free name so that a file kept after a failed copy is not lost.
            target.tempPath = settings.m_bFocusing ? target.tempFolder + target.name
                                                   : MakeUniqueFileName(target.tempFolder, target.name);
            status = sdk.CreateFileStream(target.tempPath.c_str(), CamFile_CreateAlways, CamAccess_ReadWrite, &stream);
        } else {
            status = sdk.CreateMemoryStream(info.size, &stream);
        }
        if (status == CamSdkOk && stream) {
            // The command itself is the context that OnDownloadProgress casts back, so it has to
            // outlive the transfer.
            sdk.SetProgressCallback(stream, OnDownloadProgress, CamProgress_Periodically, this);
            status = sdk.Download(m_item, info.size, stream);
            // A failing DownloadComplete counts as a failed transfer: the file is then not stored,
            // shown or deleted on the camera.
            if (status == CamSdkOk)
                status = sdk.DownloadComplete(m_item);
        }
        if (status != CamSdkOk) {
            ReportError(status, kSourceTransfer);
        } else {
            target.downloaded = true;
            Notify("DownloadComplete");
        }

        // Deleting waits for a completed transfer, when the bytes are already in the stream. Once
        // the camera file is gone its reference is dropped too, so that KeepAsLastItem cannot hand
        // the model an item that no longer exists.
        if (target.downloaded && ((dest == 1 && m_bNewerBody) || (settings.m_bFocusing && dest != 1))) {
            if (sdk.DeleteDirectoryItem(m_item) == CamSdkOk)
                ReleaseItem();
        }
        // The stream must be closed before StoreOnComputer renames, copies and deletes the file
        // behind it. It is released after a failed transfer as well.
        if (toComputer && stream) {
            sdk.Release(stream);  // closes the temporary file
            stream = nullptr;
            if (target.downloaded)
                StoreOnComputer(target);
        }
        const bool showable = target.jpeg || settings.m_bRawOnly;
        // A stored picture is shown from its file on disk, because its stream is already closed.
        // The item goes to the model first, so a later show-only command can fetch it again.
        if (toComputer && preview != 1 && showable && !target.movie && target.downloaded) {
            KeepAsLastItem();
            ShowFile(settings.m_strLastFile.Get(), settings.m_bRawOnly);
        } else {
            if (!m_bItemOwned)
                m_item = nullptr;
            // Reached with a live stream just in the memory case, as the computer branch has set
            // it to null. Observers receive a pointer to a stream that is released further down,
            // so they must finish with it during the call.
            if (preview != 1 && m_bShowOnly && !target.movie && stream && target.downloaded) {
                ModelEvent show(settings.m_bRawOnly ? "ImageToShowRAW" : "ImageToShow", &stream);
                m_pModel->NotifyObservers(&show);
            }
        }
    }
    if (target.jpeg || target.movie || settings.m_bRawOnly)
        Notify("TransferCompleted");
    // Without a preview nothing needs the item any more; one already handed to the model is left
    // alone by ReleaseItem.
    if (preview == 1)
        ReleaseItem();
    if (stream)
        sdk.Release(stream);
    ReportError(status, kSourceCleanUp);
    return true;
}

// Steps on the computer once the temporary file is complete: sensor temperature, final name, copy to
// the dated folder, TIFF copy, last-file path.
void DownloadCommand::StoreOnComputer(Target& target)
{
    CaptureSettings& settings = m_pModel->m_captureSettings;
    const bool rawFile = !target.jpeg && !target.movie;
    // The temperature is read from the temporary file, before the renaming below puts it into the
    // name. For other files m_nSensorTemp keeps its earlier value.
    if (settings.m_nUseRawTemp != 0 && settings.m_nTempIndex != -1 && rawFile && settings.m_nFrameKind != 0)
        settings.m_nSensorTemp = GetRawSensorTemperature(target.tempPath, settings.m_nTempIndex);

    std::string finalName = target.name;
    if (settings.m_nUseRawTemp == 2 && settings.m_nTempIndex != -1 && settings.m_nFrameKind != 0) {
        if (!target.movie && !settings.m_bJpegOnly) {
            std::string named = target.name;
            // At 14 degrees Celsius, "M31__@@@_0012.CR2" becomes "M31__14C_0012.CR2". The plain
            // form leaves out the degree sign.
            ReplaceAll(named, kTemperaturePlaceholder,
                       "__" + FormatTemperature(settings.m_nSensorTemp, settings.m_nTempUnit == 0, true));
            const std::string renamed = settings.m_bFocusing ? target.tempFolder + named
                                                             : MakeUniqueFileName(target.tempFolder, named);
            // If the move fails, tempPath still names the existing file, and finalName is taken
            // from it with the placeholder left in.
            if (renamed != target.tempPath &&
                MoveFileExA(target.tempPath.c_str(), renamed.c_str(), MOVEFILE_REPLACE_EXISTING))
                target.tempPath = renamed;
            finalName = NameOf(target.tempPath);
        } else {
            finalName = ToLower(NameOf(target.tempPath));
        }
    }
    const std::string finalPath = settings.m_bFocusing ? target.folder + finalName
                                                       : MakeUniqueFileName(target.folder, finalName);
    // For ordinary frames the TRUE makes the copy fail if a file of that name appeared since
    // MakeUniqueFileName looked; a focusing frame is meant to replace the one before.
    const bool copied = CopyFileA(target.tempPath.c_str(), finalPath.c_str(), settings.m_bFocusing ? FALSE : TRUE);

    if (rawFile && settings.m_bStoreTiff) {
        KeepAsLastItem();
        std::vector<uint8_t> bytes;
        CamSdkRef raw = nullptr;
        // The raw bytes are read back from the stored copy. The vector has to outlive the SDK
        // stream made from its pointer, so raw is released inside this block.
        if (ReadWholeFile(finalPath, bytes) && !bytes.empty() &&
            Sdk().CreateMemoryStreamFromPointer(bytes.data(), bytes.size(), &raw) == CamSdkOk) {
            SaveRawAsTiff(raw, finalPath);
            Sdk().Release(raw);
        }
    }
    settings.m_strLastFile.Set(finalPath);
    // The temporary file is removed only when the final copy exists; otherwise it is what remains
    // on the computer, and the event names both paths.
    if (target.folderUsable && copied) {
        DeleteFileA(target.tempPath.c_str());
    } else {
        // A local object: an observer that wants the paths later must copy them during the event.
        StoreFailure failure{target.tempPath, finalPath};
        Notify("StoreFailed", &failure);
    }
}

void DownloadCommand::ShowFile(const std::string& path, bool raw)
{
    std::vector<uint8_t> bytes;
    CamSdkRef stream = nullptr;
    // An unreadable or empty file, or an empty path, ends quietly without a display event.
    if (!ReadWholeFile(path, bytes) || bytes.empty() ||
        Sdk().CreateMemoryStreamFromPointer(bytes.data(), bytes.size(), &stream) != CamSdkOk)
        return;
    ModelEvent show(raw ? "ImageToShowRAW" : "ImageToShow", &stream);
    m_pModel->NotifyObservers(&show);
    // Released while bytes still exists, as the stream was made from that memory.
    Sdk().Release(stream);
}

CamSdkError WINAPI OnDownloadProgress(uint32_t percent, void* context, BOOL*)
{
    // Nothing an observer throws may unwind through the SDK's frames.
    try {
        auto* command = static_cast<DownloadCommand*>(context);
        if (command && command->m_pModel) {
            // The event points at this call's own parameter, so the value is valid just during the
            // notification. The cancel argument is left unnamed and untouched.
            ModelEvent progress("ProgressReport", &percent);
            command->m_pModel->NotifyObservers(&progress);
        }
        return CamSdkOk;
    } catch (...) {
        return kProgressFailed;
    }
}

void SaveRawAsTiff(CamSdkRef rawStream, const std::string& rawPath)
{
    std::string tiffPath = rawPath;
    // The new extension follows the case of the old one; any other spelling, such as ".Cr2",
    // writes nothing.
    if (tiffPath.find(".CR2") != std::string::npos)
        ReplaceAll(tiffPath, ".CR2", ".TIF");
    else if (tiffPath.find(".cr2") != std::string::npos)
        ReplaceAll(tiffPath, ".cr2", ".tif");
    else
        return;
    CameraSdk& sdk = CameraSdk::Instance();
    CamSdkRef image = nullptr, file = nullptr;
    // The order matters: the TIFF file is created after the raw image could be opened, so an
    // unreadable raw leaves no empty file behind.
    if (sdk.CreateImageRef(rawStream, &image) == CamSdkOk &&
        sdk.CreateFileStream(tiffPath.c_str(), CamFile_CreateAlways, CamAccess_ReadWrite, &file) == CamSdkOk) {
        CamSdkSaveImageSettings settings{10, nullptr, 0};
        sdk.SaveImage(image, CamTarget_Tiff16, settings, file);
    }
    // Both references start as null, so a failure halfway releases exactly what was obtained.
    if (image)
        sdk.Release(image);
    if (file)
        sdk.Release(file);
}
