/*
 * Two tables of cases drive the tests: raw replies with the verdict expected from ReportsFinished,
 * and update pages with the verdict expected from each model's check. A separate test fills a
 * reply past its limit, to show that bytes beyond it cannot count as an acknowledgement.
 */
#include "ControllerReply.h"
#include "ModelCheck.h"

#include <gtest/gtest.h>

#include <string>

using namespace std::string_literals;

namespace {
struct ReplyCase {
    // A std::string, since some replies contain a zero byte that would end a C string.
    std::string bytes;
    bool finished;
};

class ControllerReplyFinished : public ::testing::TestWithParam<ReplyCase> {};
}  // namespace

TEST_P(ControllerReplyFinished, JudgesTheTextBeforeTheFirstZeroByte)
{
    ControllerReply reply;
    reply.Append(GetParam().bytes.data(), static_cast<int>(GetParam().bytes.size()));
    EXPECT_EQ(reply.ReportsFinished(), GetParam().finished) << GetParam().bytes;
}

// "Finish" lacks "nished", and the three-byte reply is the Shift-JIS marker cut short. The s
// suffix keeps the bytes after the zero byte: in "ok\0finished" the marker comes too late to
// count, in "finished\0junk" it comes in time.
INSTANTIATE_TEST_SUITE_P(
    Replies, ControllerReplyFinished,
    ::testing::Values(ReplyCase{"<html>Update finished</html>", true},
                      ReplyCase{"nished", true},
                      ReplyCase{"\x8F\x49\x97\xB9", true},
                      ReplyCase{"<p>\x8F\x49\x97\xB9\x82\xB5\x82\xDC\x82\xB5\x82\xBD</p>", true},
                      ReplyCase{"", false},
                      ReplyCase{"error", false},
                      ReplyCase{"Finish", false},
                      ReplyCase{"\x8F\x49\x97", false},
                      ReplyCase{"ok\0finished"s, false},
                      ReplyCase{"finished\0junk"s, true}));

TEST(ControllerReply, KeepsAtMostTwoThousandBytes)
{
    ControllerReply reply;
    const std::string page(1990, 'x');
    reply.Append(page.data(), static_cast<int>(page.size()));
    EXPECT_EQ(reply.Room(), 10);

    // Ten digits fill the 10 bytes left, so "finished" is dropped whole.
    const std::string tail = "0123456789finished";
    reply.Append(tail.data(), static_cast<int>(tail.size()));
    EXPECT_TRUE(reply.IsFull());
    EXPECT_EQ(reply.Text().size(), 2000u);
    EXPECT_FALSE(reply.ReportsFinished()) << "the marker lies beyond the bytes an answer may have";
}

namespace {
struct ModelCase {
    const char* page;
    bool orbilumen;
    bool orbilumenS;
};

class ModelCheckPages : public ::testing::TestWithParam<ModelCase> {};
}  // namespace

TEST_P(ModelCheckPages, AcceptsOnlyTheModelOfTheBuild)
{
    EXPECT_EQ(ModelCheck::Orbilumen().Accepts(GetParam().page), GetParam().orbilumen) << GetParam().page;
    EXPECT_EQ(ModelCheck::OrbilumenS().Accepts(GetParam().page), GetParam().orbilumenS) << GetParam().page;
}

// "ORBILUMEN-S" alone fails both checks: the first model forbids it, the second requires " v"
// after it. The page naming both models fails for each build because of the other's name, and the
// lower-case page shows that case matters.
INSTANTIATE_TEST_SUITE_P(
    Pages, ModelCheckPages,
    ::testing::Values(ModelCase{"<html>ORBILUMEN v1.10</html>", true, false},
                      ModelCase{"<html>ORBILUMEN-S v2.0</html>", false, true},
                      ModelCase{"ORBILUMEN-S", false, false},
                      ModelCase{"ORBILUMEN-S v2.0 replaces ORBILUMEN v1.1", false, false},
                      ModelCase{"orbilumen v1.10", false, false},
                      ModelCase{"", false, false}));
