#pragma once
// The thin binding around zlib's inflate for package entries. Failures come back as zlib's code with
// its text ("data error", "need dictionary"...), never as an exception; a stream that needs a preset
// dictionary counts as an error, so it cannot loop.
#include <cstddef>
#include <memory>
#include <string>

std::string ZLibErrorText(int code);

// Inflates one RFC 1950 stream piece by piece into buffers of the caller's choosing, so that an entry
// of any size costs only the caller's buffers and zlib's window. How it is driven:
//   Feed a piece of input whenever NeedsInput(); Pull output until Ended() or Failed(); when the input
//   has run out and the stream has not ended, call InputEnded(): the stream was cut short.
class Inflater {
public:
    Inflater();
    ~Inflater();
    Inflater(const Inflater&) = delete;
    Inflater& operator=(const Inflater&) = delete;

    // The piece must stay valid until NeedsInput() answers true again.
    void Feed(const char* data, size_t size);
    bool NeedsInput() const;
    // Inflates into out[0, room); the bytes produced.
    size_t Pull(char* out, size_t room);
    void InputEnded();

    bool Ended() const { return m_ended; }
    bool Failed() const { return m_code < 0 || m_code == 2; }
    int Code() const { return m_code; }

private:
    struct Stream;
    std::unique_ptr<Stream> m_stream;
    bool m_ended = false;
    bool m_outputFull = false;
    int m_code = 0;
};

struct InflateResult {
    bool ok = false;
    int code = 0;
    std::string data;
};
// Inflates a whole stream held in memory (small inputs only: the output is held whole too).
InflateResult InflateBytes(const std::string& input);
