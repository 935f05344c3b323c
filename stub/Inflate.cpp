/*
 * Decompresses zlib streams piece by piece. Feed points the z_stream at the caller's bytes, Pull
 * inflates into the caller's buffer and records the end or an error, and after either one Pull
 * produces nothing more. InflateBytes runs that cycle over a string in memory.
 */
#include "Inflate.h"

#include <zlib.h>

struct Inflater::Stream {
    z_stream z{};
    bool open = false;
};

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

Inflater::Inflater() : m_stream(std::make_unique<Stream>())
{
    // A failed init leaves its negative code in m_code, so Failed() is true from the start and
    // Pull never touches the stream.
    m_code = inflateInit(&m_stream->z);
    m_stream->open = m_code == Z_OK;
}

Inflater::~Inflater()
{
    if (m_stream->open)
        inflateEnd(&m_stream->z);
}

void Inflater::Feed(const char* data, size_t size)
{
    // Only the pointer is stored, and it replaces any input still unread, so feed only when
    // NeedsInput() says so.
    m_stream->z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data));
    m_stream->z.avail_in = static_cast<uInt>(size);
}

bool Inflater::NeedsInput() const
{
    // With the last output buffer filled to the brim, zlib may still hold output for the input it has.
    return !m_ended && !Failed() && m_stream->z.avail_in == 0 && !m_outputFull;
}

size_t Inflater::Pull(char* out, size_t room)
{
    if (m_ended || Failed() || room == 0)
        return 0;
    z_stream& z = m_stream->z;
    z.next_out = reinterpret_cast<Bytef*>(out);
    z.avail_out = static_cast<uInt>(room);
    const int code = inflate(&z, Z_NO_FLUSH);
    if (code == Z_STREAM_END)
        m_ended = true;
    else if (code == Z_NEED_DICT || (code < 0 && code != Z_BUF_ERROR))
        m_code = code;
    // Z_BUF_ERROR only says that no progress was possible: the caller feeds more input.
    m_outputFull = z.avail_out == 0;
    return room - z.avail_out;
}

void Inflater::InputEnded()
{
    // Input that runs out before the stream's end mark is reported as a data error; after a
    // finished stream this call changes nothing.
    if (!m_ended && !Failed())
        m_code = Z_DATA_ERROR;
}

InflateResult InflateBytes(const std::string& input)
{
    InflateResult result;
    Inflater inflater;
    inflater.Feed(input.data(), input.size());
    char piece[65536];
    while (!inflater.Ended() && !inflater.Failed()) {
        if (inflater.NeedsInput()) {
            inflater.InputEnded();
            break;
        }
        // If a cut stream yields exactly 65536 bytes, the buffer is full and one more Pull
        // follows; it returns 0, NeedsInput() turns true and the loop ends.
        result.data.append(piece, inflater.Pull(piece, sizeof piece));
    }
    result.code = inflater.Code();
    result.ok = inflater.Ended();
    if (!result.ok)
        result.data.clear();
    return result;
}
