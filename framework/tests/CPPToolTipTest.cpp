/*
 * Drives a tooltip wrapper and checks, partly by sending the tooltip window its own TTM_ messages,
 * that tools, texts, colours and times really arrive there. The first test needs a live parent
 * window and button, because a tool is identified by a window and an id. The second calls static
 * text functions and creates no window.
 */
#include "CButton.h"
#include "CPPToolTip.h"
#include "WindowTestSupport.h"

#include <gtest/gtest.h>

namespace {
// The tooltip finds a tool by owner window and id together, so both must match the registration.
// The buffer starts zeroed, so a request that finds nothing reads as an empty text.
CString ToolText(CPPToolTip& tip, HWND owner, UINT_PTR id)
{
    char text[512] = {};
    TTTOOLINFOA tool{};
    tool.cbSize = sizeof(tool);
    tool.hwnd = owner;
    tool.uId = id;
    tool.lpszText = text;
    tip.SendMessage(TTM_GETTEXTA, sizeof(text), reinterpret_cast<LPARAM>(&tool));
    return text;
}
}  // namespace

TEST(CPPToolTip, KeepsToolsTextsColoursAndDisplayTime)
{
    RecordingWindow dialog;
    ASSERT_TRUE(dialog.CreateTopLevel());
    CButton start;
    ASSERT_TRUE(start.Create("Start", WS_VISIBLE, CRect(10, 10, 90, 40), &dialog, 10010));
    CPPToolTip tip;
    ASSERT_TRUE(tip.Create(&dialog));
    tip.SetColorBk(RGB(118, 0, 0), RGB(88, 0, 0), RGB(50, 0, 0));
    tip.SetEffectBk(13, 5);
    tip.SetDelayTime(TTDT_AUTOPOP, 30000);
    tip.SetBehaviour(4);
    const int sizes[] = {4, 4, 25, 1, 7, 7};
    for (int i = 0; i < CPPToolTip::SizeCount; ++i)
        tip.SetSize(i, sizes[i]);
    CString css = tip.GetCssStyles();
    ASSERT_GE(css.Find("color:black"), 0);
    // The text colour travels only through this style text: 0xdc is 220, hence the RGB(220, 0, 0)
    // expected from the window below.
    css.Replace("color:black", "color:#dc0000");
    tip.SetCssStyles(css);

    ASSERT_TRUE(tip.AddTool(&start, "Start the plan<br>now &amp; <b>here</b>"));
    ASSERT_TRUE(tip.AddTool(&dialog, "Status area", CRect(0, 100, 200, 130)));
    EXPECT_EQ(tip.SendMessage(TTM_GETTOOLCOUNT), 2);
    EXPECT_EQ(ToolText(tip, dialog, reinterpret_cast<UINT_PTR>(start.m_hWnd)), "Start the plan\r\nnow & here");
    // The rectangle tool was added without an id and answers to 1, while a control's tool uses its
    // window handle.
    EXPECT_EQ(ToolText(tip, dialog, 1), "Status area");
    tip.UpdateTipText("Stop", &start);
    EXPECT_EQ(ToolText(tip, dialog, reinterpret_cast<UINT_PTR>(start.m_hWnd)), "Stop");

    EXPECT_EQ(tip.GetDelayTime(TTDT_AUTOPOP), 30000u);
    EXPECT_EQ(tip.SendMessage(TTM_GETTIPTEXTCOLOR), static_cast<LRESULT>(RGB(220, 0, 0)));
    EXPECT_EQ(tip.SendMessage(TTM_GETTIPBKCOLOR), static_cast<LRESULT>(RGB(118, 0, 0)));
    EXPECT_EQ(tip.GetSize(CPPToolTip::MarginCx), 25);
    EXPECT_EQ(tip.GetBehaviour(), 4u);
    EXPECT_EQ(tip.GetEffect(), 13u);

    MSG move{start.m_hWnd, WM_MOUSEMOVE, 0, MAKELPARAM(5, 5), GetTickCount(), {15, 15}};
    tip.RelayEvent(&move);  // accepted without a visible effect being required
}

TEST(CPPToolTip, ReadsTheTextColourRule)
{
    struct {
        const char* css;
        COLORREF expected;
    } cases[] = {
        {"body {color:black}", RGB(0, 0, 0)},
        {"body {background-color:#ffffff; color: #DC0001}", RGB(220, 0, 1)},
        {"p{COLOR:white}", RGB(255, 255, 255)},
        {"body {background-color:#102030}", RGB(1, 2, 3)},
        {"", RGB(1, 2, 3)},
        {"color:#12", RGB(1, 2, 3)},
    };
    // RGB(1, 2, 3) is the fallback: it must come back when only background-color is present, or
    // when the value is too short, as in "#12".
    for (const auto& c : cases)
        EXPECT_EQ(CPPToolTip::TextColorOf(c.css, RGB(1, 2, 3)), c.expected) << c.css;
    EXPECT_EQ(CPPToolTip::PlainText("a<BR>b &lt;c&gt; &unknown; <i>d"), "a\r\nb <c> &unknown; d");
    EXPECT_EQ(CPPToolTip::PlainText("open <tag"), "open <tag");
}
