/*
 * Builds the Recording pane and ties its controls to the recording settings. The constructor
 * creates and places the controls; viewDidLoad, to be run once after it, fills the pop-ups, copies
 * the current settings into working copies, shows them and connects the handlers. Pop-up choices
 * for format, quality and naming are stored as item positions, the microphone switch as "0" or "1"
 * and the prefix as text. The chosen microphone is different: its index goes straight into
 * GlobalVar. A reset restores five settings and then shows the working copies again.
 */
#include "workspace/settings/RecordingSettingViewController.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>

#include "camera/devices/FindMyDevice.h"
#include "camera/devices/MyAudio.h"
#include "platform/foundation/MainThread.h"
#include "platform/foundation/StringFormat.h"
#include "state/GlobalVar.h"
#include "state/SettingsStore.h"
#include "workspace/settings/PaneControls.h"
#include "workspace/settings/SettingsPaneSize.h"

namespace {
using G = GlobalVar;
}

// Only the microphone check box is connected here; the pop-ups and the prefix field are connected
// in viewDidLoad, after they have been filled.
RecordingSettingViewController::RecordingSettingViewController(QWidget* parent) : QWidget(parent) {
  setFixedSize(kSettingsPaneWidth, kSettingsPaneHeight);
  Label_OutputFormat = new QLabel(this);
  PopUpButton_OutputFormat = new QComboBox(this);
  Label_VideoQuality = new QLabel(this);
  PopUpButton_VideoQuality = new QComboBox(this);
  CheckBox_EnableMicrophone = new QCheckBox(this);
  PopUpButton_Microphone = new QComboBox(this);
  Label_FileNameSettings = new QLabel(this);
  Label_Prefix = new QLabel(this);
  TextField_Prefix = new QLineEdit(this);
  Label_NamedBy = new QLabel(this);
  PopUpButton_NamedBy = new QComboBox(this);

  // Frames count from the bottom-left corner, so the rows run down the pane from y 410 to y 150.
  placeInPane(Label_OutputFormat, 40, 410, 200, 24);
  placeInPane(PopUpButton_OutputFormat, 250, 410, 260, 26);
  placeInPane(Label_VideoQuality, 40, 365, 200, 24);
  placeInPane(PopUpButton_VideoQuality, 250, 365, 260, 26);
  placeInPane(CheckBox_EnableMicrophone, 40, 320, 200, 24);
  placeInPane(PopUpButton_Microphone, 250, 320, 360, 26);
  placeInPane(Label_FileNameSettings, 40, 230, 300, 24);
  placeInPane(Label_Prefix, 60, 190, 180, 24);
  placeInPane(TextField_Prefix, 250, 190, 260, 26);
  placeInPane(Label_NamedBy, 60, 150, 180, 24);
  placeInPane(PopUpButton_NamedBy, 250, 150, 260, 26);

  connect(CheckBox_EnableMicrophone, &QCheckBox::clicked, this, [this] { CheckBox_EnableMic_click(); });
}

