/*
 * Settles on the camera worker what becomes of an item from an SDK event: it is released, or
 * handed on to the listener. A non-null m_item means this command still owns it; Execute clears it
 * at handover or release, so the destructor frees only what is left.
 */
#include "CameraItemCommand.h"
#include "ActionSource.h"
#include "CameraModel.h"
#include "CameraSdk.h"
#include "TextEdits.h"

#include <string>

CameraItemCommand::~CameraItemCommand()
{
    if (m_item)
        Sdk().Release(m_item);
}

bool CameraItemCommand::Execute()
{
    CaptureSettings& settings = m_pModel->m_captureSettings;
    switch (m_action) {
    case Action::Release:
        break;
    case Action::ForgetLastItem:
        if (settings.m_lastItem)
            Sdk().Release(settings.m_lastItem);
        settings.m_lastItem = nullptr;
        break;
    case Action::ShowIfWanted:
        if (m_item && Wanted()) {
            // The download command takes the item over.
            CamSdkRef item = m_item;
            m_item = nullptr;
            FireActionTo(m_pListener, "ShowLastImage", item);
        }
        break;
    }
    if (m_item)
        Sdk().Release(m_item);
    m_item = nullptr;
    return true;
}

bool CameraItemCommand::Wanted()
{
    CamSdkDirItemInfo info{};
    if (Sdk().GetDirectoryItemInfo(m_item, &info) != CamSdkOk)
        return false;
    // strnlen stops at the end of the array, should the name fill it without a terminator.
    const std::string name = ToLower(std::string(info.fileName, strnlen(info.fileName, sizeof info.fileName)));
    const size_t jpg = name.find(".jpg");
    // "IMG_1.JPG" has ".jpg" at 5 and is wanted; "IMG_1.CR2" is wanted only with m_bRawOnly; a
    // name starting with ".jpg" never is.
    return (jpg != std::string::npos && jpg > 0) || (jpg == std::string::npos && m_pModel->m_captureSettings.m_bRawOnly);
}
