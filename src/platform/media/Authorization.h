#pragma once
#include <functional>

namespace platform::media {

enum class MediaType { Video, Audio };

enum class AuthorizationStatus { NotDetermined = 0, Restricted = 1, Denied = 2, Authorized = 3 };

// Whether the program may use cameras (video) or microphones (audio). Linux has no prompt:
// access is granted when a device node of the kind can be opened, denied when nodes exist but
// none can be opened, and not determined while there is no node at all.
AuthorizationStatus authorizationStatus(MediaType type);

// Asks for access; completion runs on a worker thread with the answer.
void requestAccess(MediaType type, std::function<void(bool granted)> completion);

}  // namespace platform::media
