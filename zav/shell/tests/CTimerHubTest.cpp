/*
 * Checks that a timer id reaches only its own handler and that registering null removes one, even
 * from inside its own call.
 */
#include "CTimerHub.h"

#include <gtest/gtest.h>

#include <vector>

TEST(CTimerHub, ForwardsEachIdToItsOwnHandlerAndIgnoresOthers)
{
    CTimerHub hub;
    std::vector<UINT_PTR> seen;
    hub.Register(11001, [&](UINT_PTR id) { seen.push_back(id); });
    // The factor of ten shows which handler ran: 11017 arrives as 110170.
    hub.Register(11017, [&](UINT_PTR id) { seen.push_back(id * 10); });
    EXPECT_TRUE(hub.Dispatch(11001));
    EXPECT_TRUE(hub.Dispatch(11017));
    EXPECT_FALSE(hub.Dispatch(11000));
    EXPECT_EQ(seen, (std::vector<UINT_PTR>{11001, 110170}));

    hub.Register(11001, nullptr);
    EXPECT_FALSE(hub.Handles(11001));
    EXPECT_FALSE(hub.Dispatch(11001));
}

TEST(CTimerHub, AHandlerMayRemoveItself)
{
    CTimerHub hub;
    int calls = 0;
    hub.Register(11021, [&](UINT_PTR id) {
        ++calls;
        // Removal happens while Dispatch is still calling this handler, and that Dispatch must
        // still return true.
        hub.Register(id, nullptr);
    });
    EXPECT_TRUE(hub.Dispatch(11021));
    EXPECT_FALSE(hub.Dispatch(11021));
    EXPECT_EQ(calls, 1);
}
