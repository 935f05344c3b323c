#pragma once
// Tours: a host's list of sky objects that replaces the firmware's own. A tour file is parsed into
// up to 200 records of 20 bytes and two text tables, which the firmware reads through its table space.
//
// How it works: the host thread parses a whole new tour and hands it over under the lock that the
// emulator thread's table reads of the tour regions also take, so a read sees one tour or the other.
#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>

class DebugLog;

struct TourData {
    static constexpr int kRecords = 200;
    static constexpr int kRecordSize = 20;

    uint8_t records[kRecords * kRecordSize] = {};
    std::string names[kRecords];
    std::string descriptions[kRecords];
    bool hasName[kRecords] = {};
    bool hasDescription[kRecords] = {};
    int count = 0;
};

enum TourResult {
    kTourLoaded = 0,
    kTourNoRecord = 1,
    kTourNotRunning = 2,
    kTourNotOpened = 3,
    kTourBadLine = 4,
    kTourEmpty = 5,
};

class Tours {
public:
    // Parses the file into `tour` (whose records start as the earlier tour's). `textBase` is the
    // fwInfo a9 address the name and description references count down from.
    static int parseFile(const char* path, uint32_t textBase, TourData& tour, DebugLog* log);

    // Copy of the current records, the starting point of a new load.
    std::unique_ptr<TourData> startNewTour() const;
    void install(std::unique_ptr<TourData> tour);
    void useDefault();
    bool loaded() const;

    enum class ReadResult { NotLoaded, Outside, Answered };
    struct Selection {
        bool made = false;      // the read selected a name or description
        bool hasText = false;   // and that entry has a text
        std::string text;
    };

    // Answers a table read of a tour region (a5 is the records' first table address).
    ReadResult read(uint32_t address, uint32_t recordsAddress, uint16_t& word, Selection& selection);

private:
    static uint16_t textWord(const std::string& text, bool present, uint32_t k);

    mutable std::mutex m_lock;
    std::unique_ptr<TourData> m_tour;
    std::atomic<bool> m_loaded{false};
    int m_selectedName = 0;
    int m_selectedDescription = 0;
};
