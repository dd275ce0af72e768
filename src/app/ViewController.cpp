#include "app/ViewController.h"

#include <QCoreApplication>
#include <cerrno>
#include <cstring>

#include "platform/foundation/DateFormat.h"
#include "platform/foundation/FileManager.h"
#include "platform/foundation/InstanceLock.h"
#include "platform/foundation/LocalizedStrings.h"
#include "platform/foundation/MainThread.h"
#include "platform/foundation/Paths.h"
#include "platform/foundation/ResourceBundle.h"
#include "platform/foundation/StringFormat.h"
#include "platform/foundation/SystemLog.h"
#include "platform/foundation/Thread.h"
#include "platform/media/Authorization.h"
#include "platform/ui/Alert.h"
#include "platform/ui/Storyboard.h"
#include "state/DailyLog.h"
#include "state/GlobalVar.h"
#include "state/OutputFolder.h"
#include "state/SettingsStore.h"

using platform::media::AuthorizationStatus;
using platform::media::MediaType;

namespace {

// In the public folder, beside the settings; hidden, as it is no file of the user's.
constexpr const char* kInstanceLockFileName = ".Visualizer.lock";

struct PermissionTexts {
  const char* notAsked;
  const char* granted;
};

// Writes the log line of the status and asks when nobody has been asked yet.
void requestPermission(MediaType type, const PermissionTexts& texts, std::atomic<bool>& flag) {
  flag = false;
  switch (platform::media::authorizationStatus(type)) {
    case AuthorizationStatus::NotDetermined:
      platform::systemLog(texts.notAsked);
      platform::media::requestAccess(type, [&flag](bool granted) {
        if (granted) flag = true;
      });
      break;
    case AuthorizationStatus::Restricted:
      platform::systemLog("The user can't grant access due to restrictions.");
      break;
    case AuthorizationStatus::Denied:
      platform::systemLog("The user has previously denied access.");
      break;
    case AuthorizationStatus::Authorized:
      platform::systemLog(texts.granted);
      flag = true;
      break;
  }
}

// Something that is not a folder where a folder belongs is the user's: it is reported and left
// as it is, and what would go into the folder fails on its own, never writing through it.
void createFolderIfMissing(const std::string& path) {
  switch (platform::pathKind(path)) {
    case platform::PathKind::Folder:
      return;
    case platform::PathKind::Missing:
      if (!platform::createDirectories(path))
        platform::systemLog("<* folder could not be created: " + path + " *>");
      return;
    case platform::PathKind::File:
    case platform::PathKind::Other:
      platform::systemLog("<* not a folder: " + path + " *>");
      return;
  }
}

// The same for the daily log: a folder or a pipe in its place is reported, and appends, which
// write only into a regular file, drop their texts as for a missing file.
void createFileIfMissing(const std::string& path) {
  switch (platform::pathKind(path)) {
    case platform::PathKind::File:
      return;
    case platform::PathKind::Missing:
      if (!platform::createEmptyFile(path))
        platform::systemLog("<* daily log file could not be created: " + path + " *>");
      return;
    case platform::PathKind::Folder:
    case platform::PathKind::Other:
      platform::systemLog("<* not a file: " + path + " *>");
      return;
  }
}

// The one word the user gets about a settings file that could not be used as it was, before
// the main window opens on the settings that are used instead.
void tellAboutSettingsFile(const SettingsInstallResult& result, const std::string& userPath) {
  if (result.problem == SettingsFileProblem::None) return;
  const bool keptAside = result.problem == SettingsFileProblem::DamagedAndKeptAside;
  const std::string key = keptAside ? "Settings_Damaged" : "Settings_LeftAsItIs";
  platform::runAlert({platform::AlertStyle::Warning, platform::localizedString(key + "_Message"),
                      platform::localizedString(key + "_Information") + "\n" + (keptAside ? result.keptAs : userPath),
                      {platform::localizedString("OK")}});
}

}  // namespace

ViewController::ViewController(QWidget* parent) : QWidget(parent) {}

