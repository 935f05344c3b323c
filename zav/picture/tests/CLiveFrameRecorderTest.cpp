/*
 * Feeds numbered frames to CLiveFrameRecorder and checks both its verdict on each and the files it
 * leaves in a temporary folder. Start sets the folder and frame limit, OnFrame saves a frame and
 * tells the caller to draw, skip or clear the picture, and Stop resets the count. File names carry
 * the frame's number in six digits, so the tests can find a given frame on disk.
 */
#include <gtest/gtest.h>

#include "CFile.h"
#include "CLiveFrameRecorder.h"
#include "TempFolder.h"

#include <string>
#include <vector>

TEST(CLiveFrameRecorder, WritesTheLimitAndDrawsEveryTwentyThirdFrame)
{
    TempFolder folder;
    CLiveFrameRecorder recorder;
    std::string path(folder.Path().GetString());
    path.pop_back();  // the recorder adds the missing backslash
    recorder.Start(path, 50);
    std::vector<int> drawn;
    std::vector<int> cleared;
    for (int frame = 1; frame <= 60; ++frame) {
        const std::string bytes = "frame " + std::to_string(frame);
        switch (recorder.OnFrame(bytes.data(), bytes.size())) {
        case CLiveFrameRecorder::kDraw: drawn.push_back(frame); break;
        case CLiveFrameRecorder::kClear: cleared.push_back(frame); break;
        case CLiveFrameRecorder::kSkip: break;
        }
    }
    // The first frame is drawn, then every 23rd after it: 1, 1 + 23 = 24, 24 + 23 = 47. The next
    // would be 70, past the loop's end.
    EXPECT_EQ((std::vector<int>{1, 24, 47}), drawn);
    // Frames 50 to 60 make 11: the frame that reaches the limit is still saved but already answers
    // kClear.
    ASSERT_EQ(11u, cleared.size()) << "the 50th frame and every later one clear the picture";
    EXPECT_EQ(50, cleared.front());
    EXPECT_EQ(50, recorder.FramesSaved());
    std::vector<char> bytes;
    ASSERT_TRUE(CFile::ReadAll(folder.File("LV_000050.jpg"), bytes));
    EXPECT_EQ("frame 50", std::string(bytes.begin(), bytes.end()));
    EXPECT_FALSE(CFile::Exists(folder.File("LV_000051.jpg")));

    recorder.Stop();
    EXPECT_EQ(0, recorder.FramesSaved());
    // After Stop the frame counter starts over, so the next frame is drawn like a first one.
    EXPECT_EQ(CLiveFrameRecorder::kDraw, recorder.OnFrame("x", 1));
}

TEST(CLiveFrameRecorder, NeverOverwritesAnExistingFrameFile)
{
    TempFolder folder;
    ASSERT_TRUE(CFile::WriteAll(folder.File("LV_000001.jpg"), "old", 3));
    CLiveFrameRecorder recorder;
    recorder.Start(folder.Path().GetString(), 2, 0);
    EXPECT_EQ(CLiveFrameRecorder::kSkip, recorder.OnFrame("new1", 4));
    EXPECT_EQ(CLiveFrameRecorder::kClear, recorder.OnFrame("new2", 4));
    std::vector<char> bytes;
    ASSERT_TRUE(CFile::ReadAll(folder.File("LV_000001.jpg"), bytes));
    EXPECT_EQ("old", std::string(bytes.begin(), bytes.end()));
    // Counting the unsaved frame keeps the numbering moving: the second frame goes to
    // LV_000002.jpg and reaches the limit of 2.
    EXPECT_EQ(2, recorder.FramesSaved()) << "the lost frame still counts";
    ASSERT_TRUE(CFile::ReadAll(folder.File("LV_000002.jpg"), bytes));
    EXPECT_EQ("new2", std::string(bytes.begin(), bytes.end()));
}
