// The collimation aid's value steps and its commands against a recording host.
#include "CCollimationAid.h"
#include "CCollimationAidHost.h"
#include "UiTestSupport.h"

#include "CAppSettings.h"

#include <gtest/gtest.h>

#include <utility>
#include <vector>

namespace {

// Stands in for the window that owns the aid. Each request is only counted or recorded, so a test
// can tell saving, repainting, moving and closing apart. Settings() hands out the public member
// itself, which lets a test set values beforehand and read back what the aid stored.
class FakeCollimationHost : public CCollimationAidHost {
public:
    CAppSettings& Settings() override { return settings; }
    void SaveConfiguration() override { ++saves; }
    bool DslrLiveViewRunning() override { return liveView; }
    void PaintPictureBox() override { ++paints; }
    void MoveOverlayCentre(int dx, int dy) override { moves.emplace_back(dx, dy); }
    void CloseCollimationAid() override { ++closes; }
    CString ToolTipText(int) override { return CString("tip"); }
    CUiFont* LayoutFont(int) override { return nullptr; }

    CAppSettings settings;
    bool liveView = false;
    int saves = 0;
    int paints = 0;
    int closes = 0;
    std::vector<std::pair<int, int>> moves;
};

}  // namespace

// The expected values fit a text that is not a number counting as 0 before the step: "abc" up
// gives 0 + 1 = 1, and "abc" down gives -1, which is raised to 1.
TEST(CCollimationAid, StepsHoldWithinOneTo9999)
{
    struct Case {
        const char* text;
        bool up;
        int expected;
    } cases[] = {
        {"1", false, 1}, {"9999", true, 9999}, {"100", true, 101}, {"100", false, 99},
        {"abc", true, 1}, {"abc", false, 1}, {"", true, 1}, {"0", false, 1},
    };
    for (const Case& c : cases)
        EXPECT_EQ(StepCollimationValue(CString(c.text), c.up), c.expected) << c.text << (c.up ? " up" : " down");
}

class CCollimationAidWindow : public ::testing::Test {
protected:
    // The settings are filled before CreateIn, because the window's fields show the stored values
    // as soon as it exists. The count starts at 1, the lower limit, so that a step down from it
    // can be tested.
    void SetUp() override
    {
        m_Host.settings.m_Collimation[0] = 100;
        m_Host.settings.m_Collimation[1] = 1;
        m_Host.settings.m_Collimation[2] = 15;
        ASSERT_TRUE(m_Parent.CreateTopLevel());
        ASSERT_TRUE(m_Aid.CreateIn(&m_Parent));
    }
    // SendMessage returns only after the command has been handled, so the results can be checked
    // on the next line.
    void Click(UINT id) { m_Aid.SendMessage(WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), 0); }

    TestParent m_Parent;
    FakeCollimationHost m_Host;
    // Declared after the host it is built with, so it is constructed later and destroyed earlier
    // than that host.
    CCollimationAid m_Aid{m_Host};
};

TEST_F(CCollimationAidWindow, StepButtonsStoreSaveAndRepaint)
{
    EXPECT_STREQ(m_Aid.FieldText(CCollimationAid::RowSize), "100");
    Click(CCollimationAid::IdSizeUp);
    EXPECT_EQ(m_Host.settings.m_Collimation[0], 101);
    EXPECT_STREQ(m_Aid.FieldText(CCollimationAid::RowSize), "101");
    EXPECT_EQ(m_Host.saves, 1);
    EXPECT_EQ(m_Host.paints, 1);

    Click(CCollimationAid::IdCountDown);   // at 1 stays 1
    EXPECT_EQ(m_Host.settings.m_Collimation[1], 1);
    Click(CCollimationAid::IdCountUp);
    EXPECT_EQ(m_Host.settings.m_Collimation[1], 2);
    // A DSLR's live view shows the change with its next frame: saved, not repainted.
    m_Host.liveView = true;
    Click(CCollimationAid::IdDistanceDown);
    EXPECT_EQ(m_Host.settings.m_Collimation[2], 14);
    // Four clicks, four saves: the step down at the limit saves and repaints too, although the
    // value stayed 1. Only the last click, made during live view, leaves out the repaint, hence 3
    // below.
    EXPECT_EQ(m_Host.saves, 4);
    EXPECT_EQ(m_Host.paints, 3);
}

TEST_F(CCollimationAidWindow, ApplyTakesTypedValuesWithoutARange)
{
    HWND distance = GetDlgItem(m_Aid.m_hWnd, CCollimationAid::IdDistanceField);
    HWND size = GetDlgItem(m_Aid.m_hWnd, CCollimationAid::IdSizeField);
    ASSERT_NE(distance, nullptr);
    SetWindowTextA(distance, "0");
    SetWindowTextA(size, "12345");   // more than the field takes when typed, but Apply checks nothing
    Click(CCollimationAid::IdApply);
    EXPECT_EQ(m_Host.settings.m_Collimation[2], 0);
    EXPECT_EQ(m_Host.settings.m_Collimation[0], 12345);
    // The count field was not touched, so Apply writes back the 1 it already showed. The three
    // values together cost one save and one repaint.
    EXPECT_EQ(m_Host.settings.m_Collimation[1], 1);
    EXPECT_EQ(m_Host.saves, 1);
    EXPECT_EQ(m_Host.paints, 1);
}

TEST_F(CCollimationAidWindow, ArrowsMoveTheOverlayCentreAndXClosesThroughTheOwner)
{
    for (UINT id : {CCollimationAid::IdMoveLeft, CCollimationAid::IdMoveRight, CCollimationAid::IdMoveUp,
                    CCollimationAid::IdMoveDown})
        Click(id);
    // Pairs are dx, dy in the order of the clicks, with y growing downwards, so up is -1. The
    // moves change no setting, which is why no save is expected.
    const std::vector<std::pair<int, int>> expected = {{-1, 0}, {1, 0}, {0, -1}, {0, 1}};
    EXPECT_EQ(m_Host.moves, expected);
    EXPECT_EQ(m_Host.saves, 0);
    Click(CCollimationAid::IdClose);
    EXPECT_EQ(m_Host.closes, 1);
}
