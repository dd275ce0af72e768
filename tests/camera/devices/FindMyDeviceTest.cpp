/*
 * Runs the detection of FindMyDevice on simulated devices and checks the lists and flags it
 * publishes: how cameras are sorted and numbered, which microphone belongs to a camera, the texts
 * of the formats, and what readers on other threads see meanwhile. The fixture selects the
 * simulated backend and resets its devices around each test. Which devices are plugged in is state
 * shared by the whole process, so a test changes it first and then calls findDevices, whose
 * results it reads from the lists.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <optional>

#include "camera/devices/FindMyDevice.h"
#include "platform/foundation/SerialQueue.h"
#include "platform/media/DeviceBackend.h"
#include "platform/media/FourCC.h"
#include "platform/media/simulated/SimulatedDevices.h"

using namespace platform::media;
using simulated::SimulatedDevice;

namespace {

std::vector<std::string> names(const std::vector<std::shared_ptr<MyVideo>>& cameras) {
  std::vector<std::string> result;
  for (const auto& camera : cameras) result.push_back(camera->strLocalizedName_Video);
  return result;
}

// Everything a reader of the detected-device object can see.
struct PublishedLists {
  std::vector<std::shared_ptr<MyVideo>> supported, cameras, mainList, pipList;
  std::vector<std::shared_ptr<MyAudio>> microphones;
  bool hasBuiltInDevice, hasVideo, hasAudio, hasMain, hasPip;
  // The lists hold shared pointers, so this compares records by address: a second detection that
  // finds the same devices makes new records and compares unequal.
  bool operator==(const PublishedLists&) const = default;
};

// GoogleTest finds this overload through the namespace of PublishedLists, so it has to stay beside
// the struct for failures to print names.
void PrintTo(const PublishedLists& lists, std::ostream* out) {
  std::vector<std::string> microphones;
  for (const auto& microphone : lists.microphones) microphones.push_back(microphone->strLocalizedName);
  *out << "cameras " << ::testing::PrintToString(names(lists.cameras)) << ", main "
       << ::testing::PrintToString(names(lists.mainList)) << ", PIP " << ::testing::PrintToString(names(lists.pipList))
       << ", microphones " << ::testing::PrintToString(microphones) << ", " << lists.supported.size()
       << " table entries (each list's records compared by identity)";
}

// The lists are read one after another, not as one snapshot, so the result is consistent only
// while no detection is publishing. The values fill PublishedLists by position: two lists of the
// same type, or two flags, put in the wrong order would still compile.
PublishedLists publishedBy(const FindMyDevice& devices) {
  return {devices.arraySupportBuiltInDevices.get(), devices.arrayDetectVideoDevices.get(),
          devices.arrayVisualizerMain.get(),         devices.arrayVisualizerPIP.get(),
          devices.arrayDetectAudioDevices.get(),     devices.hasBuiltInDevice,
          devices.hasVideo,                          devices.hasAudio,
          devices.hasVideo_VisualizerMain,           devices.hasVideo_VisualizerPIP};
}

// Holds every discovery of the simulated devices, on the thread that makes it, until the test
// lets it go on: a detection is held there, between its steps.
class HeldDiscoveries {
 public:
  HeldDiscoveries() {
    // Runs on the detecting thread. Each discovery adds itself to held_ and waits until as many
    // are released: the first makes the size 1 while released_ is 0, so it sleeps until release()
    // makes that 1. The size is read again at each wake-up, so the counting suits one discovery at
    // a time.
    simulated::watchSimulatedDiscoveries([this](MediaType type) {
      std::unique_lock lock(mutex_);
      held_.push_back(type);
      changed_.notify_all();
      changed_.wait(lock, [&] { return released_ >= held_.size(); });
    });
  }
  ~HeldDiscoveries() {
    // The watcher goes first, so that later discoveries are not held. SIZE_MAX then satisfies the
    // wait for whatever size held_ has, which frees a detection that a test left held when it gave
    // up early.
    simulated::watchSimulatedDiscoveries(nullptr);
    std::lock_guard lock(mutex_);
    released_ = SIZE_MAX;
    changed_.notify_all();
  }

  // Waits until the detection is held at its next discovery; which media type it looks for, or
  // nothing when it never came.
  std::optional<MediaType> next() {
    std::unique_lock lock(mutex_);
    // More held than released means that a discovery is waiting now. The time limit turns a
    // detection that never arrives into an empty result instead of a test that hangs.
    if (!changed_.wait_for(lock, std::chrono::seconds(20), [&] { return held_.size() > released_; })) return {};
    // The released count is also the index of the discovery being held: with one released and two
    // recorded, it is held_[1].
    return held_[released_];
  }
  // Call it once for each value next() returned. An extra call would put the count ahead, and the
  // following discovery would pass without being held.
  void release() {
    std::lock_guard lock(mutex_);
    ++released_;
    changed_.notify_all();
  }

 private:
  std::mutex mutex_;
  std::condition_variable changed_;
  std::vector<MediaType> held_;  // guarded by mutex_
  std::size_t released_ = 0;     // guarded by mutex_
};

class Detection : public ::testing::Test {
 protected:
  // The devices member is constructed before this runs, so the backend is selected after the
  // constructor of FindMyDevice but before any findDevices call.
  void SetUp() override {
    selectDeviceBackend(DeviceBackend::Simulated);
    simulated::resetSimulatedDevices();
  }
  void TearDown() override { simulated::resetSimulatedDevices(); }
  FindMyDevice devices;
};

}  // namespace

// The simulated devices after a reset are one supported camera, one webcam and one microphone.
// Each list numbers its cameras from 1, which is why both names begin with "1 : ".
TEST_F(Detection, TheSupportedCameraIsTheOnlyMainCandidateAndTheWebcamAPipCandidate) {
  devices.findDevices(0);
  const auto mainList = devices.arrayVisualizerMain.get();
  EXPECT_EQ(names(mainList), std::vector<std::string>{"1 : Tarvel Glintframe 830"});
  EXPECT_EQ(names(devices.arrayVisualizerPIP.get()), std::vector<std::string>{"1 : Simulated USB Webcam"});
  // An assertion that ends the test, because the next line indexes the list. The local copy of the
  // list keeps the record alive behind the reference.
  ASSERT_EQ(mainList.size(), 1u);
  const auto& camera = *mainList[0];
  EXPECT_EQ(camera.nDeviceType, DeviceType_Supported);
  EXPECT_EQ(camera.strEU_Class, "R7M");
  EXPECT_EQ(camera.nDefaultResolutionWidth, 1920);
  EXPECT_EQ(camera.nDefaultResolutionHeight, 1080);
  EXPECT_TRUE(camera.isSupportEU_OneButtonAF);
  EXPECT_FALSE(camera.isSupportPU_Zoom);
  EXPECT_TRUE(camera.isInclude_Audio);
  EXPECT_EQ(camera.lVID, 0x2E5A);
  EXPECT_EQ(camera.strUniqueID, "0x011000002e5a0b3d");
  EXPECT_TRUE(camera.device);

  const auto pip = devices.arrayVisualizerPIP.get().at(0);
  EXPECT_EQ(pip->nDeviceType, DeviceType_Other);
  // A camera that is not supported still has these fields filled: the class is the text INVALID,
  // not an empty one, and lVID is 0.
  EXPECT_EQ(pip->strEU_Class, "INVALID");
  EXPECT_EQ(pip->lVID, 0);
  EXPECT_TRUE(devices.hasBuiltInDevice && devices.hasVideo && devices.hasAudio &&
              devices.hasVideo_VisualizerMain && devices.hasVideo_VisualizerPIP);
}

TEST_F(Detection, TheCameraListShowsTheNumberedRecordsOfBothLists) {
  devices.findDevices(0);
  const auto cameras = devices.arrayDetectVideoDevices.get();
  ASSERT_EQ(cameras.size(), 2u);
  // Pointers are compared, so the camera list shares its records with the other two lists, main
  // camera first. Numbers are therefore not unique in it: both of its entries carry a 1.
  EXPECT_EQ(cameras[0], devices.arrayVisualizerMain.get().at(0));
  EXPECT_EQ(cameras[1], devices.arrayVisualizerPIP.get().at(0));
}

TEST_F(Detection, TheMicrophonePairsWithTheCamera) {
  devices.findDevices(0);
  const auto microphones = devices.arrayDetectAudioDevices.get();
  ASSERT_EQ(microphones.size(), 1u);
  EXPECT_EQ(microphones[0]->strLocalizedName, "Tarvel Glintframe 830 Microphone");
  // Type 0 marks the own microphone of a detected camera. This is the check that proves the
  // pairing, since an index of 0 is also what a camera without a match gets.
  EXPECT_EQ(microphones[0]->nDeviceType, 0);
  EXPECT_EQ(devices.arrayVisualizerMain.get().at(0)->indexOfDetectAudioDevices, 0);
}

TEST_F(Detection, ACameraWithoutUsbDeviceIsNotListed) {
  simulated::setSimulatedDevicePluggedIn(SimulatedDevice::CameraWithoutUsbDevice, true);
  devices.findDevices(0);
  // Three cameras are plugged in but two are listed, and the skipped one uses up no number in the
  // PIP list.
  EXPECT_EQ(devices.arrayDetectVideoDevices.get().size(), 2u);
  EXPECT_EQ(names(devices.arrayVisualizerPIP.get()), std::vector<std::string>{"1 : Simulated USB Webcam"});
}

TEST_F(Detection, OtherConnectionTypesEmptyTheDetectedListsOnly) {
  devices.findDevices(0);
  // The first detection fills the lists, so the second has something to clear. The main and PIP
  // lists and the flags keep their values from the first, so hasVideo can be true while the camera
  // list is empty.
  devices.findDevices(1);
  EXPECT_EQ(devices.nConnectionType, 1);
  EXPECT_TRUE(devices.arrayDetectVideoDevices.get().empty());
  EXPECT_TRUE(devices.arrayDetectAudioDevices.get().empty());
  EXPECT_EQ(devices.arrayVisualizerMain.get().size(), 1u);
  EXPECT_EQ(devices.arrayVisualizerPIP.get().size(), 1u);
  EXPECT_TRUE(devices.hasVideo && devices.hasVideo_VisualizerMain);
  EXPECT_EQ(devices.arraySupportBuiltInDevices.get().size(), 1u);
}

TEST_F(Detection, AnUnpluggedCameraLeavesTheMainListAndComesBackWithNewRecords) {
  devices.findDevices(0);
  // Holding the old record keeps its memory in use, so the record made later cannot get the same
  // address and the inequality below is meaningful. It also lets the last check show that the old
  // record was not altered.
  const auto before = devices.arrayVisualizerMain.get().at(0);
  simulated::setSimulatedDevicePluggedIn(SimulatedDevice::DocumentCamera, false);
  devices.findDevices(0);
  EXPECT_TRUE(devices.arrayVisualizerMain.get().empty());
  EXPECT_FALSE(devices.hasVideo_VisualizerMain);
  EXPECT_FALSE(devices.hasBuiltInDevice);
  // The microphone stays but is no longer the own one of a detected camera.
  EXPECT_EQ(devices.arrayDetectAudioDevices.get().at(0)->nDeviceType, 2);
  simulated::setSimulatedDevicePluggedIn(SimulatedDevice::DocumentCamera, true);
  devices.findDevices(0);
  const auto after = devices.arrayVisualizerMain.get().at(0);
  EXPECT_NE(after, before);
  EXPECT_EQ(after->strLocalizedName_Video, before->strLocalizedName_Video);
  EXPECT_EQ(before->strLocalizedName_Video, "1 : Tarvel Glintframe 830");
}

TEST_F(Detection, NoDevicesGiveEmptyListsAndClearFlags) {
  simulated::unplugAllSimulatedDevices();
  devices.findDevices(0);
  EXPECT_TRUE(devices.arrayDetectVideoDevices.get().empty());
  EXPECT_TRUE(devices.arrayVisualizerMain.get().empty());
  EXPECT_TRUE(devices.arrayVisualizerPIP.get().empty());
  EXPECT_FALSE(devices.hasVideo || devices.hasAudio || devices.hasVideo_VisualizerMain ||
               devices.hasVideo_VisualizerPIP || devices.hasBuiltInDevice);
}

TEST_F(Detection, SharedInstanceIsOneObject) {
  EXPECT_EQ(FindMyDevice::sharedInstance(), FindMyDevice::sharedInstance());
}

TEST_F(Detection, FormatsKeepDeviceOrderWithTheirDisplayTexts) {
  const auto camera = simulated::simulatedDevice(SimulatedDevice::DocumentCamera);
  const auto formats = devices.findDeviceFormats(camera);
  ASSERT_EQ(formats.size(), camera->formats().size());
  // The formats are compared with the camera's own by position, so nothing may be sorted or
  // filtered out. The fixed indexes below follow the simulated camera's format order, MJPG up to
  // 12 and YUYV at 13; a format inserted there shifts them.
  for (std::size_t i = 0; i < formats.size(); ++i) EXPECT_EQ(formats[i]->format, camera->formats()[i]);
  EXPECT_EQ(formats[0]->strDisplayDescription, "640x360 (MJPG) { 30 fps}");
  EXPECT_EQ(formats[6]->strDisplayDescription, "1920x1080 (MJPG) { 30 fps}");
  EXPECT_EQ(formats[13]->strDisplayDescription, "640x360 (YUYV) { 30 fps}");
  EXPECT_EQ(formats[12]->strDisplayDescription, "4192x3104 (MJPG) { 10 fps}");
  EXPECT_EQ(formats[0]->codeType, kMediaSubtypeMJPEG);
  // A single rate of 30 fps gives a frame duration of 1/30 second as both the shortest and the
  // longest.
  EXPECT_EQ(formats[0]->minFrameDuration, MediaTime::make(1, 30));
  EXPECT_EQ(formats[0]->maxFrameDuration, MediaTime::make(1, 30));
  EXPECT_EQ(formats[0]->strFormatDescription, camera->formats()[0]->description());
}

TEST(FormatText, BracedPartRunsFromTheFirstOpeningToTheFirstClosingBrace) {
  // Braces are not nested: "a{b{c}d}" gives "{b{c}", which stops at the first closing brace. With
  // no closing brace after the opening one the result is an empty text, not an error.
  const std::pair<const char*, const char*> cases[] = {
      {"<f 640x480, { 5-30 fps}>", "{ 5-30 fps}"},
      {"a{b}c{d}", "{b}"},
      {"a{b{c}d}", "{b{c}"},
      {"no braces", ""},
      {"only {open", ""},
      {"close} before {open", ""},
      {"", ""},
  };
  for (const auto& [description, part] : cases) EXPECT_EQ(bracedPart(description), part) << description;
}

TEST(FormatText, DisplayTextShowsTheCodeInReadingOrder) {
  EXPECT_EQ(formatDisplayDescription(1920, 1080, fourCC("2vuy"), "x { 30 fps}"), "1920x1080 (2vuy) { 30 fps}");
  // A description without braces contributes nothing, but the space before its place stays, so the
  // text ends in a blank.
  EXPECT_EQ(formatDisplayDescription(640, 480, kMediaSubtypeYUYV, "none"), "640x480 (YUYV) ");
}

TEST_F(Detection, ACameraWhoseMicrophoneIsMissingKeepsIndexZero) {
  simulated::setSimulatedDevicePluggedIn(SimulatedDevice::Microphone, false);
  devices.findDevices(0);
  // There is no microphone at all here, so the index 0 below points at nothing; a reader has to
  // check hasAudio or the list before using it.
  EXPECT_FALSE(devices.hasAudio);
  EXPECT_EQ(devices.arrayVisualizerMain.get().at(0)->indexOfDetectAudioDevices, 0);
}

TEST_F(Detection, AMicrophoneNamedByTheCamerasProductPairsThroughTheSharedUsbDevice) {
  // The laptop's microphone comes first; the camera's own one gives only its product string.
  simulated::setSimulatedDevicePluggedIn(SimulatedDevice::Microphone, false);
  simulated::setSimulatedDevicePluggedIn(SimulatedDevice::LaptopMicrophone, true);
  simulated::setSimulatedDevicePluggedIn(SimulatedDevice::MicrophoneNamedByProduct, true);
  devices.findDevices(0);
  const auto microphones = devices.arrayDetectAudioDevices.get();
  ASSERT_EQ(microphones.size(), 2u);
  EXPECT_EQ(microphones[0]->strLocalizedName, "HDA Intel PCH");
  EXPECT_EQ(microphones[1]->strLocalizedName, "Tarvel Glintframe 830");
  EXPECT_EQ(microphones[0]->nDeviceType, 2);
  EXPECT_EQ(microphones[1]->nDeviceType, 0);
  // The match is at 1 because the laptop's microphone takes 0, so this cannot pass through the
  // default index.
  EXPECT_EQ(devices.arrayVisualizerMain.get().at(0)->indexOfDetectAudioDevices, 1);
}

TEST_F(Detection, ANameMatchWinsOverTheSharedUsbDevice) {
  // Starting from nothing keeps the webcam out and leaves exactly the three microphones listed
  // here.
  simulated::unplugAllSimulatedDevices();
  for (const auto device : {SimulatedDevice::DocumentCamera, SimulatedDevice::LaptopMicrophone,
                            SimulatedDevice::Microphone, SimulatedDevice::MicrophoneNamedByProduct})
    simulated::setSimulatedDevicePluggedIn(device, true);
  devices.findDevices(0);
  const auto microphones = devices.arrayDetectAudioDevices.get();
  ASSERT_EQ(microphones.size(), 3u);
  EXPECT_EQ(microphones[1]->strLocalizedName, "Tarvel Glintframe 830 Microphone");
  // Two of the three could be the camera's own. The one named by product pairs in the test above,
  // where no name matches; here the name match is taken instead.
  EXPECT_EQ(devices.arrayVisualizerMain.get().at(0)->indexOfDetectAudioDevices, 1);
}

TEST_F(Detection, AMicrophoneOnAnotherDeviceIsNeverTheCamerasOwn) {
  simulated::setSimulatedDevicePluggedIn(SimulatedDevice::Microphone, false);
  simulated::setSimulatedDevicePluggedIn(SimulatedDevice::LaptopMicrophone, true);
  devices.findDevices(0);
  ASSERT_EQ(devices.arrayDetectAudioDevices.get().size(), 1u);
  const auto camera = devices.arrayVisualizerMain.get().at(0);
  // The false result of ownMicrophoneIndex is what tells that no microphone belongs to the camera;
  // the published index cannot, as it falls back to 0.
  EXPECT_FALSE(ownMicrophoneIndex(*camera, devices.arrayDetectAudioDevices.get()));
  EXPECT_EQ(camera->indexOfDetectAudioDevices, 0);  // the first listed, as before

  // Neither an empty USB device nor a missing device pairs anything.
  MyVideo unplugged = *camera;
  // This changes a copy of the record, so the published one keeps its device.
  unplugged.device = nullptr;
  MyAudio laptop = *devices.arrayDetectAudioDevices.get().at(0);
  EXPECT_FALSE(isOwnMicrophoneByUsbDevice(unplugged, laptop));
  MyVideo webcamWithoutUsb = *devices.arrayVisualizerPIP.get().at(0);
  EXPECT_FALSE(isOwnMicrophoneByUsbDevice(webcamWithoutUsb, laptop));
}

// A detection held at each of its discoveries (the external cameras, the built-in cameras, the
// microphones) shows every reader the lists of the detection before, whole; its own lists come
// all at its end.
TEST_F(Detection, WhileADetectionRunsReadersSeeTheListsOfTheOneBefore) {
  devices.findDevices(0);
  const PublishedLists before = publishedBy(devices);
  ASSERT_EQ(before.cameras.size(), 2u);
  ASSERT_EQ(before.microphones.size(), 1u);
  // What the next detection finds differs: the webcam has gone.
  simulated::setSimulatedDevicePluggedIn(SimulatedDevice::Webcam, false);

  std::vector<MediaType> discoveries;
  // The detection needs a thread of its own, because the watcher blocks whichever thread makes the
  // discovery while this one compares the lists.
  platform::SerialQueue search("search");
  {
    // The inner scope ends before search.sync below. If the loop gave up, the destructor frees the
    // held detection there; otherwise the sync would wait for it forever.
    HeldDiscoveries held;
    search.async([&] { devices.findDevices(0); });
    while (discoveries.size() < 3) {
      const std::optional<MediaType> type = held.next();
      // A detection with fewer than three discoveries ends the loop here, and the comparison of
      // the discovery order then reports the difference.
      if (!type) break;
      discoveries.push_back(*type);
      EXPECT_EQ(publishedBy(devices), before) << "held at discovery " << discoveries.size();
      held.release();
    }
  }
  // The queue runs one block at a time, so an empty synchronous block returns once the detection
  // has finished and its lists can be read.
  search.sync([] {});
  EXPECT_EQ(discoveries, (std::vector{MediaType::Video, MediaType::Video, MediaType::Audio}));

  const PublishedLists after = publishedBy(devices);
  EXPECT_EQ(names(after.cameras), std::vector<std::string>{"1 : Tarvel Glintframe 830"});
  // Without the webcam, the camera list and the main list hold the very same single record.
  EXPECT_EQ(after.cameras, after.mainList);
  EXPECT_TRUE(after.pipList.empty());
  EXPECT_FALSE(after.hasPip);
  ASSERT_EQ(after.microphones.size(), 1u);
  EXPECT_NE(after.microphones[0], before.microphones[0]) << "new records";
}

TEST_F(Detection, ReadersSeeWholeListsWhileDetectionRepeats) {
  devices.findDevices(0);
  std::atomic<bool> done{false};
  std::atomic<int> torn{0};
  platform::SerialQueue reader("reader");
  reader.async([&] {
    while (!done) {
      const auto mainList = devices.arrayVisualizerMain.get();
      const auto pipList = devices.arrayVisualizerPIP.get();
      // The two lists are fetched separately and may come from different detections. That is
      // harmless to the check, because each detection finds one camera for each list; another size
      // means a list was seen half built.
      if (mainList.size() != 1 || pipList.size() != 1) ++torn;
      for (const auto& camera : mainList)
        if (camera->strLocalizedName_Video != "1 : Tarvel Glintframe 830") ++torn;
    }
  });
  for (int i = 0; i < 50; ++i) devices.findDevices(0);
  // This has to come before the sync, which waits for the reader's loop and would otherwise never
  // return.
  done = true;
  reader.sync([] {});
  EXPECT_EQ(torn, 0);
}
