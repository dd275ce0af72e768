/*
 * Builds the About pane in stages: the constructor creates the labels and gives them their start
 * frames, viewDidLoad writes the texts that do not depend on the camera, and showing the pane
 * refreshes the camera rows from GlobalVar. aboutRowsPlacement decides which rows appear and how
 * high; the code here applies its answer to the labels. viewDidLoad also empties the value labels,
 * so it has to run before the show that fills them.
 */
#include "workspace/settings/AboutSettingViewController.h"

#include <QLabel>

#include "camera/devices/MyVideo.h"
#include "platform/foundation/BundleInfo.h"
#include "platform/ui/ViewGeometry.h"
#include "state/GlobalVar.h"
#include "workspace/settings/AboutRows.h"
#include "workspace/settings/DeviceListName.h"
#include "workspace/settings/PaneControls.h"
#include "workspace/settings/SettingsPaneSize.h"

namespace {

using G = GlobalVar;

constexpr double kRowLabelX = 150;
constexpr double kRowLabelWidth = 200;
constexpr double kRowValueX = 360;
constexpr double kRowValueWidth = 300;
constexpr double kRowHeight = 24;

// Label and value share one y, which keeps the row level. The label ends at x 350 (150 + 200), 10
// points before the value begins at 360.
void placeRow(QLabel* label, QLabel* value, double y) {
  placeInPane(label, kRowLabelX, y, kRowLabelWidth, kRowHeight);
  placeInPane(value, kRowValueX, y, kRowValueWidth, kRowHeight);
}

// Only origin y changes; x and size stay as laid out.
void moveRowTo(QLabel* label, QLabel* value, double y) {
  platform::setFrameOrigin(label, {platform::frameOf(label).x, y});
  platform::setFrameOrigin(value, {platform::frameOf(value).x, y});
}

void setRowHidden(QLabel* label, QLabel* value, bool hidden) {
  label->setHidden(hidden);
  value->setHidden(hidden);
}

}  // namespace

AboutSettingViewController::AboutSettingViewController(QWidget* parent) : QWidget(parent) {
  setFixedSize(kSettingsPaneWidth, kSettingsPaneHeight);
  // The list holds the addresses of the members, so the loop sets the members themselves. The pane
  // is the labels' parent and deletes them with itself.
  for (QLabel** label : {&Label_AppName, &Label_AppVersion, &Label_AppCopyright, &Label_DeviceName, &TextField_DeviceName,
                         &Label_DeviceID, &TextField_DeviceID, &Label_SerialNumber, &TextField_SerialNumber, &Label_Resolution,
                         &TextField_Resolution, &Label_FirmwareVersion, &TextField_FirmwareVersion, &Label_PowerLineFrequency,
                         &TextField_PowerLineFrequency})
    *label = new QLabel(this);
  // Right-aligned, so that captions of different lengths all end next to their values.
  for (QLabel* label : {Label_DeviceName, Label_DeviceID, Label_SerialNumber, Label_Resolution, Label_FirmwareVersion,
                        Label_PowerLineFrequency})
    label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  for (QLabel* label : {Label_AppName, Label_AppVersion, Label_AppCopyright}) label->setAlignment(Qt::AlignCenter);
  QFont title = Label_AppName->font();
  title.setPointSizeF(title.pointSizeF() * 1.6);
  title.setBold(true);
  Label_AppName->setFont(title);

  placeInPane(Label_AppName, 0, 420, kSettingsPaneWidth, 34);
  placeInPane(Label_AppVersion, 0, 392, kSettingsPaneWidth, 24);
  placeInPane(Label_AppCopyright, 0, 366, kSettingsPaneWidth, 24);
  // The camera rows start 30 points apart, from 330 down to 180. Serial number, resolution and
  // firmware version may be moved later; the other three keep these places.
  placeRow(Label_DeviceName, TextField_DeviceName, 330);
  placeRow(Label_DeviceID, TextField_DeviceID, 300);
  placeRow(Label_SerialNumber, TextField_SerialNumber, 270);
  placeRow(Label_Resolution, TextField_Resolution, 240);
  placeRow(Label_FirmwareVersion, TextField_FirmwareVersion, 210);
  placeRow(Label_PowerLineFrequency, TextField_PowerLineFrequency, 180);
}

