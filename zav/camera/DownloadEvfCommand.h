#pragma once
// Fetches one live-view frame into a 2 MiB memory stream and notifies "EvfDataChanged" with it. A frame
// that is not ready yet is asked for again silently. Only this command releases the frame's stream.
#include "Command.h"

class DownloadEvfCommand : public Command {
public:
    explicit DownloadEvfCommand(CameraModel* model) : Command(model) {}
    bool Execute() override;

};
