/*
 * Checks the message boxes in two layers: the helpers for button sets, bold markup, key matching
 * and geometry are called directly, while the later tests open real boxes. A box call returns only
 * when its box has ended, so a test that needs an answer first creates a BoxDriver, whose callback
 * gets a view of the open box and posts clicks or keys to it. After the call, the return value
 * tells which button ended the box, and driver.seen still holds the title, texts and rectangles
 * for checking.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <thread>
#include <vector>

#include "BoxDriver.h"
#include "MsgBox.h"
#include "StubSystem.h"

namespace {

// The key goes through the message queue of the box's thread, so several keys are handled in the
// order they were posted. A sent message would go straight to the window procedure and bypass any
// key handling in the message loop.
void PostKey(HWND box, UINT message, WPARAM key)
{
    PostMessageA(box, message, key, 0);
}

}  // namespace

TEST(MsgBoxLogic, ButtonSetsTextsAndResults)
{
    // Items and results run in button order and are compared as whole lists, so a wrong order
    // fails too. Flags 4 gives list items 2 and 3 with results 6 and 7, and 0x24 gives the same
    // because the higher bits do not affect the set. Flags 6 has no set and yields no buttons.
    struct Case {
        UINT flags;
        std::vector<int> items, results;
    } cases[] = {
        {0, {0}, {1}},          {1, {0, 1}, {1, 2}},          {2, {4, 5, 6}, {3, 4, 5}},
        {3, {2, 3, 1}, {6, 7, 2}}, {4, {2, 3}, {6, 7}},       {5, {5, 1}, {4, 2}},
        {6, {}, {}},            {0x24, {2, 3}, {6, 7}},
    };
    for (const Case& c : cases) {
        std::vector<int> items, results;
        for (const MsgBoxButton& button : MsgBoxButtonSet(c.flags)) {
            items.push_back(button.listItem);
            results.push_back(button.result);
        }
        EXPECT_EQ(items, c.items) << c.flags;
        EXPECT_EQ(results, c.results) << c.flags;
    }
}

TEST(MsgBoxLogic, BoldMarkupBecomesRanges)
{
    // Ranges are offsets into the stripped text, with the end exclusive: in "xboldyz" the word
    // "bold" is {1, 5} and "z" is {6, 7}. Each <P> becomes CR LF, and a tag without its partner
    // disappears without making a range.
    struct Case {
        const char* body;
        const char* text;
        std::vector<std::pair<int, int>> bold;
    } cases[] = {
        {"<<b>ERROR</b><P><P>text<P>", "ERROR\r\n\r\ntext\r\n", {{0, 5}}},
        {"x<b>bold</b>y<B>z</B>", "xboldyz", {{1, 5}, {6, 7}}},
        {"a<B>b", "ab", {}},
        {"a</B>b", "ab", {}},
        {"plain", "plain", {}},
    };
    for (const Case& c : cases) {
        MarkedBody marked = ParseBodyMarkup(c.body);
        EXPECT_EQ(marked.text, c.text) << c.body;
        std::vector<std::pair<int, int>> bold;
        for (const BoldRange& range : marked.bold)
            bold.emplace_back(range.first, range.last);
        EXPECT_EQ(bold, c.bold) << c.body;
    }
}

TEST(MsgBoxLogic, KeyRules)
{
    const std::vector<std::string> texts = {"&Yes", "&No", "&Cancel"};
    // The result is the index of the button, or -1 when none matches. Case is ignored, so 'y'
    // finds "&Yes".
    EXPECT_EQ(AltKeyButton(texts, 'y'), 0);
    EXPECT_EQ(AltKeyButton(texts, 'C'), 2);
    EXPECT_EQ(AltKeyButton(texts, 'z'), -1);
    EXPECT_EQ(LetterKeyButton(texts, 'N'), 1);
    EXPECT_EQ(LetterKeyButton(texts, 'x'), -1);
    // Without "&" the first character counts; among several matches the rightmost wins.
    EXPECT_EQ(LetterKeyButton({"Retry", "Run", ""}, 'R'), 1);
    // With Alt the leftmost match wins, the reverse of the plain letter rule: both texts mark an R
    // and index 0 comes back.
    EXPECT_EQ(AltKeyButton({"&Run", "&Retry"}, 'R'), 0);
    EXPECT_EQ(LetterKeyButton({"&OK"}, '1'), -1);
}

TEST(MsgBoxLogic, GeometryFollowsTheSystemMetrics)
{
    const int frameX = 2 * GetSystemMetrics(SM_CXFRAME);
    const int frameY = 2 * GetSystemMetrics(SM_CYFRAME) + GetSystemMetrics(SM_CYCAPTION);
    // 100 + 54 + 128 is 282, so the minimum of 360 decides unless the frame adds more than 78.
    EXPECT_EQ(MsgBoxSize(100, 20).cx, std::max(360, 100 + 54 + 128 + frameX));
    EXPECT_EQ(MsgBoxSize(500, 20).cx, 500 + 54 + 64 + frameX);
    // A low body gets 90 of extra height and a high one only 64, just as a narrow body gets 128 of
    // extra width and a wide one 64.
    EXPECT_EQ(MsgBoxSize(500, 20).cy, 20 + 36 + 90 + frameY);
    EXPECT_EQ(MsgBoxSize(500, 60).cy, 60 + 36 + 64 + frameY);
    // The right member holds the body width, not an edge: left is 54 + 245 / 2 = 176, which is
    // already beyond 101. With top at 62, bottom comes to 99.
    RECT place = MsgBoxBodyPlace(400, 200, 101, 40);
    EXPECT_EQ(place.left, 54 + (400 - 54 - 101) / 2);
    EXPECT_EQ(place.top, (200 - 36 - 40) / 2);
    EXPECT_EQ(place.right, 101);
    EXPECT_EQ(place.bottom, 200 - place.top - 39);
}

TEST(MsgBox, ErrorBoxWithoutCaptionShowsTheDefaultTitleAndHeading)
{
    BoxDriver driver([](const BoxView& view) { PostMessageA(view.buttons.at(0), BM_CLICK, 0, 0); });
    ErrorBox(0, "Something failed", "", "", DEFAULT_CHARSET);
    EXPECT_EQ(driver.seen.title, "Error");
    // A search backwards from offset 0 can match only at the start, so this is a prefix test. The
    // heading is in capitals although the title reads "Error".
    EXPECT_EQ(driver.seen.body.rfind("ERROR", 0), 0u) << driver.seen.body;
    EXPECT_NE(driver.seen.body.find("Something failed"), std::string::npos);
    EXPECT_EQ(driver.seen.buttonTexts, (std::vector<std::string>{"&OK"}));
}

TEST(MsgBox, OtherCaptionsKeepTheirCaseInTheHeading)
{
    BoxDriver driver([](const BoxView& view) { PostMessageA(view.buttons.at(0), BM_CLICK, 0, 0); });
    EXPECT_EQ(ShowMsgBox(0, "text", "Problem", "", DEFAULT_CHARSET, 0, 0), IDOK);
    EXPECT_EQ(driver.seen.body.rfind("Problem", 0), 0u) << driver.seen.body;
}

TEST(MsgBox, AutoCloseAndCloseBoxAnswers)
{
    // No driver answers this box, so it has to end by itself, and that counts as a yes.
    EXPECT_TRUE(ConfirmBox(0, "auto", "", "", DEFAULT_CHARSET, 200));
    {
        BoxDriver driver([](const BoxView& view) { SendMessageA(view.box, WM_SYSCOMMAND, SC_CLOSE, 0); });
        EXPECT_FALSE(ConfirmOkCancel(1, "close me", "", "", DEFAULT_CHARSET));
    }
    // Mode 2: the close box does nothing; only a button ends the box.
    bool stillOpen = false;
    {
        BoxDriver driver([&](const BoxView& view) {
            // The close command is sent, not posted, so it has been fully handled before IsWindow
            // looks. IDCANCEL alone could not tell a working close box from the Cancel button.
            SendMessageA(view.box, WM_SYSCOMMAND, SC_CLOSE, 0);
            stillOpen = IsWindow(view.box);
            PostMessageA(view.buttons.at(1), BM_CLICK, 0, 0);
        });
        EXPECT_EQ(ShowMsgBox(2, "no close", "T", "", DEFAULT_CHARSET, 1, 0), IDCANCEL);
    }
    EXPECT_TRUE(stillOpen);
}

TEST(MsgBox, KeysPressTheirButtons)
{
    // The low digit picks the button set and the 0x100 and 0x200 bits the default button: 0x104 is
    // Yes/No with No as default, so Return gives IDNO. Tab and the arrows wrap around at both
    // ends, as from Cancel right to Yes in 0x203. In the Escape case the box must stay open, or
    // the 'n' after it could not give IDNO.
    struct Case {
        UINT flags;
        std::vector<std::pair<UINT, WPARAM>> keys;
        int expected;
    } cases[] = {
        {1, {{WM_SYSCHAR, 'o'}}, IDOK},
        {1, {{WM_KEYDOWN, 'O'}}, IDOK},
        {1, {{WM_KEYDOWN, 'C'}}, IDCANCEL},
        {3, {{WM_KEYDOWN, VK_ESCAPE}, {WM_SYSCHAR, 'n'}}, IDNO},
        {0x104, {{WM_KEYDOWN, VK_RETURN}}, IDNO},
        {0x104, {{WM_KEYDOWN, VK_TAB}, {WM_KEYDOWN, VK_RETURN}}, IDYES},
        {0x203, {{WM_KEYDOWN, VK_RIGHT}, {WM_KEYDOWN, VK_RETURN}}, IDYES},
        {0x003, {{WM_KEYDOWN, VK_LEFT}, {WM_KEYDOWN, VK_RETURN}}, IDCANCEL},
    };
    for (const Case& c : cases) {
        BoxDriver driver([&](const BoxView& view) {
            for (const auto& key : c.keys)
                PostKey(view.box, key.first, key.second);
        });
        EXPECT_EQ(ShowMessageBox(nullptr, "keys", "Keys", kDefaultButtonList, c.flags, 0), c.expected) << c.flags;
    }
}

TEST(MsgBox, ShortButtonListsGiveBlankButtonsThatStillAnswer)
{
    BoxDriver driver([](const BoxView& view) { PostMessageA(view.buttons.at(1), BM_CLICK, 0, 0); });
    // Flags 4 needs list items 2 and 3, but this list has only 0 and 1. Both texts are therefore
    // empty, while the second button keeps its result IDNO.
    EXPECT_EQ(ShowMessageBox(nullptr, "blank", "Blank", "|&OK|&Cancel|", 4, 0), IDNO);
    EXPECT_EQ(driver.seen.buttonTexts, (std::vector<std::string>{"", ""}));
}

TEST(MsgBox, OnlyOneBoxAtATime)
{
    // Starting at -1 shows that the 0 checked below really came from the refused call, which is
    // made while the first box is still open.
    int second = -1;
    BoxDriver driver([&](const BoxView& view) {
        second = ShowMessageBox(nullptr, "second", "Second", "", 0, 0);
        PostMessageA(view.buttons.at(0), BM_CLICK, 0, 0);
    });
    EXPECT_EQ(ShowMessageBox(nullptr, "first", "First", kDefaultButtonList, 0, 0), IDOK);
    EXPECT_EQ(second, 0);
}

TEST(MsgBox, WideLinesAreCappedAndWrapped)
{
    BoxDriver driver([](const BoxView& view) { PostMessageA(view.buttons.at(0), BM_CLICK, 0, 0); });
    ShowMessageBox(nullptr, std::string(400, 'W'), "Wide", kDefaultButtonList, 0, 0);
    RECT body = driver.seen.bodyRect;
    EXPECT_LE(body.right - body.left, 610);
    BoxDriver small([](const BoxView& view) { PostMessageA(view.buttons.at(0), BM_CLICK, 0, 0); });
    ShowMessageBox(nullptr, "x", "Small", kDefaultButtonList, 0, 0);
    // The long line has no spaces to break at, so a taller body than that of "x" shows that it was
    // wrapped, not just cut off at the width limit.
    EXPECT_GT(body.bottom - body.top, small.seen.bodyRect.bottom - small.seen.bodyRect.top);
    EXPECT_GE(small.seen.boxRect.right - small.seen.boxRect.left, 360);
}
