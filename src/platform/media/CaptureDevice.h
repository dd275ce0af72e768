#pragma once
#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "platform/media/Authorization.h"
#include "platform/media/CaptureDeviceFormat.h"
#include "platform/media/CaptureError.h"
#include "platform/media/SampleBuffer.h"

namespace platform::media {

enum class CaptureDeviceType {
  ExternalUnknown,         // a camera plugged in from outside (USB)
  BuiltInWideAngleCamera,  // a camera built into the machine
  BuiltInMicrophone,       // any microphone, built in or not
};

struct CaptureDeviceIdentity {
  std::string uniqueID;
  std::string localizedName;
  std::string modelID;
  CaptureDeviceType deviceType = CaptureDeviceType::ExternalUnknown;
  MediaType mediaType = MediaType::Video;
  // The USB device the camera or microphone belongs to (its sysfs folder), so that a camera's
  // own microphone can be told even when its name says nothing; empty when not on USB.
  std::string usbDevicePath;
};

// A camera or microphone. Identity and formats never change; the active format and frame
// durations change only while the device is locked for configuration, and a running stream
// follows the change at once. A device streams to one capture session at a time.
class CaptureDevice {
 public:
  virtual ~CaptureDevice();
  CaptureDevice(const CaptureDevice&) = delete;
  CaptureDevice& operator=(const CaptureDevice&) = delete;

  const std::string& uniqueID() const { return identity_.uniqueID; }
  const std::string& localizedName() const { return identity_.localizedName; }
  const std::string& modelID() const { return identity_.modelID; }
  CaptureDeviceType deviceType() const { return identity_.deviceType; }
  bool hasMediaType(MediaType type) const { return identity_.mediaType == type; }
  const std::string& usbDevicePath() const { return identity_.usbDevicePath; }
  // Cameras only; in the device's own order.
  const std::vector<CaptureDeviceFormatPtr>& formats() const { return formats_; }
  // False once the device has been unplugged; a device object never comes back.
  bool isConnected() const;

  // False (and nothing locked) when the device is gone.
  bool lockForConfiguration();
  void unlockForConfiguration();

  CaptureDeviceFormatPtr activeFormat() const;
  MediaTime activeVideoMinFrameDuration() const;
  MediaTime activeVideoMaxFrameDuration() const;
  // Each returns false and changes nothing unless the device is locked for configuration and
  // the value fits: the format must be one of formats(); a duration must lie within one of
  // the active format's frame-rate ranges, an invalid (zero) duration restores the default.
  // A new format resets both durations to its default.
  bool setActiveFormat(const CaptureDeviceFormatPtr& format);
  bool setActiveVideoMinFrameDuration(MediaTime duration);
  bool setActiveVideoMaxFrameDuration(MediaTime duration);

  // For capture sessions. Samples arrive on a thread of the device; failed() is called at most
  // once per stream, when the stream ends on its own (the device was unplugged).
  struct StreamSink {
    std::function<void(std::shared_ptr<SampleBuffer>)> sample;
    std::function<void(const CaptureError&)> failed;
  };
  std::optional<CaptureError> startStreaming(StreamSink sink);
  // Returns once no sample is delivered any more.
  void stopStreaming();
  bool isStreaming() const;

  // The device went away: a running stream stops and reports DeviceWasDisconnected.
  void markDisconnected();

 protected:
  CaptureDevice(CaptureDeviceIdentity identity, std::vector<CaptureDeviceFormatPtr> formats);

  struct StreamSettings {
    CaptureDeviceFormatPtr format;  // null for microphones
    MediaTime frameDuration;        // time between frames; invalid for microphones
  };
  // Backends start producing samples (on their own thread) and hand each to emitSample.
  virtual std::optional<CaptureError> openStream(const StreamSettings& settings) = 0;
  // Stops the producer and returns once it no longer calls emitSample.
  virtual void closeStream() = 0;

  void emitSample(std::shared_ptr<SampleBuffer> sample);
  // Called by a producer whose device vanished under it; the producer then ends by itself.
  void streamFailed(const CaptureError& error);

 private:
  StreamSettings currentSettings() const;  // mutex_ held
  bool restartIfStreaming();               // mutex_ held

  const CaptureDeviceIdentity identity_;
  const std::vector<CaptureDeviceFormatPtr> formats_;

  mutable std::mutex mutex_;
  std::atomic<bool> connected_{true};    // producers read it without mutex_
  int configurationLocks_ = 0;           // guarded by mutex_
  CaptureDeviceFormatPtr activeFormat_;  // guarded by mutex_
  MediaTime minFrameDuration_;           // guarded by mutex_; invalid: the format's default
  MediaTime maxFrameDuration_;           // guarded by mutex_
  bool streaming_ = false;               // guarded by mutex_

  mutable std::mutex sinkMutex_;  // taken by producers: never held while waiting for one
  std::shared_ptr<StreamSink> sink_;  // guarded by sinkMutex_
};

using CaptureDevicePtr = std::shared_ptr<CaptureDevice>;

}  // namespace platform::media
