// The dialog in this process, over a scripted controller link; its message boxes are answered and
// recorded through the framework's modal responder. The test executable carries the first model's
// resources.
#include "CSeams.h"
#include "ScriptedLink.h"
#include "UpdateDialog.h"
#include "UpdaterResources.h"

#include <gtest/gtest.h>

#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace {
const std::string kRequest = "POST /send.html HTTP/1.1\r\n\r\nimage";

struct ShownBox {
    std::string caption;
    std::string text;
    UINT style;
};

// In these tests DoModal occupies the test's own thread, and a second thread plays the user. Both
// sides touch the recorded boxes, so access goes through the mutex.
class UpdateDialogTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Returning IDOK answers the box at once, so no real box waits for a click. The lambda
        // holds this fixture's pointer, which is why TearDown must remove it.
        CSeams::SetResponder([this](const char* caption, const char* text, UINT style) {
            std::lock_guard<std::mutex> lock(m_mutex);
            m_boxes.push_back({caption, text, style});
            return IDOK;
        });
    }
    void TearDown() override { CSeams::Reset(); }

    // Returns a copy made under the lock, so the caller can inspect it while further boxes are
    // being recorded.
    std::vector<ShownBox> Boxes()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_boxes;
    }

    void ClearBoxes()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_boxes.clear();
    }

    // Generous for a loaded machine; reaching it fails the wait.
    static constexpr ULONGLONG kWaitLimitMs = 30000;

    // The dialog of this thread, once it shows.
    static HWND WaitForDialog(DWORD threadId)
    {
        HWND found = nullptr;
        // The window appears only after DoModal has started on the other thread, so it has to be
        // polled for. The result stays null when the time limit is reached.
        WaitUntil([&] {
            EnumThreadWindows(threadId, FindVisible, reinterpret_cast<LPARAM>(&found));
            return found != nullptr;
        });
        return found;
    }

    // Tests the condition before the deadline, so one that already holds returns at once without
    // sleeping. The condition runs on the calling thread, about every 25 ms.
    template <typename Condition>
    static bool WaitUntil(Condition condition)
    {
        const ULONGLONG deadline = GetTickCount64() + kWaitLimitMs;
        while (!condition()) {
            if (GetTickCount64() >= deadline)
                return false;
            Sleep(25);
        }
        return true;
    }

    // Relies on the four octet controls having consecutive ids, starting at IDC_ADDRESS_OCTET_1.
    static void Type(HWND dialog, const char* octets[4])
    {
        for (int i = 0; i < 4; ++i)
            SetDlgItemTextA(dialog, IDC_ADDRESS_OCTET_1 + i, octets[i]);
    }

    // Posted rather than sent: a sent message would hold the user thread until the dialog had
    // handled the click, and it could not go on to watch the dialog meanwhile.
    static void PressOk(HWND dialog) { PostMessageA(dialog, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0); }

    const UpdaterBuild m_build{ModelCheck::Orbilumen(), kRequest, {169, 254, 10, 10}};

private:
    static BOOL CALLBACK FindVisible(HWND window, LPARAM param)
    {
        // TRUE continues the enumeration past hidden windows; FALSE below ends it at the first
        // visible one.
        if (!IsWindowVisible(window))
            return TRUE;
        *reinterpret_cast<HWND*>(param) = window;
        return FALSE;
    }

    std::mutex m_mutex;
    std::vector<ShownBox> m_boxes;
};
}  // namespace

TEST_F(UpdateDialogTest, KeepsItsButtonsDisabledAndCannotBeClosedWhileTheControllerWrites)
{
    // A manual-reset event that starts unsignalled: the upload's receive blocks on it until the
    // user thread sets it, and it then stays set.
    HANDLE controllerBusy = CreateEventA(nullptr, TRUE, FALSE, nullptr);
    ConnectionScript upload;
    upload.replyPieces = {"finished"};
    upload.holdReceive = controllerBusy;
    ConnectionScript page;
    page.replyPieces = {"ORBILUMEN v1.10"};
    ScriptedLink link({page, upload});
    UpdateDialog dialog(m_build, link);

    // Taken here because DoModal runs on this thread; inside the lambda the call would give the
    // user thread's id.
    const DWORD uiThread = GetCurrentThreadId();
    bool disabledWhileBusy = false;
    bool stayedOpenOnClose = false;
    std::thread user([&] {
        HWND window = WaitForDialog(uiThread);
        if (!window)
            return;
        const char* octets[4] = {"127", "0", "0", "9"};
        Type(window, octets);
        PressOk(window);
        disabledWhileBusy = WaitUntil([&] {
            // Two records mean that the page was accepted and the upload connection was created,
            // so the disabled buttons are seen during the upload.
            return link.Records().size() == 2 && !IsWindowEnabled(GetDlgItem(window, IDOK)) &&
                   !IsWindowEnabled(GetDlgItem(window, IDCANCEL));
        });
        // Sent, not posted: both calls return only after the dialog has handled them, so the
        // visibility read next reflects its answer to both.
        SendMessageA(window, WM_CLOSE, 0, 0);
        SendMessageA(window, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0);
        stayedOpenOnClose = IsWindowVisible(window) != FALSE;
        // Releases the controller only after the checks. The scripted receive would otherwise go
        // on by itself after 10 seconds.
        SetEvent(controllerBusy);
    });
    const INT_PTR ended = dialog.DoModal();
    // The flags written by the user thread may be read only after this join.
    user.join();
    CloseHandle(controllerBusy);

    EXPECT_TRUE(disabledWhileBusy);
    EXPECT_TRUE(stayedOpenOnClose);
    EXPECT_EQ(ended, IDOK);
    EXPECT_EQ(link.Records()[0].address, "127.0.0.9");
    const std::vector<ShownBox> boxes = Boxes();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].caption, "OK");
    EXPECT_EQ(boxes[0].text, "Update finished.\nPlease restart ORBILUMEN.");
    EXPECT_EQ(boxes[0].style, static_cast<UINT>(MB_OK));
}

