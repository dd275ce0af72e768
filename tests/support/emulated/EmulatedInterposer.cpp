// The C library calls the camera and microphone code makes, answered for the emulated device
// nodes and sysfs entries and passed on to the C library for everything else.
#include <dirent.h>
#include <dlfcn.h>
#include <fcntl.h>
#include <fnmatch.h>
#include <glob.h>
#include <poll.h>
#include <stdarg.h>
#include <stdio.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <array>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "EmulatedMachine.h"

#define VZ_EXPORT extern "C" __attribute__((visibility("default")))

namespace {

using emulated::EmulatedMachine;

template <typename Function>
Function next(const char* name) {
  // RTLD_NEXT searches only the libraries after this one, so the lookup finds the C library's
  // function and not the replacement here, which would call itself endlessly.
  return reinterpret_cast<Function>(dlsym(RTLD_NEXT, name));
}
// Looks the function up once, on the first call of the enclosing replacement. The type comes from
// the system header, so a variadic function is also called as one.
#define REAL(name) static const auto real = next<decltype(&::name)>(#name)

// Only these paths ever reach the emulation; every other call goes straight through without
// touching it (the C++ runtime calls some of these while the emulation is being made).
bool isNodePath(const char* path) {
  // Compares prefixes: /dev/video0 and /dev/snd/controlC1 count as nodes, the bare folder /dev/snd
  // does not. A null path is no node and goes on to the C library.
  return path && (std::strncmp(path, "/dev/video", 10) == 0 || std::strncmp(path, "/dev/snd/", 9) == 0);
}
bool isDevicePath(const char* path) { return isNodePath(path) || (path && std::strncmp(path, "/sys/", 5) == 0); }

// The emulated descriptors, readable without a lock: poll and ioctl run on every thread of the
// program and must not wait for the emulation's lock on descriptors that are not its own.
std::array<std::atomic<bool>, 65536> g_emulatedFd{};
// Descriptor -1, as in anonymous mappings and skipped poll entries, is not emulated; the range is
// tested first so that the index is valid.
bool isEmulated(int fd) {
  return fd >= 0 && static_cast<std::size_t>(fd) < g_emulatedFd.size() && g_emulatedFd[fd].load();
}

// The program's mappings of camera buffers, so that munmap calls on other memory (most of them)
// never wait for the emulation.
std::atomic<int> g_mappingCount{0};

// The path a call is to use: the fixture's for the sysfs folders the emulation stands in for.
struct Redirected {
  std::string storage;
  const char* path;
  // Keeps the caller's string unless a substitute is found. Then path points into storage and is
  // valid only as long as this object; the callers below use a temporary, which lives until the
  // real function has returned.
  explicit Redirected(const char* original) : path(original) {
    if (!isDevicePath(original)) return;
    if (auto fixture = EmulatedMachine::instance().redirect(original)) {
      storage = std::move(*fixture);
      path = storage.c_str();
    }
  }
};

// Matches the exact path against the nodes present now, so an unplugged device, or one only the
// host has, gives ENOENT. A match is reported as a character device, major 81 for video and 116
// for sound.
int statNode(const char* path, struct stat* out) {
  for (const auto& node : EmulatedMachine::instance().nodePaths())
    if (node == path) {
      std::memset(out, 0, sizeof *out);
      out->st_mode = S_IFCHR | 0660;
      out->st_rdev = makedev(std::strncmp(path, "/dev/video", 10) == 0 ? 81 : 116, 0);
      out->st_nlink = 1;
      return 0;
    }
  errno = ENOENT;
  return -1;
}

// Marks the descriptor before the program gets it, so its first ioctl, mmap or poll already takes
// the emulated route.
int openNode(const char* path, int flags) {
  const int fd = EmulatedMachine::instance().open(path, flags);
  if (fd >= 0 && static_cast<std::size_t>(fd) < g_emulatedFd.size()) g_emulatedFd[fd] = true;
  return fd;
}

// Reads the mode only when the flags promise one, since va_arg on an argument that was not passed
// is undefined. O_TMPFILE contains the O_DIRECTORY bit, so all its bits are compared: O_DIRECTORY
// alone must give 0.
mode_t modeOf(int flags, va_list arguments) {
  return (flags & O_CREAT) || (flags & O_TMPFILE) == O_TMPFILE ? va_arg(arguments, mode_t) : 0;
}

// alsa-lib reads its configuration on first use: the emulated microphone's declarations are
// added after the machine's own before anything in the process can use it.
__attribute__((constructor)) void addEmulatedSoundConfiguration() {
  const char* current = std::getenv("ALSA_CONFIG_PATH");
  // A child process inherits the variable with this entry already in it; adding it again would
  // load the same declarations twice.
  if (current && std::strstr(current, VZ_EMULATED_ASOUNDRC)) return;
  // The variable replaces alsa-lib's default file, so that file is named here when the variable is
  // unset or empty, followed by a colon and the emulated file.
  const std::string paths = std::string(current && *current ? current : "/usr/share/alsa/alsa.conf") + ":" +
                            VZ_EMULATED_ASOUNDRC;
  setenv("ALSA_CONFIG_PATH", paths.c_str(), 1);
}

}  // namespace

