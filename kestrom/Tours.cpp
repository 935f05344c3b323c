/*
 * Turns a text list of sky objects into packed 20-byte records and answers the firmware's word
 * reads of those records and their texts. A load runs through startNewTour, parseFile and install:
 * parsing fills a tour that no reader can reach yet, so the lock is held just for the copy and the
 * swap. Afterwards read picks its answer by address, and reading a selection address stores the
 * entry number that later text reads use. m_lock guards the tour and both selections, while
 * m_loaded can be tested without it.
 */
#include "Tours.h"

#include "DebugLog.h"

#include <cctype>
#include <cstdio>
#include <vector>

namespace {

// fgets stores at most 9999 characters plus the terminator, and hands out the rest of a longer
// line as the next one.
constexpr int kLineBuffer = 10000;
// Stands for an empty field. A written 65535 or -1 gives the same bits, so a reader of the record
// cannot tell them apart.
constexpr uint16_t kEmptyWord = 0xFFFF;
constexpr uint8_t kEmptyByte = 0xFF;

// A cursor over one line that parses the fields as the format does: each ends with "#".
class FieldReader {
public:
    explicit FieldReader(const char* text) : m_p(text) {}

    // Consumes the "#" of a field with nothing in it. On false the cursor has not moved, so the
    // caller goes on to parse the value from the same place.
    bool emptyField()
    {
        if (*m_p != '#')
            return false;
        ++m_p;
        return true;
    }
    // Digits with an optional "-" before them, nothing else: no blanks, no "+", no second sign. The
    // value wraps at 32 bits, so its low 16 bits are those of the written number however long it is.
    bool integer(int32_t& value)
    {
        const bool negative = *m_p == '-';
        const char* digits = negative ? m_p + 1 : m_p;
        if (!std::isdigit(static_cast<unsigned char>(*digits)))
            return false;
        uint32_t magnitude = 0;
        for (m_p = digits; std::isdigit(static_cast<unsigned char>(*m_p)); ++m_p)
            magnitude = magnitude * 10u + static_cast<uint32_t>(*m_p - '0');
        value = static_cast<int32_t>(negative ? 0u - magnitude : magnitude);
        return true;
    }
    bool expect(char c)
    {
        if (*m_p != c)
            return false;
        ++m_p;
        return true;
    }
    bool character(char& c)
    {
        if (*m_p == '\0')
            return false;
        c = *m_p++;
        return true;
    }
    // Text up to the next "#", at least one character.
    bool text(std::string& out)
    {
        const char* start = m_p;
        while (*m_p && *m_p != '#')
            ++m_p;
        // A field that runs to the end of the line without its "#" is refused, so a cut line does
        // not pass as a shorter text.
        if (m_p == start || *m_p != '#')
            return false;
        out.assign(start, m_p);
        ++m_p;
        return true;
    }

private:
    const char* m_p;
};

// Stores the low byte first, the order in which read puts the two bytes together again.
void putWord(uint8_t* record, int offset, uint16_t value)
{
    record[offset] = static_cast<uint8_t>(value);
    record[offset + 1] = static_cast<uint8_t>(value >> 8);
}

// Fills record `index` from one line; false when a field does not parse.
bool parseLine(const char* line, int index, uint32_t textBase, TourData& tour)
{
    // All fields are parsed into locals before the tour is touched, so a refused line leaves its
    // record and texts as they were. What follows the eighth number is not looked at, which lets
    // the line end pass.
    FieldReader fields(line);
    int32_t h, m, s, t;
    if (!fields.integer(h) || !fields.expect(':') || !fields.integer(m) || !fields.expect(':') ||
        !fields.integer(s) || !fields.expect('.') || !fields.integer(t) || !fields.expect('#'))
        return false;
    char sign;
    int32_t d, dm, ds;
    if (!fields.character(sign) || !fields.integer(d) || !fields.expect(':') || !fields.integer(dm) ||
        !fields.expect(':') || !fields.integer(ds) || !fields.expect('#'))
        return false;
    bool hasName = false, hasDescription = false;
    std::string name, description;
    if (!fields.emptyField()) {
        if (!fields.text(name))
            return false;
        hasName = true;
    }
    if (!fields.emptyField()) {
        if (!fields.text(description))
            return false;
        hasDescription = true;
    }
    int32_t values[8];
    bool present[8];
    for (int i = 0; i < 8; ++i) {
        present[i] = !fields.emptyField();
        // An empty field leaves values[i] unset, so present[i] must be tested before the value is
        // used.
        if (present[i] && (!fields.integer(values[i]) || !fields.expect('#')))
            return false;
    }

    // Values the firmware would not expect are not refused: each field keeps the bits it has room
    // for, and any sign character other than "-" reads as north.
    uint8_t* record = &tour.records[index * TourData::kRecordSize];
    // Right ascension becomes a fraction of 65536 for 24 hours, which are 864000 tenths of a
    // second. 6:00:00.0 gives 216000 tenths and the word 16384 (0x4000). The product needs 64
    // bits: 32 signed bits would overflow from 32768 tenths on, less than an hour.
    const int64_t tenths = ((int64_t{h} * 60 + m) * 60 + s) * 10 + t;
    putWord(record, 0, static_cast<uint16_t>((tenths * 65536 + 32768) / 864000));
    const int64_t arcSeconds = (int64_t{d} * 60 + dm) * 60 + ds;
    // A full circle is 1296000 arc seconds, so 45:00:00 gives 162000 and the word 8192. The sign
    // is applied after the division, so north and south get the same magnitude; -45:00:00 is
    // stored as 0xE000.
    int64_t declination = (arcSeconds * 65536 + 32768) / 1296000;
    if (sign == '-')
        declination = -declination;
    putWord(record, 2, static_cast<uint16_t>(declination));
    // References count down by one per entry, with descriptions 2048 below names. For a textBase
    // of 0x12000, entry 3 stores 0x1FFD for its name and 0x17FD for its description.
    putWord(record, 4, hasName ? static_cast<uint16_t>(textBase - index) : kEmptyWord);
    putWord(record, 6, hasDescription ? static_cast<uint16_t>(textBase - index - 2048) : kEmptyWord);
    for (int i = 0; i < 3; ++i)
        putWord(record, 8 + 2 * i, present[i] ? static_cast<uint16_t>(values[i]) : kEmptyWord);
    // The first three numbers took words at offsets 8, 10 and 12; the other five take one byte
    // each at 14 to 18. A value of 300 keeps its low byte, 44.
    for (int i = 0; i < 5; ++i)
        record[14 + i] = present[3 + i] ? static_cast<uint8_t>(values[3 + i]) : kEmptyByte;
    record[19] = 0xFF;
    tour.names[index] = hasName ? name : std::string();
    tour.hasName[index] = hasName;
    tour.descriptions[index] = hasDescription ? description : std::string();
    tour.hasDescription[index] = hasDescription;
    return true;
}

}

