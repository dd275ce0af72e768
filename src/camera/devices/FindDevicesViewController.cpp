/*
 * Shows a small window with a spinner while a background thread repeats detection passes until a
 * usable camera turns up, the user closes the window or the application quits. The thread and the
 * window meet in the global isFindDevicesFinish flag: either side sets it, and the loop looks at
 * it between passes. The loop is also counted in DeviceSearchLoops, so capture's waiting thread
 * reads the device lists only after the last pass. The window is then closed from the main thread.
 */
#include "camera/devices/FindDevicesViewController.h"

#include <QCloseEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>
#include <chrono>
#include <thread>

#include "camera/devices/DeviceSearchLoops.h"
#include "camera/devices/FindMyDevice.h"
#include "platform/foundation/LocalizedStrings.h"
#include "platform/foundation/MainThread.h"
#include "platform/foundation/StringFormat.h"
#include "platform/foundation/Thread.h"
#include "platform/ui/SpinningIndicator.h"
#include "state/GlobalVar.h"
#include "state/SettingsStore.h"

namespace {

// A detection pass probes every USB camera; the pause keeps a long search off the processor.
constexpr auto kPauseBetweenPasses = std::chrono::milliseconds(100);

}  // namespace

FindDevicesViewController::FindDevicesViewController(QWidget* parent) : QWidget(parent) {
  // A small dialog without a close box: the search ends with Close or a found camera. The segue
  // presents it as a sheet of the main window, modal to that window alone.
  setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
  setWindowTitle(QString::fromStdString(platform::localizedString("App_Title", "Visualizer")));

  ProgressIndicator_FindDevices = new platform::SpinningIndicator(this);
  ProgressIndicator_FindDevices->setFixedSize(48, 48);
  TextField_FindDevices = new QLabel(this);
  QFont titleFont = TextField_FindDevices->font();
  titleFont.setBold(true);
  TextField_FindDevices->setFont(titleFont);
  TextField_FindDevicesDescription = new QLabel(this);
  TextField_FindDevicesDescription->setWordWrap(true);
  Button_Close = new QPushButton(this);
  connect(Button_Close, &QPushButton::clicked, this, [this] { Button_Close_click(); });

  auto* texts = new QVBoxLayout;
  texts->addWidget(TextField_FindDevices);
  texts->addWidget(TextField_FindDevicesDescription);
  auto* top = new QHBoxLayout;
  top->addWidget(ProgressIndicator_FindDevices, 0, Qt::AlignTop);
  top->addLayout(texts, 1);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch(1);
  buttons->addWidget(Button_Close);
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(top);
  layout->addStretch(1);
  layout->addLayout(buttons);
  setFixedSize(440, 150);
}

void FindDevicesViewController::viewDidLoad() {
  // Every pixel of the spinner takes this colour and keeps its alpha.
  ProgressIndicator_FindDevices->setTint(QColor::fromRgbF(0.1764f, 0.5411f, 0.9098f));
  ProgressIndicator_FindDevices->startAnimation();

  TextField_FindDevices->setText(QString::fromStdString(platform::localizedString("Detecting_Devices")));
  // Read once per search: the thread gets a copy, so a setting changed meanwhile does not affect
  // the passes of this search.
  nConnectionType = platform::intValue(settingFromTree(SettingKey::StartConnectionType));
  if (nConnectionType == 0)
    TextField_FindDevicesDescription->setText(
        QString::fromStdString(platform::localizedString("Detecting_Devices_Description_USB")));
  Button_Close->setText(QString::fromStdString(platform::localizedString("Close")));

  // The order matters. A flag left true by an earlier search would end the loop before its first
  // pass, and counting after the thread had started could let loopEnded run first.
  GlobalVar::sharedInstance().isFindDevicesFinish = false;
  DeviceSearchLoops::loopStarted();
  // The thread gets a guarded pointer and a copied number, so it can outlive the window without
  // touching it.
  platform::Thread::start("threadName_FindDevices", [window = QPointer(this), type = nConnectionType] {
    threadFunc_FindDevices(window, type);
  });
}

void FindDevicesViewController::threadFunc_FindDevices(QPointer<FindDevicesViewController> window,
                                                       std::int32_t connectionType) {
  GlobalVar& g = GlobalVar::sharedInstance();
  while (!g.isFindDevicesFinish && !platform::isQuitting()) {
    if (!g.myDevices.get()) g.myDevices = FindMyDevice::sharedInstance();
    const std::shared_ptr<FindMyDevice> devices = g.myDevices;
    devices->findDevices(connectionType);
    // Detected cameras alone do not end the search: one must also be in arrayVisualizerMain and
    // the main mode must be 0. In mode 1, for instance, the passes go on until Close, even with a
    // camera listed.
    if (!devices->arrayDetectVideoDevices.get().empty() && g.nMainMode == 0 &&
        !devices->arrayVisualizerMain.get().empty())
      g.isFindDevicesFinish = true;
    // The flag is read again because Close may have set it during the pass; the pause is then
    // skipped.
    if (!g.isFindDevicesFinish) std::this_thread::sleep_for(kPauseBetweenPasses);
  }
  // Signalled before the window closes, so the waiting thread need not wait for the main thread.
  // Quitting leads here too, which keeps the count balanced.
  DeviceSearchLoops::loopEnded();
  platform::runOnMainSync([window] {
    // Checked on the main thread, where widgets are destroyed, so the window cannot vanish between
    // the test and the call.
    if (window) window->closeFindDevices();
  });
}

void FindDevicesViewController::closeFindDevices() {
  // Set before close(), which delivers the close event before it returns.
  isClosingBySearch_ = true;
  if (QWidget* holder = window()) holder->close();
}

// Only raises the flag. A running pass is not interrupted, and the window stays until the thread
// closes it.
void FindDevicesViewController::Button_Close_click() { GlobalVar::sharedInstance().isFindDevicesFinish = true; }

void FindDevicesViewController::closeEvent(QCloseEvent* event) {
  // A close that did not come from the search thread counts as pressing Close, otherwise the loop
  // would go on without a window.
  if (!isClosingBySearch_) Button_Close_click();
  event->accept();
}