// Repeated below for each name a binary may be linked to: open64 for large-file builds, __open_2
// and __open64_2 for calls made through glibc's fortified headers. When no mode was passed, the
// real function gets 0 and ignores it.
VZ_EXPORT int open(const char* path, int flags, ...) {
  REAL(open);
  va_list arguments;
  va_start(arguments, flags);
  const mode_t mode = modeOf(flags, arguments);
  va_end(arguments);
  if (isNodePath(path)) return openNode(path, flags);
  return real(Redirected(path).path, flags, mode);
}

VZ_EXPORT int open64(const char* path, int flags, ...) {
  REAL(open64);
  va_list arguments;
  va_start(arguments, flags);
  const mode_t mode = modeOf(flags, arguments);
  va_end(arguments);
  if (isNodePath(path)) return openNode(path, flags);
  return real(Redirected(path).path, flags, mode);
}

VZ_EXPORT int __open_2(const char* path, int flags) {
  REAL(__open_2);
  if (isNodePath(path)) return openNode(path, flags);
  return real(Redirected(path).path, flags);
}

VZ_EXPORT int __open64_2(const char* path, int flags) {
  REAL(__open64_2);
  if (isNodePath(path)) return openNode(path, flags);
  return real(Redirected(path).path, flags);
}

// An absolute path makes the directory descriptor irrelevant, so node paths drop it. Relative
// paths match no prefix and keep their directory.
VZ_EXPORT int openat(int directory, const char* path, int flags, ...) {
  REAL(openat);
  va_list arguments;
  va_start(arguments, flags);
  const mode_t mode = modeOf(flags, arguments);
  va_end(arguments);
  if (isNodePath(path)) return openNode(path, flags);
  return real(directory, Redirected(path).path, flags, mode);
}

VZ_EXPORT int openat64(int directory, const char* path, int flags, ...) {
  REAL(openat64);
  va_list arguments;
  va_start(arguments, flags);
  const mode_t mode = modeOf(flags, arguments);
  va_end(arguments);
  if (isNodePath(path)) return openNode(path, flags);
  return real(directory, Redirected(path).path, flags, mode);
}

// Needed beside open because glibc's fopen opens its file internally, without passing through the
// replaced function. The same holds for opendir.
VZ_EXPORT FILE* fopen(const char* path, const char* mode) {
  REAL(fopen);
  return real(Redirected(path).path, mode);
}

VZ_EXPORT FILE* fopen64(const char* path, const char* mode) {
  REAL(fopen64);
  return real(Redirected(path).path, mode);
}

