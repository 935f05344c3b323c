#pragma once
// The update exchange with the controller's web server, without any window:
//
//   1. A first connection asks for the update page ("GET updateprogram.html\r\n" and a zero byte) and
//      reads one answer; its text must name the model this build is for.
//   2. A second connection sends the carried upload request whole and reads one answer; it must
//      acknowledge ("終了" or "nished"). Without an acknowledgement one more connection sends it
//      again; after an acknowledgement it is never sent again, since the controller has written its
//      flash.
//
// Each connection is read with one receive, as the controller's server answers in one piece; an answer
// split over segments is judged by its first part. The connection's receive time-out bounds that wait,
// so a controller that keeps the connection open without acknowledging cannot hold the updater.
// Every failed connect ends the update. Each connection is closed before the next one opens.
#include "ControllerConnection.h"
#include "ModelCheck.h"

#include <string>
#include <string_view>

// The outcomes of an update; each value is the id of the string the user is shown.
enum class UpdateResult {
    CannotConnect = 2,
    Finished = 3,
    UploadFailed = 4,
    WrongModel = 5,
};

class FirmwareUpdate {
public:
    static constexpr unsigned short kControllerPort = 80;
    static constexpr int kUploadAttempts = 2;
    // The page request, 25 bytes with its zero byte: the controller's server reads it as one string.
    static constexpr std::string_view kPageRequest{"GET updateprogram.html\r\n\0", 25};

    // `uploadRequest` is sent byte for byte; it must outlive the update.
    FirmwareUpdate(ControllerLink& link, ModelCheck model, std::string_view uploadRequest);

    // Tests run the controller on a port of their own.
    void UsePort(unsigned short port) { m_port = port; }

    UpdateResult Run(const std::string& address);

private:
    enum class Step { Passed, CannotConnect, Refused };

    Step CheckModel(const std::string& address);
    Step UploadOnce(const std::string& address);

    ControllerLink& m_link;
    ModelCheck m_model;
    std::string_view m_uploadRequest;
    unsigned short m_port = kControllerPort;
};
