/*
 * Tests the filter wheel wrapper against a simulated wheel, and the conversion of COM arrays into
 * lists directly. Start builds the simulator from a test's knobs, then attaches, binds and
 * connects, in that order. List getters return a pointer, so that null for a failure stays
 * distinct from an empty list. The last test needs no driver, as it hands hand-made variants to
 * the converters.
 */
#include "ASCOMWheel.h"
#include "DispatchCall.h"
#include "SimFilterWheel.h"
#include "SimFixture.h"

#include <gtest/gtest.h>

namespace {

class WheelTest : public ::testing::Test {
protected:
    // Must run before a test touches m_sim, which is null until then.
    void Start(SimKnobs knobs)
    {
        m_sim = std::make_unique<SimRef<SimFilterWheel>>(new SimFilterWheel(std::move(knobs), m_journal));
        (*m_sim)->SetClockForTest(m_clock.Function());
        m_wheel.AttachDispatchForTest(m_sim->get());
        COMAccessorW::BindAll(m_wheel);
        m_wheel.Connect();
        ASSERT_TRUE(m_wheel.m_Connected.GetBool());
        m_journal->Clear();
    }

    std::shared_ptr<SimJournal> m_journal = std::make_shared<SimJournal>();
    ManualClock m_clock;
    std::unique_ptr<SimRef<SimFilterWheel>> m_sim;
    ASCOMWheel m_wheel;
};

TEST_F(WheelTest, ReadsNamesAndOffsetsAsLists)
{
    Start(SimKnobs());
    const auto names = m_wheel.m_Names.GetStringArray();
    ASSERT_NE(names, nullptr);
    EXPECT_EQ(*names, (std::vector<std::string>{"Luminance", "Red", "Green", "Deep Red", "Ha/OIII"}));
    const auto offsets = m_wheel.m_FocusOffsets.GetLongArray();
    ASSERT_NE(offsets, nullptr);
    EXPECT_EQ(*offsets, (std::vector<long>{0, 15, 25, 40, 100}));
    EXPECT_EQ(m_wheel.GetName(), "ZAV Simulated Filter Wheel");
    EXPECT_EQ(m_wheel.TakeError(), "");

    (*m_sim)->Knobs().Set("Names", "");
    const auto none = m_wheel.m_Names.GetStringArray();
    ASSERT_NE(none, nullptr) << "an empty list is still a list";
    EXPECT_TRUE(none->empty());
    (*m_sim)->Knobs().Set("Fail.FocusOffsets", "0x80020009");
    // A failed read gives null rather than an empty list.
    EXPECT_EQ(m_wheel.m_FocusOffsets.GetLongArray(), nullptr);
}

TEST_F(WheelTest, PositionReadsMinusOneWhileTheWheelTurns)
{
    Start(KnobsOf({{"WheelMs", "2000"}}));
    EXPECT_EQ(m_wheel.m_Position.GetShort(), 0);
    m_wheel.m_Position.PutShort(3);
    EXPECT_EQ(LastLine(*m_journal), "FilterWheel PUT Position VT_I2:3 flags=4 lcid=0x800 named=-3");
    // The put returns at once and the wheel turns for 2000 ms; meanwhile the position reads -1,
    // which must not be used as a filter index.
    EXPECT_EQ(m_wheel.m_Position.GetShort(), -1);
    m_clock.now += 2000;
    EXPECT_EQ(m_wheel.m_Position.GetShort(), 3);
    EXPECT_EQ(m_wheel.TakeError(), "");

    // The five filters have positions 0 to 4, so 5 is refused and the wheel stays at 3.
    m_wheel.m_Position.PutShort(5);
    EXPECT_EQ(m_wheel.TakeError(), kNoText);
    EXPECT_EQ(m_wheel.m_Position.GetShort(), 3);
}

TEST(DispatchCall, ListsComeFromOneDimensionalArraysOfTheirTypeOrOfVariants)
{
    // The array mixes a 16-bit integer and a string, to show that each element is converted by its
    // own type: 7 becomes "7" for the text list, and "-3" becomes the number -3 for the long list.
    SAFEARRAY* variants = SafeArrayCreateVector(VT_VARIANT, 0, 2);
    VARIANT element;
    VariantInit(&element);
    element.vt = VT_I2;
    element.iVal = 7;
    LONG index = 0;
    SafeArrayPutElement(variants, &index, &element);
    element.vt = VT_BSTR;
    element.bstrVal = SysAllocString(L"-3");
    index = 1;
    SafeArrayPutElement(variants, &index, &element);
    // SafeArrayPutElement stored a copy, so the local string still has to be freed here. Clearing
    // it leaves the array's copy intact.
    VariantClear(&element);
    VARIANT value;
    VariantInit(&value);
    value.vt = VT_ARRAY | VT_VARIANT;
    // From here the variant owns the array, and the VariantClear after the checks destroys it. The
    // array must not be destroyed separately.
    value.parray = variants;
    const auto longs = DispatchCall::ToLongList(value);
    ASSERT_NE(longs, nullptr);
    EXPECT_EQ(*longs, (std::vector<long>{7, -3}));
    const auto texts = DispatchCall::ToStringList(value);
    ASSERT_NE(texts, nullptr);
    EXPECT_EQ(*texts, (std::vector<std::string>{"7", "-3"}));
    VariantClear(&value);

    // Each bound is an element count followed by a lower bound: two elements from index 0 in both
    // dimensions.
    SAFEARRAYBOUND bounds[2] = {{2, 0}, {2, 0}};
    value.vt = VT_ARRAY | VT_I4;
    value.parray = SafeArrayCreate(VT_I4, 2, bounds);
    EXPECT_EQ(DispatchCall::ToLongList(value), nullptr) << "a two-dimensional array is no list";
    EXPECT_EQ(DispatchCall::ToStringList(value), nullptr) << "integers are no strings";
    VariantClear(&value);
}

}  // namespace
