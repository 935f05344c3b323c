#include "FirmwareInfo.h"

#include <cstdio>

namespace {

// Lines are read with a 100-byte buffer, as the file format has always been read: a longer line
// counts as more than one line.
constexpr int kLineBuffer = 100;

class LineReader {
public:
    explicit LineReader(FILE* file) : m_file(file) {}
    const char* next()
    {
        return std::fgets(m_line, kLineBuffer, m_file);
    }

private:
    FILE* m_file;
    char m_line[kLineBuffer];
};

bool readNumber(LineReader& lines, int& value)
{
    const char* line = lines.next();
    return line && std::sscanf(line, "%d", &value) == 1;
}

bool readHex(LineReader& lines, uint32_t& value)
{
    const char* line = lines.next();
    unsigned int parsed = 0;
    if (!line || std::sscanf(line, "0x%x", &parsed) != 1)
        return false;
    value = parsed;
    return true;
}

bool readWord(LineReader& lines, std::string& word)
{
    const char* line = lines.next();
    char buffer[kLineBuffer];
    if (!line || std::sscanf(line, "%99s", buffer) != 1)
        return false;
    word = buffer;
    return true;
}

bool readRecord(LineReader& lines, FirmwareInfo& record)
{
    if (!lines.next())
        return false;
    if (!readHex(lines, record.id) || !readWord(lines, record.version))
        return false;
    for (uint32_t& address : record.addresses) {
        if (!readHex(lines, address))
            return false;
    }
    return readNumber(lines, record.flags) && readNumber(lines, record.model);
}

}

bool readFwInfo(const char* path, uint32_t imageId, int modelOverride, FirmwareInfo& info)
{
    FILE* file = std::fopen(path, "r");
    if (!file)
        return false;
    LineReader lines(file);
    int count = 0;
    bool found = false;
    if (readNumber(lines, count)) {
        for (int i = 0; i < count; ++i) {
            FirmwareInfo record;
            if (!readRecord(lines, record))
                break;
            if (record.id == imageId) {
                if (modelOverride != 0)
                    record.model = modelOverride;
                info = record;
                found = true;
                break;
            }
        }
    }
    std::fclose(file);
    return found;
}
