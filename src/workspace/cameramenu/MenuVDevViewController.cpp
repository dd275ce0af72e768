/*
 * Lets the user pick the main camera and set its power-line frequency. The table and the pop-up
 * show the same camera list, and a pick in either ends in chooseMainCamera, which rewrites the
 * selected camera, its format list and the selected format in GlobalVar and then posts the change
 * event. The radio buttons write straight to the current camera's controller. Opening fills the
 * widgets from GlobalVar; closing posts an event on which the hub resets its Device button and, if
 * the changed flag is set, closes itself.
 */
#include "workspace/cameramenu/MenuVDevViewController.h"

#include <QComboBox>
#include <QLabel>
#include <QListWidget>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QVBoxLayout>
#include <memory>
#include <vector>

#include "camera/devices/FindMyDevice.h"
#include "camera/devices/MyVideo.h"
#include "camera/uvc/TQUVCController.h"
#include "platform/foundation/LocalizedStrings.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/StringFormat.h"
#include "platform/foundation/SystemLog.h"
#include "state/GlobalVar.h"
#include "workspace/cameramenu/MenuButtonLook.h"

namespace {

// The position in this list is the camera index used by both widgets and by
// indexOfSelectedVideo_Visualizer. Without a device finder the list is empty, so any index is then
// out of range.
std::vector<std::shared_ptr<MyVideo>> candidates() {
  const std::shared_ptr<FindMyDevice> devices = GlobalVar::sharedInstance().myDevices;
  return devices ? devices->arrayVisualizerMain.get() : std::vector<std::shared_ptr<MyVideo>>{};
}

constexpr long kPowerLine50Hz = 1;
constexpr long kPowerLine60Hz = 2;

}  // namespace

void chooseMainCamera(long n) {
  GlobalVar& g = GlobalVar::sharedInstance();
  if (n == g.indexOfSelectedVideo_Visualizer) {
    g.isMENUVisualizer_DeviceChanged = false;
    return;
  }
  // The list is read again at the pick, as it may differ from the one shown at opening; with 2
  // cameras only 0 and 1 pass. The check also rejects the -1 of a pop-up without a current item.
  const auto cameras = candidates();
  if (n < 0 || n >= long(cameras.size())) return;
  const std::shared_ptr<MyVideo> camera = cameras[n];
  const std::shared_ptr<FindMyDevice> devices = g.myDevices;
  // Asked before any shared state is written, so a camera without formats leaves the old selection
  // whole.
  auto formats = devices->findDeviceFormats(camera->device);
  if (formats.empty()) {
    // Nothing could be captured from it: the current camera stays the main camera.
    platform::systemLog(platform::format("<* No format for %s *>", camera->strLocalizedName_Video.c_str()));
    return;
  }
  // Read by the hub when this pop-over closes: it then closes too, since its buttons were laid out
  // for the previous camera.
  g.isMENUVisualizer_DeviceChanged = true;
  g.indexOfSelectedVideo_Visualizer = n;
  g.mySelectedVideo_Visualizer = camera;
  g.arrayMySelectedVideoFormats_Visualizer = formats;
  // The default size when the camera has it; otherwise the last format, as capture start
  // does, so that the camera named as the main camera is the one being captured.
  long chosen = long(formats.size()) - 1;
  // The first format matching in both width and height wins. With 4 formats and no match, chosen
  // stays at 3.
  for (long i = 0; i < long(formats.size()); ++i) {
    if (formats[i]->width == camera->nDefaultResolutionWidth && formats[i]->height == camera->nDefaultResolutionHeight) {
      chosen = i;
      break;
    }
  }
  g.mySelectedVideoFormat_Visualizer = formats[chosen];
  g.indexOfSelectedVideoFormat_Visualizer = chosen;
  // Posted last, when camera, format list, format and both indexes already agree.
  platform::NotificationCenter::defaultCenter().post("event_ChangeDevice_Visualizer");
}

