#pragma once
#include "platform/media/CaptureDevice.h"

// Identities and formats of the simulated devices.
namespace platform::media::simulated {

CaptureDevicePtr makeDocumentCamera();
CaptureDevicePtr makeWebcam();
CaptureDevicePtr makeCameraWithoutUsbDevice();
CaptureDevicePtr makeDocumentCameraMicrophone();

}  // namespace platform::media::simulated
