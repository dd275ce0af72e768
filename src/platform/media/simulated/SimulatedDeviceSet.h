#pragma once
#include "platform/media/CaptureDevice.h"

// Identities and formats of the simulated devices.
namespace platform::media::simulated {

CaptureDevicePtr makeDocumentCamera();
CaptureDevicePtr makeWebcam();
CaptureDevicePtr makeCameraWithoutUsbDevice();
CaptureDevicePtr makeDocumentCameraMicrophone();
CaptureDevicePtr makeDocumentCameraMicrophoneNamedByProduct();
CaptureDevicePtr makeLaptopMicrophone();

}  // namespace platform::media::simulated
