/*
 * Works out the user's folders from environment variables first, then from user-dirs.dirs in the
 * configuration folder, and last from a fixed name under the home folder. Nothing is cached, and
 * no folder is created or checked for existence.
 */
#include "platform/foundation/Paths.h"

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>

namespace platform {
namespace {

// An unset variable and an empty one both come back empty, so callers treat them alike.
std::string environment(const char* name) {
  const char* value = std::getenv(name);
  return value ? std::string(value) : std::string();
}

// Reads NAME="value" from user-dirs.dirs, where value may begin with $HOME.
std::string userDirectory(const char* name, const char* fallback) {
  const std::string fromEnvironment = environment(name);
  if (!fromEnvironment.empty()) return fromEnvironment;

  const std::string home = homeFolder();
  std::ifstream dirs(configFolder() + "/user-dirs.dirs");
  const std::string prefix = std::string(name) + "=";
  for (std::string line; std::getline(dirs, line);) {
    if (line.rfind(prefix, 0) != 0) continue;
    std::string value = line.substr(prefix.size());
    if (value.size() >= 2 && value.front() == '"' && value.back() == '"')
      value = value.substr(1, value.size() - 2);
    // With the home folder /home/user, "$HOME/Public" loses its first five characters and becomes
    // /home/user/Public.
    if (value.rfind("$HOME", 0) == 0) value = home + value.substr(5);
    // A directory set to the home folder itself means "disabled" in the XDG rules.
    if (!value.empty() && value != home && value != home + "/") return value;
  }
  // Reached when the file is missing, has no entry for the name, or has only empty or disabled
  // ones.
  return home + "/" + fallback;
}

}  // namespace

std::string homeFolder() {
  std::string home = environment("HOME");
  if (!home.empty()) return home;
  if (const passwd* pw = getpwuid(getuid()); pw && pw->pw_dir) return pw->pw_dir;
  return "/tmp";
}

std::string configFolder() {
  const std::string xdg = environment("XDG_CONFIG_HOME");
  return xdg.empty() ? homeFolder() + "/.config" : xdg;
}

std::string publicFolder() { return userDirectory("XDG_PUBLICSHARE_DIR", "Public"); }

std::string documentsFolder() { return userDirectory("XDG_DOCUMENTS_DIR", "Documents"); }

}  // namespace platform
