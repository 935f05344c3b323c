#pragma once
// The three device controllers of the telescope panel on in-process simulated drivers: a fake view,
// one journal for all drivers and a clock the test moves by hand. Sleeps are recorded, not slept.
#include "CFocuserControl.h"
#include "CMountControl.h"
#include "CSeams.h"
#include "CWheelControl.h"
#include "FakeAscomHost.h"
#include "SimFilterWheel.h"
#include "SimFixture.h"
#include "SimFocuser.h"
#include "SimTelescope.h"

#include <gtest/gtest.h>

// A journal line without its flags and locale: "Telescope CALL MoveAxis VT_UI1:1 VT_R8:0".
inline std::string Short(const std::string& line)
{
    const size_t flags = line.find(" flags=");
    std::string text = flags == std::string::npos ? line : line.substr(0, flags);
    const size_t answer = line.find(" -> ");
    if (answer != std::string::npos)
        text += line.substr(answer);
    return text;
}

// The journal's lines of these kinds ("CALL", "PUT"), shortened.
inline std::vector<std::string> Actions(SimJournal& journal)
{
    std::vector<std::string> actions;
    for (const std::string& line : journal.Lines())
        if (line.find(" CALL ") != std::string::npos || line.find(" PUT ") != std::string::npos)
            actions.push_back(Short(line));
    return actions;
}

class DeviceControlTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        CSeams::SetSleeper([this](DWORD ms) { sleeps.push_back(ms); });
    }
    void TearDown() override { CSeams::Reset(); }

    template <typename Sim, typename Wrapper>
    std::unique_ptr<SimRef<Sim>> Attach(Wrapper& wrapper, SimKnobs knobs)
    {
        auto sim = std::make_unique<SimRef<Sim>>(new Sim(std::move(knobs), journal));
        (*sim)->SetClockForTest(clock.Function());
        wrapper.AttachDispatchForTest(sim->get());
        COMAccessorBase::BindAll(wrapper);
        wrapper.Connect();
        return sim;
    }

    void ConnectMount(SimKnobs knobs = SimKnobs())
    {
        scope = Attach<SimTelescope>(mount.Telescope(), std::move(knobs));
        mount.m_bScopeConnected = true;
        journal->Clear();
    }
    void ConnectFocuser(SimKnobs knobs = SimKnobs())
    {
        focuserSim = Attach<SimFocuser>(focuser.Focuser(), std::move(knobs));
        focuser.m_bFocuserConnected = true;
        journal->Clear();
    }
    void ConnectWheel(SimKnobs knobs = SimKnobs())
    {
        wheelSim = Attach<SimFilterWheel>(wheel.Wheel(), std::move(knobs));
        wheel.m_bWheelConnected = true;
        wheel.ReadLists();
        journal->Clear();
    }

    std::shared_ptr<SimJournal> journal = std::make_shared<SimJournal>();
    ManualClock clock;
    FakeAscomHost host;
    std::vector<DWORD> sleeps;
    int labelRedraws = 0;
    CMountControl mount{host};
    CFocuserControl focuser{host};
    CWheelControl wheel{host, focuser, [this] { ++labelRedraws; }};
    std::unique_ptr<SimRef<SimTelescope>> scope;
    std::unique_ptr<SimRef<SimFocuser>> focuserSim;
    std::unique_ptr<SimRef<SimFilterWheel>> wheelSim;
};
