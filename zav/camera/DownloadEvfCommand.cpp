/*
 * Has the camera fill an image reference built on a memory stream, copies zoom, position and
 * coordinate data into the model, then hands the record to observers. The model is updated before
 * the event, so an observer reading it sees the values of the same frame. Without the computer as
 * live-view output it succeeds at once.
 */
#include "DownloadEvfCommand.h"
#include "CameraModel.h"
#include "CameraSdk.h"
#include "LiveViewRecord.h"

bool DownloadEvfCommand::Execute()
{
    if (!(m_pModel->m_EvfOutputDevice & CamEvfOutput_Pc))
        return true;
    CameraSdk& sdk = Sdk();
    CamSdkRef stream = nullptr, evf = nullptr;
    CamSdkError code = sdk.CreateMemoryStream(0x200000, &stream);
    if (code == CamSdkOk)
        code = sdk.CreateEvfImageRef(stream, &evf);
    if (code == CamSdkOk)
        code = sdk.DownloadEvfImage(Camera(), evf);
    if (code == CamSdkOk) {
        LiveViewRecord record;
        record.stream = stream;
        sdk.GetPropertyData(evf, CamProp_EvfZoom, 0, sizeof record.zoom, &record.zoom);
        sdk.GetPropertyData(evf, CamProp_EvfImagePosition, 0, sizeof record.imagePosition, &record.imagePosition);
        sdk.GetPropertyData(evf, CamProp_EvfZoomRect, 0, sizeof record.zoomRect, &record.zoomRect);
        sdk.GetPropertyData(evf, CamProp_EvfCoordinateSystem, 0, sizeof record.coordinateSystem,
                            &record.coordinateSystem);
        m_pModel->m_EvfZoom = record.zoom;
        m_pModel->m_EvfZoomPosition = record.zoomRect.point;
        m_pModel->m_EvfZoomRect = record.zoomRect;
        m_pModel->m_EvfCoordinateHeight = record.coordinateSystem.height;
        m_pModel->m_EvfCoordinateWidth = record.coordinateSystem.width;
        Notify("EvfDataChanged", &record);
    }
    if (stream)
        sdk.Release(stream);
    if (evf)
        sdk.Release(evf);
    // Checked after both references are released, so a repeated attempt starts with a fresh stream
    // and leaks nothing.
    if (code == CamSdkErrEvfNotReady)
        return false;
    return Report(code, "DownloadEvfCommand");
}