void AboutSettingViewController::viewDidLoad() {
  Label_AppName->setText(QString::fromStdString(platform::bundleInfoString("CFBundleName")));
  Label_AppVersion->setText(QString::fromStdString(
      appVersionText(platform::bundleInfoString("CFBundleShortVersionString"), platform::bundleInfoString("CFBundleVersion"))));
  Label_AppCopyright->setText(QString::fromStdString(platform::bundleInfoString("NSHumanReadableCopyright")));
  const std::pair<QLabel*, const char*> rows[] = {
      {Label_DeviceName, "Device Name"},     {Label_DeviceID, "Device ID"},
      {Label_SerialNumber, "Serial Number"}, {Label_Resolution, "Resolution"},
      {Label_FirmwareVersion, "Firmware Version"}, {Label_PowerLineFrequency, "Power Line Frequency"}};
  // The colon is added here, so the keys to be translated are the bare captions.
  for (const auto& [label, key] : rows) label->setText(localizedText(key) + " : ");
  for (QLabel* value : {TextField_DeviceName, TextField_DeviceID, TextField_SerialNumber, TextField_Resolution,
                        TextField_FirmwareVersion, TextField_PowerLineFrequency})
    value->clear();
}

void AboutSettingViewController::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  // Qt reports a show only once the pane is visible; the rows are placed before it paints.
  viewWillAppear();
}

void AboutSettingViewController::viewWillAppear() { updateComponentsPosition_Value(); }

// Safe to repeat: texts and positions are set afresh from the current camera, not adjusted from
// the previous ones.
void AboutSettingViewController::updateComponentsPosition_Value() {
  G& g = G::sharedInstance();
  // For any other connection type the rows keep what they last showed.
  if (g.nConnectionType != 0) return;
  // This shared pointer holds on to the camera for as long as the reference below is in use, even
  // if another one is selected meanwhile.
  const std::shared_ptr<MyVideo> camera = g.mySelectedVideo_Visualizer;
  // With no main camera yet every flag reads as off and the name and ID as empty.
  const MyVideo none;
  const MyVideo& video = camera ? *camera : none;

  // The list name carries a number in front: "2 : Front" is shown as "Front".
  TextField_DeviceName->setText(QString::fromStdString(nameWithoutListNumber(video.strLocalizedName_Video)));
  TextField_DeviceID->setText(QString::fromStdString(video.strModelID_Video_Hex));

  const AboutRowsPlacement rows = aboutRowsPlacement(video.isSupportEU_SerialNum, video.isSupportEU_FWVer,
                                                     video.isSupportEU_PowerLineFrequency, video.strEU_Class);
  // A hidden row is left where it is; it gets its place again in the pass that shows it.
  if (rows.serialNumberShown) moveRowTo(Label_SerialNumber, TextField_SerialNumber, rows.serialNumberY);
  setRowHidden(Label_SerialNumber, TextField_SerialNumber, !rows.serialNumberShown);
  // Moved on every pass, since this row closes the gap when there is no serial number and makes
  // room when there is one.
  moveRowTo(Label_Resolution, TextField_Resolution, rows.resolutionY);
  TextField_Resolution->setText(QString::fromStdString(findMaxResolution()));
  if (rows.firmwareVersionShown) moveRowTo(Label_FirmwareVersion, TextField_FirmwareVersion, rows.firmwareVersionY);
  setRowHidden(Label_FirmwareVersion, TextField_FirmwareVersion, !rows.firmwareVersionShown);
  if (rows.hidePowerLineFrequency) setRowHidden(Label_PowerLineFrequency, TextField_PowerLineFrequency, true);
}

// Reads the main camera's format list anew at each call; an empty list gives "0 x 0".
std::string AboutSettingViewController::findMaxResolution() {
  return maxResolutionText(G::sharedInstance().arrayMySelectedVideoFormats_Visualizer.get());
}
