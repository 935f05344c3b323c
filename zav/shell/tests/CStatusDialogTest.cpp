// Sockets first: the links tests' helpers (message pumping) bring WinSock ahead of windows.h.
#include "LinksTestSupport.h"

#include <gtest/gtest.h>

#include "CEdit.h"
#include "CObjectNameSync.h"
#include "CStatusDialog.h"
#include "ShellTestSupport.h"

#include <string>
#include <vector>

namespace {
// Counts the calls coming back from the strip. It has to outlive the strip, which is why the tests
// declare it first.
class RecordingStripHost : public IStatusStripHost {
public:
    void RestoreMainWindow() override { ++restores; }
    void OnKeyboardShoot() override { ++shots; }
    int restores = 0;
    int shots = 0;
};

class PlainWindow : public CWnd {
public:
    bool CreateTopLevel()
    {
        return CreateEx(0, nullptr, "shell test", WS_POPUP | WS_VISIBLE, 20, 20, 300, 200, nullptr, nullptr) != FALSE;
    }
};

CRect WindowRect(CWnd& window)
{
    CRect rect;
    window.GetWindowRect(&rect);
    return rect;
}

// The condition is never met and the time limit is 0, so waiting messages are handled and the call
// ends without idling.
void Pump()
{
    PumpUntil([] { return false; }, 0);
}
}  // namespace

TEST(CStatusDialog, StripStartsHiddenAtItsPlaceAndExpandsByThePreview)
{
    PlainWindow owner;
    ASSERT_TRUE(owner.CreateTopLevel());
    RecordingStripHost host;
    struct Case {
        int rawInstance;
        const char* caption;
        int left;
    };
    // A new strip per case, with the raw argument 0 among them: it gives a caption without a
    // number but the same place as 1.
    for (const Case& c : {Case{0, "ZAV", 500}, Case{1, "ZAV [1]", 500}, Case{3, "ZAV [3]", 800}}) {
        CStatusDialog strip;
        ASSERT_TRUE(strip.CreateStrip(&owner, &host, c.rawInstance, RGB(0, 0, 0), RGB(255, 255, 255)));
        EXPECT_FALSE(strip.IsWindowVisible());
        EXPECT_STREQ(c.caption, strip.GetWindowText());
        const CRect collapsed = WindowRect(strip);
        EXPECT_EQ(c.left, collapsed.left);
        EXPECT_EQ(0, collapsed.top);
        EXPECT_EQ(CStatusDialog::kWidth, collapsed.Width());
        // The collapsed height follows the system's caption height, so it is computed here and not
        // written as a number.
        EXPECT_EQ(2 * GetSystemMetrics(SM_CYCAPTION), collapsed.Height());
        strip.SetExpanded(true);
        // Expanding adds a fixed 147 pixels. The second call with the same value must not add them
        // again, and collapsing has to restore the exact starting rectangle.
        EXPECT_EQ(collapsed.Height() + 147, WindowRect(strip).Height());
        strip.SetExpanded(true);
        EXPECT_EQ(collapsed.Height() + 147, WindowRect(strip).Height()) << "unchanged when already expanded";
        strip.SetExpanded(false);
        EXPECT_EQ(collapsed, WindowRect(strip));
    }
}

TEST(CStatusDialog, RightButtonTogglesThePreviewExceptAfterTheMinimisingClick)
{
    PlainWindow owner;
    ASSERT_TRUE(owner.CreateTopLevel());
    RecordingStripHost host;
    CStatusDialog strip;
    ASSERT_TRUE(strip.CreateStrip(&owner, &host, 1, RGB(0, 0, 0), RGB(255, 255, 255)));
    // The request swallows exactly one button release: the first leaves the strip collapsed, the
    // second expands it and the third collapses it. SendMessage returns after the message is
    // handled, so the state can be read at once.
    strip.IgnoreNextRightButtonUp();
    strip.SendMessage(WM_RBUTTONUP, 0, MAKELPARAM(10, 10));
    EXPECT_FALSE(strip.IsExpanded());
    strip.SendMessage(WM_RBUTTONUP, 0, MAKELPARAM(10, 10));
    EXPECT_TRUE(strip.IsExpanded());
    strip.SendMessage(WM_RBUTTONUP, 0, MAKELPARAM(10, 10));
    EXPECT_FALSE(strip.IsExpanded());

    // A double click, restore and maximise all ask the host for the main window, which makes three
    // calls.
    strip.SendMessage(WM_LBUTTONDBLCLK, 0, MAKELPARAM(10, 10));
    strip.SendMessage(WM_SYSCOMMAND, SC_RESTORE, 0);
    strip.SendMessage(WM_SYSCOMMAND, SC_MAXIMIZE, 0);
    EXPECT_EQ(3, host.restores);
    Pump();
}

