/*
 * Fetches the values the camera allows for a property, stores them in the model and only then
 * notifies, so an observer can already read the new list there. The legacy lock spans the whole
 * read, and Report's answer decides whether the worker runs the command again.
 */
#include "GetPropertyDescCommand.h"
#include "CameraModel.h"
#include "CameraSdk.h"

namespace {

// Not the order of the value read: the lists come in the order the panel fills its choices.
const uint32_t kMainLists[] = {CamProp_AEMode, CamProp_Tv, CamProp_Av, CamProp_ISOSpeed, CamProp_ImageQuality,
                               CamProp_MeteringMode, CamProp_ExposureCompensation};

}  // namespace

bool GetPropertyDescCommand::Execute()
{
    bool locked = false;
    CamSdkError code = LockIfLegacy(locked);
    if (code == CamSdkOk)
        code = GetPropertyDesc(m_propertyId);
    if (locked)
        Unlock();
    return Report(code, "GetPropertyDescCommand", static_cast<int32_t>(m_propertyId), false, 0xFFFF);
}

CamSdkError GetPropertyDescCommand::GetPropertyDesc(uint32_t propertyId)
{
    if (propertyId == CamProp_AllMain) {
        // The group id calls this method once per list. The first failure ends the loop: lists
        // before it are already stored and announced, and a repeated execution starts again from
        // the first.
        for (uint32_t id : kMainLists)
            if (CamSdkError code = GetPropertyDesc(id); code != CamSdkOk)
                return code;
        return CamSdkOk;
    }
    CamSdkPropertyDesc desc{};
    const CamSdkError code = Sdk().GetPropertyDesc(Camera(), propertyId, &desc);
    if (code == CamSdkOk) {
        m_pModel->SetPropertyDesc(propertyId, desc);
        Notify("PropertyDescChanged", &propertyId);
    }
    return code;
}
