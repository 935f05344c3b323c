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

int hexDigit(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

// "0x" and hexadecimal digits that fit 32 bits. The digits follow at once: a sign or a blank there
// ("0x-1" would read as 0xFFFFFFFF, the mark of an absent address) is not a number.
bool readHex(LineReader& lines, uint32_t& value)
{
    const char* line = lines.next();
    if (!line || line[0] != '0' || line[1] != 'x' || hexDigit(line[2]) < 0)
        return false;
    uint64_t parsed = 0;
    for (const char* p = line + 2; hexDigit(*p) >= 0; ++p) {
        parsed = parsed * 16 + static_cast<uint64_t>(hexDigit(*p));
        if (parsed > 0xFFFFFFFFu)
            return false;
    }
    value = static_cast<uint32_t>(parsed);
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
