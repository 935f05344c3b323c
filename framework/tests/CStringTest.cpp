/*
 * Pins down the behaviour of CString: cutting, searching, editing, trimming, case, formatting,
 * splitting, buffer access and wide text. Positions and counts outside the text are clamped in the
 * cutting and editing calls, whereas access to a single character outside it throws. Accented
 * texts count one byte per character, since the literals are in code page 1252.
 */
#include "CString.h"

#include "CException.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstring>

namespace {
// A count of -1 is itself a tested input, so the marker for the one-argument call has to be a
// value no case uses.
const int kToEnd = INT_MIN;  // Mid with one argument

struct PartCase {
    const char* text;
    const char* operation;
    int first;
    int count;
    const char* expected;
};

// Any operation other than Mid or Left runs as Right, and both Left and Right ignore the count.
CString ApplyPart(const PartCase& c)
{
    CString text(c.text);
    const std::string op = c.operation;
    if (op == "Mid")
        return c.count == kToEnd ? text.Mid(c.first) : text.Mid(c.first, c.count);
    if (op == "Left")
        return text.Left(c.first);
    return text.Right(c.first);
}
}  // namespace

TEST(CString, PartsClampToTheText)
{
    const PartCase cases[] = {
        {"abcdef", "Mid", 2, kToEnd, "cdef"},   {"abcdef", "Mid", 2, 3, "cde"},   {"abcdef", "Mid", 4, 10, "ef"},
        {"abcdef", "Mid", 6, kToEnd, ""},       {"abcdef", "Mid", 9, 2, ""},      {"abcdef", "Mid", -3, 2, "ab"},
        {"abcdef", "Mid", 1, -1, ""},       {"abcdef", "Left", 3, 0, "abc"},  {"abcdef", "Left", 0, 0, ""},
        {"abcdef", "Left", -1, 0, ""},      {"abcdef", "Left", 99, 0, "abcdef"},
        {"abcdef", "Right", 2, 0, "ef"},    {"abcdef", "Right", 0, 0, ""},    {"abcdef", "Right", 99, 0, "abcdef"},
        {"", "Mid", 0, 1, ""},
    };
    // A negative start moves to 0 without shortening the count, so Mid(-3, 2) gives "ab". Mid(4,
    // 10) stops at the end with "ef".
    for (const PartCase& c : cases)
        EXPECT_EQ(ApplyPart(c), c.expected) << c.operation << "(" << c.text << ", " << c.first << ", " << c.count << ")";
}

TEST(CString, FindsCharactersAndTexts)
{
    CString text("C:\\ZAV_Images\\Lights\\img.CR2");
    EXPECT_EQ(text.Find('\\'), 2);
    // The start position is included in the search: from 3 the backslash at 2 is skipped and the
    // next is at 13. In the same way "Lights" at 14 is missed from 15.
    EXPECT_EQ(text.Find('\\', 3), 13);
    EXPECT_EQ(text.Find('\\', 100), -1);
    EXPECT_EQ(text.Find("Lights"), 14);
    EXPECT_EQ(text.Find("Lights", 15), -1);
    EXPECT_EQ(text.Find(""), 0);
    EXPECT_EQ(text.ReverseFind('\\'), 20);
    EXPECT_EQ(text.ReverseFind('#'), -1);
    // The result is the earliest position in the text, not the first match in the set: the colon
    // at 1 precedes the dot.
    EXPECT_EQ(text.FindOneOf(".:"), 1);
    EXPECT_EQ(CString("abc").FindOneOf(""), -1);
    EXPECT_EQ(text.SpanExcluding("\\"), "C:");
    EXPECT_EQ(CString("123abc").SpanIncluding("0123456789"), "123");
}

TEST(CString, ReplacesRemovesInsertsAndDeletes)
{
    struct {
        const char* text;
        const char* from;
        const char* to;
        int count;
        const char* expected;
    } cases[] = {
        {"color:black;x:color:black", "color:black", "color:#dc0000", 2, "color:#dc0000;x:color:#dc0000"},
        {"aaa", "a", "aa", 3, "aaaaaa"},  // the replacement is not searched again
        {"img.CR2", ".CR2", ".TIF", 1, "img.TIF"},
        {"abc", "", "x", 0, "abc"},
        {"abc", "b", "", 1, "ac"},
        {"abc", "z", "y", 0, "abc"},
    };
    for (const auto& c : cases) {
        CString text(c.text);
        // Replace returns the number of replacements, not the new length: "aaa" grows to six
        // characters but counts 3. An empty search text matches nothing.
        EXPECT_EQ(text.Replace(c.from, c.to), c.count) << c.text;
        EXPECT_EQ(text, c.expected) << c.text;
    }
    CString text("a-b-c");
    EXPECT_EQ(text.Replace('-', '+'), 2);
    EXPECT_EQ(text, "a+b+c");
    EXPECT_EQ(text.Remove('+'), 2);
    EXPECT_EQ(text, "abc");
    EXPECT_EQ(text.Insert(1, "XY"), 5);
    EXPECT_EQ(text, "aXYbc");
    // A position past the end appends. Insert and Delete both return the resulting length, here 5
    // + 1 = 6.
    EXPECT_EQ(text.Insert(99, '!'), 6);
    EXPECT_EQ(text, "aXYbc!");
    EXPECT_EQ(text.Delete(1, 2), 4);
    EXPECT_EQ(text, "abc!");
    // Only one character is left from position 3, so ten are clamped to one. A start beyond the
    // end, as in the next call, removes nothing.
    EXPECT_EQ(text.Delete(3, 10), 3);
    EXPECT_EQ(text.Delete(10), 3);
    EXPECT_EQ(text, "abc");
}

