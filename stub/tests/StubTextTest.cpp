/*
 * Checks the text and path helpers by comparing fixed inputs with exact results, without files or
 * other programs. Many of the helpers work on one list format, in which the first character of the
 * text is the delimiter and must also be the last. Positions count from 1, with 0 for not found,
 * while list items count from 0.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "StubPaths.h"
#include "StubText.h"

TEST(StubText, ListItemsTakeTheDefaultWhenMissingOrEmpty)
{
    struct Case {
        const char* list;
        int index;
        const char* expected;
    } cases[] = {
        {"|a||c|", 0, "a"}, {"|a||c|", 1, "x"}, {"|a||c|", 2, "c"}, {"|a||c|", 5, "x"},
        {"", 0, "x"},       {"|a|b", 0, "x"},   {"^one^two^", 1, "two"}, {"|a|", -1, "x"},
    };
    // A missing item, an empty one and a negative index all give the default. So does a list that
    // isn't closed by its delimiter, such as the one ending in b.
    for (const Case& c : cases)
        EXPECT_EQ(GetListItem(c.list, c.index, "x"), c.expected) << c.list << " " << c.index;
    // The count is one less than the number of delimiters: 8 bars hold 7 items.
    EXPECT_EQ(ListCount("|&OK|&Cancel|&Yes|&No|&Abort|&Retry|&Ignore|"), 7);
    EXPECT_EQ(ListCount("|a|b"), 0);
    EXPECT_EQ(ListCount("|"), 0);
    EXPECT_EQ(ListCount(""), 0);
}

TEST(StubText, SetListItemGrowsTheListAndPicksAFreeDelimiter)
{
    std::string list = "|a|b|";
    SetListItem(list, 3, "x|y");
    // Index 3 lies past the end, so item 2 is added empty. The new text holds a bar, so the whole
    // list moves to another delimiter.
    EXPECT_EQ(list, "^a^b^^x|y^");
    EXPECT_EQ(ListCount(list), 4);
    EXPECT_EQ(GetListItem(list, 3, ""), "x|y");

    std::string empty;
    SetListItem(empty, 0, "v");
    EXPECT_EQ(empty, "|v|");

    // With every candidate taken, the NUL bytes stay as delimiters.
    std::string crowded = "|a|";
    SetListItem(crowded, 0, std::string("|^!~@#$&*\xFF"));
    EXPECT_EQ(crowded.front(), '\0');
    EXPECT_EQ(crowded.back(), '\0');
}

TEST(StubText, ListValuesIgnoreCaseAndBlanksAroundKeys)
{
    // The last two arguments are the answers for a key that is missing and for a key without a
    // value.
    EXPECT_EQ(GetListValue("| Size =10|", "size", "m", "e"), "10");
    EXPECT_EQ(GetListValue("|Name=x|Size=y|", "Size=", "m", "e"), "y");
    EXPECT_EQ(GetListValue("|Name=|", "Name", "m", "e"), "e");
    EXPECT_EQ(GetListValue("|Name=x|", "Other", "m", "e"), "m");
    EXPECT_EQ(GetListValue("||", "Name", "m", "e"), "m");
    // The first character makes ~ the delimiter, so the whole English entry is one item and its s0
    // isn't seen. An entry has to be cut out of the table first.
    EXPECT_EQ(GetListValue("~|English|s0=Suite|~", "s0", "m", "e"), "m");
    EXPECT_EQ(GetListValue("|English|s0=Suite|Charset=0|", "charset", "m", "e"), "0");
}

TEST(StubText, ReplaceTextNeverRescansWhatItPutIn)
{
    struct Case {
        const char* text;
        const char* oldText;
        const char* newText;
        bool ignoreCase;
        const char* expected;
    } cases[] = {
        {"aaa", "a", "aa", false, "aaaaaa"},
        {"abcABC", "b", "x", true, "axcAxC"},
        {"abcABC", "b", "x", false, "axcABC"},
        {"nothing", "z", "y", false, "nothing"},
        {"a<P>b<p>c", "<P>", "\r\n", true, "a\r\nb\r\nc"},
        {"xx", "x", "", false, ""},
    };
    // In the first case each of the 3 letters becomes 2, giving 6. Searching the inserted text
    // again would never end.
    for (const Case& c : cases)
        EXPECT_EQ(ReplaceText(c.text, c.oldText, c.newText, c.ignoreCase), c.expected) << c.text;
    // The filler is NUL when the old text holds none: NUL bytes in the text itself survive.
    std::string withNul("a\0b", 3);
    // The lengths are given because a plain literal would stop at its first NUL.
    EXPECT_EQ(ReplaceText(withNul, "b", "cc", false), std::string("a\0cc", 4));
}

TEST(StubText, MarkupBecomesLineBreaksAndTabs)
{
    EXPECT_EQ(ConvertMarkup("a<P>b<t>c"), "a\r\nb\tc");
    // Only a doubled backslash before n or t is markup. A single one stays, so a path such as
    // C:\new isn't broken.
    EXPECT_EQ(ConvertMarkup("a\\\\nb\\\\tc"), "a\r\nb\tc");
    EXPECT_EQ(ConvertMarkup("a\\nb"), "a\\nb");
}

TEST(StubText, QuotesAndEnclosingCharacters)
{
    EXPECT_EQ(Unquote("  \"C:\\x y\\a.exe\"  "), "C:\\x y\\a.exe");
    EXPECT_EQ(Unquote("\""), "");
    EXPECT_EQ(Unquote("\"\"a\"\""), "a");
    // A text of one character is its own start and end, and nothing remains of it.
    EXPECT_EQ(StripEnclosing("|", '|', false, false), "");
    EXPECT_EQ(StripEnclosing("||a||", '|', false, false), "a");
    // The last flag takes off one layer only, and the one before it also strips a character found
    // on just one side.
    EXPECT_EQ(StripEnclosing("||a||", '|', false, true), "|a|");
    EXPECT_EQ(StripEnclosing("|a", '|', false, false), "|a");
    EXPECT_EQ(StripEnclosing("|a", '|', true, false), "a");
}

TEST(StubText, PositionsAndAffixes)
{
    EXPECT_EQ(LastPos("ab", "abcab"), 4);
    EXPECT_EQ(LastPos("z", "abc"), 0);
    // The search starts at position 2, but the result still counts from the start of the text.
    EXPECT_EQ(PosFrom("a", "abca", 2), 4);
    EXPECT_EQ(PosFrom("a", "abca", 9), 0);
    EXPECT_EQ(PosIgnoreCase("CA", "abca"), 3);
    EXPECT_TRUE(EndsWithText(".EXE", "setup.exe", true));
    EXPECT_FALSE(EndsWithText(".EXE", "setup.exe", false));
    EXPECT_TRUE(StartsWithText("set", "setup", false));
    EXPECT_TRUE(SameTextTrim(" Abc ", "aBC"));
    EXPECT_EQ(TextBefore("key=value", "=", "d"), "key");
    EXPECT_EQ(TextBefore("key", "=", "d"), "d");
    EXPECT_EQ(TextAfter("key=value", "="), "value");
    // Without the separator the whole text comes back, while TextBefore gives its default.
    EXPECT_EQ(TextAfter("key", "="), "key");
    EXPECT_EQ(ReverseString("abc"), "cba");
}

TEST(StubText, NumbersAndPadding)
{
    EXPECT_EQ(PadLeft("7", 3, ' '), "  7");
    // Padding never shortens a text that is already too long.
    EXPECT_EQ(PadLeft("1234", 3, ' '), "1234");
    EXPECT_EQ(ZeroPad(42, 5), "00042");
    EXPECT_EQ(StrToInt64Base("ff", 16), 255);
    EXPECT_EQ(StrToInt64Base(" 101 ", 2), 5);
    EXPECT_EQ(HexToInt64("0x1F"), 31);
    EXPECT_EQ(HexToInt64("10"), 16);
    EXPECT_EQ(BoolToText(true), "TRUE");
    EXPECT_EQ(EnsureRange64(50, 1, 25), 25);
    EXPECT_EQ(EnsureRange64(-3, 1, 25), 1);
    for (int i = 0; i < 20; ++i) {
        // The upper bound is the first argument, and both bounds may occur.
        int64_t value = std::stoll(RandomNumberText(100000, 10000));
        EXPECT_GE(value, 10000);
        EXPECT_LE(value, 100000);
    }
    int64_t parsed = 0;
    EXPECT_TRUE(TryParseInt64(" -12 ", parsed));
    EXPECT_EQ(parsed, -12);
    EXPECT_FALSE(TryParseInt64("TRUE", parsed));
    // The number is larger than 64 bits can hold, and it is refused rather than cut.
    EXPECT_FALSE(TryParseInt64("99999999999999999999", parsed));
}

TEST(StubText, ScrambleRoundTripsAndLeavesTextsInTheWantedState)
{
    for (std::string plain : {std::string("token 12345"), std::string("|a|b|"), std::string(300, 'x'),
                              std::string("\xE9t\xE9")}) {
        const std::string scrambled = ScrambleString(plain, true);
        EXPECT_EQ(scrambled.compare(0, 12, "Scrambled=01"), 0);
        // The 12 characters of the header are followed by one more, so the scrambled text starts
        // at 13 and is as long as the plain one.
        EXPECT_EQ(scrambled.size(), plain.size() + 13);
        // Without the cast, bytes from 0x80 up could count as negative and wrongly fall below
        // 0x20.
        EXPECT_TRUE(std::none_of(scrambled.begin(), scrambled.end(),
                                 [](char c) { return static_cast<unsigned char>(c) < 0x20; }));
        EXPECT_NE(scrambled.substr(13), plain);
        // The flag names the state wanted, not a step to take, so repeating a call changes
        // nothing.
        EXPECT_EQ(ScrambleString(scrambled, true), scrambled);
        EXPECT_EQ(ScrambleString(scrambled, false), plain);
    }
    EXPECT_EQ(ScrambleString("plain", false), "plain");
    // A header with nothing behind it isn't taken as scrambled and comes back as it is.
    EXPECT_EQ(ScrambleString("Scrambled=01", false), "Scrambled=01");
}

TEST(StubText, DatesUseMonthNamesAndTwoDigitFields)
{
    const StubDateTime when{2009, 3, 5, 13, 45, 30};
    EXPECT_EQ(DateText(when), "05-MAR-2009");
    EXPECT_EQ(DateText({2024, 12, 31, 0, 0, 0}), "31-DEC-2024");
    EXPECT_EQ(DateTimeText(when).substr(0, 13), "05-MAR-2009  ");
    const std::string shortText = ShortDateTimeText(when);
    EXPECT_EQ(shortText.substr(0, 2), "05");
    // The year has two digits here and is followed directly by the hour.
    EXPECT_NE(shortText.find("09 13"), std::string::npos);
}

TEST(StubPaths, TrailingBackslashesAndCollapsing)
{
    EXPECT_EQ(SetTrailingBackslash("C:\\", false), "C:");
    EXPECT_EQ(SetTrailingBackslash("C:\\Dir", true), "C:\\Dir\\");
    EXPECT_EQ(SetTrailingBackslash("C:\\Dir\\", true), "C:\\Dir\\");
    // A lone backslash is kept here, while CollapseBackslashes with its flag set leaves nothing of
    // it.
    EXPECT_EQ(SetTrailingBackslash("\\", false), "\\");
    EXPECT_EQ(CollapseBackslashes("C:\\\\a\\\\\\b", false), "C:\\a\\b");
    // The two backslashes that open a network path must survive, or it would no longer name a
    // host.
    EXPECT_EQ(CollapseBackslashes("\\\\host\\share", false), "\\\\host\\share");
    EXPECT_EQ(CollapseBackslashes("C:\\a\\\\", true), "C:\\a");
    EXPECT_EQ(CollapseBackslashes("\\", true), "");
}

TEST(StubPaths, SwitchesAndTheirValues)
{
    const std::string args = "/TEST=2 /hide";
    EXPECT_EQ(GetSwitchValueIn(args, "/TEST="), "2");
    EXPECT_EQ(GetSwitchValueIn(args, "/hide"), "TRUE");
    EXPECT_EQ(GetSwitchValueIn(args, "/none"), "");
    // A plain switch gives TRUE at the end of the line, but an empty text when another switch
    // follows it.
    EXPECT_EQ(GetSwitchValueIn("/a /b", "/a"), "");
    EXPECT_EQ(GetSwitchValueIn("/OriginExe=\"C:\\My Dir\\s.exe\" /x", "/originexe="), "C:\\My Dir\\s.exe");
    // A value without quotes ends at the next slash even with no blank between, so a value with
    // blanks needs quotes, as in the case above.
    EXPECT_EQ(GetSwitchValueIn("/WAIT=10/x", "/WAIT="), "10");
    EXPECT_TRUE(HasSwitchIn(args, "/HIDE"));

    // The program's own name is cut off whether it is quoted, written in another case, or given
    // without folder and extension.
    EXPECT_EQ(CommandLineArgsOf("\"C:\\A B\\stub.exe\" /x /y", "c:\\a b\\STUB.exe"), "/x /y");
    EXPECT_EQ(CommandLineArgsOf("C:\\stub.exe /x", "C:\\stub.exe"), "/x");
    EXPECT_EQ(CommandLineArgsOf("stub /x", "C:\\stub.exe"), "/x");
    EXPECT_EQ(CommandLineArgsOf("\"stub.exe\"", "C:\\stub.exe"), "");
}
