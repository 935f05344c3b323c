#pragma once
// Brings a new picture from the camera to the computer, gives it its final name and place, and hands
// it to the display; or, "show only", fetches the newest picture into memory just to show it. Every
// file first goes into "TemporaryStorage" under the image root and is then copied to its dated folder.
// Runs once: failures are reported as "error" events and never repeated.
//
// The camera item: owned by the command, unless it is the model's last item (a show-only command gets
// that one, or makes the item it was given the last item) or the command hands it over to the model as
// the new last item. The item and the model's references are only touched on the worker, in Execute.
#include "Command.h"

#include <string>

// The argument of the model event "StoreFailed": a downloaded file could not be copied to its final
// place and stays in "TemporaryStorage".
struct StoreFailure {
    std::string kept;       // the temporary file
    std::string wanted;     // the final path the copy failed on
};

class DownloadCommand : public Command {
public:
    // With a null item: the model's last item when there is one, otherwise the newest file on the card.
    DownloadCommand(CameraModel* model, CamSdkRef item, bool showOnly, bool newerBody);
    ~DownloadCommand() override;
    bool Execute() override;

    CamSdkRef m_item = nullptr;
    bool m_bShowOnly;
    bool m_bNewerBody;

private:
    struct Target;
    void AdoptGivenItem();
    void ResolveItem();
    void FindNewestItem();
    void StoreOnComputer(Target& target);
    void ShowFile(const std::string& path, bool raw);
    void KeepAsLastItem();
    void ReleaseItem();
    std::string FileName(const std::string& cameraName, bool movie, const std::string& stamp) const;

    bool m_bItemOwned = true;
};

// The SDK's progress callback during a download: notifies "ProgressReport" with the percent. Answers
// 0, or kProgressFailed when an observer threw.
constexpr CamSdkError kProgressFailed = 2;
CamSdkError WINAPI OnDownloadProgress(uint32_t percent, void* context, BOOL* cancel);
// Writes a 16-bit TIFF beside a raw file (".CR2" -> ".TIF", ".cr2" -> ".tif"); nothing for other names.
void SaveRawAsTiff(CamSdkRef rawStream, const std::string& rawPath);
