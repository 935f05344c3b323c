/*
 * Walks the SDK wrapper once from loading to termination against the simulated SDK: initialise,
 * list the bodies, read one body's device info, release and end.
 */
#include <gtest/gtest.h>

#include "CameraSdk.h"
#include "SimCamHarness.h"

TEST(CameraSdk, BindsTheStandInByOrdinalAndListsItsBodies)
{
    SimCamHarness sim;
    sim.AddCamera("Canon EOS 60D", 1);
    sim.AddCamera("Canon EOS 400D DIGITAL", 0);
    CameraSdk& sdk = CameraSdk::Instance();
    ASSERT_TRUE(sdk.IsLoaded());
    ASSERT_EQ(sdk.Initialize(), CamSdkOk);
    CamSdkRef list = nullptr;
    ASSERT_EQ(sdk.GetCameraList(&list), CamSdkOk);
    uint32_t count = 0;
    ASSERT_EQ(sdk.GetChildCount(list, &count), CamSdkOk);
    ASSERT_EQ(count, 2u);
    CamSdkRef camera = nullptr;
    // Indexes start at 0 and follow the order of adding, so 1 is the 400D.
    ASSERT_EQ(sdk.GetChildAtIndex(list, 1, &camera), CamSdkOk);
    CamSdkDeviceInfo info{};
    ASSERT_EQ(sdk.GetDeviceInfo(camera, &info), CamSdkOk);
    EXPECT_STREQ(info.description, "Canon EOS 400D DIGITAL");
    EXPECT_EQ(info.subType, 0u);
    // Camera and list are separate references; both must go back before the live count reaches 0.
    sdk.Release(camera);
    sdk.Release(list);
    EXPECT_EQ(sim.LiveObjects(), 0);
    EXPECT_EQ(sdk.Terminate(), CamSdkOk);
}
