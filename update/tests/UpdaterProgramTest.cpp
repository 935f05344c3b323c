// update.exe and olmupdate.exe as the user meets them: the dialog is filled in and OK pressed, a fake
// controller answers on port 80 of a loopback address, and the message box the program shows is read.
#include "ChildProcess.h"
#include "FakeController.h"
#include "UpdaterResources.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <sstream>
#include <string>

using namespace std::string_literals;

namespace {
// The s suffix keeps the final zero byte, which the program is expected to send as part of its
// page request.
const std::string kGet = "GET updateprogram.html\r\n\0"s;

// What one of the two programs is expected to show, accept and send. The file at requestPath holds
// the bytes its upload must match.
struct Model {
    const char* exe;
    const char* caption;
    const char* requestPath;
    const char* ownPage;
    const char* otherPage;
    const char* cannotConnect;
    const char* finished;
    const char* wrongModel;
};

const Model kUpdate{"update.exe", "Update Orbilumen", UPDATE_REQUEST_PATH, "<html>ORBILUMEN v1.10</html>",
                    "<html>ORBILUMEN-S v2.0</html>", "Can not connect ORBILUMEN.",
                    "Update finished.\nPlease restart ORBILUMEN.",
                    "This update file cannot be used for ORBILUMEN-S."};
// The two pages are swapped against kUpdate: the page one program accepts is the one the other
// must refuse.
const Model kOlmUpdate{"olmupdate.exe", "Update Orbilumen-s", OLMUPDATE_REQUEST_PATH, "<html>ORBILUMEN-S v2.0</html>",
                       "<html>ORBILUMEN v1.10</html>", "Can not connect ORBILUMEN-S.",
                       "Update finished.\nPlease restart ORBILUMEN-S.",
                       "This update file cannot be used for ORBILUMEN."};

// Binary mode keeps line ends and other bytes unchanged for the comparison with the upload. A file
// that cannot be opened gives an empty string.
std::string ReadFile(const char* path)
{
    std::ifstream file(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(file), {});
}

// Text longer than 511 characters is cut, since the last byte of the buffer is kept for the
// terminator.
std::string ControlText(HWND window, int id)
{
    char text[512] = {};
    GetDlgItemTextA(window, id, text, sizeof(text));
    return text;
}

struct Box {
    std::string caption;
    std::string text;
    bool hasIcon = false;
};

// The program's dialog, driven from outside as a user would.
class UpdaterWindow {
public:
    // Only a reference is kept, so the model must outlive this object; the tests pass the
    // namespace-level constants.
    explicit UpdaterWindow(const Model& model) : m_model(model) {}

    // Must succeed before the other methods are used, because they post to or inspect the window
    // found here. It gives the program 20 seconds to show its dialog.
    bool Open()
    {
        if (!m_process.Start(ChildProcess::BesideMe(m_model.exe)))
            return false;
        m_dialog = m_process.WaitForWindow(m_model.caption, 20000);
        return m_dialog != nullptr;
    }

    // Opened with the program's socket time-out cut to `milliseconds`; only the started program sees it.
    bool OpenWithSocketTimeOut(const char* milliseconds)
    {
        // The variable has to be in place before Open starts the program. It is removed
        // afterwards, whether Open succeeded or not, so that programs started by later tests keep
        // their normal time-out.
        SetEnvironmentVariableA("UPDATER_SOCKET_TIMEOUT_MS", milliseconds);
        const bool opened = Open();
        SetEnvironmentVariableA("UPDATER_SOCKET_TIMEOUT_MS", nullptr);
        return opened;
    }

    void TypeAddress(const std::string& address)
    {
        std::istringstream octets(address);
        std::string octet;
        for (int id = IDC_ADDRESS_OCTET_1; id <= IDC_ADDRESS_OCTET_4 && std::getline(octets, octet, '.'); ++id)
            SetDlgItemTextA(m_dialog, id, octet.c_str());
    }

    void PressOk()
    {
        // Posting returns at once, so the test can go on to look for the message box that the
        // click leads to.
        PostMessageA(m_dialog, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED),
                     reinterpret_cast<LPARAM>(GetDlgItem(m_dialog, IDOK)));
    }

