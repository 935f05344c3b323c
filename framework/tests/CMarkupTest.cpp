/*
 * Checks the XML class from four sides: walking a tree, decoding bytes and references, rejecting
 * malformed text, and writing a document back out. Walking relies on a current position that finds
 * move forward, while entering and leaving an element change the level, so the order of calls in
 * each test is part of what is checked. Dump flattens a whole tree into one string so that two
 * documents can be compared at once. The later tests feed in very long, wide or deep documents,
 * with a time limit around the lookups most likely to slow down.
 */
#include "CMarkup.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <functional>
#include <string>

namespace {
const char kCatalogue[] =
    "<?xml version=\"1.0\" encoding=\"windows-1252\"?>\r\n"
    "<!-- two objects -->\r\n"
    "<Objects>\r\n"
    "\t<Obj>\r\n\t\t<M>31</M>\r\n\t\t<NGC>224</NGC>\r\n\t\t<CommonName>Andromeda &amp; co &lt;M31&gt;</CommonName>\r\n"
    "\t\t<Desc><![CDATA[a <b> & c]]></Desc>\r\n\t</Obj>\r\n"
    "\t<Obj kind='star' mag=\"0.0\">\r\n\t\t<Name>Véga &#233;&#x41;</Name>\r\n\t\t<Empty/>\r\n\t</Obj>\r\n"
    "</Objects>\r\n";

// The tree as one line of text, so two documents compare as a whole.
void Dump(CMarkup& xml, CString& out)
{
    // A find without a name steps to the next sibling. Entering starts before the first child, and
    // leaving returns to the same element, so the loop continues with its next sibling. The
    // closing slash marks the end of an element: <M>31</M> becomes "<M mag=>31/".
    while (xml.FindElem()) {
        out += "<" + xml.GetTagName() + " mag=" + xml.GetAttrib("mag") + ">" + xml.GetData();
        xml.IntoElem();
        Dump(xml, out);
        xml.OutOfElem();
        out += "/";
    }
}

CString Dump(CMarkup& xml)
{
    CString out;
    // Finds only go forward, so without the reset a document already walked would dump as partly
    // or wholly empty.
    xml.ResetPos();
    Dump(xml, out);
    return out;
}
}  // namespace

TEST(CMarkup, WalksTheTreeWithFindIntoAndOutOf)
{
    CMarkup xml;
    ASSERT_TRUE(xml.SetDoc(kCatalogue)) << xml.GetError().GetString();
    ASSERT_TRUE(xml.FindElem("Objects"));
    ASSERT_TRUE(xml.IntoElem());
    ASSERT_TRUE(xml.FindElem("Obj"));
    EXPECT_EQ(xml.GetData(), "");  // has child elements
    ASSERT_TRUE(xml.IntoElem());
    EXPECT_TRUE(xml.FindElem("M"));
    EXPECT_EQ(xml.GetData(), "31");
    EXPECT_TRUE(xml.FindElem("CommonName"));  // forward, skipping NGC
    EXPECT_EQ(xml.GetData(), "Andromeda & co <M31>");
    EXPECT_FALSE(xml.FindElem("NGC"));          // behind the position: not found ...
    EXPECT_EQ(xml.GetTagName(), "CommonName");  // ... and the position stays
    EXPECT_EQ(xml.GetData(), "Andromeda & co <M31>");
    EXPECT_TRUE(xml.FindElem("Desc"));
    EXPECT_EQ(xml.GetData(), "a <b> & c");
    EXPECT_FALSE(xml.FindElem("m"));  // names match with their case
    ASSERT_TRUE(xml.OutOfElem());
    EXPECT_EQ(xml.GetTagName(), "Obj");
    ASSERT_TRUE(xml.FindElem("Obj"));
    EXPECT_EQ(xml.GetAttrib("kind"), "star");
    EXPECT_EQ(xml.GetAttrib("missing"), "");
    ASSERT_TRUE(xml.IntoElem());
    EXPECT_EQ(xml.GetData(), "");  // nothing current yet on the new level
    ASSERT_TRUE(xml.FindElem("Name"));
    EXPECT_EQ(xml.GetData(), "Véga éA");
    ASSERT_TRUE(xml.FindElem("Empty"));
    EXPECT_EQ(xml.GetData(), "");
    // Accepts either behaviour for an empty element: refusing to enter it, or entering and finding
    // no child.
    EXPECT_FALSE(xml.IntoElem() && xml.FindElem());
    // Three exits reach the top in both cases. Two are enough if Empty was not entered, three are
    // needed if it was, and a surplus exit merely returns false.
    xml.OutOfElem();
    xml.OutOfElem();
    xml.OutOfElem();
    EXPECT_FALSE(xml.OutOfElem());  // already at the top
    // Obj exists only below the root, so a search at the top level must not descend to find it.
    EXPECT_FALSE(xml.FindElem("Obj"));
}