void RecordingSettingViewController::viewDidLoad() {
  G& g = G::sharedInstance();
  Label_OutputFormat->setText(localizedText("Output Format"));
  // An item's position is what gets stored for it, so reordering this contents list would change
  // the meaning of values already saved. The same holds for the quality and naming lists.
  fillPopUpWithKeys(PopUpButton_OutputFormat, g.arraySettings_Recording_OutputFormat_Contents.get());
  Label_VideoQuality->setText(localizedText("Video Quality"));
  fillPopUpWithKeys(PopUpButton_VideoQuality, g.arraySettings_Recording_VideoQuality_Contents.get());

  CheckBox_EnableMicrophone->setText(localizedText("Enable Microphone"));
  PopUpButton_Microphone->clear();
  // Before myDevices is set the pop-up simply stays empty. Items follow the order of the detected
  // devices, which lets an item's position serve as indexOfSelectedAudio.
  if (const std::shared_ptr<FindMyDevice> devices = g.myDevices)
    for (const auto& microphone : devices->arrayDetectAudioDevices.get())
      PopUpButton_Microphone->addItem(QString::fromStdString(microphone->strLocalizedName));

  Label_FileNameSettings->setText(localizedText("File Name Settings"));
  Label_Prefix->setText(localizedText("Prefix"));
  TextField_Prefix->setText(QString::fromStdString(g.strSettings_Recording_FileNameSettings_Prefix_Current.get()));
  Label_NamedBy->setText(localizedText("Named By"));
  fillPopUpWithKeys(PopUpButton_NamedBy, g.arraySettings_Recording_FileNameSettings_NamedBy_Contents.get());

  // The working copies are taken from the current settings before the selections below, which read
  // the copies.
  g.strRecordingSetting_OutputFormat = g.strSettings_Recording_OutputFormat_Current.get();
  g.strRecordingSetting_VideoQuality = g.strSettings_Recording_VideoQuality_Current.get();
  g.strRecordingSetting_EnableMicrophone = g.strSettings_Recording_EnableMicrophone_Current.get();
  g.strRecordingSetting_Prefix = g.strSettings_Recording_FileNameSettings_Prefix_Current.get();
  g.strRecordingSetting_NamedBy = g.strSettings_Recording_FileNameSettings_NamedBy_Current.get();

  // The pop-up must be filled by now: a stored "1" selects the second item, and a position beyond
  // the last item selects nothing.
  selectPopUpItem(PopUpButton_OutputFormat, platform::intValue(g.strRecordingSetting_OutputFormat.get()));
  // activated reports picks by the user, not changes made by code, so the selections made here and
  // after a reset store nothing. Connecting again in a second viewDidLoad would make each pick run
  // its handler twice.
  connect(PopUpButton_OutputFormat, &QComboBox::activated, this, [this] { myPopUpButton_OutputFormat(); });
  selectPopUpItem(PopUpButton_VideoQuality, platform::intValue(g.strRecordingSetting_VideoQuality.get()));
  connect(PopUpButton_VideoQuality, &QComboBox::activated, this, [this] { myPopUpButton_VideoQuality(); });

  const bool microphoneOn = platform::intValue(g.strRecordingSetting_EnableMicrophone.get()) == 1;
  CheckBox_EnableMicrophone->setChecked(microphoneOn);
  // The index may no longer fit the devices found; selectPopUpItem then shows no microphone
  // instead of a wrong one.
  selectPopUpItem(PopUpButton_Microphone, g.indexOfSelectedAudio);
  PopUpButton_Microphone->setEnabled(microphoneOn);
  connect(PopUpButton_Microphone, &QComboBox::activated, this, [this] { myPopUpButton_Microphone(); });

  TextField_Prefix->setText(QString::fromStdString(g.strRecordingSetting_Prefix.get()));
  // The field reports the user's edits to the pane from the start, so that every edit is stored.
  connect(TextField_Prefix, &QLineEdit::textEdited, this, [this] { controlTextDidChange(); });
  selectPopUpItem(PopUpButton_NamedBy, platform::intValue(g.strRecordingSetting_NamedBy.get()));
  connect(PopUpButton_NamedBy, &QComboBox::activated, this, [this] { myPopUpButton_NamedBy(); });

  // Registered last, when the controls a reset would update are already filled.
  observers_.add("event_SetRecordingSettingsToDefault",
                 [this](const platform::Notification&) { notify_SetRecordingSettingsToDefault(); });
}

void RecordingSettingViewController::myPopUpButton_OutputFormat() {
  // Stores the position as decimal text: picking the third item stores "2", which viewDidLoad
  // turns back into a number.
  storeSettingChange(SettingKey::RecordingOutputFormat, &G::strRecordingSetting_OutputFormat,
                     platform::format("%d", PopUpButton_OutputFormat->currentIndex()));
}