    // Waits for a message box with the caption, reads it and closes it with its button.
    bool AnswerBox(const char* caption, Box& box)
    {
        HWND window = m_process.WaitForWindow(caption, 30000);
        if (!window)
            return false;
        box.caption = caption;
        // Text and icon are read before the button is pressed, because the window goes away
        // afterwards.
        box.text = ControlText(window, 0xFFFF);
        box.hasIcon = HasVisibleIcon(window);
        PostMessageA(window, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
        return true;
    }

    // Any message box of the program, whatever its caption.
    bool AnswerAnyBox(Box& box)
    {
        // 400 tries with 50 ms between them give a box about 20 seconds to appear.
        for (int tries = 0; tries < 400; ++tries) {
            HWND window = FindBox();
            if (window) {
                char caption[128] = {};
                GetWindowTextA(window, caption, sizeof(caption));
                return AnswerBox(caption, box);
            }
            Sleep(50);
        }
        return false;
    }

    // After a failure the dialog stays open, ready for another try.
    bool StaysReady()
    {
        // Polls for about 10 seconds, because a box answered by a posted click needs a moment to
        // close and the dialog to recover.
        for (int tries = 0; tries < 200; ++tries) {
            // The dialog window itself is checked as well as its buttons: a modal message box
            // disables its owner while it is open, and the buttons alone would not show that.
            if (IsWindowVisible(m_dialog) && IsWindowEnabled(GetDlgItem(m_dialog, IDOK)) &&
                IsWindowEnabled(GetDlgItem(m_dialog, IDCANCEL)) && IsWindowEnabled(m_dialog))
                return true;
            Sleep(50);
        }
        return false;
    }

    bool EndsWith(DWORD exitCode)
    {
        // The exit code is asked for only after the process has ended within the 20 seconds.
        return m_process.WaitForExit(20000) && m_process.ExitCode() == exitCode;
    }

    bool Cancel()
    {
        PostMessageA(m_dialog, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0);
        return EndsWith(0);
    }

    HWND Dialog() const { return m_dialog; }

private:
    // Passed through EnumWindows by address: the first two fields say what to look for, and found
    // receives the match or stays null.
    struct BoxSearch {
        DWORD processId;
        HWND dialog;
        HWND found;
    };

    static BOOL CALLBACK MatchBox(HWND window, LPARAM param)
    {
        auto* search = reinterpret_cast<BoxSearch*>(param);
        DWORD owner = 0;
        GetWindowThreadProcessId(window, &owner);
        char className[16] = {};
        GetClassNameA(window, className, sizeof(className));
        // Message boxes have the system's dialog class #32770. Other programs can show such
        // windows too, hence the process check, and the updater's own dialog is ruled out by its
        // handle.
        if (owner != search->processId || window == search->dialog || !IsWindowVisible(window) ||
            lstrcmpA(className, "#32770") != 0)
            return TRUE;
        search->found = window;
        return FALSE;
    }

    HWND FindBox() const
    {
        BoxSearch search{m_process.Id(), m_dialog, nullptr};
        EnumWindows(MatchBox, reinterpret_cast<LPARAM>(&search));
        return search.found;
    }

    // Counts a child only if it is a static control of the icon type, is visible and really holds
    // an icon. It returns TRUE even after a match, which is harmless because the flag is only ever
    // set to true.
    static BOOL CALLBACK MatchVisibleIcon(HWND child, LPARAM param)
    {
        char className[32] = {};
        GetClassNameA(child, className, sizeof(className));
        // The style's type bits hold one value, not separate flags, so they are masked and
        // compared as a whole.
        if (lstrcmpiA(className, "Static") == 0 && (GetWindowLongA(child, GWL_STYLE) & SS_TYPEMASK) == SS_ICON &&
            IsWindowVisible(child) && SendMessageA(child, STM_GETICON, 0, 0) != 0)
            *reinterpret_cast<bool*>(param) = true;
        return TRUE;
    }

    static bool HasVisibleIcon(HWND box)
    {
        bool found = false;
        EnumChildWindows(box, MatchVisibleIcon, reinterpret_cast<LPARAM>(&found));
        return found;
    }

    const Model& m_model;
    ChildProcess m_process;
    // Null until Open has found the window.
    HWND m_dialog = nullptr;
};

// Uploads to the controller at `address` and expects the end of an upload that was never acknowledged:
// the error box says so, and the dialog then stays ready for another try.
void ExpectCommunicationError(UpdaterWindow& updater, const std::string& address)
{
    updater.TypeAddress(address);
    updater.PressOk();
    Box box;
    // A failed ASSERT leaves only this function, so callers wrap the call in
    // ASSERT_NO_FATAL_FAILURE to stop their own test too.
    ASSERT_TRUE(updater.AnswerBox("ERROR", box));
    EXPECT_EQ(box.text, "Communication error or wrong file.");
    EXPECT_TRUE(updater.StaysReady());
}

class UpdaterProgram : public ::testing::TestWithParam<const Model*> {
protected:
    void SetUp() override
    {
        // Skipping in SetUp keeps the test body from running, so the bodies need no check of their
        // own.
        if (!FakeController::Available())
            GTEST_SKIP() << "needs the fake controller (run inside sim/controller/fake_controller.py)";
    }
    const Model& M() const { return *GetParam(); }
};
}  // namespace