VZ_EXPORT DIR* opendir(const char* path) {
  REAL(opendir);
  return real(Redirected(path).path);
}

VZ_EXPORT int stat(const char* path, struct stat* out) {
  REAL(stat);
  if (isNodePath(path)) return statNode(path, out);
  return real(Redirected(path).path, out);
}

VZ_EXPORT int lstat(const char* path, struct stat* out) {
  REAL(lstat);
  if (isNodePath(path)) return statNode(path, out);
  return real(Redirected(path).path, out);
}

VZ_EXPORT int stat64(const char* path, struct stat64* out) {
  REAL(stat64);
  // Relies on both structs having the same layout, as they do in glibc on x86-64.
  if (isNodePath(path)) return statNode(path, reinterpret_cast<struct stat*>(out));
  return real(Redirected(path).path, out);
}

VZ_EXPORT int lstat64(const char* path, struct stat64* out) {
  REAL(lstat64);
  if (isNodePath(path)) return statNode(path, reinterpret_cast<struct stat*>(out));
  return real(Redirected(path).path, out);
}

VZ_EXPORT int fstatat(int directory, const char* path, struct stat* out, int flags) {
  REAL(fstatat);
  if (isNodePath(path)) return statNode(path, out);
  return real(directory, Redirected(path).path, out, flags);
}

VZ_EXPORT int access(const char* path, int mode) {
  REAL(access);
  struct stat ignored;
  if (isNodePath(path)) return statNode(path, &ignored);
  return real(Redirected(path).path, mode);
}

VZ_EXPORT int faccessat(int directory, const char* path, int mode, int flags) {
  REAL(faccessat);
  struct stat ignored;
  if (isNodePath(path)) return statNode(path, &ignored);
  return real(directory, Redirected(path).path, mode, flags);
}

VZ_EXPORT ssize_t readlink(const char* path, char* buffer, size_t size) {
  REAL(readlink);
  return real(Redirected(path).path, buffer, size);
}

VZ_EXPORT char* realpath(const char* path, char* resolved) {
  REAL(realpath);
  return real(Redirected(path).path, resolved);
}

// The /dev/video nodes are the emulated camera's alone.
VZ_EXPORT int glob(const char* pattern, int flags, int (*onError)(const char*, int), glob_t* found) {
  REAL(glob);
  // The result is built from scratch, so calls that append to an earlier one, reserve slots or
  // bring their own directory functions go to the C library.
  if (!isNodePath(pattern) || (flags & (GLOB_APPEND | GLOB_DOOFFS | GLOB_ALTDIRFUNC)))
    return real(pattern, flags, onError, found);
  std::vector<std::string> matches;
  for (const auto& node : EmulatedMachine::instance().nodePaths())
    if (fnmatch(pattern, node.c_str(), FNM_PATHNAME) == 0) matches.push_back(node);
  std::memset(found, 0, sizeof *found);
  if (matches.empty()) return GLOB_NOMATCH;
  found->gl_pathc = matches.size();
  // globfree releases the strings and the list with free, hence calloc and strdup. The extra
  // zeroed slot ends the list: two matches take three slots.
  found->gl_pathv = static_cast<char**>(std::calloc(matches.size() + 1, sizeof(char*)));
  for (std::size_t i = 0; i < matches.size(); ++i) found->gl_pathv[i] = strdup(matches[i].c_str());
  return 0;
}

VZ_EXPORT int close(int fd) {
  REAL(close);
  if (isEmulated(fd)) {
    // The emulation lets go while the descriptor is still open. Were the real close first, another
    // thread could be given the same number and have its own file treated as emulated.
    EmulatedMachine::instance().close(fd);
    g_emulatedFd[fd] = false;
  }
  return real(fd);
}

