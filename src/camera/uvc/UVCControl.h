#pragma once
#include <array>
#include <cstdint>

// The fixed description of one UVC control.
struct UVCControlInfo {
  std::int32_t unit = 0;  // 1: camera terminal (inputTerminalID); anything else: processing unit
  std::int32_t selector = 0;
  std::int32_t size = 0;  // bytes asked for by GET_CUR, GET_MIN, GET_MAX and GET_DEF
  bool hasMin = false;
  bool hasMax = false;
  bool hasDefault = false;
  bool isSigned = false;
  bool isRelative = false;
};

// One control's state inside a controller. Every number is -1 while the control is unsupported.
struct UVCParam {
  bool supported = false;
  std::int64_t min = 0;
  std::int64_t max = 0;
  std::int64_t val = 0;
  std::int64_t def = 0;
  std::int32_t actualSize = 0;  // length of the camera's GET_CUR answer, and of every SET_CUR
  const UVCControlInfo* ctrlInfo = nullptr;
};

// The 24 controls in table order; the same order as the records of UVCParams.
inline constexpr std::size_t kUVCControlCount = 24;
const std::array<UVCControlInfo, kUVCControlCount>& uvcControlTable();