TEST_P(UpdaterProgram, OpensOnTheFactoryAddressAndEndsOnCancel)
{
    UpdaterWindow updater(M());
    ASSERT_TRUE(updater.Open());
    std::string shown;
    // The dot is added only when something is already there: the first octet gives "169" for a
    // leading 169, the next one appends a dot and its own text.
    for (int id = IDC_ADDRESS_OCTET_1; id <= IDC_ADDRESS_OCTET_4; ++id)
        shown += (shown.empty() ? "" : ".") + ControlText(updater.Dialog(), id);
    EXPECT_EQ(shown, UPDATER_DEFAULT_ADDRESS);
    // Only the first octet's box takes digits alone and keeps them to the right.
    for (int id = IDC_ADDRESS_OCTET_1; id <= IDC_ADDRESS_OCTET_4; ++id) {
        const LONG style = GetWindowLongA(GetDlgItem(updater.Dialog(), id), GWL_STYLE);
        const bool first = id == IDC_ADDRESS_OCTET_1;
        // Comparing with first checks both directions: the style must be present on the first box
        // and absent on the other three.
        EXPECT_EQ((style & ES_NUMBER) != 0, first) << id;
        EXPECT_EQ((style & ES_RIGHT) != 0, first) << id;
    }
    EXPECT_TRUE(updater.Cancel());
}

TEST_P(UpdaterProgram, UploadsTheCarriedRequestAndEndsWhenTheControllerAcknowledges)
{
    FakeController controller;
    // The first argument is the answer to the page request; the second lists the answers to the
    // uploads, one entry per upload.
    ASSERT_TRUE(controller.Serve(std::vector<std::string>{M().ownPage},
                                 {std::vector<std::string>{"<html>Update finished</html>"}}));
    UpdaterWindow updater(M());
    ASSERT_TRUE(updater.Open());
    updater.TypeAddress(controller.Address());
    updater.PressOk();

    Box box;
    ASSERT_TRUE(updater.AnswerBox("OK", box));
    EXPECT_EQ(box.text, M().finished);
    EXPECT_FALSE(box.hasIcon);
    // Answering the success box also ends the program, so no Cancel is needed here, unlike after a
    // failure.
    EXPECT_TRUE(updater.EndsWith(0));

    const FakeController::Report report = controller.Fetch();
    ASSERT_EQ(report.connections, 2) << "an acknowledged upload is never sent again";
    EXPECT_EQ(report.received[0], kGet);
    const std::string request = ReadFile(M().requestPath);
    // Without this, an unreadable request file would be compared as an empty request.
    ASSERT_FALSE(request.empty());
    // Comparing inside EXPECT_TRUE makes a failure print the two sizes instead of the whole
    // request.
    EXPECT_TRUE(report.received[1] == request) << "received " << report.received[1].size() << " of "
                                               << request.size() << " bytes";
}

TEST_P(UpdaterProgram, RefusesTheOtherModelAfterItsPage)
{
    FakeController controller;
    // An upload would be acknowledged if it were made, so the single connection counted at the end
    // shows that the program stopped at the page.
    ASSERT_TRUE(controller.Serve(std::vector<std::string>{M().otherPage}, {std::vector<std::string>{"finished"}}));
    UpdaterWindow updater(M());
    ASSERT_TRUE(updater.Open());
    updater.TypeAddress(controller.Address());
    updater.PressOk();

    Box box;
    ASSERT_TRUE(updater.AnswerBox("ERROR", box));
    EXPECT_EQ(box.text, M().wrongModel);
    EXPECT_TRUE(box.hasIcon);
    EXPECT_TRUE(updater.StaysReady());
    EXPECT_EQ(controller.Fetch().connections, 1);
}

TEST_P(UpdaterProgram, GivesUpAfterTwoUnacknowledgedUploads)
{
    FakeController controller;
    // The third upload entry would acknowledge, but it must stay unused: the three connections
    // expected below are the page and two uploads.
    ASSERT_TRUE(controller.Serve(std::vector<std::string>{M().ownPage},
                                 {std::vector<std::string>{"error"}, std::nullopt, std::vector<std::string>{"finished"}}));
    UpdaterWindow updater(M());
    ASSERT_TRUE(updater.Open());
    ASSERT_NO_FATAL_FAILURE(ExpectCommunicationError(updater, controller.Address()));
    const FakeController::Report report = controller.Fetch();
    ASSERT_EQ(report.connections, 3);
    const std::string request = ReadFile(M().requestPath);
    // Both attempts must carry the complete request from its first byte; the second does not
    // resume where the first ended.
    EXPECT_TRUE(report.received[1] == request);
    EXPECT_TRUE(report.received[2] == request);
}

