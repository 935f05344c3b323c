#pragma once
// The thin binding around zlib's inflate for package entries. Failures come back as zlib's code with
// its text ("data error", "need dictionary"...), never as an exception; a stream that needs a preset
// dictionary counts as an error, so it cannot loop.
#include <string>

std::string ZLibErrorText(int code);

struct InflateResult {
    bool ok = false;
    int code = 0;
    std::string data;
};
// Inflates one RFC 1950 stream whole; pending messages are dispatched between inflate steps.
InflateResult InflateBytes(const std::string& input);
