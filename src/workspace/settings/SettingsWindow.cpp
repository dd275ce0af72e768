#include "workspace/settings/SettingsWindow.h"

#include <QPointer>
#include <QScreen>

#include "platform/ui/Alert.h"
#include "platform/ui/OpenPanel.h"
#include "platform/ui/SavePanel.h"
#include "platform/ui/Storyboard.h"
#include "workspace/settings/AboutSettingViewController.h"
#include "workspace/settings/ExportLogViewController.h"
#include "workspace/settings/GeneralSettingViewController.h"
#include "workspace/settings/PIPSettingViewController.h"
#include "workspace/settings/PaneControls.h"
#include "workspace/settings/RecordingSettingViewController.h"
#include "workspace/settings/SettingsViewController.h"
#include "workspace/settings/SnapshotSettingViewController.h"

namespace {

// A pane scene: the pane is made and its view loaded, as asking a scene for its view does.
template <class Pane, class... Args>
platform::Storyboard::SceneFactory paneScene(Args... args) {
  return [=] {
    auto* pane = new Pane(args...);
    pane->viewDidLoad();
    return static_cast<QWidget*>(pane);
  };
}

QPointer<SettingsViewController>& openWindow() {
  static QPointer<SettingsViewController> window;
  return window;
}

}  // namespace

void registerSettingsScenes() {
  platform::Storyboard& board = platform::Storyboard::named("Main");
  board.addScene("SettingsWindow", [] {
    auto* content = new SettingsViewController;
    content->setWindowTitle(localizedText("Settings"));
    content->viewDidLoad();
    return static_cast<QWidget*>(content);
  });
  // Kept above the main window: when the window system activates the main window again (an
  // alert over it answered), the settings window would otherwise be left behind the full-screen
  // window, out of sight.
  board.addSegue("Settings_Segue", "SettingsWindow", platform::Storyboard::Presentation::Window);
  board.addScene("GeneralSettingStoryboard", paneScene<GeneralSettingViewController>(platform::runOpenPanel));
  board.addScene("PIPSettingStoryboard", paneScene<PIPSettingViewController>());
  board.addScene("SnapshotSettingStoryboard", paneScene<SnapshotSettingViewController>());
  board.addScene("RecordingSettingStoryboard", paneScene<RecordingSettingViewController>());
  board.addScene("ExportLogSettingStoryboard",
                 paneScene<ExportLogViewController>(platform::runSavePanel, platform::userAlert()));
  board.addScene("AboutSettingStoryboard", paneScene<AboutSettingViewController>());
}

SettingsViewController* openSettingsWindow(QWidget* sender) {
  QPointer<SettingsViewController>& window = openWindow();
  if (window) {
    window->raise();
    window->activateWindow();
    return window;
  }
  registerSettingsScenes();
  window = qobject_cast<SettingsViewController*>(platform::Storyboard::named("Main").performSegue("Settings_Segue", sender));
  // Centred on its screen, as a window without a remembered place opens.
  if (window && window->screen())
    window->move(window->screen()->availableGeometry().center() - window->rect().center());
  return window;
}
