/*
 * Runs the Snapshot tab, keeping its controls and GlobalVar's strSnapshotSetting_ working copies
 * in step. Loading copies the current settings into the working copies and sets the controls from
 * those. A user action goes the other way: the handler turns the control's state into a string and
 * passes it to storeSettingChange with its key. A reset restores the stored values first and then
 * redraws the controls from the working copies. Handlers hang on signals that Qt emits for user
 * actions only, so filling the controls from code never stores anything.
 */
#include "workspace/settings/SnapshotSettingViewController.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>

#include "platform/foundation/MainThread.h"
#include "platform/foundation/StringFormat.h"
#include "state/GlobalVar.h"
#include "state/SettingsStore.h"
#include "workspace/settings/PaneControls.h"
#include "workspace/settings/SettingsPaneSize.h"

namespace {
using G = GlobalVar;
}

// Creates, places and wires the controls but reads no settings; texts, items and values come in
// viewDidLoad. The pane is the parent of every control and so deletes them.
SnapshotSettingViewController::SnapshotSettingViewController(QWidget* parent) : QWidget(parent) {
  setFixedSize(kSettingsPaneWidth, kSettingsPaneHeight);
  Label_OutputFormat = new QLabel(this);
  PopUpButton_OutputFormat = new QComboBox(this);
  Label_Quality = new QLabel(this);
  PopUpButton_Quality = new QComboBox(this);
  RadioButton_CaptureWithAnnotations = new QRadioButton(this);
  RadioButton_CaptureWithoutAnnotations = new QRadioButton(this);
  Label_FileNameSettings = new QLabel(this);
  Label_Prefix = new QLabel(this);
  TextField_Prefix = new QLineEdit(this);
  Label_NamedBy = new QLabel(this);
  PopUpButton_NamedBy = new QComboBox(this);

  // Input controls run from x 250 to 510, within the 760-wide pane. The prefix and naming labels
  // are indented to 60, under their heading at 40.
  placeInPane(Label_OutputFormat, 40, 410, 200, 24);
  placeInPane(PopUpButton_OutputFormat, 250, 410, 260, 26);
  placeInPane(Label_Quality, 40, 365, 200, 24);
  placeInPane(PopUpButton_Quality, 250, 365, 260, 26);
  placeInPane(RadioButton_CaptureWithAnnotations, 40, 315, 400, 24);
  placeInPane(RadioButton_CaptureWithoutAnnotations, 40, 285, 400, 24);
  placeInPane(Label_FileNameSettings, 40, 230, 300, 24);
  placeInPane(Label_Prefix, 60, 190, 180, 24);
  placeInPane(TextField_Prefix, 250, 190, 260, 26);
  placeInPane(Label_NamedBy, 60, 150, 180, 24);
  placeInPane(PopUpButton_NamedBy, 250, 150, 260, 26);

  // The clicked signal isn't emitted by setChecked, so loading or resetting the buttons doesn't
  // run these handlers.
  connect(RadioButton_CaptureWithAnnotations, &QRadioButton::clicked, this,
          [this] { RadioButton_CaptureWithAnnotations_click(); });
  connect(RadioButton_CaptureWithoutAnnotations, &QRadioButton::clicked, this,
          [this] { RadioButton_CaptureWithoutAnnotations_click(); });
}

// Call once per pane: a second call would connect the signals and add the observer again, so one
// user edit would be stored twice.
void SnapshotSettingViewController::viewDidLoad() {
  G& g = G::sharedInstance();
  Label_OutputFormat->setText(localizedText("Output Format"));
  Label_Quality->setText(localizedText("Quality"));
  Label_NamedBy->setText(localizedText("Named By"));
  // The lists are filled before anything is selected, because a stored choice is an index into
  // these items.
  fillPopUpWithKeys(PopUpButton_OutputFormat, g.arraySettings_Snapshot_OutputFormat_Contents.get());
  fillPopUpWithKeys(PopUpButton_Quality, g.arraySettings_Snapshot_Quality_Contents.get());
  fillPopUpWithKeys(PopUpButton_NamedBy, g.arraySettings_Snapshot_FileNameSettings_NamedBy_Contents.get());

  RadioButton_CaptureWithAnnotations->setText(localizedText("Capture with annotations"));
  RadioButton_CaptureWithoutAnnotations->setText(localizedText("Capture without annotations"));
  Label_FileNameSettings->setText(localizedText("File Name Settings"));
  Label_Prefix->setText(localizedText("Prefix"));
  TextField_Prefix->setText(QString::fromStdString(g.strSettings_Snapshot_FileNameSettings_Prefix_Current.get()));
  // Only the user's edits are changes to store; setText above and at reset is not one.
  connect(TextField_Prefix, &QLineEdit::textEdited, this, [this] { controlTextDidChange(); });

  // The working copies must be refreshed before the selections below, which read only them and
  // would otherwise show values left from earlier.
  g.strSnapshotSetting_OutputFormat = g.strSettings_Snapshot_OutputFormat_Current.get();
  g.strSnapshotSetting_Quality = g.strSettings_Snapshot_Quality_Current.get();
  g.strSnapshotSetting_Annotations = g.strSettings_Snapshot_Annotations_Current.get();
  g.strSnapshotSetting_Prefix = g.strSettings_Snapshot_FileNameSettings_Prefix_Current.get();
  g.strSnapshotSetting_NamedBy = g.strSettings_Snapshot_FileNameSettings_NamedBy_Current.get();

  // A choice is stored as its zero-based index in text: "2" selects the third item. The activated
  // signal ignores selections made by code but does fire when the user picks the current item
  // again, which stores the same value once more.
  selectPopUpItem(PopUpButton_OutputFormat, platform::intValue(g.strSnapshotSetting_OutputFormat.get()));
  connect(PopUpButton_OutputFormat, &QComboBox::activated, this, [this] { myPopUpButton_OutputFormat(); });
  selectPopUpItem(PopUpButton_Quality, platform::intValue(g.strSnapshotSetting_Quality.get()));
  connect(PopUpButton_Quality, &QComboBox::activated, this, [this] { myPopUpButton_Quality(); });
  selectPopUpItem(PopUpButton_NamedBy, platform::intValue(g.strSnapshotSetting_NamedBy.get()));
  connect(PopUpButton_NamedBy, &QComboBox::activated, this, [this] { myPopUpButton_NamedBy(); });

  // Only the number 1 means with annotations; "0" or another number such as "2" selects the button
  // without them.
  const bool withAnnotations = platform::intValue(g.strSnapshotSetting_Annotations.get()) == 1;
  RadioButton_CaptureWithAnnotations->setChecked(withAnnotations);
  RadioButton_CaptureWithoutAnnotations->setChecked(!withAnnotations);

  TextField_Prefix->setText(QString::fromStdString(g.strSnapshotSetting_Prefix.get()));

  // Added last, so a reset finds the lists filled and the working copies loaded.
  observers_.add("event_SetSnapshotSettingsToDefault",
                 [this](const platform::Notification&) { notify_SetSnapshotSettingsToDefault(); });
}

