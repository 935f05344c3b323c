/*
 * Tests how window messages travel between native windows and their C++ objects. Small subclasses
 * record what reaches them, and the tests compare these records with what controls, timers or
 * worker threads sent. A notification to a parent is offered to the control it came from, and the
 * return values decide whether it goes further. Posted messages and repaints need PumpUntil, while
 * messages sent on the same thread are handled before the call returns.
 */
#include "CButton.h"
#include "CDC.h"
#include "CEdit.h"
#include "CListBox.h"
#include "CSeams.h"
#include "WindowTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <thread>

namespace {
// Records each code that is reflected back from the parent. Returning true claims the
// notification, which happens only for EN_CHANGE while takeChanges is set; all others go on to the
// parent.
class RecordingEdit : public CEdit {
public:
    bool OnReflectCommand(UINT code) override
    {
        reflected.push_back(code);
        return takeChanges && code == EN_CHANGE;
    }
    std::vector<UINT> reflected;
    bool takeChanges = false;
};

class DrawnButton : public CButton {
public:
    void DrawItem(LPDRAWITEMSTRUCT item) override
    {
        ++draws;
        lastAction = item->itemAction;
        FillRect(item->hDC, &item->rcItem, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
    }
    int draws = 0;
    UINT lastAction = 0;
};

// Reports a row height of 21, which the list box must then use, and counts the measuring and
// drawing calls that get through.
class MeasuredList : public CListBox {
public:
    void MeasureItem(LPMEASUREITEMSTRUCT item) override
    {
        ++measures;
        item->itemHeight = 21;
    }
    void DrawItem(LPDRAWITEMSTRUCT) override { ++draws; }
    int measures = 0;
    int draws = 0;
};

class TimedWindow : public RecordingWindow {
public:
    void OnTimer(UINT_PTR id) override
    {
        fired.push_back(id);
        // Stopping the timer in its first call keeps the record at one entry, and also shows that
        // KillTimer goes through a replaced timer service.
        KillTimer(id);
    }
    bool OnMessage(UINT message, WPARAM wParam, LPARAM, LRESULT& result) override
    {
        // Returning false leaves the message to normal handling. For the one claimed here, 77
        // becomes the answer that the sender receives.
        if (message != WM_APP + 1)
            return false;
        // The thread id is taken while the message is handled, so the test can tell where the
        // handler ran.
        arrivals.push_back({static_cast<int>(wParam), GetCurrentThreadId()});
        result = 77;
        return true;
    }
    std::vector<UINT_PTR> fired;
    std::vector<std::pair<int, DWORD>> arrivals;
};
}  // namespace

TEST(CWnd, ControlsSharingAnIdNeverCrossFire)
{
    RecordingWindow parent;
    ASSERT_TRUE(parent.CreateTopLevel());
    CButton button;
    RecordingEdit edit;
    ASSERT_TRUE(button.Create("Go", WS_VISIBLE | BS_PUSHBUTTON, CRect(10, 10, 90, 40), &parent, 100));
    ASSERT_TRUE(edit.Create(WS_VISIBLE | WS_BORDER, CRect(10, 50, 190, 75), &parent, 100));

    // Counts only EN_CHANGE from id 100, so other notifications from the edit control do not
    // disturb the result.
    auto changes = [&] {
        return std::count(parent.notifications.begin(), parent.notifications.end(),
                          std::make_pair(100u, static_cast<UINT>(EN_CHANGE)));
    };
    edit.SetWindowText("changed");  // EN_CHANGE with id 100, the button's id
    EXPECT_TRUE(parent.commands.empty());
    EXPECT_EQ(changes(), 1);
    EXPECT_EQ(std::count(edit.reflected.begin(), edit.reflected.end(), EN_CHANGE), 1);  // the control saw it first

    edit.takeChanges = true;  // a control that handles its own change keeps it from the parent
    edit.SetWindowText("again");
    EXPECT_EQ(changes(), 1);

    button.SendMessage(BM_CLICK);
    // The click arrives as a command and the edit's changes never did, although both controls have
    // id 100.
    EXPECT_EQ(parent.commands, std::vector<UINT>{100});
}

TEST(CWnd, OwnerDrawIsReflectedToTheControl)
{
    RecordingWindow parent;
    ASSERT_TRUE(parent.CreateTopLevel());
    // Child controls are only painted while the parent is visible. It is shown without taking the
    // focus from other windows.
    parent.ShowWindow(SW_SHOWNOACTIVATE);
    DrawnButton button;
    ASSERT_TRUE(button.Create("", WS_VISIBLE | BS_OWNERDRAW, CRect(10, 10, 60, 40), &parent, 200));
    MeasuredList list;
    ASSERT_TRUE(list.Create(WS_VISIBLE | LBS_OWNERDRAWFIXED | LBS_HASSTRINGS, CRect(10, 50, 150, 200), &parent, 201));
    // The object must therefore be linked to its window before Create returns, or this early
    // message would miss the override.
    EXPECT_GE(list.measures, 1);  // sent while the list box was being created
    EXPECT_EQ(list.GetItemHeight(0), 21);
    list.AddString("row");
    button.RedrawWindow();
    list.RedrawWindow();
    EXPECT_TRUE(PumpUntil([&] { return button.draws > 0 && list.draws > 0; }));
    EXPECT_EQ(button.lastAction, static_cast<UINT>(ODA_DRAWENTIRE));
    EXPECT_TRUE(parent.commands.empty());
}

TEST(CWnd, TimerFiresAndTimerServiceCanBeReplaced)
{
    TimedWindow window;
    ASSERT_TRUE(window.CreateTopLevel());
    EXPECT_EQ(window.SetTimer(11003, 10), 11003u);
    EXPECT_TRUE(PumpUntil([&] { return !window.fired.empty(); }));
    EXPECT_EQ(window.fired, std::vector<UINT_PTR>{11003});

    std::vector<std::pair<UINT_PTR, UINT>> requested;
    std::vector<UINT_PTR> killed;
    // The replacements only note the requests, so no real timer with id 11010 exists. They refer
    // to local vectors and must be reset before those go out of scope.
    CSeams::SetTimerService([&](HWND, UINT_PTR id, UINT ms) { requested.push_back({id, ms}); return id; },
                            [&](HWND, UINT_PTR id) { killed.push_back(id); return TRUE; });
    window.SetTimer(11010, 60000);
    // A sent message runs OnTimer before returning, and its KillTimer call is recorded while the
    // replacement is still in place.
    window.SendMessage(WM_TIMER, 11010);  // the test decides when the timer "fires"
    CSeams::Reset();
    EXPECT_EQ(requested, (std::vector<std::pair<UINT_PTR, UINT>>{{11010, 60000}}));
    EXPECT_EQ(killed, std::vector<UINT_PTR>{11010});
    EXPECT_EQ(window.fired.back(), 11010u);
}

TEST(CWnd, MessagesFromAWorkerThreadArriveOnTheWindowsThread)
{
    TimedWindow window;
    ASSERT_TRUE(window.CreateTopLevel());
    const DWORD uiThread = GetCurrentThreadId();
    std::atomic<LRESULT> sentResult{0};
    std::atomic<bool> done{false};
    std::thread worker([&] {
        window.PostMessage(WM_APP + 1, 1);
        sentResult = window.SendMessage(WM_APP + 1, 2);  // waits until the window's thread answers
        done = true;
    });
    // The worker is blocked in SendMessage until this thread handles messages, so joining it
    // before pumping would deadlock. The number of arrivals is checked too, because the posted
    // message may be handled after the sent one.
    EXPECT_TRUE(PumpUntil([&] { return done.load() && window.arrivals.size() == 2; }));
    worker.join();
    ASSERT_EQ(window.arrivals.size(), 2u);
    EXPECT_EQ(window.arrivals[0].second, uiThread);
    EXPECT_EQ(window.arrivals[1].second, uiThread);
    EXPECT_EQ(sentResult.load(), 77);
}

TEST(CWnd, SubclassesAnExistingWindowAndLetsGoWhenItIsDestroyed)
{
    class StyledButton : public CButton {
    public:
        // Runs as part of SubclassWindow, so the style is already changed when that call returns.
        void PreSubclassWindow() override { ModifyStyle(0, BS_OWNERDRAW); }
        void OnLButtonDown(UINT flags, CPoint point) override
        {
            ++presses;
            // Without this call the button would never see the press, and the release below would
            // not produce a click.
            CButton::OnLButtonDown(flags, point);
        }
        int presses = 0;
    };
    RecordingWindow parent;
    ASSERT_TRUE(parent.CreateTopLevel());
    // Created directly through Windows, so no C++ object knows it yet. The null menu argument
    // gives it control id 0, the command expected below.
    HWND native = CreateWindowExA(0, "BUTTON", "x", WS_CHILD | WS_VISIBLE, 0, 0, 50, 20, parent, nullptr,
                                  nullptr, nullptr);
    ASSERT_NE(native, nullptr);
    StyledButton button;
    ASSERT_TRUE(button.SubclassWindow(native));
    EXPECT_EQ(button.GetStyle() & BS_TYPEMASK, static_cast<DWORD>(BS_OWNERDRAW));
    EXPECT_EQ(CWnd::FromHandle(native), &button);
    button.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(5, 5));
    button.SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(5, 5));
    EXPECT_EQ(button.presses, 1);
    EXPECT_EQ(parent.commands, std::vector<UINT>{0});  // the native behaviour still runs (Default)
    ::DestroyWindow(native);
    // The object outlives its window here, so the handle must be cleared and the map entry
    // removed. Windows may reuse handle values, and a stale entry would lead to the wrong object.
    EXPECT_EQ(button.m_hWnd, nullptr);
    EXPECT_EQ(CWnd::FromHandlePermanent(native), nullptr);
}

