/*
 * Checks how a tour text file becomes packed records and how firmware table reads are then
 * answered from them. The parse helper writes a file and fills a fresh TourData, whose 20-byte
 * records are compared field by field. The last test hands such data to a Tours object and reads
 * it by address: a read in a selection area picks an entry, and later reads return that entry's
 * text, so the order of reads matters.
 */
#include "TestFiles.h"
#include "Tours.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

constexpr uint32_t kTextBase = 0x1F000;
constexpr uint32_t kRecords = 0x12000;
const char* const kExampleLine = "12:30:00.0#+45:00:00#M31#Andromeda Galaxy#1#2#3#4#5#6#7#8#\n";

// Takes a byte offset within the record; words are stored low byte first.
uint16_t recordWord(const TourData& tour, int record, int offset)
{
    const uint8_t* bytes = &tour.records[record * TourData::kRecordSize + offset];
    return static_cast<uint16_t>(bytes[0] | (bytes[1] << 8));
}

class ToursTest : public ::testing::Test {
protected:
    int parse(const std::string& content)
    {
        writeFile(folder.file("tour.txt"), content);
        // A new TourData for each parse keeps records of an earlier file out of the checks, and
        // replaces one that install has taken away.
        tour = std::make_unique<TourData>();
        return Tours::parseFile(folder.file("tour.txt").c_str(), kTextBase, *tour, nullptr);
    }

    TempFolder folder;
    std::unique_ptr<TourData> tour;
};

}

TEST_F(ToursTest, ExampleLineGivesTheRecord)
{
    ASSERT_EQ(parse(kExampleLine), kTourLoaded);
    EXPECT_EQ(tour->count, 1);
    // 12.5 of 24 hours scaled to 65536 is 0x8555, and 45 of 360 degrees is 0x2000. The two text
    // words are the low halves of 0x1F000 and 0x1E800.
    EXPECT_EQ(recordWord(*tour, 0, 0), 0x8555);
    EXPECT_EQ(recordWord(*tour, 0, 2), 0x2000);
    EXPECT_EQ(recordWord(*tour, 0, 4), static_cast<uint16_t>(kTextBase));
    EXPECT_EQ(recordWord(*tour, 0, 6), static_cast<uint16_t>(kTextBase - 2048));
    EXPECT_EQ(recordWord(*tour, 0, 8), 1);
    EXPECT_EQ(recordWord(*tour, 0, 12), 3);
    EXPECT_EQ(tour->records[14], 4);
    EXPECT_EQ(tour->records[18], 8);
    EXPECT_EQ(tour->records[19], 0xFF);
    EXPECT_EQ(tour->names[0], "M31");
    EXPECT_EQ(tour->descriptions[0], "Andromeda Galaxy");
}

TEST_F(ToursTest, EmptyFieldsAndNegativeDeclination)
{
    // Record 0 has a name but no description, and record 1 has neither. Empty fields become all
    // ones: 0xFFFF in a word, 0xFF in a byte.
    ASSERT_EQ(parse("12:30:00.0#+10:00:00#M1##########\n00:00:00.0#-10:00:00###########\n"), kTourLoaded);
    ASSERT_EQ(tour->count, 2);
    // A southern declination is the two's complement of the northern one, so only the sign
    // separates 10 from -10 degrees.
    EXPECT_EQ(recordWord(*tour, 1, 2), static_cast<uint16_t>(-recordWord(*tour, 0, 2)));
    EXPECT_EQ(recordWord(*tour, 1, 4), 0xFFFF);
    EXPECT_FALSE(tour->hasName[1]);
    EXPECT_EQ(recordWord(*tour, 1, 6), 0xFFFF);
    EXPECT_EQ(recordWord(*tour, 1, 8), 0xFFFF);
    EXPECT_EQ(tour->records[TourData::kRecordSize + 14], 0xFF);
    EXPECT_EQ(recordWord(*tour, 1, 4 - 4), 0);
    EXPECT_EQ(recordWord(*tour, 0, 4), static_cast<uint16_t>(kTextBase));
    EXPECT_EQ(recordWord(*tour, 0, 6), 0xFFFF) << "the first line's description is empty";
}