MenuVDevViewController::MenuVDevViewController(QWidget* parent) : QWidget(parent) {
  applyMenuViewLook(this);
  auto* layout = new QVBoxLayout(this);
  TableView_Device = new QListWidget;
  TableView_Device->setSelectionMode(QAbstractItemView::SingleSelection);
  TableView_Device->setMinimumWidth(300);
  TableView_Device->setMaximumHeight(120);
  PopUpButton_Device = new QComboBox;
  Label_PowerLineFrequency = new QLabel;
  RadioButton_50Hz = new QRadioButton;
  RadioButton_60Hz = new QRadioButton;
  auto* radios = new QHBoxLayout;
  radios->addWidget(RadioButton_50Hz);
  radios->addWidget(RadioButton_60Hz);
  radios->addStretch();
  layout->addWidget(TableView_Device);
  layout->addWidget(PopUpButton_Device);
  layout->addWidget(Label_PowerLineFrequency);
  layout->addLayout(radios);
  connect(TableView_Device, &QListWidget::itemSelectionChanged, this, [this] { tableViewSelectionDidChange(); });
  connect(PopUpButton_Device, &QComboBox::activated, this, [this] { PopUpButton_Device_click(); });
  // Qt emits clicked for the user's clicks and not for setChecked, so the checks made in
  // viewDidLoad send nothing to the camera.
  connect(RadioButton_50Hz, &QRadioButton::clicked, this, [this] { RadioButton_50Hz_click(); });
  connect(RadioButton_60Hz, &QRadioButton::clicked, this, [this] { RadioButton_60Hz_click(); });
  viewDidLoad();
}

void MenuVDevViewController::viewDidLoad() {
  GlobalVar& g = GlobalVar::sharedInstance();
  const auto cameras = candidates();
  const long current = g.indexOfSelectedVideo_Visualizer;
  // What is shown at opening is not a choice of the user's.
  const QSignalBlocker tableBlock(TableView_Device);
  const QSignalBlocker popUpBlock(PopUpButton_Device);
  TableView_Device->clear();
  PopUpButton_Device->clear();
  for (const auto& camera : cameras) {
    const QString name = QString::fromStdString(camera->strLocalizedName_Video);
    TableView_Device->addItem(name);
    PopUpButton_Device->addItem(name);
  }
  if (current >= 0 && current < long(cameras.size())) {
    TableView_Device->setCurrentRow(int(current), QItemSelectionModel::ClearAndSelect);
    PopUpButton_Device->setCurrentIndex(int(current));
  } else {
    TableView_Device->clearSelection();
    // Adding items to an empty combo box makes the first one current, so it has to be unset here.
    PopUpButton_Device->setCurrentIndex(-1);
  }

  Label_PowerLineFrequency->setText(QString::fromStdString(platform::localizedString("Power Line Frequency")));
  RadioButton_50Hz->setText("50 Hz");
  RadioButton_60Hz->setText("60 Hz");
  const std::shared_ptr<TQUVCController> uvc = g.uvcSelectedVideo_Visualizer;
  // True only with a controller at hand, so the powerLine() reads below rest on this flag alone.
  const bool supported = uvc && uvc->powerLineSupported();
  Label_PowerLineFrequency->setEnabled(supported);
  RadioButton_50Hz->setEnabled(supported);
  RadioButton_60Hz->setEnabled(supported);
  // Radio buttons of one view exclude each other; both start off, so either may show neither.
  if (supported && uvc->powerLine() == kPowerLine50Hz) RadioButton_50Hz->setChecked(true);
  if (supported && uvc->powerLine() == kPowerLine60Hz) RadioButton_60Hz->setChecked(true);
}

void MenuVDevViewController::viewWillDisappear() {
  platform::NotificationCenter::defaultCenter().post("event_SetButtonDeviceStatus_Normal");
}

void MenuVDevViewController::PopUpButton_Device_click() { chooseMainCamera(PopUpButton_Device->currentIndex()); }

void MenuVDevViewController::RadioButton_50Hz_click() {
  if (!RadioButton_50Hz->isChecked()) return;
  RadioButton_60Hz->setChecked(false);
  if (const std::shared_ptr<TQUVCController> uvc = GlobalVar::sharedInstance().uvcSelectedVideo_Visualizer)
    uvc->setPowerLine(kPowerLine50Hz);
}

void MenuVDevViewController::RadioButton_60Hz_click() {
  if (!RadioButton_60Hz->isChecked()) return;
  RadioButton_50Hz->setChecked(false);
  if (const std::shared_ptr<TQUVCController> uvc = GlobalVar::sharedInstance().uvcSelectedVideo_Visualizer)
    uvc->setPowerLine(kPowerLine60Hz);
}

void MenuVDevViewController::tableViewSelectionDidChange() {
  const QList<QListWidgetItem*> selected = TableView_Device->selectedItems();
  // Clearing the selection also emits the signal; without a row there is nothing to choose.
  if (selected.size() != 1) return;
  const long n = TableView_Device->row(selected.front());
  // Logged first, because chooseMainCamera may change the index printed as Before.
  platform::systemLog(platform::format("<* Selected %ld, Before %ld *>", n, long(GlobalVar::sharedInstance().indexOfSelectedVideo_Visualizer)));
  chooseMainCamera(n);
}
