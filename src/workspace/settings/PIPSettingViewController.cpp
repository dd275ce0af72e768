/*
 * Builds the PIP pane and keeps its camera, format and merge controls in step with GlobalVar. The
 * constructor lays out the controls; viewDidLoad, to be run once after it, fills them, connects
 * the pop-ups and corner buttons and registers the observers. A camera or format choice writes the
 * index to GlobalVar and then posts a notification, and an incoming resolution event makes the
 * pane read both indices and the format list again. Merge mode and corner go through the settings
 * store, and the corner buttons are redrawn from the working copy.
 */
#include "workspace/settings/PIPSettingViewController.h"

#include <QComboBox>
#include <QLabel>
#include <QRadioButton>

#include "camera/devices/FindMyDevice.h"
#include "camera/devices/MyVideo.h"
#include "camera/devices/MyVideoFormat.h"
#include "platform/foundation/MainThread.h"
#include "platform/foundation/StringFormat.h"
#include "state/GlobalVar.h"
#include "state/SettingsStore.h"
#include "workspace/KWZRAnswerButton.h"
#include "workspace/settings/PaneControls.h"
#include "workspace/settings/SettingsPaneSize.h"

namespace {

using G = GlobalVar;

// Returns the list as it is now, or an empty one before myDevices is set, so callers need no null
// check for the device object.
std::vector<std::shared_ptr<MyVideo>> pipCameras() {
  const std::shared_ptr<FindMyDevice> devices = G::sharedInstance().myDevices;
  return devices ? devices->arrayVisualizerPIP.get() : std::vector<std::shared_ptr<MyVideo>>{};
}

// A corner button: drawn with a border, its selection shown by its pressed look.
KWZRAnswerButton* makeCornerButton(QWidget* parent) {
  auto* button = new KWZRAnswerButton(parent);
  button->borderNormalWidth = button->borderHoverWidth = button->borderHighlightWidth = button->borderSelectedWidth = 1;
  button->borderNormalColor = button->borderHoverColor = QColor(128, 128, 128);
  button->borderHighlightColor = button->borderSelectedColor = QColor(45, 138, 232);
  button->backgroundNormalColor = QColor(230, 230, 230);
  button->backgroundHoverColor = QColor(210, 225, 240);
  // Highlighted and selected share their colours, so a chosen corner keeps looking the way it does
  // while pressed.
  button->backgroundHighlightColor = button->backgroundSelectedColor = QColor(45, 138, 232);
  button->cornerNormalRadius = button->cornerHoverRadius = button->cornerHighlightRadius = button->cornerSelectedRadius = 3;
  return button;
}

}  // namespace

PIPSettingViewController::PIPSettingViewController(QWidget* parent) : QWidget(parent) {
  setFixedSize(kSettingsPaneWidth, kSettingsPaneHeight);
  Label_Device = new QLabel(this);
  PopUpButton_PIP = new QComboBox(this);
  Label_Resolution = new QLabel(this);
  PopUpButton_Resolution = new QComboBox(this);
  RadioButton_CaptureWithoutMerge = new QRadioButton(this);
  RadioButton_CaptureWithMerge = new QRadioButton(this);
  Label_MainCamera = new QLabel(this);
  Label_MainCamera->setAlignment(Qt::AlignCenter);
  Label_MainCamera->setFrameShape(QFrame::Box);
  // Created after Label_MainCamera, so Qt stacks the corner buttons above the label they overlap.
  Button_PIPPos_UpperLeft = makeCornerButton(this);
  Button_PIPPos_BottomLeft = makeCornerButton(this);
  Button_PIPPos_UpperRight = makeCornerButton(this);
  Button_PIPPos_BottomRight = makeCornerButton(this);

  placeInPane(Label_Device, 40, 410, 160, 24);
  placeInPane(PopUpButton_PIP, 210, 410, 360, 26);
  placeInPane(Label_Resolution, 40, 365, 160, 24);
  placeInPane(PopUpButton_Resolution, 210, 365, 360, 26);
  placeInPane(RadioButton_CaptureWithoutMerge, 40, 310, 300, 24);
  placeInPane(RadioButton_CaptureWithMerge, 40, 280, 300, 24);
  // The main picture with a corner button in each of its corners.
  placeInPane(Label_MainCamera, 210, 60, 320, 200);
  // Each button keeps 6 units from the label's edges. The label spans x 210 to 530 and y 60 to
  // 260; the upper right button ends at 464 + 60 = 524 and 218 + 36 = 254.
  placeInPane(Button_PIPPos_UpperLeft, 216, 218, 60, 36);
  placeInPane(Button_PIPPos_BottomLeft, 216, 66, 60, 36);
  placeInPane(Button_PIPPos_UpperRight, 464, 218, 60, 36);
  placeInPane(Button_PIPPos_BottomRight, 464, 66, 60, 36);

  connect(RadioButton_CaptureWithoutMerge, &QRadioButton::clicked, this, [this] { RadioButton_CaptureWithoutMerge_click(); });
  connect(RadioButton_CaptureWithMerge, &QRadioButton::clicked, this, [this] { RadioButton_CaptureWithMerge_click(); });
}