TEST_F(ToursTest, ResultsForBadFiles)
{
    EXPECT_EQ(parse(""), kTourEmpty);
    // One unreadable line fails the whole file, even after a good record.
    EXPECT_EQ(parse(std::string(kExampleLine) + "\n"), kTourBadLine) << "a blank line after the last record";
    EXPECT_EQ(parse(std::string("junk\n") + kExampleLine), kTourBadLine);
    EXPECT_EQ(parse("12:30:00.0#+45:00:00#no end"), kTourBadLine);
    // Numbers are digits with at most a leading "-": blanks and further signs make a line unreadable.
    for (const char* line : {"+12:30:00.0#+45:00:00#M31#A#1#2#3#4#5#6#7#8#\n",
                             " 12:30:00.0#+45:00:00#M31#A#1#2#3#4#5#6#7#8#\n",
                             "12: 30:00.0#+45:00:00#M31#A#1#2#3#4#5#6#7#8#\n",
                             "12:30:00.0#+ 45:00:00#M31#A#1#2#3#4#5#6#7#8#\n",
                             "12:30:00.0#+45:00:00#M31#A#--1#2#3#4#5#6#7#8#\n",
                             "12:30:00.0#+45:00:00#M31#A#1 #2#3#4#5#6#7#8#\n",
                             "12:30:00.0#+45:00:00#M31#A#1#2#3#4#5#6#7#+8#\n"})
        EXPECT_EQ(parse(line), kTourBadLine) << line;
    // A minus is allowed in number fields: -1 fills a word with 0xFFFF, and -128 becomes the byte
    // 0x80.
    ASSERT_EQ(parse("12:30:00.0#+45:00:00#M31#A#-1#2#3#4#5#6#7#-128#\n"), kTourLoaded);
    EXPECT_EQ(recordWord(*tour, 0, 8), 0xFFFF);
    EXPECT_EQ(tour->records[18], 0x80);
    TourData unused;
    EXPECT_EQ(Tours::parseFile(folder.file("missing.txt").c_str(), kTextBase, unused, nullptr), kTourNotOpened);
}

TEST_F(ToursTest, OutOfRangeValuesKeepTheirLowBits)
{
    ASSERT_EQ(parse(std::string("25:00:00.0#*45:00:00#Big#Values#65537#-2#70000#300#256#-1#511#-129#\n") +
                    kExampleLine),
              kTourLoaded);
    ASSERT_EQ(tour->count, 2) << "no line is skipped";
    // 25 hours computes to 68266, which is 0x10AAA, so the record keeps 0x0AAA.
    EXPECT_EQ(recordWord(*tour, 0, 0), static_cast<uint16_t>((25 * 36000LL * 65536 + 32768) / 864000))
        << "25 hours: the 16 bits of the computed value";
    EXPECT_EQ(recordWord(*tour, 0, 2), 0x2000) << "a sign other than \"-\" is not a negation";
    EXPECT_EQ(recordWord(*tour, 0, 8), 0x0001);
    EXPECT_EQ(recordWord(*tour, 0, 10), 0xFFFE);
    EXPECT_EQ(recordWord(*tour, 0, 12), static_cast<uint16_t>(70000 & 0xFFFF));
    // The low eight bits remain: 300 becomes 0x2C, 256 becomes 0, and -129 becomes 0x7F.
    const uint8_t bytes[] = {300 & 0xFF, 0x00, 0xFF, 0xFF, 0x7F};
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(tour->records[14 + i], bytes[i]) << "byte " << i + 1;
    EXPECT_EQ(tour->names[1], "M31");

    // This number exceeds a signed 64-bit integer, so the parser must neither reject it nor clamp
    // it.
    ASSERT_EQ(parse("12:30:00.0#+45:00:00#Huge#A#12345678901234567890#2#3#4#5#6#7#8#\n"), kTourLoaded);
    EXPECT_EQ(recordWord(*tour, 0, 8), 0x0AD2) << "a number too long for any field keeps the low 16 bits of its value";
}