// Reads until the file ends, 200 records are filled or a line fails. A blank line counts as a
// failing one. On kTourBadLine, count and the records before that line are still set, so the
// caller must go by the result code.
int Tours::parseFile(const char* path, uint32_t textBase, TourData& tour, DebugLog* log)
{
    FILE* file = std::fopen(path, "r");
    if (!file) {
        if (log)
            log->write(false, 0, ">>>unable to open tour file %s!\r\n", path);
        return kTourNotOpened;
    }
    std::vector<char> line(kLineBuffer);
    int count = 0;
    bool unparsable = false;
    while (count < TourData::kRecords && std::fgets(line.data(), kLineBuffer, file)) {
        if (!parseLine(line.data(), count, textBase, tour)) {
            unparsable = true;
            break;
        }
        ++count;
    }
    std::fclose(file);
    tour.count = count;
    if (unparsable)
        return kTourBadLine;
    return count > 0 ? kTourLoaded : kTourEmpty;
}

std::unique_ptr<TourData> Tours::startNewTour() const
{
    // Allocated before the lock is taken, so table reads do not wait for it. Texts and count start
    // empty; records that a shorter new file does not reach keep the earlier tour's bytes.
    auto tour = std::make_unique<TourData>();
    std::lock_guard<std::mutex> guard(m_lock);
    if (m_tour)
        std::copy(std::begin(m_tour->records), std::end(m_tour->records), tour->records);
    return tour;
}