TEST(CStatusDialog, PreviewCopiesTheCentreOfTheImage)
{
    PlainWindow owner;
    ASSERT_TRUE(owner.CreateTopLevel());
    RecordingStripHost host;
    CStatusDialog strip;
    ASSERT_TRUE(strip.CreateStrip(&owner, &host, 1, RGB(0, 0, 0), RGB(255, 255, 255)));
    // A 400 x 300 image, red with a green centre as large as the preview.
    CClientDC screen(static_cast<CWnd*>(nullptr));
    CDC image;
    ASSERT_TRUE(image.CreateCompatibleDC(&screen));
    CBitmap bitmap;
    // The bitmap is made from the screen's DC: a fresh memory DC holds a monochrome bitmap, and
    // one compatible with it would lose the colours.
    ASSERT_TRUE(bitmap.CreateCompatibleBitmap(screen.m_hDC, 400, 300));
    image.SelectObject(&bitmap);
    image.FillSolidRect(CRect(0, 0, 400, 300), RGB(255, 0, 0));
    const CRect preview = strip.PreviewRect();
    // The right edge is the left edge plus the full width, not the centre plus half of it, so an
    // odd size loses no pixel: a width of 151 would run from 125 to 276.
    const CRect centre(200 - preview.Width() / 2, 150 - preview.Height() / 2, 200 - preview.Width() / 2 + preview.Width(),
                       150 - preview.Height() / 2 + preview.Height());
    image.FillSolidRect(centre, RGB(0, 255, 0));
    // Without a target the strip only takes its copy of the image centre. The later call without
    // an image paints from that copy, so the two calls together show that the pixels were kept.
    strip.PaintBackdrop(&image, CRect(0, 0, 400, 300), nullptr);

    CDC target;
    ASSERT_TRUE(target.CreateCompatibleDC(&screen));
    CBitmap targetBitmap;
    ASSERT_TRUE(targetBitmap.CreateCompatibleBitmap(screen.m_hDC, 200, 400));
    target.SelectObject(&targetBitmap);
    target.FillSolidRect(CRect(0, 0, 200, 400), RGB(0, 0, 0));
    strip.PaintBackdrop(nullptr, CRect(), &target);
    EXPECT_EQ(RGB(0, 255, 0), target.GetPixel(preview.left, preview.top));
    // Right and bottom are exclusive, so the last painted pixel is one before them. The pixel just
    // left of the preview must keep its black, which shows that nothing is painted outside.
    EXPECT_EQ(RGB(0, 255, 0), target.GetPixel(preview.right - 1, preview.bottom - 1));
    EXPECT_EQ(RGB(0, 0, 0), target.GetPixel(preview.left - 1, preview.top));
}

namespace {
// Either edit may be null, standing for a panel that has none. The prefix starts as "old" so that
// an untouched value can be told from a committed empty one.
class ObjectNameHost : public IObjectNameHost {
public:
    CEdit* ObjectNameEdit(bool ccd) override { return ccd ? ccdEdit : dslrEdit; }
    void SetMainPrefix(const CString& name) override { mainPrefix = static_cast<const char*>(name); }
    void SaveProfileSettings() override { ++saves; }
    CEdit* dslrEdit = nullptr;
    CEdit* ccdEdit = nullptr;
    std::string mainPrefix = "old";
    int saves = 0;
};
}  // namespace

TEST(CObjectNameSync, CommittedNameReachesTheOtherPanelAndTheProfile)
{
    PlainWindow parent;
    ASSERT_TRUE(parent.CreateTopLevel());
    CEdit dslr;
    CEdit ccd;
    CEdit other;
    ASSERT_TRUE(dslr.Create(WS_CHILD | WS_VISIBLE, CRect(5, 5, 100, 25), &parent, 1));
    ASSERT_TRUE(ccd.Create(WS_CHILD | WS_VISIBLE, CRect(5, 35, 100, 55), &parent, 2));
    ASSERT_TRUE(other.Create(WS_CHILD | WS_VISIBLE, CRect(5, 65, 100, 85), &parent, 3));
    ObjectNameHost host;
    host.dslrEdit = &dslr;
    host.ccdEdit = &ccd;

    // An edit that belongs to neither panel is refused: the result is false and the prefix stays
    // as it was.
    EXPECT_FALSE(CObjectNameSync::Commit(host, &other));
    EXPECT_EQ("old", host.mainPrefix);

    dslr.SetWindowText("M42");
    // Set by hand so that the check after Commit shows the flag being cleared.
    dslr.SetModify(TRUE);
    EXPECT_TRUE(CObjectNameSync::Commit(host, &dslr));
    EXPECT_EQ("M42", host.mainPrefix);
    EXPECT_STREQ("M42", ccd.GetWindowText());
    EXPECT_FALSE(dslr.GetModify());

    // An empty name is a valid name and is passed on like any other, here in the opposite
    // direction.
    ccd.SetWindowText("");
    EXPECT_TRUE(CObjectNameSync::Commit(host, &ccd));
    EXPECT_EQ("", host.mainPrefix);
    EXPECT_STREQ("", dslr.GetWindowText());
    // Two accepted commits, two saves; the refused one saved nothing.
    EXPECT_EQ(2, host.saves);

    // A panel without the edit yet: only the profile follows.
    host.ccdEdit = nullptr;
    dslr.SetWindowText("NGC 7000");
    EXPECT_TRUE(CObjectNameSync::Commit(host, &dslr));
    EXPECT_EQ("NGC 7000", host.mainPrefix);
}