TEST_F(ToursTest, AtMostTwoHundredRecords)
{
    std::string content;
    for (int i = 0; i < 250; ++i)
        content += kExampleLine;
    ASSERT_EQ(parse(content), kTourLoaded);
    // Lines beyond 200 are dropped without failing the load.
    EXPECT_EQ(tour->count, 200);
    // Name pointers count down by one per record.
    EXPECT_EQ(recordWord(*tour, 199, 4), static_cast<uint16_t>(kTextBase - 199));
}

TEST_F(ToursTest, TableReadsOfALoadedTour)
{
    Tours tours;
    uint16_t word = 0;
    Tours::Selection selection;
    EXPECT_EQ(tours.read(0x10005, kRecords, word, selection), Tours::ReadResult::NotLoaded);

    std::string content;
    for (int i = 0; i < 5; ++i)
        content += kExampleLine;
    content += "01:00:00.0#+01:00:00#NGC 7000#North America#1#2#3#4#5#6#7#8#\n";
    ASSERT_EQ(parse(content), kTourLoaded);
    // Ownership passes to tours, and the fixture's pointer is null from here on.
    tours.install(std::move(tour));

    // Selection addresses count from 1, so 0x10006 picks record 5. The answer 0x100 is the offset
    // from 0x10000 at which its text can then be read.
    ASSERT_EQ(tours.read(0x10006, kRecords, word, selection), Tours::ReadResult::Answered);
    EXPECT_EQ(word, 0x100);
    EXPECT_TRUE(selection.made);
    EXPECT_EQ(selection.text, "NGC 7000");
    tours.read(0x10100, kRecords, word, selection);
    EXPECT_EQ(word, 'N' | ('G' << 8));
    // Word 3 holds characters 6 and 7 of "NGC 7000", two to a word.
    tours.read(0x10103, kRecords, word, selection);
    EXPECT_EQ(word, '0' | ('0' << 8));
    tours.read(0x10104, kRecords, word, selection);
    EXPECT_EQ(word, 0) << "past the text: zeros";
    tours.read(0x107FF, kRecords, word, selection);
    EXPECT_EQ(word, 0);

    Tours::Selection description;
    // Descriptions repeat the scheme 0x800 higher: select at 0x10806, get 0x900, read the text
    // from 0x10900.
    tours.read(0x10806, kRecords, word, description);
    EXPECT_EQ(word, 0x900);
    EXPECT_EQ(description.text, "North America");
    tours.read(0x10900, kRecords, word, description);
    EXPECT_EQ(word, 'N' | ('o' << 8));

    tours.read(kRecords, kRecords, word, selection);
    EXPECT_EQ(word, 0x8555);
    // Addresses count words and a record has ten, so this is the second word of record 5. One
    // degree is 65536/360, about 182, or 0x00B6.
    tours.read(kRecords + 5 * 10 + 1, kRecords, word, selection);
    EXPECT_EQ(word, 0x00B6) << "record 5 declination: 1 degree";
    // 200 records of ten words fill offsets 0 to 1999, so 2000 is the first address outside.
    EXPECT_EQ(tours.read(kRecords + 2000, kRecords, word, selection), Tours::ReadResult::Outside);
    Tours::Selection beyond;
    // The selection counts as made even though no record stands behind it, so callers must check
    // hasText before using the text.
    tours.read(0x100FF, kRecords, word, beyond);
    EXPECT_TRUE(beyond.made);
    EXPECT_FALSE(beyond.hasText) << "entry 254 does not exist";

    tours.useDefault();
    EXPECT_EQ(tours.read(0x10006, kRecords, word, selection), Tours::ReadResult::NotLoaded);
}
