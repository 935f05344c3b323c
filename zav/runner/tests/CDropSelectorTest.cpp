/*
 * Checks how the values a camera property allows become rows of a drop-down list, and how the
 * button's caption follows the current value. Each test first sets the fake camera's fields and
 * then raises a model event. The event carries only the property id, so the fields must be set
 * before it; PanelHost maps that id to the selector under test.
 */
#include <gtest/gtest.h>

#include "CDropButton.h"
#include "CDropList.h"
#include "CDropSelector.h"
#include "RunnerFakes.h"
#include "UiTestSupport.h"

namespace {
class PanelHost : public FakeRunnerHost {
public:
    ICameraSelector* Selector(uint32_t propertyId) override
    {
        // Uses find rather than operator[], so an unregistered id gives null and adds no entry to
        // the map.
        auto found = real.find(propertyId);
        return found == real.end() ? nullptr : found->second;
    }
    std::map<uint32_t, ICameraSelector*> real;
};

class DropSelector : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(parent.CreateTopLevel());
        ASSERT_EQ(1, iso.CreateDropButton("ISO", CRect(10, 10, 150, 40), &parent, 600, RGB(0, 0, 0), RGB(9, 9, 9),
                                          RGB(200, 0, 0), RGB(200, 0, 0), nullptr, RGB(1, 1, 1)));
        ASSERT_EQ(1, quality.CreateDropButton("Qlty", CRect(10, 50, 150, 80), &parent, 601, RGB(0, 0, 0),
                                              RGB(9, 9, 9), RGB(200, 0, 0), RGB(200, 0, 0), nullptr, RGB(1, 1, 1)));
        host.real[0x402] = &isoSelector;
        host.real[0x100] = &qualitySelector;
    }
    void Raise(const char* name, uint32_t value)
    {
        ModelEvent event(name, &value);
        host.events.OnModelEvent(&host.camera, &event);
    }

    // The order matters: members are destroyed in reverse, so the host goes before the selectors
    // it points to, those before their buttons, and the parent last.
    TestParent parent;
    CDropButton iso;
    CDropButton quality;
    CDropSelector isoSelector{iso, RGB(40, 0, 0), RGB(41, 0, 0)};
    CDropSelector qualitySelector{quality, RGB(40, 0, 0), RGB(41, 0, 0)};
    PanelHost host;
};
}  // namespace

TEST_F(DropSelector, RefillPutsTheCameraValuesUnderAHeadingAndShowsTheCurrentOne)
{
    host.camera.m_ISOSpeedDesc = MakeDesc({0x48, 0x58, 0x68});
    host.camera.m_ISOSpeed = 0x58;
    Raise("PropertyDescChanged", 0x402);
    CDropList& list = *iso.GetList();
    ASSERT_EQ(list.GetCount(), 4);
    EXPECT_TRUE(list.IsHeader(0));
    EXPECT_FALSE(list.IsHeader(1));
    EXPECT_EQ(static_cast<LONG_PTR>(list.GetItemData(0)), -1);
    EXPECT_EQ(list.GetItemData(3), 0x68u);
    // 0x58 is the second value and the heading takes row 0, so the choice is row 2.
    EXPECT_EQ(list.GetCurSel(), 2);
    EXPECT_EQ(iso.GetWindowText(), "ISO: 400");

    // A refill replaces the rows; a reported value moves the choice.
    host.camera.m_ISOSpeedDesc = MakeDesc({0x48, 0x68});
    Raise("PropertyDescChanged", 0x402);
    ASSERT_EQ(list.GetCount(), 3);
    host.camera.m_ISOSpeed = 0x68;
    Raise("PropertyChanged", 0x402);
    EXPECT_EQ(list.GetCurSel(), 2);
    EXPECT_EQ(iso.GetWindowText(), "ISO: 1600");
}

TEST_F(DropSelector, QualityRowsCarryTheirTableIndex)
{
    host.camera.m_ImageQualityDesc = MakeDesc({0x00640013, 0x0013FF0F, 0x0064FF0F});
    host.camera.m_ImageQuality = 0x0064FF0F;
    Raise("PropertyDescChanged", 0x100);
    CDropList& list = *quality.GetList();
    ASSERT_EQ(list.GetCount(), 4);
    // The row holds an index and not the camera's code: 0x00640013 gives 0 and 0x0064FF0F gives 4.
    EXPECT_EQ(list.GetItemData(1), 0u);
    EXPECT_EQ(list.GetItemData(3), 4u);
    EXPECT_EQ(list.GetCurSel(), 3);
    EXPECT_EQ(quality.GetWindowText(), "Qlty: Raw");
    EXPECT_TRUE(host.Calls({"fire"}).empty());
}
