/*
 * Builds the General pane by hand, fills it from GlobalVar and carries the user's changes back
 * there. The constructor creates and places the controls and connects the clicks; viewDidLoad then
 * copies the current settings into the pane's working copies, shows those and registers the reset
 * observer, so it has to run once after construction. Browse and Show Tooltip update the shared
 * state first and then post a notification. A reset restores the working copies and afterwards
 * redraws the check boxes from them. The device table is filled from the camera list held by
 * GlobalVar's myDevices.
 */
#include "workspace/settings/GeneralSettingViewController.h"

#include <QCheckBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>

#include "camera/devices/FindMyDevice.h"
#include "camera/devices/MyVideo.h"
#include "platform/foundation/MainThread.h"
#include "platform/foundation/StringFormat.h"
#include "state/GlobalVar.h"
#include "state/OutputFolder.h"
#include "state/SettingsStore.h"
#include "workspace/output/FindMyOutput.h"
#include "workspace/settings/DeviceListName.h"
#include "workspace/settings/PaneControls.h"
#include "workspace/settings/SettingsPaneSize.h"

namespace {

using G = GlobalVar;

// The table's columns by identifier; only the first two are filled.
constexpr const char* kDeviceColumns[] = {"No", "DeviceName", "SSID", "IP", "Status"};
// Runs parallel to kDeviceColumns: the constructor takes the column count from that array and
// indexes this one, so an entry added to one needs its partner in the other at the same place.
constexpr const char* kDeviceColumnTitles[] = {"No.", "Device Name", "SSID", "IP", "Status"};

// Connection types 0, 1 and 2 list cameras; with -1 or 3, for example, the device box stays hidden
// and the table gets no rows.
bool listsDevices() {
  const int type = G::sharedInstance().nConnectionType;
  return type >= 0 && type <= 2;
}

}  // namespace

// The controls get this pane, or the device box inside it, as parent, so Qt deletes them with it.
// Apart from the table headings, texts and values wait for viewDidLoad.
GeneralSettingViewController::GeneralSettingViewController(platform::OpenPanelRunner openPanel, QWidget* parent)
    : QWidget(parent), openPanel_(std::move(openPanel)) {
  setFixedSize(kSettingsPaneWidth, kSettingsPaneHeight);
  Label_FileSavingLocation = new QLabel(this);
  TextField_Output = new QLineEdit(this);
  TextField_Output->setReadOnly(true);
  Button_Browse = new QPushButton(this);
  CheckBox_ShowTooltip = new QCheckBox(this);
  CheckBox_EnablePTZView = new QCheckBox(this);
  View_DeviceManager = new QWidget(this);
  // The object name lets the style sheet address this one widget; without the selector the border
  // would also be drawn around the label and the table inside it.
  View_DeviceManager->setObjectName("View_DeviceManager");
  View_DeviceManager->setStyleSheet("#View_DeviceManager { border: 1px solid #b0b0b0; border-radius: 4px; }");
  // Stays hidden until viewDidLoad has checked the connection type.
  View_DeviceManager->hide();
  Label_DeviceManager = new QLabel(View_DeviceManager);
  TableView_DeviceManager = new QTableWidget(View_DeviceManager);
  TableView_DeviceManager->setColumnCount(static_cast<int>(std::size(kDeviceColumns)));
  for (int column = 0; column < TableView_DeviceManager->columnCount(); ++column)
    TableView_DeviceManager->setHorizontalHeaderItem(column, new QTableWidgetItem(localizedText(kDeviceColumnTitles[column])));
  TableView_DeviceManager->verticalHeader()->hide();
  TableView_DeviceManager->setEditTriggers(QAbstractItemView::NoEditTriggers);
  TableView_DeviceManager->horizontalHeader()->setStretchLastSection(true);
  TableView_DeviceManager->setColumnWidth(0, 60);
  TableView_DeviceManager->setColumnWidth(1, 260);

  // Frames count from the bottom-left corner, so a larger y is higher up: the label at 420 sits
  // above the field at 388, whose top edge is at 414.
  placeInPane(Label_FileSavingLocation, 40, 420, 300, 24);
  placeInPane(TextField_Output, 40, 388, 560, 26);
  placeInPane(Button_Browse, 610, 387, 110, 28);
  placeInPane(CheckBox_ShowTooltip, 40, 345, 300, 24);
  placeInPane(CheckBox_EnablePTZView, 40, 315, 300, 24);
  placeInPane(View_DeviceManager, 40, 20, 680, 280);
  // These two frames lie inside View_DeviceManager, their parent: the label ends at 248 + 24 =
  // 272, within the box's height of 280.
  placeInPane(Label_DeviceManager, 10, 248, 300, 24);
  placeInPane(TableView_DeviceManager, 10, 10, 660, 232);

  // Qt emits clicked for user actions but not for setChecked, so filling the boxes in viewDidLoad
  // or after a reset does not store anything.
  connect(Button_Browse, &QPushButton::clicked, this, [this] { Button_Browse_click(); });
  connect(CheckBox_ShowTooltip, &QCheckBox::clicked, this, [this] { CheckBox_ShowTooltip_click(); });
}