void PIPSettingViewController::viewDidLoad() {
  G& g = G::sharedInstance();
  // The pane remembers the shown indices so that the pop-up handlers can tell a new choice from
  // the old one picked again.
  nCurrentSelected_PIP = g.indexOfSelectedVideo_VisualizerPIP;
  nCurrentSelected_Resolution = g.indexOfSelectedVideoFormat_VisualizerPIP;

  Label_Device->setText(localizedText("Device"));
  Label_Resolution->setText(localizedText("Resolution"));
  PopUpButton_PIP->clear();
  PopUpButton_Resolution->clear();
  const auto cameras = pipCameras();
  const bool hasPipCamera = !cameras.empty();
  // Without a PIP camera both pop-ups stay empty and disabled.
  PopUpButton_PIP->setEnabled(hasPipCamera);
  PopUpButton_Resolution->setEnabled(hasPipCamera);
  if (hasPipCamera) {
    for (const auto& camera : cameras) PopUpButton_PIP->addItem(QString::fromStdString(camera->strLocalizedName_Video));
    selectPopUpItem(PopUpButton_PIP, nCurrentSelected_PIP);
    fillResolutionPopUp();
  }
  // Qt emits activated when the user picks an item, not when code changes the index, so filling
  // the pop-ups posts nothing. Running viewDidLoad a second time would add a second connection and
  // call each handler twice.
  connect(PopUpButton_PIP, &QComboBox::activated, this, [this] { myPopUpButton_PIP(); });
  connect(PopUpButton_Resolution, &QComboBox::activated, this, [this] { myPopUpButton_Resolution(); });

  // Copied before the radio buttons and corners are set, since those read the working copies.
  g.strPIPSetting_CaptureWithMerge = g.strSettings_PIP_CaptureWithMerge_Current.get();
  g.strPIPSetting_MergePosition = g.strSettings_PIP_MergePosition_Current.get();

  RadioButton_CaptureWithoutMerge->setText(localizedText("No merge"));
  RadioButton_CaptureWithMerge->setText(localizedText("Merge"));
  const bool merging = platform::intValue(g.strPIPSetting_CaptureWithMerge.get()) == 1;
  RadioButton_CaptureWithMerge->setChecked(merging);
  RadioButton_CaptureWithoutMerge->setChecked(!merging);
  Label_MainCamera->setText(localizedText("Main Camera"));

  // Every corner starts from the same unselected state; the branches below then mark one or
  // disable all four.
  for (KWZRAnswerButton* corner : {Button_PIPPos_UpperLeft, Button_PIPPos_BottomLeft, Button_PIPPos_UpperRight, Button_PIPPos_BottomRight}) {
    corner->setCanSelected(true);
    corner->setHasBorder(true);
    corner->setButtonState(ButtonState_Normal);
  }
  if (merging) {
    Label_MainCamera->setEnabled(true);
    // The corner codes run clockwise from the bottom left: 1 bottom left, 2 upper left, 3 upper
    // right, 4 bottom right. A stored 3 selects the upper right button; a number outside 1 to 4
    // selects none.
    const int position = platform::intValue(g.strPIPSetting_MergePosition.get());
    Button_PIPPos_BottomLeft->setButtonState(position == 1 ? ButtonState_Selected : ButtonState_Normal);
    Button_PIPPos_UpperLeft->setButtonState(position == 2 ? ButtonState_Selected : ButtonState_Normal);
    Button_PIPPos_UpperRight->setButtonState(position == 3 ? ButtonState_Selected : ButtonState_Normal);
    Button_PIPPos_BottomRight->setButtonState(position == 4 ? ButtonState_Selected : ButtonState_Normal);
  } else {
    Label_MainCamera->setEnabled(false);
    for (KWZRAnswerButton* corner : {Button_PIPPos_UpperLeft, Button_PIPPos_BottomLeft, Button_PIPPos_UpperRight, Button_PIPPos_BottomRight})
      corner->setEnabled(false);
  }

  Button_PIPPos_BottomLeft->setAction([this] { Button_PIPPos_BottomLeft_click(); });
  Button_PIPPos_UpperLeft->setAction([this] { Button_PIPPos_UpperLeft_click(); });
  Button_PIPPos_UpperRight->setAction([this] { Button_PIPPos_UpperRight_click(); });
  Button_PIPPos_BottomRight->setAction([this] { Button_PIPPos_BottomRight_click(); });

  // Comes after the merge branch because it overrides it: with no PIP camera the radio buttons
  // still show the stored choice, but neither they nor the corners can be used.
  if (!hasPipCamera) {
    RadioButton_CaptureWithoutMerge->setEnabled(false);
    RadioButton_CaptureWithMerge->setEnabled(false);
    for (KWZRAnswerButton* corner : {Button_PIPPos_UpperLeft, Button_PIPPos_BottomLeft, Button_PIPPos_UpperRight, Button_PIPPos_BottomRight})
      corner->setEnabled(false);
  }

  observers_.add("event_Update_PIPResolutionContent",
                 [this](const platform::Notification&) { notify_Update_PIPResolutionContent(); });
  observers_.add("event_SetPIPSettingsToDefault", [this](const platform::Notification&) { notify_SetPIPSettingsToDefault(); });
}