VZ_EXPORT int ioctl(int fd, unsigned long request, ...) {
  REAL(ioctl);
  va_list arguments;
  va_start(arguments, request);
  void* argument = va_arg(arguments, void*);
  va_end(arguments);
  if (isEmulated(fd)) return EmulatedMachine::instance().ioctl(fd, request, argument);
  return real(fd, request, argument);
}

VZ_EXPORT ssize_t read(int fd, void* buffer, size_t size) {
  REAL(read);
  // The camera streams only; it offers no read() I/O.
  if (isEmulated(fd)) {
    // Passed on, the read would reset the counter of the eventfd behind the descriptor and could
    // swallow a wake-up that poll relies on.
    errno = EINVAL;
    return -1;
  }
  return real(fd, buffer, size);
}

VZ_EXPORT void* mmap(void* address, size_t length, int protection, int flags, int fd, off_t offset) {
  REAL(mmap);
  if (!isEmulated(fd)) return real(address, length, protection, flags, fd, offset);
  void* mapped = EmulatedMachine::instance().mmap(address, length, protection, flags, fd, offset);
  if (mapped != MAP_FAILED) ++g_mappingCount;
  return mapped;
}

VZ_EXPORT void* mmap64(void* address, size_t length, int protection, int flags, int fd, off64_t offset) {
  return mmap(address, length, protection, flags, fd, static_cast<off_t>(offset));
}

VZ_EXPORT int munmap(void* address, size_t length) {
  REAL(munmap);
  // The record is removed before the memory: once that is unmapped, another thread's mmap may get
  // the same address, and its new record would be the one lost.
  if (g_mappingCount > 0 && EmulatedMachine::instance().unmapped(address)) --g_mappingCount;
  return real(address, length);
}

// Merges two sources: the machine tells which events an emulated descriptor has, while the real
// poll covers the other descriptors and does the waiting.
VZ_EXPORT int poll(struct pollfd* fds, nfds_t count, int timeout) {
  REAL(poll);
  bool any = false;
  for (nfds_t i = 0; i < count; ++i) any = any || isEmulated(fds[i].fd);
  if (!any) return real(fds, count, timeout);

  auto& machine = EmulatedMachine::instance();
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeout);
  std::vector<pollfd> others(fds, fds + count);
  for (;;) {
    // The emulated descriptors' events come from the camera's state; each wakes the real poll
    // below (it is an eventfd) whenever that state changes.
    int ready = 0;
    for (nfds_t i = 0; i < count; ++i) {
      others[i] = fds[i];
      fds[i].revents = 0;
      if (!isEmulated(fds[i].fd)) continue;
      fds[i].revents = machine.pollEvents(fds[i].fd, fds[i].events);
      // Poll skips negative descriptors, so the eventfd's own readiness is not taken for an event
      // of the device.
      others[i].fd = -1;
      if (fds[i].revents) ++ready;
    }
    // Worked out anew each round: with a timeout of 100 and a wake-up after 40 ms, about 60 are
    // left. The floor of 0 matters because a negative value would make the real poll wait forever.
    long remaining = timeout < 0 ? -1
                                 : std::max<long>(0, std::chrono::duration_cast<std::chrono::milliseconds>(
                                                         deadline - std::chrono::steady_clock::now())
                                                         .count());
    if (ready > 0) remaining = 0;
    // With no event yet, the eventfds join the wait for POLLIN, whatever events the caller asked
    // for.
    for (nfds_t i = 0; i < count; ++i)
      if (isEmulated(fds[i].fd) && ready == 0) others[i] = {fds[i].fd, POLLIN, 0};
    const int result = real(others.data(), count, static_cast<int>(remaining));
    if (result < 0) return result;
    for (nfds_t i = 0; i < count; ++i)
      if (!isEmulated(fds[i].fd)) {
        // An eventfd's wake-up is not copied to the caller. ready counts entries with events, not
        // the events themselves, as poll's result does.
        fds[i].revents = others[i].revents;
        if (fds[i].revents) ++ready;
      }
    if (ready > 0) return ready;
    // Only a wake-up of an emulated descriptor: look at the camera's state again.
    if (timeout >= 0 && std::chrono::steady_clock::now() >= deadline) return 0;
  }
}