void GeneralSettingViewController::viewDidLoad() {
  G& g = G::sharedInstance();
  Label_FileSavingLocation->setText(localizedText("File Saving Location"));
  Button_Browse->setText(localizedText("Browse"));
  CheckBox_ShowTooltip->setText(localizedText("Show Tooltip"));
  CheckBox_EnablePTZView->setText(localizedText("Enable PTZ View"));
  Label_DeviceManager->setText(localizedText("Device Manager"));

  // The working copies are taken before any control is filled, because the controls below read the
  // copies and not the current settings.
  g.strGeneralSetting_Output = g.stringOfPath_Output.get();
  g.strGeneralSetting_ShowTooltip = g.strSettings_General_ShowTooltip_Current.get();
  g.strGeneralSetting_EnablePTZView = g.strSettings_General_EnablePTZView_Current.get();

  TextField_Output->setText(QString::fromStdString(g.strGeneralSetting_Output.get()));
  // Only the number 1 ticks the box; any other value leaves it clear.
  CheckBox_ShowTooltip->setChecked(platform::intValue(g.strGeneralSetting_ShowTooltip.get()) == 1);
  CheckBox_EnablePTZView->setChecked(platform::intValue(g.strGeneralSetting_EnablePTZView.get()) == 1);

  if (listsDevices()) View_DeviceManager->show();
  reloadDeviceManager();

  observers_.add("event_SetGeneralSettingsToDefault",
                 [this](const platform::Notification&) { notify_SetGeneralSettingsToDefault(); });
}

// Reads the camera list anew on each call, so the answer can differ from the rows last drawn until
// reloadDeviceManager runs again. Before myDevices is set the count is 0.
int GeneralSettingViewController::numberOfRowsInTableView() const {
  if (!listsDevices()) return 0;
  const std::shared_ptr<FindMyDevice> devices = G::sharedInstance().myDevices;
  return devices ? static_cast<int>(devices->arrayVisualizerMain.get().size()) : 0;
}

void GeneralSettingViewController::reloadDeviceManager() {
  // One copy of the list for the whole reload: the device search may replace it meanwhile, and
  // every row read here must exist in the list read.
  const std::shared_ptr<FindMyDevice> devices = G::sharedInstance().myDevices;
  // Without a device object, or with a connection type that lists nothing, the empty vector makes
  // the rest of the method clear the table.
  const auto cameras = devices && listsDevices() ? devices->arrayVisualizerMain.get() : std::vector<std::shared_ptr<MyVideo>>{};
  // clearContents removes the cells but keeps the column headings.
  TableView_DeviceManager->clearContents();
  TableView_DeviceManager->setRowCount(static_cast<int>(cameras.size()));
  for (std::size_t row = 0; row < cameras.size(); ++row) {
    const int r = static_cast<int>(row);
    TableView_DeviceManager->setItem(r, 0, new QTableWidgetItem(QString::fromStdString(platform::format("%d", r + 1))));
    // A null entry keeps its numbered row with an empty name, so row numbers still match positions
    // in the list.
    const std::string name = cameras[row] ? nameWithoutListNumber(cameras[row]->strLocalizedName_Video) : std::string{};
    TableView_DeviceManager->setItem(r, 1, new QTableWidgetItem(QString::fromStdString(name)));
  }
}

void GeneralSettingViewController::Button_Browse_click() {
  platform::OpenPanelOptions options;
  options.canChooseFiles = false;
  options.canChooseDirectories = true;
  options.allowsMultipleSelection = false;
  options.canCreateDirectories = true;
  options.directoryURL = G::sharedInstance().stringOfPath_Output.get();
  // Over the settings window: on its own, the chooser would go behind the full-screen main
  // window as soon as that is activated again.
  options.window = window();
  const platform::OpenPanelAnswer answer = openPanel_ ? openPanel_(options) : platform::OpenPanelAnswer{};
  // Cancelling, or an answer without a path, leaves the folder, the field and the stored value as
  // they were.
  if (answer.response != platform::ModalResponseOK || answer.paths.empty()) return;

  G& g = G::sharedInstance();
  const std::string path = answer.paths.front();
  g.strGeneralSetting_Output = path;
  g.stringOfPath_Output = path;
  TextField_Output->setText(QString::fromStdString(path));
  storeOutputFolder(path);

  // The output object is created on first need. The new folder is searched before the notification
  // goes out, so that observers reading myOutput do so after the search was started for this path.
  if (!g.myOutput.get()) g.myOutput = std::make_shared<FindMyOutput>();
  g.myOutput.get()->findFilesIn(path);
  platform::NotificationCenter::defaultCenter().post("event_Update_GeneralSetting_Output");
}

void GeneralSettingViewController::CheckBox_ShowTooltip_click() {
  // The pointer to member names the working copy that belongs to the key; both must mean the same
  // setting.
  storeSettingChange(SettingKey::ShowTooltip, &G::strGeneralSetting_ShowTooltip, CheckBox_ShowTooltip->isChecked() ? "1" : "0");
  platform::NotificationCenter::defaultCenter().post("event_Update_GeneralSetting_Tooltip");
}

void GeneralSettingViewController::notify_SetGeneralSettingsToDefault() {
  // Restoring comes first because the screen update reads the restored working copies.
  restoreSettingsToDefault({{SettingKey::ShowTooltip, &G::strGeneralSetting_ShowTooltip},
                            {SettingKey::EnablePTZView, &G::strGeneralSetting_EnablePTZView}});
  platform::runOnMainSync([this] { updateUI_SetGeneralSettingsToDefault(); });
}

void GeneralSettingViewController::updateUI_SetGeneralSettingsToDefault() {
  G& g = G::sharedInstance();
  CheckBox_ShowTooltip->setChecked(platform::intValue(g.strGeneralSetting_ShowTooltip.get()) == 1);
  // setChecked does not emit clicked, so the click handler does not run here and the tooltip
  // change has to be announced separately.
  platform::NotificationCenter::defaultCenter().post("event_Update_GeneralSetting_Tooltip");
  CheckBox_EnablePTZView->setChecked(platform::intValue(g.strGeneralSetting_EnablePTZView.get()) == 1);
}
