/*
 * Builds a fixed set of devices, two cameras and two sound cards, and sends each call on their
 * nodes to the device that owns it. Opening finds the owner by path and records it under the new
 * descriptor; later calls look it up by that descriptor, except unmapping, which has only an
 * address and uses a second table. The mutex guards just these two tables and is not held while a
 * device handles a call.
 */
#include "EmulatedMachine.h"

#include <poll.h>
#include <sys/mman.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "platform/usb/simulated/SimulatedDescriptors.h"
#include "platform/usb/simulated/SimulatedDeviceIds.h"
#include "platform/usb/simulated/SimulatedUsbSet.h"

namespace emulated {
namespace {

namespace sim = platform::usb::simulated;

// The configuration follows the device descriptor without a gap, as in the descriptors file the
// kernel shows in sysfs.
std::vector<std::uint8_t> descriptorFile(const sim::DescriptorBytes& bytes) {
  std::vector<std::uint8_t> file = bytes.device;
  file.insert(file.end(), bytes.configuration.begin(), bytes.configuration.end());
  return file;
}

// The final -1 in the USB data stands where the document camera passes its sound card's index: the
// webcam has none. Likewise its third entity is 0 where the other has an extension unit.
CameraDescription describeWebcam() {
  CameraDescription camera;
  camera.card = platform::simulated::kWebcamName;
  camera.busInfo = "usb-0000:00:14.0-2";
  camera.usb = {"1-2", "2", "1209", "0001", "Simulated", platform::simulated::kWebcamName, false,
                platform::simulated::kWebcamName, descriptorFile(sim::webcamDescriptors()), 0, 1, -1};
  camera.makeUsbDevice = [] { return sim::makeWebcam(platform::simulated::kWebcamLocationId); };
  camera.entities = {sim::kWebcamInputTerminal, sim::kWebcamProcessingUnit, 0};
  camera.framesPath = VZ_EMULATED_WEBCAM_FRAMES;
  return camera;
}

CameraDescription describeDocumentCamera(int soundCard) {
  CameraDescription camera;
  camera.card = platform::simulated::kDocumentCameraName;
  camera.busInfo = "usb-0000:00:14.0-1";
  camera.usb = {"1-1", "1", "2e5a", "0b3d", "Tarvel", platform::simulated::kDocumentCameraName, false,
                "Glintframe 830 Video", descriptorFile(sim::documentCameraDescriptors()), 2, 3, soundCard};
  camera.makeUsbDevice = [] { return sim::makeDocumentCamera(platform::simulated::kDocumentCameraLocationId); };
  camera.entities = {sim::kDocumentCameraInputTerminal, sim::kDocumentCameraProcessingUnit,
                     sim::kDocumentCameraExtensionUnit};
  // An empty variable counts as unset and gives the default frames.
  const char* frames = std::getenv("VISUALIZER_EMULATED_FRAMES");
  camera.framesPath = frames && *frames ? frames : VZ_EMULATED_DEFAULT_FRAMES;
  return camera;
}

}  // namespace

// The first caller builds the machine and other threads wait for it. The constructor must not come
// back here, so nothing it runs may use a replaced call on a device or /sys/ path.
EmulatedMachine& EmulatedMachine::instance() {
  // Never destroyed: the program's threads may still stream or close their descriptors while
  // the process exits.
  static EmulatedMachine* const machine = new EmulatedMachine;
  return *machine;
}

EmulatedMachine::EmulatedMachine() {
  builtInCard_ = std::make_unique<EmulatedSoundCard>(SoundCardDescription{
      0, "PCH", "HDA-Intel", "HDA Intel PCH", "HDA Intel PCH at 0xf7f10000 irq 33", "Realtek ALC3246",
      "HDA:10ec0256,102807a6,00100002", "ALC3246 Analog"});
  // Made before the document camera, whose description takes this card's index.
  cameraCard_ = std::make_unique<EmulatedSoundCard>(SoundCardDescription{
      1, "Glintframe", "USB-Audio", "Tarvel Glintframe 830", "Tarvel Tarvel Glintframe 830 at usb-0000:00:14.0-1, high speed",
      "USB Mixer", "USB2e5a:0b3d", "USB Audio"});
  sysfs_.addBuiltInSoundCard(builtInCard_->description().index);
  webcam_ = std::make_unique<EmulatedCamera>(describeWebcam(), sysfs_);
  documentCamera_ = std::make_unique<EmulatedCamera>(describeDocumentCamera(cameraCard_->description().index), sysfs_);
  if (const char* seconds = std::getenv("VISUALIZER_EMULATED_STALL_AFTER"); seconds && *seconds)
    documentCamera_->setStallAfter(std::atof(seconds));
  // Devices appear only now, after the stall setting is in place.
  webcam_->plug();
  documentCamera_->plug();
}

std::vector<std::string> EmulatedMachine::nodePaths() {
  std::vector<std::string> paths = webcam_->nodePaths();
  for (const auto& path : documentCamera_->nodePaths()) paths.push_back(path);
  for (const auto* card : {builtInCard_.get(), cameraCard_.get()})
    if (card->isPresent()) paths.push_back(card->controlPath());
  return paths;
}

int EmulatedMachine::open(const char* path, int flags) {
  // An owner is noted even when its device refuses the open. That keeps the device's own errno,
  // and ENOENT is set here only when no device has the path.
  Owner owner;
  int fd = -1;
  for (EmulatedCamera* camera : {webcam_.get(), documentCamera_.get()})
    if (camera->ownsNode(path)) {
      fd = camera->open(path, flags);
      owner.camera = camera;
    }
  for (EmulatedSoundCard* card : {builtInCard_.get(), cameraCard_.get()})
    if (card->controlPath() == path) {
      fd = card->open(flags).value_or(-1);
      owner.card = card;
    }
  if (!owner.camera && !owner.card) errno = ENOENT;
  if (fd < 0) return -1;
  std::lock_guard lock(mutex_);
  owners_[fd] = owner;
  return fd;
}

// Returns a copy, so the lock is free again before the device is used; an unknown descriptor gives
// two null pointers.
EmulatedMachine::Owner EmulatedMachine::ownerOf(int fd) {
  std::lock_guard lock(mutex_);
  const auto found = owners_.find(fd);
  return found == owners_.end() ? Owner{} : found->second;
}

// Ends only the emulation's bookkeeping. The descriptor itself stays open for the caller to close,
// so its number cannot be reused before the entry is erased.
int EmulatedMachine::close(int fd) {
  const Owner owner = ownerOf(fd);
  if (owner.camera) owner.camera->close(fd);
  if (owner.card) owner.card->close(fd);
  std::lock_guard lock(mutex_);
  owners_.erase(fd);
  return 0;
}

int EmulatedMachine::ioctl(int fd, unsigned long request, void* argument) {
  const Owner owner = ownerOf(fd);
  if (owner.camera) return owner.camera->ioctl(fd, request, argument);
  // Cameras answer in the C library's way, but cards return an error number, which is turned into
  // errno and -1 here.
  const int error = owner.card ? owner.card->ioctl(fd, request, argument) : EBADF;
  if (error == 0) return 0;
  errno = error;
  return -1;
}

void* EmulatedMachine::mmap(void* address, std::size_t length, int protection, int flags, int fd, off_t offset) {
  const Owner owner = ownerOf(fd);
  if (!owner.camera) {
    errno = ENODEV;
    return MAP_FAILED;
  }
  // The camera fills in the key, which is kept by address and handed back to it when the mapping
  // goes.
  std::uint64_t key = 0;
  void* mapped = owner.camera->mmap(address, length, protection, flags, fd, offset, key);
  if (mapped != MAP_FAILED) {
    std::lock_guard lock(mutex_);
    mappings_[mapped] = {owner.camera, key};
  }
  return mapped;
}

bool EmulatedMachine::unmapped(void* address) {
  std::pair<EmulatedCamera*, std::uint64_t> mapping;
  {
    std::lock_guard lock(mutex_);
    const auto found = mappings_.find(address);
    if (found == mappings_.end()) return false;
    mapping = found->second;
    mappings_.erase(found);
  }
  mapping.first->unmapped(mapping.second);
  return true;
}

short EmulatedMachine::pollEvents(int fd, short requested) {
  const Owner owner = ownerOf(fd);
  if (owner.camera) return owner.camera->pollEvents(fd, requested);
  // A sound card's control descriptor never has events to wait for and reports an error at once;
  // an unknown one gets what poll reports for a closed descriptor.
  return owner.card ? POLLERR : POLLNVAL;
}

// Also finds a card that is unplugged, since presence is not checked.
EmulatedSoundCard* EmulatedMachine::soundCard(const char* id) {
  for (EmulatedSoundCard* card : {builtInCard_.get(), cameraCard_.get()})
    if (id && std::strcmp(card->description().id, id) == 0) return card;
  return nullptr;
}

void EmulatedMachine::unplugDocumentCamera() {
  documentCamera_->unplug();
  cameraCard_->unplug();
}

// Reverses the order of unplugging: the card is back before the camera appears.
void EmulatedMachine::replugDocumentCamera() {
  cameraCard_->replug();
  documentCamera_->plug();
}

}  // namespace emulated
