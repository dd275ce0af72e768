/*
 * Works out whether cameras or microphones may be used by trying to open their device nodes, as
 * the permissions on those nodes decide it. The node list is built afresh at each call, so a
 * changed permission or a newly plugged device shows at the next query. requestAccess runs the
 * same probe on another thread.
 */
#include "platform/media/Authorization.h"

#include <fcntl.h>
#include <glob.h>
#include <unistd.h>

#include <cerrno>
#include <string>
#include <vector>

#include "platform/foundation/Thread.h"
#include "platform/media/DeviceBackend.h"

namespace platform::media {
namespace {

std::vector<std::string> deviceNodes(MediaType type) {
  // Capture nodes only: /dev/video* for cameras, ALSA capture PCMs for microphones.
  const char* pattern = type == MediaType::Video ? "/dev/video*" : "/dev/snd/pcmC*D*c";
  std::vector<std::string> nodes;
  // Zeroed so that globfree has a valid structure even when nothing matched.
  glob_t found{};
  if (glob(pattern, 0, nullptr, &found) == 0)
    for (size_t i = 0; i < found.gl_pathc; ++i) nodes.emplace_back(found.gl_pathv[i]);
  globfree(&found);
  return nodes;
}

}  // namespace

AuthorizationStatus authorizationStatus(MediaType type) {
  if (deviceBackend() == DeviceBackend::Simulated) return AuthorizationStatus::Authorized;
  const auto nodes = deviceNodes(type);
  if (nodes.empty()) return AuthorizationStatus::NotDetermined;
  bool refused = false;
  for (const auto& node : nodes) {
    // Opening without starting a stream is harmless and tells whether permissions allow use.
    const int fd = ::open(node.c_str(), O_RDWR | O_NONBLOCK | O_CLOEXEC);
    if (fd >= 0) {
      ::close(fd);
      return AuthorizationStatus::Authorized;
    }
    // Other errors, such as EBUSY from a device in use, say nothing about permission: one busy
    // node alone gives NotDetermined, one busy and one EACCES give Denied.
    if (errno == EACCES || errno == EPERM) refused = true;
  }
  return refused ? AuthorizationStatus::Denied : AuthorizationStatus::NotDetermined;
}

void requestAccess(MediaType type, std::function<void(bool granted)> completion) {
  Thread::start("AccessRequest", [type, completion = std::move(completion)] {
    completion(authorizationStatus(type) == AuthorizationStatus::Authorized);
  });
}

}  // namespace platform::media