TEST(CMarkup, AnsiAndUtf16LeFilesGiveTheSameTree)
{
    const std::string ansi = kCatalogue;
    // With no output buffer the call only returns the length needed. The explicit source size
    // leaves out the terminating zero, so none ends up in the string.
    int wideLength = MultiByteToWideChar(1252, 0, ansi.data(), static_cast<int>(ansi.size()), nullptr, 0);
    std::wstring wide(wideLength, L'\0');
    MultiByteToWideChar(1252, 0, ansi.data(), static_cast<int>(ansi.size()), wide.data(), wideLength);
    // These two bytes are the little-endian byte order mark by which the reader recognises UTF-16.
    std::string utf16 = "\xFF\xFE";
    // A wchar_t has two bytes on Windows, hence twice the character count.
    utf16.append(reinterpret_cast<const char*>(wide.data()), wide.size() * 2);
    utf16.append(2, '\0');  // the zero bytes a reader adds after the file

    bool wasUtf16 = false;
    CMarkup fromAnsi(CMarkup::TextFromBytes(ansi.data(), ansi.size(), &wasUtf16));
    EXPECT_FALSE(wasUtf16);
    CMarkup fromUtf16(CMarkup::TextFromBytes(utf16.data(), utf16.size(), &wasUtf16));
    EXPECT_TRUE(wasUtf16);
    ASSERT_TRUE(fromAnsi.IsWellFormed());
    ASSERT_TRUE(fromUtf16.IsWellFormed());
    const CString tree = Dump(fromAnsi);
    EXPECT_EQ(tree, Dump(fromUtf16));
    // Consecutive slashes close nested elements: the pair after Desc ends Desc and its Obj, and
    // the final three end Empty, the second Obj and Objects.
    EXPECT_EQ(tree, "<Objects mag=><Obj mag=><M mag=>31/<NGC mag=>224/<CommonName mag=>Andromeda & co <M31>/"
                    "<Desc mag=>a <b> & c//<Obj mag=0.0><Name mag=>Véga éA/<Empty mag=>///");
}

TEST(CMarkup, ReportsDocumentsThatAreNotWellFormed)
{
    // In order: no content, no element, crossed tags, a missing end tag, two roots, an unquoted
    // attribute value, an unclosed comment, and text after the root.
    const char* bad[] = {
        "",
        "just text",
        "<A><B></A></B>",
        "<A>",
        "<A></A><B></B>",
        "<A x=1></A>",
        "<A><!-- open </A>",
        "<A>text</A> trailing",
    };
    for (const char* document : bad) {
        CMarkup xml;
        EXPECT_FALSE(xml.SetDoc(document)) << document;
        EXPECT_FALSE(xml.GetError().IsEmpty()) << document;
    }
    CMarkup xml;
    // An unknown entity is no reason to reject the document; it stays in the data exactly as
    // written.
    EXPECT_TRUE(xml.SetDoc("<A>a &unknown; b</A>"));
    xml.FindElem();
    EXPECT_EQ(xml.GetData(), "a &unknown; b");
}

