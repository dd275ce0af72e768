#pragma once
#include <string>

namespace platform {

// The user's folders as the XDG user-directory rules give them. Each call reads HOME and the
// XDG variables afresh, so a test can point them at a temporary home.
std::string homeFolder();
std::string configFolder();     // XDG_CONFIG_HOME, else ~/.config
std::string publicFolder();     // XDG_PUBLICSHARE_DIR, else ~/Public
std::string documentsFolder();  // XDG_DOCUMENTS_DIR, else ~/Documents

}  // namespace platform
