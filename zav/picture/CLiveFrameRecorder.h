#pragma once
// Recording of live-view frames to disk, as the planetary panel drives it: each frame's JPEG bytes go
// unchanged into <folder>LV_000001.jpg, LV_000002.jpg ... up to the frame limit. While recording only
// every 23rd frame is drawn so that the disk keeps up; once the limit is reached the picture is
// cleared on each further frame until the recording is switched off.
//
// A frame file is created new (an existing file is never overwritten) and shared for reading; a frame
// that cannot be written is lost, and the count still advances, so the numbering follows the frames.
#include <cstddef>
#include <string>

class CLiveFrameRecorder {
public:
    // What the picture box does with a frame after the recorder saw it.
    enum Outcome { kDraw, kSkip, kClear };
    // The skip counter value that draws the next frame (every 23rd frame is drawn).
    static constexpr int kDrawEvery = 22;

    // Starts a recording into `folder` (a final backslash is added when missing) of at most `limit`
    // frames; `skip` kDrawEvery draws the first frame.
    void Start(const std::string& folder, int limit, int skip = kDrawEvery);
    // Ends a recording: the flag and the count are cleared.
    void Stop();
    bool IsRecording() const { return m_Recording; }
    int FramesSaved() const { return m_Written; }
    int FrameLimit() const { return m_Limit; }
    const std::string& Folder() const { return m_Folder; }

    // One live-view frame: saves it while recording and says whether to draw it.
    Outcome OnFrame(const void* jpeg, size_t length);
    // The name of frame `number` ("LV_%06d.jpg").
    static std::string FrameName(int number);

private:
    void SaveFrame(const void* jpeg, size_t length) const;

    bool m_Recording = false;
    int m_Written = 0;
    int m_Limit = 0;
    int m_Skip = 0;
    std::string m_Folder;
};