// Only adds items, so the caller has to clear the pop-up first. A null format still gets an empty
// item, which keeps item positions equal to list positions; the handler stores the position as the
// format index.
void PIPSettingViewController::fillResolutionPopUp() {
  for (const auto& format : G::sharedInstance().arrayMySelectedVideoFormats_VisualizerPIP.get())
    PopUpButton_Resolution->addItem(QString::fromStdString(format ? format->strDisplayDescription : std::string{}));
  selectPopUpItem(PopUpButton_Resolution, nCurrentSelected_Resolution);
}

void PIPSettingViewController::myPopUpButton_PIP() {
  const long index = PopUpButton_PIP->currentIndex();
  // Picking the camera already shown does nothing, so no device notification is posted for it.
  if (index == nCurrentSelected_PIP) return;
  // The camera list may have been searched anew since the pop-up was filled.
  if (index < 0 || index >= static_cast<long>(pipCameras().size())) return;
  // Both indices are written before the post, so an observer that reads GlobalVar finds the new
  // camera.
  nCurrentSelected_PIP = index;
  G::sharedInstance().indexOfSelectedVideo_VisualizerPIP = index;
  platform::NotificationCenter::defaultCenter().post("event_Update_PIPSetting_Device");
}

void PIPSettingViewController::myPopUpButton_Resolution() {
  const long index = PopUpButton_Resolution->currentIndex();
  // As with the camera, choosing the current format again posts nothing.
  if (index == nCurrentSelected_Resolution) return;
  // The format list may have been rebuilt since the pop-up was filled.
  if (index < 0 || index >= static_cast<long>(G::sharedInstance().arrayMySelectedVideoFormats_VisualizerPIP.get().size()))
    return;
  nCurrentSelected_Resolution = index;
  G::sharedInstance().indexOfSelectedVideoFormat_VisualizerPIP = index;
  platform::NotificationCenter::defaultCenter().post("event_Update_PIPSetting_Resolution");
}

void PIPSettingViewController::notify_Update_PIPResolutionContent() {
  // Passes the control changes to the main thread and waits for them.
  platform::runOnMainSync([this] { update_PIPResolutionContent(); });
}

void PIPSettingViewController::update_PIPResolutionContent() {
  G& g = G::sharedInstance();
  // Both indices are read again before the refill: fillResolutionPopUp selects
  // nCurrentSelected_Resolution, and an old value could mark the wrong format or none in the new
  // list.
  nCurrentSelected_PIP = g.indexOfSelectedVideo_VisualizerPIP;
  nCurrentSelected_Resolution = g.indexOfSelectedVideoFormat_VisualizerPIP;
  PopUpButton_Resolution->clear();
  PopUpButton_Resolution->setEnabled(true);
  fillResolutionPopUp();
}

void PIPSettingViewController::RadioButton_CaptureWithoutMerge_click() {
  // Only the button that ended up checked acts, so a click that leaves it unchecked stores
  // nothing.
  if (!RadioButton_CaptureWithoutMerge->isChecked()) return;
  RadioButton_CaptureWithMerge->setChecked(false);
  // Only the merge switch changes. The stored corner is left alone, so turning merging on again
  // shows the same corner as before.
  storeSettingChange(SettingKey::CaptureWithMerge, &G::strPIPSetting_CaptureWithMerge, "0");
  for (KWZRAnswerButton* corner : {Button_PIPPos_UpperLeft, Button_PIPPos_BottomLeft, Button_PIPPos_UpperRight, Button_PIPPos_BottomRight}) {
    corner->setButtonState(ButtonState_Normal);
    corner->setEnabled(false);
  }
  Label_MainCamera->setEnabled(false);
}

