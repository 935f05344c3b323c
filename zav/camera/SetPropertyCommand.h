#pragma once
// Writes one property: a 32-bit value, the camera clock or the live-view zoom position. The model's
// field changes only when the camera reports the property back ("PropertyChanged").
#include "CameraModel.h"
#include "CameraSdk.h"
#include "Command.h"

#include <type_traits>

template <typename T>
class SetPropertyCommand : public Command {
public:
    // `requester`: the value cell of the action that asked for the set, handed back with its failures.
    SetPropertyCommand(CameraModel* model, uint32_t propertyId, const T& value, const void* requester = nullptr)
        : Command(model), m_propertyId(propertyId), m_value(value), m_requester(requester) {}

    bool Execute() override
    {
        bool locked = false;
        CamSdkError code = LockIfLegacy(locked);
        if (code == CamSdkOk)
            code = Write();
        if (locked)
            Unlock();
        m_lastCode = code;
        if (code != CamSdkOk)
            return Report(code, "SetPropertyCommand", static_cast<int32_t>(m_propertyId), false, 0xFFFFFFFF,
                          m_requester);
        if constexpr (std::is_same_v<T, uint32_t>) {
            if (m_propertyId == CamProp_Record)
                Notify(m_value == 4 ? "RecordingON" : "RecordingOFF", &m_propertyId);
        }
        return true;
    }

    // A value the camera was too busy to take is a value it never took: whoever waits for it to be
    // reported back hears of it as of a refused one.
    void Dropped() override
    {
        ReportError(m_lastCode, "SetPropertyCommand", static_cast<int32_t>(m_propertyId), m_requester);
    }

    // The events "RecordingON"/"RecordingOFF" point at the id with the value right behind it.
    uint32_t m_propertyId;
    T m_value;

private:
    const void* m_requester;
    CamSdkError m_lastCode = CamSdkOk;

    CamSdkError Write()
    {
        if (m_propertyId == CamProp_CustomFunction) {
            // The mirror lock-up custom function; its number is the property parameter. Bodies whose
            // function numbers are negative in the model table are read, never written.
            const int32_t function = m_pModel->m_captureSettings.m_nMirrorLockFunction;
            if (function > 0)
                Sdk().SetPropertyData(Camera(), m_propertyId, function, sizeof m_value, &m_value);
            return CamSdkOk;
        }
        if constexpr (std::is_same_v<T, uint32_t>) {
            // The camera needs a moment before it starts a movie recording.
            if (m_propertyId == CamProp_Record && m_value == 4)
                Wait(500);
        }
        return Sdk().SetPropertyData(Camera(), m_propertyId, 0, sizeof m_value, &m_value);
    }
};
