/*
 * Exercises the camera model as a plain store, with a null camera reference and no SDK session.
 * The factory picks the kind of model from the device info, and a new model starts from fixed
 * defaults. The setters for values, texts, dates and allowed-value lists pick the field by SDK
 * property id and drop an id they have no field for.
 */
#include <gtest/gtest.h>

#include "CameraModel.h"

#include <memory>

TEST(CameraModel, FactoryChoosesTheLegacyModelForSubTypeZero)
{
    CamSdkDeviceInfo info{};
    info.subType = 0;
    std::unique_ptr<CameraModel> legacy(CreateCameraModel(nullptr, info));
    info.subType = 1;
    std::unique_ptr<CameraModel> newer(CreateCameraModel(nullptr, info));
    // Fatal on failure, because the lines below dereference both pointers.
    ASSERT_TRUE(legacy && newer);
    EXPECT_TRUE(legacy->IsLegacy());
    EXPECT_FALSE(newer->IsLegacy());
}

TEST(CameraModel, StartsWithSafeCaptureSettings)
{
    CameraModel model(nullptr);
    const CaptureSettings& s = model.m_captureSettings;
    EXPECT_EQ(s.m_nSensorTemp, -200);
    EXPECT_EQ(s.m_nTempIndex, -1);
    EXPECT_EQ(s.m_nMirrorLockValue, -1);
    EXPECT_EQ(s.m_nMirrorLockFunction, 0);
    EXPECT_EQ(s.m_nShutterCount, 0);
    EXPECT_EQ(s.m_bPendingPlanAction, 0);
    EXPECT_EQ(s.m_nImageDest, 0);
    EXPECT_FALSE(s.m_bBulbRunning);
    EXPECT_EQ(s.m_lastItem, nullptr);
    EXPECT_TRUE(s.m_strLastFile.Empty());
    EXPECT_EQ(model.m_dcimFolder, nullptr);
    EXPECT_EQ(model.m_sessionDate, 0);
}

TEST(CameraModel, SettersStoreOnlyTheIdsTheyKnow)
{
    CameraModel model(nullptr);
    const struct { uint32_t id; uint32_t CameraModel::*field; } fields[] = {
        {0x436, &CameraModel::m_AEMode}, {0x404, &CameraModel::m_AFMode}, {0x405, &CameraModel::m_Av},
        {0x406, &CameraModel::m_Tv}, {0x402, &CameraModel::m_ISOSpeed}, {0x106, &CameraModel::m_WhiteBalance},
        {0x403, &CameraModel::m_MeteringMode}, {0x407, &CameraModel::m_ExposureCompensation},
        {0x100, &CameraModel::m_ImageQuality}, {0x501, &CameraModel::m_EvfMode},
        {0x500, &CameraModel::m_EvfOutputDevice}, {0x504, &CameraModel::m_EvfDepthOfFieldPreview},
        {0x1000513, &CameraModel::m_EvfViewType}, {0x50E, &CameraModel::m_EvfAFMode},
        {0x401, &CameraModel::m_DriveMode}};
    // The values run from 101 to 115, a different one per field, so a value stored in the wrong
    // field leaves the expected field without it.
    uint32_t value = 100;
    for (const auto& f : fields) {
        model.SetPropertyValue(f.id, ++value);
        EXPECT_EQ(model.*f.field, value) << std::hex << f.id;
    }
    // A fresh model supplies the expected values, so this part does not depend on what the
    // defaults are.
    const CameraModel before(nullptr);
    CameraModel untouched(nullptr);
    untouched.SetPropertyValue(0x999, 7);
    untouched.SetPropertyValue(CamProp_BatteryLevel, 7);
    for (const auto& f : fields)
        EXPECT_EQ(untouched.*f.field, before.*f.field);

    model.SetPropertyString(CamProp_ProductName, "Canon EOS 60D");
    // This second text must not land in the product name, which is compared afterwards.
    model.SetPropertyString(CamProp_CurrentStorage, "SD");
    EXPECT_STREQ(model.m_szProductName, "Canon EOS 60D");

    CamSdkTime time{2013, 1, 5, 22, 10, 11, 0};
    // An id other than the date's leaves the record zeroed, hence year 0.
    model.SetDateTime(CamProp_BatteryLevel, time);
    EXPECT_EQ(model.m_DateTime.year, 0u);
    model.SetDateTime(CamProp_DateTime, time);
    EXPECT_EQ(model.m_DateTime.year, 2013u);
}

TEST(CameraModel, AllowedValueListsKeepTheirCountWithinTheRecord)
{
    CameraModel model(nullptr);
    CamSdkPropertyDesc desc{};
    desc.numElements = 3;
    desc.elements[0] = 0x48;
    model.SetPropertyDesc(CamProp_ISOSpeed, desc);
    EXPECT_EQ(model.m_ISOSpeedDesc.numElements, 3);
    EXPECT_EQ(model.m_ISOSpeedDesc.elements[0], 0x48);
    // A count of 5000 is stored as 128, which keeps a loop up to numElements within the record.
    desc.numElements = 5000;
    model.SetPropertyDesc(CamProp_Tv, desc);
    EXPECT_EQ(model.m_TvDesc.numElements, 128);
    model.SetPropertyDesc(CamProp_BatteryLevel, desc);  // no list for this id: ignored
    // An id without a list gives null, so callers must check before reading.
    EXPECT_EQ(model.GetPropertyDesc(CamProp_BatteryLevel), nullptr);
}