// The index itself is saved, so reordering the format list would change what an already saved
// value means. The member pointer tells the helper which working copy belongs to the key.
void SnapshotSettingViewController::myPopUpButton_OutputFormat() {
  storeSettingChange(SettingKey::SnapshotOutputFormat, &G::strSnapshotSetting_OutputFormat,
                     platform::format("%d", PopUpButton_OutputFormat->currentIndex()));
}

void SnapshotSettingViewController::myPopUpButton_Quality() {
  storeSettingChange(SettingKey::SnapshotQuality, &G::strSnapshotSetting_Quality,
                     platform::format("%d", PopUpButton_Quality->currentIndex()));
}

void SnapshotSettingViewController::myPopUpButton_NamedBy() {
  storeSettingChange(SettingKey::SnapshotNamedBy, &G::strSnapshotSetting_NamedBy,
                     platform::format("%d", PopUpButton_NamedBy->currentIndex()));
}

// Clicking the button that is already checked also emits clicked and passes this guard, so "1" is
// stored again. The other button is cleared before the store, so the pair already agrees with the
// value being written.
void SnapshotSettingViewController::RadioButton_CaptureWithAnnotations_click() {
  if (!RadioButton_CaptureWithAnnotations->isChecked()) return;
  RadioButton_CaptureWithoutAnnotations->setChecked(false);
  storeSettingChange(SettingKey::SnapshotAnnotations, &G::strSnapshotSetting_Annotations, "1");
}

// Mirror of the handler above; "0" is read back as without annotations because it isn't 1.
void SnapshotSettingViewController::RadioButton_CaptureWithoutAnnotations_click() {
  if (!RadioButton_CaptureWithoutAnnotations->isChecked()) return;
  RadioButton_CaptureWithAnnotations->setChecked(false);
  storeSettingChange(SettingKey::SnapshotAnnotations, &G::strSnapshotSetting_Annotations, "0");
}

// Runs at each edit, so typing "abc" stores "a", "ab" and "abc" in turn. Clearing the field passes
// an empty prefix.
void SnapshotSettingViewController::controlTextDidChange() {
  // Stored exactly as typed; whoever builds a file name from it keeps it inside the folder.
  storeSettingChange(SettingKey::SnapshotPrefix, &G::strSnapshotSetting_Prefix, TextField_Prefix->text().toStdString());
}

// The restore comes first because the redraw reads the working copies; in the other order the
// controls would keep showing the old choices. A setting added to this pane needs a pair in this
// list, or Default will leave it unchanged.
void SnapshotSettingViewController::notify_SetSnapshotSettingsToDefault() {
  restoreSettingsToDefault({{SettingKey::SnapshotOutputFormat, &G::strSnapshotSetting_OutputFormat},
                            {SettingKey::SnapshotQuality, &G::strSnapshotSetting_Quality},
                            {SettingKey::SnapshotAnnotations, &G::strSnapshotSetting_Annotations},
                            {SettingKey::SnapshotPrefix, &G::strSnapshotSetting_Prefix},
                            {SettingKey::SnapshotNamedBy, &G::strSnapshotSetting_NamedBy}});
  platform::runOnMainSync([this] { updateUI_SetSanapshotSettingsToDefault(); });
}

// Repeats the control set-up of viewDidLoad without refilling lists or connecting signals. None of
// these setters emits a signal handled here, so the defaults aren't stored again as user edits.
void SnapshotSettingViewController::updateUI_SetSanapshotSettingsToDefault() {
  G& g = G::sharedInstance();
  selectPopUpItem(PopUpButton_OutputFormat, platform::intValue(g.strSnapshotSetting_OutputFormat.get()));
  selectPopUpItem(PopUpButton_Quality, platform::intValue(g.strSnapshotSetting_Quality.get()));
  selectPopUpItem(PopUpButton_NamedBy, platform::intValue(g.strSnapshotSetting_NamedBy.get()));
  const bool withAnnotations = platform::intValue(g.strSnapshotSetting_Annotations.get()) == 1;
  // Exactly one of the two calls passes true. Qt ignores a false on the checked button of an
  // auto-exclusive pair, so going from with to without takes effect at the second call, which
  // clears the first button.
  RadioButton_CaptureWithAnnotations->setChecked(withAnnotations);
  RadioButton_CaptureWithoutAnnotations->setChecked(!withAnnotations);
  TextField_Prefix->setText(QString::fromStdString(g.strSnapshotSetting_Prefix.get()));
}