VZ_EXPORT int vz_emulated_unplug(void) {
  EmulatedMachine::instance().unplugDocumentCamera();
  return 0;
}

VZ_EXPORT int vz_emulated_replug(void) {
  EmulatedMachine::instance().replugDocumentCamera();
  return 0;
}

namespace {
// The switches below that go through this act on the document camera, not on the webcam.
emulated::EmulatedCamera& documentCamera() { return EmulatedMachine::instance().documentCamera(); }
}  // namespace

VZ_EXPORT void vz_emulated_inject(enum vz_emulated_fault fault, int count) { documentCamera().injectFaults(fault, count); }
VZ_EXPORT void vz_emulated_set_stepping(int on) { documentCamera().setStepping(on != 0); }
VZ_EXPORT void vz_emulated_step(int frames) { documentCamera().step(frames); }
VZ_EXPORT void vz_emulated_burst(int frames) { documentCamera().burst(frames); }
VZ_EXPORT void vz_emulated_set_stalled(int on) { documentCamera().setStalled(on != 0); }
VZ_EXPORT void vz_emulated_set_stall_after(double seconds) { documentCamera().setStallAfter(seconds); }
VZ_EXPORT void vz_emulated_set_only_format(unsigned int fourcc) { documentCamera().setOnlyFormat(fourcc); }
VZ_EXPORT void vz_emulated_set_only_size(unsigned int width, unsigned int height) {
  documentCamera().setOnlySize({width, height});
}
VZ_EXPORT void vz_emulated_set_line_padding(unsigned int bytes) { documentCamera().setLinePadding(bytes); }
VZ_EXPORT void vz_emulated_set_granted_rate(unsigned int rate) { documentCamera().setGrantedRate(rate); }
VZ_EXPORT void vz_emulated_fail_controls(int error, int count) { documentCamera().failControls(error, count); }
VZ_EXPORT void vz_emulated_set_auto_mode_refusal(int error) { documentCamera().setAutoModeRefusal(error); }
VZ_EXPORT void vz_emulated_fail_extension_unit(int error, int count) { documentCamera().failExtensionUnit(error, count); }

VZ_EXPORT void vz_emulated_overrun_microphone(void) {
  // Only leaves a request in the card's shared state; this call neither produces the overrun nor
  // counts it.
  EmulatedMachine::instance().cameraSoundCard().state().overrunRequested = true;
}

VZ_EXPORT void vz_emulated_suspend_microphone(void) {
  EmulatedMachine::instance().cameraSoundCard().state().suspendRequested = true;
}

// Three counters are kept in the camera's sound card state; any other value is passed to the
// document camera.
VZ_EXPORT long vz_emulated_count(enum vz_emulated_counter which) {
  auto& sound = EmulatedMachine::instance().cameraSoundCard().state();
  if (which == VZ_COUNT_SOUND_STREAMS) return sound.streams;
  if (which == VZ_COUNT_SOUND_OVERRUNS) return sound.overruns;
  if (which == VZ_COUNT_SOUND_SUSPENDS) return sound.suspends;
  return documentCamera().counter(which);
}

VZ_EXPORT void* vz_emulated_usb_device(void) { return documentCamera().usbDevice(); }

// For the capture PCM that stands in for a sound card's stream (EmulatedClockPcm.cpp).
VZ_EXPORT emulated::SoundCardState* vz_emulated_sound_card_state(const char* id) {
  // An unknown ID gives null. A returned pointer stays valid until the process ends, also while
  // the card is unplugged, because the machine is never destroyed.
  emulated::EmulatedSoundCard* card = EmulatedMachine::instance().soundCard(id);
  return card ? &card->state() : nullptr;
}