TEST(CMarkup, BuildsAndWritesEntities)
{
    CMarkup xml;
    ASSERT_TRUE(xml.AddElem("ZAV"));
    // The refused call must leave ZAV current, because the next line enters it and the children
    // are added there.
    EXPECT_FALSE(xml.AddElem("Second"));  // one root only
    ASSERT_TRUE(xml.IntoElem());
    ASSERT_TRUE(xml.AddElem("Name", "M31 & <friends> \"x\" 'y'"));
    // Attributes go to the element added last. Quotes are escaped in attribute values but left
    // alone in element text, as the expected document shows.
    ASSERT_TRUE(xml.SetAttrib("note", "a\"b'c<&>"));
    ASSERT_TRUE(xml.SetAttrib("count", -3));
    ASSERT_TRUE(xml.AddElem("Empty"));
    xml.OutOfElem();
    const CString doc = xml.GetDoc();
    EXPECT_EQ(doc,
              "<ZAV>\r\n"
              "<Name note=\"a&quot;b&apos;c&lt;&amp;&gt;\" count=\"-3\">M31 &amp; &lt;friends&gt; \"x\" 'y'</Name>\r\n"
              "<Empty/>\r\n"
              "</ZAV>\r\n");
    CMarkup again(doc);
    ASSERT_TRUE(again.IsWellFormed());
    again.FindElem("ZAV");
    again.IntoElem();
    again.FindElem("Name");
    EXPECT_EQ(again.GetData(), "M31 & <friends> \"x\" 'y'");
    EXPECT_EQ(again.GetAttrib("note"), "a\"b'c<&>");
    // Writing what was just parsed must give the same text, so escapes are neither lost nor
    // applied twice.
    EXPECT_EQ(again.GetDoc(), doc);
}

// Hostile documents: time and stack must grow at most linearly with the text. Each case carries a
// generous limit, a guard against hanging only (the faults these mend took 15 to 50 seconds).
namespace {
double SecondsFor(const std::function<void()>& work)
{
    // A steady clock never jumps when the system time is adjusted, so the measured span can't be
    // distorted that way.
    const auto start = std::chrono::steady_clock::now();
    work();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}
constexpr double kHangGuardSeconds = 10.0;
}  // namespace

TEST(CMarkup, DecodesReferencesWithoutLookingFarAhead)
{
    // Text that isn't a complete, known reference passes through unchanged. In "&&amp;;" the first
    // ampersand stays, "&amp;" becomes one more and the last semicolon remains, giving "&&;".
    // Leading zeros don't count against a number, so "&#0000000065;" is still "A".
    const struct {
        const char* text;
        const char* decoded;
    } cases[] = {
        {"a &amp; b", "a & b"},
        {"&lt;&gt;&quot;&apos;&#65;&#x42;&#X43;", "<>\"'ABC"},
        {"&amp", "&amp"},
        {"& amp;", "& amp;"},
        {"&&amp;;", "&&;"},
        {"&#0000000065;", "A"},
        {"&averyveryverylongname;", "&averyveryverylongname;"},
        {"&bogus; &#xZZ; &#;", "&bogus; &#xZZ; &#;"},
        {"x & y ; z", "x & y ; z"},
    };
    for (const auto& c : cases) {
        // The same text serves as attribute value and as element data, so both decoding paths are
        // held to one expected result.
        CMarkup xml(CString("<A b=\"") + c.text + "\">" + c.text + "</A>");
        ASSERT_TRUE(xml.FindElem("A")) << c.text;
        EXPECT_EQ(xml.GetData(), c.decoded) << c.text;
        EXPECT_EQ(xml.GetAttrib("b"), c.decoded) << c.text;
    }

    // 400,000 stray ampersands, with a semicolon only at the very end.
    const std::string strays(400000, '&');
    CMarkup xml;
    // Searching for the semicolon from each ampersand to the end would take about 400,000 times
    // 200,000 steps on average, or 80 billion, for each of the two copies. A bounded look ahead
    // keeps it linear.
    const double seconds = SecondsFor([&] { xml.SetDoc(("<A b=\"" + strays + ";\">" + strays + ";</A>").c_str()); });
    EXPECT_LT(seconds, kHangGuardSeconds);
    ASSERT_TRUE(xml.FindElem("A"));
    EXPECT_EQ(xml.GetData(), (strays + ";").c_str());
    EXPECT_EQ(xml.GetAttrib("b").GetLength(), 400001);
}

