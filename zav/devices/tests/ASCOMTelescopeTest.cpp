/*
 * Runs the telescope wrapper against a simulated mount and checks the exact form of its calls,
 * timed slews, range checks and axis movement. The fixture constructor attaches, binds and
 * connects, then clears the journal, so tests begin with a connected mount at right ascension 5 h
 * and declination 10 degrees. Slews and axis movement progress as a test advances the manual
 * clock, and results are read back through the wrapper.
 */
#include "ASCOMTelescope.h"
#include "SimFixture.h"
#include "SimTelescope.h"

#include <gtest/gtest.h>

namespace {

// Expected lookup order, compared index by index. Tracking has to stay last, as the error-text
// tests rely on its failure being the one that binding leaves behind.
const char* const kTelescopeMembers[] = {
    "Connected", "RightAscension", "Declination", "Altitude", "Azimuth", "SetupDialog", "CanSlew", "CanSlewAsync",
    "DriverInfo", "DriverVersion", "Name", "SiderealTime", "Slewing", "UTCDate", "SlewToCoordinates",
    "SlewToCoordinatesAsync", "SyncToCoordinates", "MoveAxis", "AxisRates", "CommandString", "CommandBlind",
    "CanMoveAxis", "AbortSlew", "Tracking",
};

class TelescopeTest : public ::testing::Test {
protected:
    TelescopeTest()
        : m_sim(new SimTelescope(KnobsOf({{"RightAscension", "5"}, {"Declination", "10"}, {"SlewMs", "3000"}}),
                                 m_journal))
    {
        m_sim->SetClockForTest(m_clock.Function());
        m_scope.AttachDispatchForTest(m_sim.get());
        COMAccessor::BindAll(m_scope);
        m_scope.Connect();
        // Clears the call lines but not the list of looked-up names, which the binding test still
        // reads.
        m_journal->Clear();
    }