TEST(CString, TrimsWhitespaceOrGivenCharacters)
{
    CString text(" \t value \r\n");
    // Trimming changes the object it is called on, so each check works on a fresh copy and the
    // original keeps its blanks.
    EXPECT_EQ(CString(text).Trim(), "value");
    EXPECT_EQ(CString(text).TrimLeft(), "value \r\n");
    EXPECT_EQ(CString(text).TrimRight(), " \t value");
    EXPECT_EQ(CString("C:\\ZAV\\\\").TrimRight('\\'), "C:\\ZAV");
    // The argument is a set of characters, not a prefix or suffix, so "xx" and "yx" both go.
    EXPECT_EQ(CString("xxabcyx").Trim("xy"), "abc");
    EXPECT_EQ(CString("   ").Trim(), "");
}

TEST(CString, ChangesCaseInCodePage1252)
{
    // Literals are compiled to code page 1252, so "é" is the single byte 0xE9.
    EXPECT_EQ(CString("Ångström ÉTÉ x÷").MakeLower(), "ångström été x÷");
    EXPECT_EQ(CString("ångström été").MakeUpper(), "ÅNGSTRÖM ÉTÉ");
    // 0xD7 lies among the accented capitals, and adding the usual 0x20 would turn it into 0xF7,
    // the division sign.
    EXPECT_EQ(CString("\xD7").MakeLower(), "\xD7");  // the multiplication sign has no case
    EXPECT_EQ(CString("Été").CompareNoCase("éTÉ"), 0);
    EXPECT_LT(CString("abc").CompareNoCase("ABD"), 0);
    // Compare goes by byte value, where "A" (65) comes before "a" (97).
    EXPECT_LT(CString("ABC").Compare("abc"), 0);
    EXPECT_EQ(CString("abc").MakeReverse(), "cba");
}

TEST(CString, FormatsAndAppends)
{
    CString text;
    text.Format("ZAV [%d]", 2);
    EXPECT_EQ(text, "ZAV [2]");
    text.AppendFormat(" %s %.1f °C", "at", -25.5);
    EXPECT_EQ(text, "ZAV [2] at -25.5 °C");
    EXPECT_EQ(text.GetLength(), 19);  // "°" is one byte
    CString longText;
    longText.Format("%s", std::string(5000, 'x').c_str());
    EXPECT_EQ(longText.GetLength(), 5000);
    // The first addition already involves a CString, so no two plain literals are ever added as
    // pointers.
    CString sum = "a" + CString("b") + 'c' + "d";
    EXPECT_EQ(sum, "abcd");
    EXPECT_TRUE("abcd" == sum);
}

TEST(CString, TokenizesLikeTheFrameworkString)
{
    CString text("  12 x 34,,56 ");
    int position = 0;
    std::vector<CString> tokens;
    // A position of -1 means that no token was found, so it is tested before the token is stored.
    // Runs of separators, such as the two commas, give no empty tokens.
    for (CString token = text.Tokenize(" x,", position); position != -1; token = text.Tokenize(" x,", position))
        tokens.push_back(token);
    ASSERT_EQ(tokens.size(), 3u);
    EXPECT_EQ(tokens[0], "12");
    EXPECT_EQ(tokens[1], "34");
    EXPECT_EQ(tokens[2], "56");
}

TEST(CString, BufferAccessAndBounds)
{
    CString text;
    char* buffer = text.GetBuffer(16);
    strcpy(buffer, "hello");
    // Writing through the raw pointer does not update the length; ReleaseBuffer takes it from the
    // terminating zero.
    text.ReleaseBuffer();
    EXPECT_EQ(text, "hello");
    EXPECT_EQ(text.GetLength(), 5);
    EXPECT_EQ(text[1], 'e');
    text.SetAt(0, 'j');
    EXPECT_EQ(text, "jello");
    // Index 5 equals the length, so it is the first invalid one. The exception is thrown as a
    // pointer, which is why the type has a star.
    EXPECT_THROW(text.GetAt(5), CInvalidArgException*);
    try {
        text.SetAt(-1, 'x');
        FAIL();
    } catch (CException* error) {
        // A caught exception pointer belongs to the catcher, who must release it through Delete.
        error->Delete();
    }
}

TEST(CString, ConvertsWideTextThroughTheAnsiCodePage)
{
    EXPECT_EQ(CString(L"-25.5 \u00B0C"), "-25.5 °C");
    BSTR wide = CString("Åre").AllocSysString();
    ASSERT_NE(wide, nullptr);
    EXPECT_EQ(std::wstring(wide), L"\u00C5re");
    // The caller owns the allocated system string and has to free it.
    SysFreeString(wide);
}