// Leaving an element returns to it without walking its siblings.
TEST(CMarkup, LeavingElementsAmongManySiblings)
{
    const int count = 100000;
    std::string text = "<List>";
    for (int i = 0; i < count; ++i)
        text += "<Item><N>" + std::to_string(i) + "</N></Item>";
    text += "<Last/></List>";
    CMarkup xml(text.c_str());
    ASSERT_TRUE(xml.IsWellFormed());
    ASSERT_TRUE(xml.FindElem("List") && xml.IntoElem());
    long long sum = 0;
    int visited = 0;
    const double seconds = SecondsFor([&] {
        // Each round enters an Item, reads its N and leaves again, which makes that Item current
        // so the next find moves to its sibling. After the last Item the find fails and the
        // position stays there.
        while (xml.FindElem("Item") && xml.IntoElem()) {
            if (xml.FindElem("N"))
                sum += atoi(xml.GetData());
            ++visited;
            xml.OutOfElem();
        }
    });
    EXPECT_LT(seconds, kHangGuardSeconds);
    EXPECT_EQ(visited, count);
    // The numbers 0 to 99,999 add up to 4,999,950,000, which exceeds 32 bits; hence the long long.
    // A skipped or repeated item would change the sum.
    EXPECT_EQ(sum, static_cast<long long>(count) * (count - 1) / 2);
    EXPECT_EQ(xml.GetTagName(), "Item");  // the last one, left again
    // The failed search for another Item must not have moved past the remaining sibling.
    EXPECT_TRUE(xml.FindElem("Last"));
    ASSERT_TRUE(xml.OutOfElem());
    EXPECT_EQ(xml.GetTagName(), "List");
    EXPECT_FALSE(xml.OutOfElem());
}

// Thousands of nested elements write back without running out of stack, closed or not.
TEST(CMarkup, WritesDeeplyNestedDocuments)
{
    const int depth = 100000;
    std::string nested;
    for (int i = 0; i < depth; ++i)
        nested += "<a>";
    nested += "x";
    for (int i = 0; i < depth; ++i)
        nested += "</a>";
    CMarkup xml(nested.c_str());
    ASSERT_TRUE(xml.IsWellFormed());
    const CString doc = xml.GetDoc();
    // Only the innermost element holds text and is written on one line. The 99,999 around it get a
    // line for each tag, without indentation.
    std::string expected;
    for (int i = 1; i < depth; ++i)
        expected += "<a>\r\n";
    expected += "<a>x</a>\r\n";
    for (int i = 1; i < depth; ++i)
        expected += "</a>\r\n";
    // A plain truth check keeps a failure from printing two strings of about 1.1 million
    // characters each.
    EXPECT_TRUE(doc.Str() == expected);
    // The line breaks added in writing must not count as data when read again, or the text would
    // grow with each pass.
    EXPECT_EQ(CMarkup(doc).GetDoc(), doc);

    // 6,000 elements left open: not well-formed, and the tree read so far still writes out.
    std::string open;
    for (int i = 0; i < 6000; ++i)
        open += "<b>";
    CMarkup unclosed;
    EXPECT_FALSE(unclosed.SetDoc(open.c_str()));
    // The innermost element has no content and takes the short form, 6 characters with its line
    // break. The 5,999 around it take 5 + 6 each, so the total is 65,995.
    EXPECT_EQ(unclosed.GetDoc().GetLength(), 5999 * (5 + 6) + 6);  // "<b>" and "</b>" lines, "<b/>" inside
}
