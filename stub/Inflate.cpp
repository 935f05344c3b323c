#include "Inflate.h"

#include <zlib.h>

#include <algorithm>

#include "StubSystem.h"

std::string ZLibErrorText(int code)
{
    switch (code) {
    case Z_NEED_DICT: return "need dictionary";
    case Z_STREAM_END: return "stream end";
    case Z_ERRNO: return "file error";
    case Z_STREAM_ERROR: return "stream error";
    case Z_DATA_ERROR: return "data error";
    case Z_MEM_ERROR: return "insufficient memory";
    case Z_BUF_ERROR: return "buffer error";
    case Z_VERSION_ERROR: return "incompatible version";
    default: return "";
    }
}

InflateResult InflateBytes(const std::string& input)
{
    InflateResult result;
    const size_t chunk = ((input.size() + 255) / 256) * 256 + 256;
    z_stream stream{};
    stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(input.data()));
    stream.avail_in = static_cast<uInt>(input.size());
    result.code = inflateInit(&stream);
    if (result.code != Z_OK)
        return result;
    std::string out;
    // Installers compress about 3:1; room for that up front saves most regrowing and copying.
    out.reserve(input.size() * 4 + chunk);
    for (;;) {
        const size_t used = stream.total_out;
        const size_t room = std::max(chunk, out.capacity() - used);
        out.resize(used + room);
        stream.next_out = reinterpret_cast<Bytef*>(out.data() + used);
        stream.avail_out = static_cast<uInt>(room);
        result.code = inflate(&stream, Z_NO_FLUSH);
        if (result.code == Z_STREAM_END)
            break;
        // Z_BUF_ERROR with output room left means the input ended before the stream did.
        if (result.code == Z_NEED_DICT || result.code < 0 || (result.code == Z_BUF_ERROR) ||
            (stream.avail_in == 0 && stream.avail_out != 0)) {
            if (result.code >= 0)
                result.code = result.code == Z_NEED_DICT ? Z_NEED_DICT : Z_DATA_ERROR;
            inflateEnd(&stream);
            return result;
        }
        ProcessMessages(0);
    }
    out.resize(stream.total_out);
    inflateEnd(&stream);
    result.ok = true;
    result.data = std::move(out);
    return result;
}
