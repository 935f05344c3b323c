#include "CSkinMessage.h"

#include "UiTestSupport.h"

#include <mmsystem.h>

namespace {

// What a test thread timer sees of the open box and does to it.
struct BoxVisit {
    std::vector<std::pair<std::string, RECT>> buttons;  // caption and rectangle in client coordinates
    RECT window{};
    RECT client{};
    std::string press;  // caption of the button to click
    bool found = false;
};

BoxVisit* g_visit = nullptr;

BOOL CALLBACK CollectButton(HWND child, LPARAM)
{
    char caption[64] = {};
    GetWindowTextA(child, caption, sizeof(caption));
    RECT rect;
    GetWindowRect(child, &rect);
    MapWindowPoints(nullptr, GetParent(child), reinterpret_cast<POINT*>(&rect), 2);
    g_visit->buttons.push_back({caption, rect});
    return TRUE;
}

BOOL CALLBACK FindBox(HWND window, LPARAM)
{
    if (!IsWindowVisible(window) || GetWindow(window, GW_CHILD) == nullptr)
        return TRUE;
    g_visit->found = true;
    GetWindowRect(window, &g_visit->window);
    GetClientRect(window, &g_visit->client);
    EnumChildWindows(window, CollectButton, 0);
    for (const auto& [caption, rect] : g_visit->buttons) {
        if (caption == g_visit->press)
            SendMessageA(FindWindowExA(window, nullptr, "BUTTON", caption.c_str()), BM_CLICK, 0, 0);
    }
    return FALSE;
}

void CALLBACK VisitBox(HWND, UINT, UINT_PTR timer, DWORD)
{
    EnumThreadWindows(GetCurrentThreadId(), FindBox, 0);
    if (g_visit->found)
        KillTimer(nullptr, timer);
}

// Runs SkinMessageBox with a thread timer that reads the box and clicks `press` once it shows. A
// second timer closes a box that never got its click, so a failing test cannot hang.
bool RunBox(const char* caption, const char* text, UINT type, BoxVisit& visit)
{
    g_visit = &visit;
    const UINT_PTR timer = SetTimer(nullptr, 0, 20, VisitBox);
    const bool answer = SkinMessageBox(caption, text, type);
    KillTimer(nullptr, timer);
    g_visit = nullptr;
    return answer;
}

class SkinMessageBoxTest : public ::testing::Test {
protected:
    void SetUp() override { CSeams::Reset(); }
    RecordingHost host;
};

}  // namespace

TEST_F(SkinMessageBoxTest, OkAloneAtTheRightReturnsTrue)
{
    BoxVisit visit;
    visit.press = "OK";
    EXPECT_TRUE(RunBox("Reminder", "Don't forget to remove the Bahtinov Mask! :)", 0, visit));
    ASSERT_TRUE(visit.found);
    ASSERT_EQ(1u, visit.buttons.size());
    EXPECT_EQ("OK", visit.buttons[0].first);
    const RECT ok = visit.buttons[0].second;
    EXPECT_EQ(visit.client.right - 110, ok.left);
    EXPECT_EQ(visit.client.right - 10, ok.right);
    EXPECT_EQ(40, ok.bottom - ok.top);
    ASSERT_EQ(1u, host.sounds.size());
    EXPECT_EQ("Default Beep", host.sounds[0]);
    EXPECT_EQ(static_cast<DWORD>(SND_ALIAS | SND_ASYNC), host.soundFlags[0]);
}

TEST_F(SkinMessageBoxTest, YesStandsLeftOfNo)
{
    for (const char* press : {"Yes", "No"}) {
        BoxVisit visit;
        visit.press = press;
        const bool answer = RunBox("Confirmation", "Do you really want to exit?", 1, visit);
        EXPECT_EQ(std::string(press) == "Yes", answer) << press;
        ASSERT_EQ(2u, visit.buttons.size());
        RECT yes{};
        RECT no{};
        for (const auto& [caption, rect] : visit.buttons)
            (caption == "Yes" ? yes : no) = rect;
        EXPECT_EQ(visit.client.right - 220, yes.left);
        EXPECT_EQ(visit.client.right - 120, yes.right);
        EXPECT_EQ(visit.client.right - 110, no.left);
        EXPECT_EQ(visit.client.right - 10, no.right);
        EXPECT_EQ(yes.top, no.top);
    }
}

TEST_F(SkinMessageBoxTest, SizedToTheTextAndCentredOnTheDesktop)
{
    std::string text;
    for (int i = 0; i < 40; ++i)
        text += "The mount did not answer in time; check the cable and the driver settings. ";
    BoxVisit visit;
    visit.press = "OK";
    ASSERT_TRUE(RunBox("Error", text.c_str(), 0, visit));

    // The template is 505 x 78 dialog units; measure as the box does, in a window DC's default font.
    const int width = visit.client.right - visit.client.left;
    HDC dc = GetDC(nullptr);
    const int textHeight = CSkinMessage::MessageTextHeight(dc, text.c_str(), width - 20);
    ReleaseDC(nullptr, dc);
    EXPECT_GT(textHeight, 100);
    EXPECT_EQ(textHeight + 100, visit.window.bottom - visit.window.top);
    RECT desktop;
    GetClientRect(GetDesktopWindow(), &desktop);
    EXPECT_EQ(desktop.right / 2 - width / 2, visit.window.left);
    // The vertical place comes from the template's height: a tall box reaches further below the centre.
    EXPECT_LT(desktop.bottom / 2 - visit.window.top, visit.window.bottom - desktop.bottom / 2);
    // The button stands 10 pixels below the text.
    ASSERT_EQ(1u, visit.buttons.size());
    EXPECT_EQ(35 + textHeight + 10, visit.buttons[0].second.top);
}

TEST_F(SkinMessageBoxTest, AResponderAnswersWithoutAWindow)
{
    std::vector<std::string> asked;
    CSeams::SetResponder([&](const char* caption, const char*, UINT) {
        asked.push_back(caption);
        return IDCANCEL;
    });
    EXPECT_FALSE(SkinMessageBox("Confirmation", "Delete the plan?", 1));
    CSeams::SetResponder([](const char*, const char*, UINT) { return IDOK; });
    EXPECT_TRUE(SkinMessageBox("Reminder", "Text", 0));
    CSeams::Reset();
    EXPECT_EQ((std::vector<std::string>{"Confirmation"}), asked);
    EXPECT_TRUE(host.sounds.empty());
}