    std::shared_ptr<SimJournal> m_journal = std::make_shared<SimJournal>();
    ManualClock m_clock;
    SimRef<SimTelescope> m_sim;
    ASCOMTelescope m_scope;
};

TEST_F(TelescopeTest, BindsEveryMemberInOrderWithTheSystemLocale)
{
    const auto& looked = m_sim->LookedUpNames();
    ASSERT_EQ(looked.size(), std::size(kTelescopeMembers));
    for (size_t index = 0; index < looked.size(); ++index) {
        EXPECT_EQ(looked[index].first, kTelescopeMembers[index]);
        // 0x800 is LOCALE_SYSTEM_DEFAULT.
        EXPECT_EQ(looked[index].second, 0x800u);
    }
    EXPECT_EQ(m_scope.TakeError(), "");
}

TEST_F(TelescopeTest, CallsSendTheirArgumentsInSignatureOrder)
{
    struct Case {
        std::function<void(ASCOMTelescope&)> operation;
        const char* line;
    };
    // Arguments are journaled in signature order, although IDispatch receives them reversed, so a
    // swapped pair would show here. The axis travels as an unsigned byte and the rate as a double.
    // A blind command carries a second argument, VT_I2:1, after its text. A put of true is sent as
    // -1, the value of VARIANT_TRUE.
    const Case cases[] = {
        {[](ASCOMTelescope& t) { t.m_MoveAxis.CallWithAxisRate(1, 1.0 / 60.0); },
         "Telescope CALL MoveAxis VT_UI1:1 VT_R8:0.016666666666666666 flags=1 lcid=0x800"},
        {[](ASCOMTelescope& t) { t.m_MoveAxis.CallWithAxisRate(0, -0.0042); },
         "Telescope CALL MoveAxis VT_UI1:0 VT_R8:-0.0042 flags=1 lcid=0x800"},
        {[](ASCOMTelescope& t) { t.m_SyncToCoordinates.CallWithCoordinates(5.05, -5.5); },
         "Telescope CALL SyncToCoordinates VT_R8:5.05 VT_R8:-5.5 flags=1 lcid=0x800"},
        {[](ASCOMTelescope& t) { t.SendCommandBlind(":Mn#"); },
         "Telescope CALL CommandBlind VT_BSTR:\":Mn#\" VT_I2:1 flags=1 lcid=0x800"},
        {[](ASCOMTelescope& t) { t.m_Tracking.PutBool(true); },
         "Telescope PUT Tracking VT_BOOL:-1 flags=4 lcid=0x800 named=-3"},
        {[](ASCOMTelescope& t) { t.m_AbortSlew.Call(); }, "Telescope CALL AbortSlew flags=1 lcid=0x800"},
        {[](ASCOMTelescope& t) { t.GetName(); },
         "Telescope GET Name flags=2 lcid=0x800 -> VT_BSTR:\"ZAV Simulated Mount\""},
    };
    for (const Case& test : cases) {
        test.operation(m_scope);
        EXPECT_EQ(LastLine(*m_journal), test.line);
        EXPECT_EQ(m_scope.TakeError(), "") << test.line;
    }
}

TEST_F(TelescopeTest, AsynchronousSlewTakesItsTimeAndArrives)
{
    m_scope.m_SlewToCoordinatesAsync.CallWithCoordinates(6.0, 20.0);
    EXPECT_EQ(m_scope.TakeError(), "");
    EXPECT_TRUE(m_scope.m_Slewing.GetBool());
    m_clock.now += 1500;
    // After 1500 of 3000 ms both axes are halfway: 5 to 6 h gives 5.5, and 10 to 20 degrees gives
    // 15.
    EXPECT_NEAR(m_scope.m_RightAscension.GetDouble(), 5.5, 1e-9);
    EXPECT_NEAR(m_scope.m_Declination.GetDouble(), 15.0, 1e-9);
    m_clock.now += 1500;
    EXPECT_FALSE(m_scope.m_Slewing.GetBool());
    EXPECT_DOUBLE_EQ(m_scope.m_RightAscension.GetDouble(), 6.0);
    EXPECT_DOUBLE_EQ(m_scope.m_Declination.GetDouble(), 20.0);
}

TEST_F(TelescopeTest, RefusesCoordinatesAndRatesOutOfRange)
{
    // Right ascension must lie from 0 up to but not including 24 hours, and declination within 90
    // degrees either way. Each pair breaks one limit and keeps the other coordinate valid.
    const std::pair<double, double> outside[] = {{24.0, 0.0}, {-0.1, 0.0}, {5.0, 90.5}, {5.0, -91.0}};
    for (const auto& [ra, dec] : outside) {
        m_scope.m_SlewToCoordinatesAsync.CallWithCoordinates(ra, dec);
        EXPECT_EQ(m_scope.TakeError(), kNoText) << ra << " " << dec;
    }
    // The refused targets must not have started a slew.
    EXPECT_FALSE(m_scope.m_Slewing.GetBool());
    // Axis 2 is refused here, and below a rate of 4.5 on the otherwise valid axis 0.
    m_scope.m_MoveAxis.CallWithAxisRate(2, 0.1);
    EXPECT_EQ(m_scope.TakeError(), kNoText);
    m_scope.m_MoveAxis.CallWithAxisRate(0, 4.5);
    EXPECT_EQ(m_scope.TakeError(), kNoText);
}

TEST_F(TelescopeTest, MoveAxisMovesUntilRateZero)
{
    // One degree per second for 2000 ms takes the declination from 10 to 12. The 5000 ms after the
    // zero rate must add nothing.
    m_scope.m_MoveAxis.CallWithAxisRate(1, 1.0);
    m_clock.now += 2000;
    m_scope.m_MoveAxis.CallWithAxisRate(1, 0.0);
    m_clock.now += 5000;
    EXPECT_NEAR(m_scope.m_Declination.GetDouble(), 12.0, 1e-9);
    m_scope.m_MoveAxis.CallWithAxisRate(0, 15.0 / 3600.0);  // one second of time per second
    m_clock.now += 3600;
    // 15 arcseconds per second is one second of right ascension per second. Over 3600 ms that
    // makes 3.6 s, or 3.6 / 3600 = 0.001 h.
    EXPECT_NEAR(m_scope.m_RightAscension.GetDouble(), 5.0 + 1.0 / 1000.0, 1e-9);
    EXPECT_TRUE(m_scope.m_Slewing.GetBool()) << "a moving axis counts as slewing";
}

}  // namespace
