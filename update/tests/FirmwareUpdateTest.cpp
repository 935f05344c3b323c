/*
 * Runs the two-step firmware update against a scripted controller and checks both the result it
 * reports and the traffic it produced. A test gives one script per connection, in order: the first
 * answers the page request, later ones answer uploads. RunUpdate builds the link and the updater
 * from these scripts, lets the update run to its end and returns the result with the records.
 * Several scripts hold one connection more than the update should use, so that an unwanted extra
 * attempt shows in the result or in the record count.
 */
#include "FirmwareUpdate.h"
#include "ScriptedLink.h"

#include <gtest/gtest.h>

#include <string>

using namespace std::string_literals;

namespace {
// The s suffix keeps the explicit zero byte as part of the string: 22 characters, CR, LF and the
// zero make the 25 bytes checked below.
const std::string kGet = "GET updateprogram.html\r\n\0"s;
const std::string kPage = "<html>ORBILUMEN v1.10</html>";

// A request with every byte value, zero bytes included, so that nothing may stop at one.
std::string MakeRequest()
{
    std::string request = "POST /send.html HTTP/1.1\r\nContent-Length: 5000\r\n\r\n";
    // 7 has no factor in common with 256, so any 256 consecutive values of i give each byte value
    // once. The count must match the Content-Length above.
    for (int i = 0; i < 5000; ++i)
        request += static_cast<char>(i * 7 % 256);
    return request;
}

ConnectionScript Answering(std::vector<std::string> pieces)
{
    ConnectionScript script;
    script.replyPieces = std::move(pieces);
    return script;
}

ConnectionScript Refusing()
{
    ConnectionScript script;
    script.accepts = false;
    return script;
}

// The records are a copy, because the link that made them ends with RunUpdate.
struct Outcome {
    UpdateResult result;
    std::deque<ConnectionRecord> records;
};

// Connections beyond the end of the script are refused by the link but still recorded, so a script
// that is too short shows up as CannotConnect.
Outcome RunUpdate(std::vector<ConnectionScript> script, ModelCheck model = ModelCheck::Orbilumen())
{
    static const std::string request = MakeRequest();
    ScriptedLink link(std::move(script));
    FirmwareUpdate update(link, model, request);
    const UpdateResult result = update.Run("169.254.10.10");
    return {result, link.Records()};
}

void ExpectAllClosed(const Outcome& outcome)
{
    // The scripted connection sets this flag in Close alone, so merely destroying a connection
    // does not satisfy the check.
    for (const ConnectionRecord& record : outcome.records)
        EXPECT_TRUE(record.closed);
}
}  // namespace

TEST(FirmwareUpdate, AsksForThePageThenUploadsTheRequestWhole)
{
    ConnectionScript upload = Answering({"HTTP/1.0 200 OK\r\n\r\nUpdate finished"});
    // The request is 50 header bytes plus 5000, so this limit forces at least four sends: three of
    // 1460 bytes and one of 670.
    upload.sendLimit = 1460;
    const Outcome outcome = RunUpdate({Answering({kPage}), upload});

    EXPECT_EQ(outcome.result, UpdateResult::Finished);
    ASSERT_EQ(outcome.records.size(), 2u);
    EXPECT_EQ(outcome.records[0].sent, kGet);
    EXPECT_EQ(outcome.records[0].sent.size(), 25u);
    EXPECT_EQ(outcome.records[0].receiveCalls, 1);
    EXPECT_EQ(outcome.records[1].sent, MakeRequest()) << "partial sends are continued to the last byte";
    EXPECT_GT(outcome.records[1].sendCalls, 1);
    for (const ConnectionRecord& record : outcome.records) {
        EXPECT_EQ(record.address, "169.254.10.10");
        EXPECT_EQ(record.port, 80);
    }
    ExpectAllClosed(outcome);
}

TEST(FirmwareUpdate, JudgesAnUploadByTheFirstPartOfItsAnswer)
{
    // An acknowledgement completed only in a later segment is not seen: the upload is tried again.
    const Outcome splitEnglish = RunUpdate({Answering({kPage}), Answering({"fini", "shed"}), Answering({"error"})});
    // Reading on in the second connection would have joined the pieces to "finished" and ended
    // with two records. Instead the third connection's "error" decides.
    EXPECT_EQ(splitEnglish.result, UpdateResult::UploadFailed);
    ASSERT_EQ(splitEnglish.records.size(), 3u);
    EXPECT_EQ(splitEnglish.records[1].receiveCalls, 1);

    // The same four bytes are split over two receives first and then arrive whole on the third
    // connection, where they count as the acknowledgement.
    const Outcome splitShiftJis =
        RunUpdate({Answering({kPage}), Answering({"<p>\x8F\x49", "\x97\xB9</p>"}), Answering({"\x8F\x49\x97\xB9"})});
    EXPECT_EQ(splitShiftJis.result, UpdateResult::Finished);
    EXPECT_EQ(splitShiftJis.records.size(), 3u);

    // A controller that keeps talking after acknowledging is not read further.
    const Outcome chatty = RunUpdate({Answering({kPage}), Answering({"finished", "more", "more"})});
    EXPECT_EQ(chatty.result, UpdateResult::Finished);
    EXPECT_EQ(chatty.records[1].receiveCalls, 1);
}