void PIPSettingViewController::RadioButton_CaptureWithMerge_click() {
  if (!RadioButton_CaptureWithMerge->isChecked()) return;
  RadioButton_CaptureWithoutMerge->setChecked(false);
  storeSettingChange(SettingKey::CaptureWithMerge, &G::strPIPSetting_CaptureWithMerge, "1");
  Label_MainCamera->setEnabled(true);
  // Enables all four corners again and marks the stored one, undoing what the other radio button's
  // handler did.
  updateButton_PIPPos_Status();
}

// Takes one of the codes "1" to "4". The working copy is set before the redraw because
// updateButton_PIPPos_Status reads it; with "3" the upper right button becomes selected and the
// other three return to normal.
void PIPSettingViewController::storeCorner(const char* corner) {
  G& g = G::sharedInstance();
  g.strPIPSetting_MergePosition = corner;
  g.strSettings_PIP_MergePosition_Current = corner;
  updateButton_PIPPos_Status();
  storeSettingChange(SettingKey::MergePosition, &G::strPIPSetting_MergePosition, corner);
}

// These codes must agree with the table in updateButton_PIPPos_Status and the comparisons in
// viewDidLoad; changing one place alone would mark a different corner from the one clicked.
void PIPSettingViewController::Button_PIPPos_BottomLeft_click() { storeCorner("1"); }
void PIPSettingViewController::Button_PIPPos_UpperLeft_click() { storeCorner("2"); }
void PIPSettingViewController::Button_PIPPos_UpperRight_click() { storeCorner("3"); }
void PIPSettingViewController::Button_PIPPos_BottomRight_click() { storeCorner("4"); }

// Makes the four corners behave as one exclusive group: each is enabled and then either selected
// or set back to normal. It compares text, so a value other than "1" to "4" leaves none selected.
// Call it only while merging is on, since it enables the buttons.
void PIPSettingViewController::updateButton_PIPPos_Status() {
  const std::string position = G::sharedInstance().strPIPSetting_MergePosition.get();
  const std::pair<KWZRAnswerButton*, const char*> corners[] = {
      {Button_PIPPos_BottomLeft, "1"}, {Button_PIPPos_UpperLeft, "2"}, {Button_PIPPos_UpperRight, "3"}, {Button_PIPPos_BottomRight, "4"}};
  for (const auto& [button, corner] : corners) {
    button->setEnabled(true);
    button->setButtonState(position == corner ? ButtonState_Selected : ButtonState_Normal);
  }
}

void PIPSettingViewController::notify_SetPIPSettingsToDefault() {
  // Both settings are restored before the screen update, which reads the mode and, when merging,
  // the corner.
  restoreSettingsToDefault({{SettingKey::CaptureWithMerge, &G::strPIPSetting_CaptureWithMerge},
                            {SettingKey::MergePosition, &G::strPIPSetting_MergePosition}});
  platform::runOnMainSync([this] { updateUI_SetPIPSettingsToDefault(); });
}

void PIPSettingViewController::updateUI_SetPIPSettingsToDefault() {
  if (platform::intValue(G::sharedInstance().strPIPSetting_CaptureWithMerge.get()) == 1) {
    // The new choice is checked before the other is cleared, because Qt does not let the checked
    // button of an auto-exclusive group be unchecked directly.
    RadioButton_CaptureWithMerge->setChecked(true);
    RadioButton_CaptureWithoutMerge->setChecked(false);
    Label_MainCamera->setEnabled(true);
    updateButton_PIPPos_Status();
    return;
  }
  RadioButton_CaptureWithoutMerge->setChecked(true);
  RadioButton_CaptureWithMerge->setChecked(false);
  Label_MainCamera->setEnabled(false);
  // The selected look is removed as well, so no disabled corner appears chosen while merging is
  // off.
  for (KWZRAnswerButton* corner : {Button_PIPPos_UpperLeft, Button_PIPPos_BottomLeft, Button_PIPPos_UpperRight, Button_PIPPos_BottomRight}) {
    corner->setButtonState(ButtonState_Normal);
    corner->setEnabled(false);
  }
}
