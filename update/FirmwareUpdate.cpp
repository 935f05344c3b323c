/*
 * Run maps two kinds of step to one UpdateResult: CheckModel must pass before UploadOnce runs, so
 * a controller of the wrong model never gets the upload. Both steps take a fresh connection from
 * the link, send with SendAll, read with ReceiveOnce and judge the ControllerReply that results. A
 * failed send or receive has no outcome of its own: it leaves the reply empty, which both
 * judgements refuse.
 */
#include "FirmwareUpdate.h"

#include "ControllerReply.h"

#include <algorithm>
#include <climits>

namespace {
// A blocking send may take only part of a large buffer; the request counts only when all of it went.
bool SendAll(ControllerConnection& connection, std::string_view data)
{
    while (!data.empty()) {
        // Send takes an int length, so a larger request goes in chunks of at most INT_MAX bytes.
        const int chunk = static_cast<int>(std::min<size_t>(data.size(), INT_MAX));
        const int sent = connection.Send(data.data(), chunk);
        // Zero counts as failure too: the view would not shrink and the loop would never end.
        if (sent <= 0)
            return false;
        data.remove_prefix(static_cast<size_t>(sent));
    }
    return true;
}

// One receive, as every answer is judged: a failed or timed-out receive leaves the reply empty.
void ReceiveOnce(ControllerConnection& connection, ControllerReply& reply)
{
    char buffer[ControllerReply::MaxBytes];
    // A fresh reply has room for 2000 bytes, exactly the size of the buffer.
    const int received = connection.Receive(buffer, reply.Room());
    if (received > 0)
        reply.Append(buffer, received);
}

}  // namespace

FirmwareUpdate::FirmwareUpdate(ControllerLink& link, ModelCheck model, std::string_view uploadRequest)
    : m_link(link), m_model(model), m_uploadRequest(uploadRequest)
{
}

UpdateResult FirmwareUpdate::Run(const std::string& address)
{
    switch (CheckModel(address)) {
    case Step::CannotConnect:
        return UpdateResult::CannotConnect;
    case Step::Refused:
        return UpdateResult::WrongModel;
    case Step::Passed:
        break;
    }
    for (int attempt = 1; attempt <= kUploadAttempts; ++attempt) {
        switch (UploadOnce(address)) {
        case Step::Passed:
            return UpdateResult::Finished;
        case Step::CannotConnect:
            return UpdateResult::CannotConnect;
        // This break leaves only the switch, so the loop goes on; a second refusal ends it with
        // UploadFailed.
        case Step::Refused:
            break;
        }
    }
    return UpdateResult::UploadFailed;
}

FirmwareUpdate::Step FirmwareUpdate::CheckModel(const std::string& address)
{
    auto connection = m_link.NewConnection();
    if (!connection->Connect(address.c_str(), m_port)) {
        connection->Close();
        return Step::CannotConnect;
    }
    ControllerReply page;
    if (SendAll(*connection, kPageRequest))
        ReceiveOnce(*connection, page);
    connection->Close();
    return m_model.Accepts(page.Text()) ? Step::Passed : Step::Refused;
}

FirmwareUpdate::Step FirmwareUpdate::UploadOnce(const std::string& address)
{
    auto connection = m_link.NewConnection();
    if (!connection->Connect(address.c_str(), m_port)) {
        connection->Close();
        return Step::CannotConnect;
    }
    ControllerReply acknowledgement;
    if (SendAll(*connection, m_uploadRequest))
        ReceiveOnce(*connection, acknowledgement);
    connection->Close();
    return acknowledgement.ReportsFinished() ? Step::Passed : Step::Refused;
}
