#pragma once
#include <cstdint>
#include <string>

#include "platform/media/CaptureDevice.h"

inline constexpr std::int64_t DeviceType_Supported = 0;
inline constexpr std::int64_t DeviceType_BuiltIn = 1;
inline constexpr std::int64_t DeviceType_Other = 2;

// One detected camera (or a template of the supported-device table). A record is filled by
// detection before it is published in a list and is not changed afterwards.
class MyVideo {
 public:
  std::string strLocalizedName_Video;
  std::string strModelID_Video_Dec;
  std::string strModelID_Video_Hex;
  std::int64_t lVID = 0;
  std::int64_t lPID = 0;
  std::int32_t nDefaultResolutionWidth = 0;
  std::int32_t nDefaultResolutionHeight = 0;
  std::string strEU_Class;
  bool isSupportEU_SerialNum = false;
  bool isSupportEU_FWVer = false;
  bool isSupportEU_Lamp = false;
  bool isSupportEU_OneButtonAF = false;
  bool isSupportEU_Freeze = false;
  bool isSupportEU_Rotate = false;
  bool isSupportEU_PowerLineFrequency = false;
  bool isSupportPU_Zoom = false;
  bool isInclude_Audio = false;
  std::string strLocalizedName_Audio;
  std::string strModelID_Audio_Hex;
  std::int64_t indexOfDetectAudioDevices = 0;
  std::int64_t nDeviceType = 0;
  std::string strUniqueID;
  platform::media::CaptureDevicePtr device;
};