TEST_F(UpdateDialogTest, RefusesAnOctetOutsideTheRangeAndStaysOpen)
{
    // Even with an empty script an attempted connection would leave a record, so the empty record
    // list checked below proves that none was tried.
    ScriptedLink link({});
    UpdateDialog dialog(m_build, link);

    const DWORD uiThread = GetCurrentThreadId();
    std::vector<std::string> refusedTexts;
    bool enabledAfterwards = false;
    const char* unanswered = nullptr;  // the octet no box refused
    std::thread user([&] {
        HWND window = WaitForDialog(uiThread);
        if (!window)
            return;
        // One value just above the range, one empty and one with a trailing letter.
        for (const char* bad : {"256", "", "1x"}) {
            const size_t before = Boxes().size();
            const char* octets[4] = {"127", "0", bad, "1"};
            Type(window, octets);
            PressOk(window);
            // The next octet is typed only once this one was refused.
            if (!WaitUntil([&] { return Boxes().size() > before; })) {
                unanswered = bad;
                break;
            }
        }
        enabledAfterwards = IsWindowEnabled(GetDlgItem(window, IDOK)) != FALSE;
        PostMessageA(window, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0);
    });
    const INT_PTR ended = dialog.DoModal();
    user.join();

    EXPECT_EQ(ended, IDCANCEL);
    // The message is built only when the check fails, and then the pointer is not null.
    EXPECT_TRUE(unanswered == nullptr) << "no message box refused the octet \"" << unanswered << "\"";
    EXPECT_TRUE(enabledAfterwards);
    EXPECT_TRUE(link.Records().empty()) << "no connection is made with a bad address";
    const std::vector<ShownBox> boxes = Boxes();
    ASSERT_EQ(boxes.size(), 3u);
    for (const ShownBox& box : boxes) {
        EXPECT_EQ(box.caption, "Update Orbilumen");
        EXPECT_NE(box.text.find("255"), std::string::npos);
        // The mask separates the icon from the button bits that share the style value.
        EXPECT_EQ(box.style & MB_ICONMASK, static_cast<UINT>(MB_ICONEXCLAMATION));
    }
}

TEST_F(UpdateDialogTest, ShowsEachFailureCaptionedErrorAndStaysReady)
{
    struct Case {
        std::vector<ConnectionScript> script;
        const char* text;
    };
    ConnectionScript page;
    page.replyPieces = {"ORBILUMEN v1.10"};
    ConnectionScript otherPage;
    otherPage.replyPieces = {"ORBILUMEN-S v2.0"};
    ConnectionScript error;
    error.replyPieces = {"error"};
    // The empty script refuses the first connection. The second case stops at the other model's
    // page, and the third uses up both uploads without an acknowledgement.
    const std::vector<Case> cases = {
        {{}, "Can not connect ORBILUMEN."},
        {{otherPage}, "This update file cannot be used for ORBILUMEN-S."},
        {{page, error, error}, "Communication error or wrong file."},
    };
    for (const Case& testCase : cases) {
        ScriptedLink link(testCase.script);
        UpdateDialog dialog(m_build, link);
        const DWORD uiThread = GetCurrentThreadId();
        bool readyAgain = false;
        std::thread user([&] {
            HWND window = WaitForDialog(uiThread);
            if (!window)
                return;
            PressOk(window);
            // The button is also enabled before the click is handled, so its state counts only
            // once a box has been recorded.
            readyAgain = WaitUntil([&] { return !Boxes().empty() && IsWindowEnabled(GetDlgItem(window, IDOK)); });
            PostMessageA(window, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0);
        });
        EXPECT_EQ(dialog.DoModal(), IDCANCEL);
        user.join();

        EXPECT_TRUE(readyAgain) << testCase.text;
        const std::vector<ShownBox> boxes = Boxes();
        ASSERT_EQ(boxes.size(), 1u) << testCase.text;
        EXPECT_EQ(boxes[0].caption, "ERROR");
        EXPECT_EQ(boxes[0].text, testCase.text);
        EXPECT_EQ(boxes[0].style, static_cast<UINT>(MB_OK | MB_ICONERROR));
        // No octets were typed in this test, so the address comes from m_build. The record exists
        // even in the refused case, because the address is stored before the connect result is
        // returned.
        EXPECT_EQ(link.Records()[0].address, "169.254.10.10") << "the factory address is used as shown";
        // Each round expects exactly one box, so those of the round before must go.
        ClearBoxes();
    }
}