void RecordingSettingViewController::myPopUpButton_VideoQuality() {
  storeSettingChange(SettingKey::RecordingVideoQuality, &G::strRecordingSetting_VideoQuality,
                     platform::format("%d", PopUpButton_VideoQuality->currentIndex()));
}

void RecordingSettingViewController::myPopUpButton_NamedBy() {
  // Stored by position like the format and the quality, so it too depends on the order of its
  // contents list.
  storeSettingChange(SettingKey::RecordingNamedBy, &G::strRecordingSetting_NamedBy,
                     platform::format("%d", PopUpButton_NamedBy->currentIndex()));
}

void RecordingSettingViewController::CheckBox_EnableMic_click() {
  const bool on = CheckBox_EnableMicrophone->isChecked();
  // The pop-up opens for use only if there is something to choose: switching on with no microphone
  // listed leaves it disabled, though the switch itself is still stored as "1".
  PopUpButton_Microphone->setEnabled(on && PopUpButton_Microphone->count() > 0);
  storeSettingChange(SettingKey::RecordingEnableMicrophone, &G::strRecordingSetting_EnableMicrophone, on ? "1" : "0");
}

void RecordingSettingViewController::myPopUpButton_Microphone() {
  // Written to GlobalVar without storeSettingChange, unlike the pane's other choices, and with no
  // notification posted.
  G::sharedInstance().indexOfSelectedAudio = PopUpButton_Microphone->currentIndex();
}

// Runs for every edit the user makes, so typing a three-letter prefix stores three values, one
// after each letter. An emptied field stores an empty prefix.
void RecordingSettingViewController::controlTextDidChange() {
  // Stored exactly as typed; whoever builds a file name from it keeps it inside the folder.
  storeSettingChange(SettingKey::RecordingPrefix, &G::strRecordingSetting_Prefix, TextField_Prefix->text().toStdString());
}

void RecordingSettingViewController::notify_SetRecordingSettingsToDefault() {
  // Each key is paired with the working copy it restores. A setting added to this pane needs a
  // pair here and a line in the update method, or a reset would leave it or its control unchanged.
  restoreSettingsToDefault({{SettingKey::RecordingOutputFormat, &G::strRecordingSetting_OutputFormat},
                            {SettingKey::RecordingVideoQuality, &G::strRecordingSetting_VideoQuality},
                            {SettingKey::RecordingEnableMicrophone, &G::strRecordingSetting_EnableMicrophone},
                            {SettingKey::RecordingPrefix, &G::strRecordingSetting_Prefix},
                            {SettingKey::RecordingNamedBy, &G::strRecordingSetting_NamedBy}});
  // Comes after the restore because the update reads the working copies, and waits until the main
  // thread has finished it.
  platform::runOnMainSync([this] { updateUI_SetRecordingSettingsToDefault(); });
}

void RecordingSettingViewController::updateUI_SetRecordingSettingsToDefault() {
  G& g = G::sharedInstance();
  selectPopUpItem(PopUpButton_OutputFormat, platform::intValue(g.strRecordingSetting_OutputFormat.get()));
  selectPopUpItem(PopUpButton_VideoQuality, platform::intValue(g.strRecordingSetting_VideoQuality.get()));
  const bool microphoneOn = platform::intValue(g.strRecordingSetting_EnableMicrophone.get()) == 1;
  CheckBox_EnableMicrophone->setChecked(microphoneOn);
  // The microphone choice is not among the restored settings, so the pop-up shows the index
  // GlobalVar still holds.
  selectPopUpItem(PopUpButton_Microphone, g.indexOfSelectedAudio);
  PopUpButton_Microphone->setEnabled(microphoneOn);
  // setText does not emit textEdited, so showing the restored prefix does not store it a second
  // time.
  TextField_Prefix->setText(QString::fromStdString(g.strRecordingSetting_Prefix.get()));
  selectPopUpItem(PopUpButton_NamedBy, platform::intValue(g.strRecordingSetting_NamedBy.get()));
}