TEST(FirmwareUpdate, AReceiveThatFailsOrTimesOutIsNoAcknowledgement)
{
    ConnectionScript silent = Answering({"finished"});
    // The failure takes precedence over the reply pieces, so the "finished" in this script is
    // never handed out.
    silent.receiveFails = true;
    const Outcome outcome = RunUpdate({Answering({kPage}), silent, silent});
    EXPECT_EQ(outcome.result, UpdateResult::UploadFailed);
    ASSERT_EQ(outcome.records.size(), 3u);
    EXPECT_EQ(outcome.records[2].receiveCalls, 1);
    ExpectAllClosed(outcome);
}

TEST(FirmwareUpdate, TriesTheUploadOnceMoreWithoutAcknowledgementAndThenFails)
{
    const Outcome outcome = RunUpdate({Answering({kPage}), Answering({"error"}), Answering({"error"})});
    EXPECT_EQ(outcome.result, UpdateResult::UploadFailed);
    ASSERT_EQ(outcome.records.size(), 3u);
    EXPECT_EQ(outcome.records[1].sent, MakeRequest());
    EXPECT_EQ(outcome.records[2].sent, MakeRequest());
    ExpectAllClosed(outcome);

    // An empty script closes without an answer: the receive returns 0, which leads to the second
    // upload just as a wrong answer does.
    const Outcome secondTime = RunUpdate({Answering({kPage}), Answering({}), Answering({"finished"})});
    EXPECT_EQ(secondTime.result, UpdateResult::Finished);
    EXPECT_EQ(secondTime.records.size(), 3u);
}

TEST(FirmwareUpdate, ReadsAnUploadAnswerOnlyUpToTwoThousandBytes)
{
    // The word begins at offset 2000, directly behind the last byte that may be read.
    const std::string late = std::string(2000, 'x') + "finished";
    const Outcome outcome = RunUpdate({Answering({kPage}), Answering({late}), Answering({"error"})});
    EXPECT_EQ(outcome.result, UpdateResult::UploadFailed);
}

TEST(FirmwareUpdate, AFailedSendCountsAsAnUnacknowledgedUpload)
{
    ConnectionScript broken = Answering({"finished"});
    // Each send returns -1 before anything is recorded, so the retry has to come from the send
    // result alone.
    broken.sendFails = true;
    const Outcome outcome = RunUpdate({Answering({kPage}), broken, Answering({"finished"})});
    EXPECT_EQ(outcome.result, UpdateResult::Finished);
    EXPECT_EQ(outcome.records[1].receiveCalls, 0) << "nothing is read after a broken send";
    EXPECT_EQ(outcome.records.size(), 3u);
}

TEST(FirmwareUpdate, RefusesAnotherModelAfterOneConnection)
{
    // This page also contains the shorter name ORBILUMEN, so a plain search for that name would
    // wrongly accept it.
    const Outcome sModel = RunUpdate({Answering({"<html>ORBILUMEN-S v2.0</html>"}), Answering({"finished"})});
    EXPECT_EQ(sModel.result, UpdateResult::WrongModel);
    EXPECT_EQ(sModel.records.size(), 1u);
    ExpectAllClosed(sModel);

    const Outcome silent = RunUpdate({Answering({}), Answering({"finished"})});
    EXPECT_EQ(silent.result, UpdateResult::WrongModel) << "a page closed without an answer is no model";
    EXPECT_EQ(silent.records.size(), 1u);

    // Without the s suffix the literal itself would end at the zero byte, and the model name
    // behind it would not reach the updater.
    const Outcome hidden = RunUpdate({Answering({"<html>\0ORBILUMEN v1.10"s}), Answering({"finished"})});
    EXPECT_EQ(hidden.result, UpdateResult::WrongModel) << "the page text ends at its first zero byte";
}

TEST(FirmwareUpdate, JudgesThePageByItsFirstSegmentOnly)
{
    const Outcome outcome = RunUpdate({Answering({"<html>", "ORBILUMEN v1.10</html>"}), Answering({"finished"})});
    EXPECT_EQ(outcome.result, UpdateResult::WrongModel);
    EXPECT_EQ(outcome.records[0].receiveCalls, 1);
}

TEST(FirmwareUpdate, TheSecondModelBuildAcceptsOnlyItsPage)
{
    EXPECT_EQ(RunUpdate({Answering({"ORBILUMEN-S v2.0"}), Answering({"finished"})}, ModelCheck::OrbilumenS()).result,
              UpdateResult::Finished);
    EXPECT_EQ(RunUpdate({Answering({kPage}), Answering({"finished"})}, ModelCheck::OrbilumenS()).result,
              UpdateResult::WrongModel);
}

TEST(FirmwareUpdate, AFailedConnectEndsTheUpdate)
{
    const Outcome atPage = RunUpdate({Refusing(), Answering({"finished"})});
    EXPECT_EQ(atPage.result, UpdateResult::CannotConnect);
    // A refused connection still leaves a record, hence one and not zero.
    EXPECT_EQ(atPage.records.size(), 1u);
    EXPECT_TRUE(atPage.records[0].sent.empty());

    // Unlike a missing acknowledgement, a refused connect is not retried: the third script would
    // have acknowledged, but only two connections are made.
    const Outcome atFirstUpload = RunUpdate({Answering({kPage}), Refusing(), Answering({"finished"})});
    EXPECT_EQ(atFirstUpload.result, UpdateResult::CannotConnect);
    EXPECT_EQ(atFirstUpload.records.size(), 2u);

    const Outcome atSecondUpload = RunUpdate({Answering({kPage}), Answering({"error"}), Refusing()});
    EXPECT_EQ(atSecondUpload.result, UpdateResult::CannotConnect);
    EXPECT_EQ(atSecondUpload.records.size(), 3u);
    ExpectAllClosed(atSecondUpload);
}
