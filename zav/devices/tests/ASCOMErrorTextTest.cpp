// The error-text algebra every wrapper shares, shown on the telescope wrapper.
#include "ASCOMTelescope.h"
#include "SimFixture.h"
#include "SimTelescope.h"

#include <gtest/gtest.h>

namespace {

// Binds and connects a telescope wrapper to a simulator with default knobs. Tests change knobs
// afterwards, which works because the simulator consults them at the time of the call.
class ErrorTextTest : public ::testing::Test {
protected:
    ErrorTextTest() : m_sim(new SimTelescope(SimKnobs(), m_journal))
    {
        m_scope.AttachDispatchForTest(m_sim.get());
        COMAccessor::BindAll(m_scope);
        m_scope.Connect();
        // Empties whatever binding and connecting left, so that the exact text comparisons start
        // from nothing.
        m_scope.TakeError();
    }

    std::shared_ptr<SimJournal> m_journal = std::make_shared<SimJournal>();
    SimRef<SimTelescope> m_sim;
    ASCOMTelescope m_scope;
};

TEST(ASCOMWrappers, WithoutADriverObjectEveryAccessorFailsQuietly)
{
    ASCOMTelescope scope;
    // E_FAIL is planted as a marker. An accessor that reached a driver would replace it with the
    // result of its call.
    scope.SetHResult(E_FAIL);
    scope.TakeError();
    EXPECT_FALSE(scope.m_Slewing.GetBool());
    EXPECT_EQ(scope.m_Name.GetString(), "");
    EXPECT_EQ(scope.m_RightAscension.GetDouble(), 0.0);
    scope.m_AbortSlew.Call();
    scope.SendCommandBlind(":Q#");
    EXPECT_EQ(scope.GetErrorText(), "");
    EXPECT_EQ(scope.GetHResult(), E_FAIL) << "no call was made";
}

TEST_F(ErrorTextTest, FailuresAccumulateAndASuccessClearsThem)
{
    m_sim->Knobs().Set("Fail.Slewing", "0x80040401");
    EXPECT_FALSE(m_scope.m_Slewing.GetBool());
    EXPECT_EQ(m_scope.GetErrorText(), kNoText);
    m_scope.m_Slewing.GetBool();
    // Each failed call appends its own text, so two failures in a row leave it twice.
    EXPECT_EQ(m_scope.GetErrorText(), std::string(kNoText) + kNoText);
    EXPECT_EQ(m_scope.GetHResult(), static_cast<HRESULT>(0x80040401));

    // A successful call on a different member clears the text too: the text belongs to the
    // wrapper, not to the accessor that failed.
    m_scope.m_RightAscension.GetDouble();
    EXPECT_EQ(m_scope.GetErrorText(), "");
    m_scope.m_Slewing.GetBool();
    EXPECT_EQ(m_scope.TakeError(), kNoText);
    EXPECT_EQ(m_scope.GetErrorText(), "");
    EXPECT_EQ(m_scope.GetHResult(), static_cast<HRESULT>(0x80040401)) << "TakeError keeps the result";
}

TEST_F(ErrorTextTest, AFailureWithASystemMessageAppendsThatMessage)
{
    // Fetched at run time because the wording depends on the language of Windows. 0x80004005 below
    // is the same code as E_FAIL.
    const std::string message = SystemText(E_FAIL);
    ASSERT_FALSE(message.empty());
    m_sim->Knobs().Set("Fail.Name", "0x80004005");
    EXPECT_EQ(m_scope.GetName(), "");
    EXPECT_EQ(m_scope.TakeError(), " " + message);

    m_sim->Knobs().Set("Fail.Name", "0x80020009");
    m_scope.GetName();
    EXPECT_EQ(m_scope.TakeError(), ExpectedErrorText(DISP_E_EXCEPTION));
}

TEST_F(ErrorTextTest, AMemberTheDriverLacksNamesItselfOnEveryCall)
{
    m_sim->Knobs().Set("Missing", "Tracking");
    // A fresh wrapper is needed, because m_scope looked Tracking up before the knob removed it and
    // keeps its ID.
    ASCOMTelescope scope;
    scope.AttachDispatchForTest(m_sim.get());
    COMAccessor::BindAll(scope);
    // Tracking is bound last, so its failure is what the binding leaves.
    EXPECT_EQ(scope.TakeError(), ExpectedErrorText(DISP_E_UNKNOWNNAME));
    EXPECT_EQ(scope.GetHResult(), DISP_E_UNKNOWNNAME);
    // A marker again: the put and the get below must leave S_OK alone, since neither has an ID to
    // call with.
    scope.SetHResult(S_OK);

    scope.m_Tracking.PutBool(true);
    scope.m_Tracking.GetBool();
    EXPECT_EQ(scope.TakeError(), " No ID for Tracking No ID for Tracking");
    EXPECT_EQ(scope.GetHResult(), S_OK);
}

TEST_F(ErrorTextTest, ADisconnectedDriverRefusesWithAnAscomCode)
{
    // Before Connected is written the simulated mount answers "not connected" (an ASCOM code).
    m_scope.Disconnect();
    // A refused read yields 0.0, which is also a valid coordinate; the error text is what tells
    // the two apart.
    EXPECT_EQ(m_scope.m_RightAscension.GetDouble(), 0.0);
    EXPECT_EQ(m_scope.TakeError(), kNoText);
    EXPECT_EQ(LastLine(*m_journal), "Telescope GET RightAscension flags=2 lcid=0x800 hr=0x80040407");
}

}  // namespace