TEST(CWnd, DestroysItsWindowWithTheObjectAndWrapsForeignWindows)
{
    HWND handle;
    {
        RecordingWindow window;
        ASSERT_TRUE(window.CreateTopLevel());
        // The handle is copied because the object no longer exists when the window is checked
        // after the scope.
        handle = window.m_hWnd;
        EXPECT_TRUE(IsWindow(handle));
        EXPECT_EQ(CWnd::FromHandlePermanent(handle), &window);
    }
    EXPECT_FALSE(IsWindow(handle));
    CWnd* desktop = CWnd::GetDesktopWindow();
    ASSERT_NE(desktop, nullptr);
    EXPECT_EQ(desktop->m_hWnd, ::GetDesktopWindow());
    // Wrapping the desktop must not enter it in the permanent map, which is for windows that
    // belong to an object.
    EXPECT_EQ(CWnd::FromHandlePermanent(::GetDesktopWindow()), nullptr);
    // Pointers to temporary wrappers, such as desktop, must not be used after this.
    CWnd::DeleteTempMap();
}

TEST(CWnd, NotificationsAndControlColoursReachTheControlUnlessTheParentTakesThemFirst)
{
    class SkinnedList : public CListBox {
    public:
        // The text colour is set on the caller's device context, where the test reads it back. The
        // list keeps ownership of the returned brush, which has to outlive the painting.
        HBRUSH CtlColor(CDC* dc, UINT ctlColor) override
        {
            ++colours;
            dc->SetTextColor(RGB(200, 0, 0));
            return ctlColor == CTLCOLOR_LISTBOX ? brush.operator HBRUSH() : nullptr;
        }
        // True together with a value in result ends the routing here. False passes the
        // notification on to the parent's OnNotifyCode.
        bool OnReflectNotify(NMHDR* header, LRESULT* result) override
        {
            if (header->code != NM_CUSTOMDRAW)
                return false;
            *result = CDRF_NOTIFYITEMDRAW;
            return true;
        }
        CBrush brush{RGB(50, 0, 0)};
        int colours = 0;
    };
    class Page : public RecordingWindow {
    public:
        // Sees each notification before it is reflected. Returning TRUE keeps it from the list,
        // while the base class call starts the normal route to the control.
        BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* result) override
        {
            auto* header = reinterpret_cast<NMHDR*>(lParam);
            if (header->code == NM_DBLCLK) {  // the page sees it before the list's own handler
                ++doubleClicks;
                return TRUE;
            }
            return RecordingWindow::OnNotify(wParam, lParam, result);
        }
        // The last stop, for codes that neither OnNotify nor the list took. The value 5 differs
        // from the other results, so the answer shows which handler gave it.
        bool OnNotifyCode(UINT id, UINT code, NMHDR*, LRESULT* result) override
        {
            unhandled.push_back({id, code});
            *result = 5;
            return true;
        }
        int doubleClicks = 0;
        std::vector<std::pair<UINT, UINT>> unhandled;
    };
    Page page;
    ASSERT_TRUE(page.CreateTopLevel());
    SkinnedList list;
    ASSERT_TRUE(list.Create(WS_VISIBLE | LBS_NOTIFY, CRect(0, 0, 100, 100), &page, 20001));
    auto notify = [&](UINT code) {
        // The header may live on the stack because SendMessage returns only after it has been
        // handled. Its window handle names the control that the notification comes from.
        NMHDR header{list.m_hWnd, 20001, code};
        return page.SendMessage(WM_NOTIFY, 20001, reinterpret_cast<LPARAM>(&header));
    };
    EXPECT_EQ(notify(NM_CUSTOMDRAW), CDRF_NOTIFYITEMDRAW);  // reflected, with the result word
    // The page claims the double click without writing a result, so the sender gets 0.
    EXPECT_EQ(notify(NM_DBLCLK), 0);
    EXPECT_EQ(page.doubleClicks, 1);
    EXPECT_EQ(notify(LVN_COLUMNCLICK), 5);
    // One entry proves that the custom draw and double click notifications were stopped earlier
    // and never got this far.
    EXPECT_EQ(page.unhandled, (std::vector<std::pair<UINT, UINT>>{{20001u, static_cast<UINT>(LVN_COLUMNCLICK)}}));

    CClientDC dc(&list);
    // The message goes to the page, as Windows would send it, and the list's handle in the last
    // argument leads it back to the control.
    LRESULT brush = page.SendMessage(WM_CTLCOLORLISTBOX, reinterpret_cast<WPARAM>(dc.m_hDC),
                                     reinterpret_cast<LPARAM>(list.m_hWnd));
    EXPECT_EQ(reinterpret_cast<HBRUSH>(brush), static_cast<HBRUSH>(list.brush));
    EXPECT_EQ(GetTextColor(dc), RGB(200, 0, 0));
    EXPECT_EQ(list.colours, 1);
}