void Tours::install(std::unique_ptr<TourData> tour)
{
    // Declared before the guard and so destroyed after it: the old tour's strings are freed once
    // the lock is released.
    std::unique_ptr<TourData> old;
    std::lock_guard<std::mutex> guard(m_lock);
    old = std::move(m_tour);
    m_tour = std::move(tour);
    m_loaded = true;
}

void Tours::useDefault()
{
    std::lock_guard<std::mutex> guard(m_lock);
    if (m_tour) {
        // Records stay (a later load starts from them); the texts are released.
        for (int i = 0; i < TourData::kRecords; ++i) {
            m_tour->names[i].clear();
            m_tour->names[i].shrink_to_fit();
            m_tour->descriptions[i].clear();
            m_tour->descriptions[i].shrink_to_fit();
            m_tour->hasName[i] = m_tour->hasDescription[i] = false;
        }
    }
    m_loaded = false;
}

bool Tours::loaded() const
{
    return m_loaded.load();
}

// Word k holds characters 2k and 2k + 1, low byte first. "M31" reads as 0x334D, 0x0031 and then
// zeros. A zero low byte forces the high byte to zero, so nothing after a terminator shows within
// the word.
uint16_t Tours::textWord(const std::string& text, bool present, uint32_t k)
{
    if (!present)
        return 0;
    const auto at = [&](size_t i) -> uint8_t { return i < text.size() ? static_cast<uint8_t>(text[i]) : 0; };
    const uint8_t low = at(2 * k);
    const uint8_t high = low ? at(2 * k + 1) : 0;
    return static_cast<uint16_t>(low | (high << 8));
}

Tours::ReadResult Tours::read(uint32_t address, uint32_t recordsAddress, uint16_t& word, Selection& selection)
{
    // Most table reads happen without a tour: they cost one flag test, not the lock.
    if (!m_loaded.load())
        return ReadResult::NotLoaded;
    std::lock_guard<std::mutex> guard(m_lock);
    // Tested again because useDefault may have run between the first test and taking the lock.
    if (!m_loaded.load() || !m_tour)
        return ReadResult::NotLoaded;
    const TourData& tour = *m_tour;
    const uint32_t low = address & 0xFF;
    // Selections name entries 0 to 254; only 200 exist, the others read as no text.
    const auto hasName = [&](int i) { return i < TourData::kRecords && tour.hasName[i]; };
    const auto hasDescription = [&](int i) { return i < TourData::kRecords && tour.hasDescription[i]; };
    if (address >= 0x10001 && address <= 0x100FF) {
        // Address 0x10001 selects entry 0 and 0x100FF entry 254. The selection outlasts this call,
        // and the text reads below depend on it.
        m_selectedName = static_cast<int>(low) - 1;
        selection.made = true;
        selection.hasText = hasName(m_selectedName);
        if (selection.hasText)
            selection.text = tour.names[m_selectedName];
        // Equals the low 16 bits of 0x10100, where the name's text begins; 0x900 does the same for
        // descriptions at 0x10900.
        word = 0x100;
    } else if (address >= 0x10100 && address <= 0x107FF) {
        word = hasName(m_selectedName) ? textWord(tour.names[m_selectedName], true, address - 0x10100) : 0;
    } else if (address >= 0x10801 && address <= 0x108FF) {
        m_selectedDescription = static_cast<int>(low) - 1;
        selection.made = true;
        selection.hasText = hasDescription(m_selectedDescription);
        if (selection.hasText)
            selection.text = tour.descriptions[m_selectedDescription];
        word = 0x900;
    } else if (address >= 0x10900 && address <= 0x10FFF) {
        word = hasDescription(m_selectedDescription)
                   ? textWord(tour.descriptions[m_selectedDescription], true, address - 0x10900)
                   : 0;
    } else if (address >= recordsAddress && address - recordsAddress < TourData::kRecords * TourData::kRecordSize / 2) {
        // Table addresses count words and the records are bytes, hence the doubling. Word 11 is
        // bytes 22 and 23, the declination of record 1.
        const uint32_t index = (address - recordsAddress) * 2;
        word = static_cast<uint16_t>(tour.records[index] | (tour.records[index + 1] << 8));
    } else {
        return ReadResult::Outside;
    }
    return ReadResult::Answered;
}