void ViewController::viewDidLoad() {
  GlobalVar& g = GlobalVar::sharedInstance();
  if (!takeTheOneRunningCopysLock()) return;
  requestPermissionToAccessCamera();
  requestPermissionToAccessMicrophone();
  g.isSegueFrom_Startup = false;
  g.isSegueFrom_Main = false;
  generatePath_to_GlobalVar();
  setupSettingsPlist();
  // The daily log exists, and whether it is kept is known, only now.
  if (!instanceLockFailure_.empty()) WriteLogFile(instanceLockFailure_ + "\n");
  g.myViewController_Startup = this;
  g.isSegueFrom_Startup = true;
  hide();
  platform::Thread::start("threadName_MainSegue", [this] { threadFunc_MainSegue(); });
}

bool ViewController::takeTheOneRunningCopysLock() {
  const std::string publicFolder = platform::publicFolder();
  createFolderIfMissing(publicFolder);
  const std::string lockFile = publicFolder + "/" + kInstanceLockFileName;
  switch (platform::takeInstanceLock(lockFile)) {
    case platform::InstanceLockResult::Taken:
      return true;
    case platform::InstanceLockResult::Failed:
      instanceLockFailure_ = platform::format(
          "The lock %s that keeps a second Visualizer from starting could not be taken (%s); this one runs without it",
          lockFile.c_str(), std::strerror(errno));
      platform::systemLog("<* " + instanceLockFailure_ + " *>");
      return true;
    case platform::InstanceLockResult::HeldElsewhere:
      break;
  }
  platform::systemLog("<* Visualizer is already running for this user: this copy ends *>");
  platform::runAlert({platform::AlertStyle::Warning, platform::localizedString("AlreadyRunning_Message"),
                      platform::localizedString("AlreadyRunning_Information"), {platform::localizedString("OK")}});
  // The main loop has not started yet: the end waits for it.
  QMetaObject::invokeMethod(QCoreApplication::instance(), &QCoreApplication::quit, Qt::QueuedConnection);
  return false;
}

void ViewController::requestPermissionToAccessCamera() {
  requestPermission(MediaType::Video,
                    {"The app hasn't yet asked the user for camera access.",
                     "The user has previously granted access to the camera."},
                    isRequestPermissionCamera);
}

void ViewController::requestPermissionToAccessMicrophone() {
  requestPermission(MediaType::Audio,
                    {"The app hasn't yet asked the user for microphone access.",
                     "The user has previously granted access to the microphone."},
                    isRequestPermissionMicrophone);
}

std::string ViewController::funcGetCurrentDateStringForLogFile() {
  return platform::formatCurrentLocalDate("yyyyMMdd");
}

void ViewController::generatePath_to_GlobalVar() {
  GlobalVar& g = GlobalVar::sharedInstance();
  const std::string documents = platform::documentsFolder();

  const std::string publicFolder = platform::publicFolder();
  g.stringOfPath_SharedPublic = publicFolder;
  createFolderIfMissing(publicFolder);

  const std::string temp = publicFolder + "/Temp";
  g.stringOfPath_SharedPublicTemp = temp;
  createFolderIfMissing(temp);

  const std::string log = publicFolder + "/Log";
  g.stringOfPath_SharedPublicLog = log;
  createFolderIfMissing(log);

  // Named once by the launch date, also when the program runs past midnight.
  const std::string logFile = log + "/" + funcGetCurrentDateStringForLogFile() + ".txt";
  g.stringOfPath_LogFile = logFile;
  createFileIfMissing(logFile);

  g.stringOfPath_Output = restoreOutputFolder(documents);
}

void ViewController::setupSettingsPlist() {
  const std::string userPath = GlobalVar::sharedInstance().stringOfPath_SharedPublic.get() + "/Settings.plist";
  const SettingsInstallResult result =
      installAndLoadSettings(platform::ResourceBundle::pathForResource("Settings", "plist").value_or(""), userPath);
  tellAboutSettingsFile(result, userPath);
}

void ViewController::threadFunc_MainSegue() {
  platform::runOnMainSync([this] { func_MainSegue(); });
}

void ViewController::func_MainSegue() { platform::Storyboard::named("Main").performSegue("Main_Segue"); }