TEST_P(UpdaterProgram, GivesUpOnAControllerThatKeepsTheConnectionOpenWithoutAcknowledging)
{
    // A keep-alive web server: the first upload gets an answer without the acknowledgement, the second
    // none at all, and neither connection is closed. The program's receive time-out is cut to a second.
    FakeController controller;
    // The empty list for the second upload means that no answer comes, and the final true keeps
    // the connections open, so that receive can end only by time-out.
    ASSERT_TRUE(controller.Serve(std::vector<std::string>{M().ownPage},
                                 {std::vector<std::string>{"HTTP/1.1 200 OK\r\n"}, std::vector<std::string>{}},
                                 true));
    UpdaterWindow updater(M());
    // With one second per wait, the error box arrives well within the 30 seconds that AnswerBox
    // allows.
    ASSERT_TRUE(updater.OpenWithSocketTimeOut("1000"));
    ASSERT_NO_FATAL_FAILURE(ExpectCommunicationError(updater, controller.Address()));
    EXPECT_EQ(controller.Fetch().connections, 3);
    EXPECT_TRUE(updater.Cancel());
}

TEST_P(UpdaterProgram, GivesUpOnAControllerThatStopsReadingTheUpload)
{
    // The controller takes the first bytes of every upload and reads no more, so the program's send
    // cannot finish: only its time-out, cut to a second, ends it, and the upload then counts as
    // unacknowledged. Without that time-out the program would wait for good.
    FakeController controller;
    // The 1000 here is a number of bytes, the part of each upload that is read, and matches the
    // substr calls below. The "1000" given to the program is in milliseconds.
    ASSERT_TRUE(controller.ServeStallingUploads(std::vector<std::string>{M().ownPage}, 1000));
    UpdaterWindow updater(M());
    ASSERT_TRUE(updater.OpenWithSocketTimeOut("1000"));
    ASSERT_NO_FATAL_FAILURE(ExpectCommunicationError(updater, controller.Address()));
    const FakeController::Report report = controller.Fetch();
    // The page and two stalled uploads: a send that times out gets the same single retry as an
    // upload without an acknowledgement.
    ASSERT_EQ(report.connections, 3);
    const std::string request = ReadFile(M().requestPath);
    EXPECT_TRUE(report.received[1] == request.substr(0, 1000));
    EXPECT_TRUE(report.received[2] == request.substr(0, 1000));
    EXPECT_TRUE(updater.Cancel());
}

TEST_P(UpdaterProgram, ReportsAControllerThatDoesNotAnswer)
{
    FakeController controller;
    ASSERT_TRUE(controller.Serve(std::vector<std::string>{M().ownPage}, {}));
    // Serving first and then stopping leaves an address on which nothing answers any more, so the
    // very first connect has to fail.
    controller.Stop();
    UpdaterWindow updater(M());
    ASSERT_TRUE(updater.Open());
    updater.TypeAddress(controller.Address());
    updater.PressOk();

    Box box;
    ASSERT_TRUE(updater.AnswerBox("ERROR", box));
    EXPECT_EQ(box.text, M().cannotConnect);
    EXPECT_TRUE(updater.StaysReady());
}

// The name generator compares pointers, not text. That works because each parameter is the address
// of one of the two constants, so the exe pointer is the same one. The names leave out ".exe"
// because test names may not contain a dot.
INSTANTIATE_TEST_SUITE_P(BothModels, UpdaterProgram, ::testing::Values(&kUpdate, &kOlmUpdate),
                         [](const auto& info) { return std::string(info.param->exe == kUpdate.exe ? "update" : "olmupdate"); });

// A plain test outside the parameterised fixture, so it runs for one model and has to do the
// availability check itself.
TEST(UpdaterProgramInput, AnOctetAbove255IsRefusedBeforeAnyConnection)
{
    if (!FakeController::Available())
        GTEST_SKIP() << "needs the fake controller";
    FakeController controller;
    ASSERT_TRUE(controller.Serve(std::vector<std::string>{kUpdate.ownPage}, {std::vector<std::string>{"finished"}}));
    UpdaterWindow updater(kUpdate);
    ASSERT_TRUE(updater.Open());
    updater.TypeAddress(controller.Address());
    // Overwrites only the last octet of an otherwise usable address, so the refusal can come from
    // nothing but the 256.
    SetDlgItemTextA(updater.Dialog(), IDC_ADDRESS_OCTET_4, "256");
    updater.PressOk();

    Box box;
    ASSERT_TRUE(updater.AnswerAnyBox(box)) << "the range message";
    EXPECT_NE(box.text.find("255"), std::string::npos) << box.text;
    EXPECT_TRUE(updater.StaysReady());
    // The controller was ready to answer, so zero connections means that the address was refused
    // before the network was used.
    EXPECT_EQ(controller.Fetch().connections, 0);
}
