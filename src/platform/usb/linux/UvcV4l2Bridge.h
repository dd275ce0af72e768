#pragma once
#include <cstdint>
#include <optional>

#include "platform/usb/DescriptorTree.h"
#include "platform/usb/UsbRequest.h"

// While uvcvideo owns a camera, its standard controls are reachable only as V4L2 controls. This
// answers UVC class requests for the camera terminal and processing unit from them.
namespace platform::usb::linux_usb {

struct V4l2ControlRange {
  std::int32_t min = 0, max = 0, step = 1, def = 0;
  bool readOnly = false;
  bool inactive = false;  // currently governed by an automatic mode
};

// The V4L2 controls of one video node.
class V4l2Controls {
 public:
  virtual ~V4l2Controls() = default;
  virtual std::optional<V4l2ControlRange> query(std::uint32_t id) = 0;
  virtual std::optional<std::int32_t> get(std::uint32_t id) = 0;
  virtual bool set(std::uint32_t id, std::int32_t value) = 0;
};

struct V4l2Mapping {
  std::uint32_t id = 0;
  std::uint8_t uvcLength = 0;  // the control's length in the USB Video Class
  bool isSigned = false;
  bool isExposureMode = false;  // UVC mode bitmap on one side, V4L2 menu index on the other
};

// The V4L2 control of a camera-terminal or processing-unit selector; nullopt for controls V4L2
// does not carry (scanning mode, pan/tilt, roll) and for other entities.
std::optional<V4l2Mapping> v4l2MappingFor(EntityKind kind, std::uint8_t selector);

// Answers GET_INFO, GET_LEN, GET_CUR, GET_MIN, GET_MAX, GET_RES, GET_DEF and SET_CUR from the
// V4L2 control; false stalls the request, as the camera would for a control it lacks.
bool answerThroughV4l2(ControlRequest& request, const V4l2Mapping& mapping, V4l2Controls& controls);

}  // namespace platform::usb::linux_usb
