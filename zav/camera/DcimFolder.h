#pragma once
// Finds the "DCIM" folder on the camera's first volume and keeps it in CameraModel::m_dcimFolder
// (released and found again on every call). Returns the SDK code of the walk; callers ignore it.
#include "sdk/CameraSdkAbi.h"

class CameraModel;

CamSdkError FindDcimFolder(CameraModel& model);
