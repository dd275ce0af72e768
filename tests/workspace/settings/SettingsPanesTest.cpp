/*
 * Drives four settings panes as a user would and checks where each choice ends up. A test prepares
 * the shared GlobalVar and the settings file, then creates a pane and calls viewDidLoad(), which
 * fills the controls from that state. Typing, clicking and choosing go through the controls, and
 * the result is read from the file, from GlobalVar or from the posted notifications. Choices of
 * devices and of the output folder must leave the file alone. GlobalVar outlives a test, so tests
 * that put devices into it take them out at the end.
 */
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QKeyEvent>
#include <QTableWidget>
#include <map>

#include "SettingsFixture.h"
#include "camera/devices/FindMyDevice.h"
#include "camera/devices/MyAudio.h"
#include "camera/devices/MyVideo.h"
#include "camera/devices/MyVideoFormat.h"
#include "platform/foundation/FileManager.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/Paths.h"
#include "platform/foundation/StringFormat.h"
#include "platform/foundation/UserDefaults.h"
#include "state/GlobalVar.h"
#include "state/OutputFolder.h"
#include "workspace/KWZRAnswerButton.h"
#include "workspace/output/FindMyOutput.h"
#include "workspace/settings/GeneralSettingViewController.h"
#include "workspace/settings/PIPSettingViewController.h"
#include "workspace/settings/RecordingSettingViewController.h"
#include "workspace/settings/SnapshotSettingViewController.h"

using namespace platform;

namespace {

using G = GlobalVar;
using SettingsPanes = SettingsFixture;
using Formats = std::vector<std::shared_ptr<MyVideoFormat>>;

std::shared_ptr<MyVideo> camera(const std::string& listName) {
  auto video = std::make_shared<MyVideo>();
  video->strLocalizedName_Video = listName;
  return video;
}

std::shared_ptr<MyVideoFormat> videoFormat(const std::string& text) {
  auto f = std::make_shared<MyVideoFormat>();
  f->strDisplayDescription = text;
  return f;
}

// Counts posts of some names while it lives.
struct PostCounter {
  // The observers hold this object's address, so a counter has to stay where it was made. The
  // names are kept as bare pointers, which suits the string literals passed by the tests.
  explicit PostCounter(std::initializer_list<const char*> names) {
    for (const char* name : names) observers.add(name, [this, name](const Notification&) { ++counts[name]; });
  }
  std::map<std::string, int> counts;
  // Declared after the counts and so destroyed before them: no observer is left that could count
  // into a map already gone.
  ObserverSet observers;
};

// Sends the whole pass of the mouse, from entering to leaving, because the button keeps a state of
// its own that the tests read afterwards.
void click(KWZRAnswerButton* button) {
  button->mouseEntered();
  button->mouseDown();
  button->mouseUp();
  button->mouseExited();
  // The button's action comes on a later turn of the event loop.
  QApplication::processEvents();
}

// Setting the index from code does not make Qt emit activated(), which stands for a choice by the
// user, so it is emitted by hand. It also goes out when the index is unchanged, as when a user
// picks the current item again.
void choose(QComboBox* popUp, int index) {
  popUp->setCurrentIndex(index);
  emit popUp->activated(index);
}

}  // namespace

TEST_F(SettingsPanes, APrefixTypedLetterByLetterWritesTheFileAtEachLetterAsTyped) {
  SnapshotSettingViewController snapshot;
  snapshot.viewDidLoad();
  RecordingSettingViewController recording;
  recording.viewDidLoad();
  // Slashes and dots are in the text to show that a prefix is stored as typed, without being
  // cleaned up as a path.
  const std::string typed = "a/../b";
  for (auto [field, key] : {std::pair{snapshot.TextField_Prefix, SettingKey::SnapshotPrefix},
                            std::pair{recording.TextField_Prefix, SettingKey::RecordingPrefix}}) {
    // The field opens with the stored prefix. Without emptying it, the first letter would be added
    // to that text and the file could not hold "a" alone.
    field->clear();
    for (std::size_t n = 1; n <= typed.size(); ++n) {
      typeInto(field, typed.substr(n - 1, 1));
      // Read after each letter, not once at the end: after the third the file must hold "a/.", so
      // a pane that saved only on Return or on losing focus would fail.
      EXPECT_EQ(onDisk(key), typed.substr(0, n)) << "after letter " << n;
    }
  }
  G& g = G::sharedInstance();
  // The snapshot prefix lives in two places in memory, the pane's working copy and the mirror of
  // the file. Both have to follow the typing.
  EXPECT_EQ(g.strSnapshotSetting_Prefix.get(), typed);
  EXPECT_EQ(g.strSettings_Snapshot_FileNameSettings_Prefix_Current.get(), typed);
  EXPECT_EQ(g.strSettings_Recording_FileNameSettings_Prefix_Current.get(), typed);
}

TEST_F(SettingsPanes, ClearingThePrefixStoresAnEmptyPrefix) {
  SnapshotSettingViewController snapshot;
  snapshot.viewDidLoad();
  // With an empty field Backspace would change nothing and no write would follow, so the test
  // needs a prefix to start from.
  ASSERT_FALSE(snapshot.TextField_Prefix->text().isEmpty());
  // With the whole text selected, a single Backspace removes it in one edit.
  snapshot.TextField_Prefix->selectAll();
  QKeyEvent erase(QEvent::KeyPress, Qt::Key_Backspace, Qt::NoModifier);
  QApplication::sendEvent(snapshot.TextField_Prefix, &erase);
  EXPECT_EQ(onDisk(SettingKey::SnapshotPrefix), "");
}

TEST_F(SettingsPanes, ListChoicesStoreTheIndexEvenWhenChosenAgain) {
  SnapshotSettingViewController snapshot;
  snapshot.viewDidLoad();
  // Guards the choice of index 2 below: Qt drops the selection when asked for an index past the
  // end of the list.
  ASSERT_GE(snapshot.PopUpButton_OutputFormat->count(), 4);
  EXPECT_EQ(snapshot.PopUpButton_OutputFormat->itemText(0).toStdString(), "JPEG");
  choose(snapshot.PopUpButton_OutputFormat, 2);
  EXPECT_EQ(onDisk(SettingKey::SnapshotOutputFormat), "2");
  EXPECT_EQ(G::sharedInstance().strSettings_Snapshot_OutputFormat_Current.get(), "2");

  // Chosen again: rewritten, so a value changed on disk meanwhile comes back.
  storeSettingChange(SettingKey::SnapshotQuality, &G::strSnapshotSetting_Quality, "0");
  choose(snapshot.PopUpButton_Quality, 1);
  // The file is put back to "0" behind the pane's back while the pop-up still shows item 1. The
  // next choice therefore changes no index, and a pane that listened for index changes alone would
  // leave "0" on disk.
  storeSettingChange(SettingKey::SnapshotQuality, &G::strSnapshotSetting_Quality, "0");
  choose(snapshot.PopUpButton_Quality, 1);
  EXPECT_EQ(onDisk(SettingKey::SnapshotQuality), "1");

  RecordingSettingViewController recording;
  recording.viewDidLoad();
  choose(recording.PopUpButton_OutputFormat, 1);
  EXPECT_EQ(onDisk(SettingKey::RecordingOutputFormat), "1");
}

TEST_F(SettingsPanes, AnnotationRadiosStoreOneOrZeroAndClickingTheOnOneStoresItAgain) {
  SnapshotSettingViewController snapshot;
  snapshot.viewDidLoad();
  snapshot.RadioButton_CaptureWithoutAnnotations->click();
  EXPECT_EQ(onDisk(SettingKey::SnapshotAnnotations), "0");
  EXPECT_FALSE(snapshot.RadioButton_CaptureWithAnnotations->isChecked());
  // Changes the stored value while the button for "0" stays on. Clicking a radio button that is
  // already on toggles nothing but still counts as a click, so the pane must act on the click to
  // bring "0" back.
  storeSettingChange(SettingKey::SnapshotAnnotations, &G::strSnapshotSetting_Annotations, "1");
  snapshot.RadioButton_CaptureWithoutAnnotations->click();
  EXPECT_EQ(onDisk(SettingKey::SnapshotAnnotations), "0");
  EXPECT_FALSE(snapshot.RadioButton_CaptureWithAnnotations->isChecked());
  snapshot.RadioButton_CaptureWithAnnotations->click();
  EXPECT_EQ(onDisk(SettingKey::SnapshotAnnotations), "1");
}

TEST_F(SettingsPanes, TheMicrophoneSwitchIsStoredAndThePopUpOnlyChangesTheChoice) {
  G& g = G::sharedInstance();
  auto devices = std::make_shared<FindMyDevice>();
  auto microphone = std::make_shared<MyAudio>();
  microphone->strLocalizedName = "Tone";
  auto second = std::make_shared<MyAudio>();
  second->strLocalizedName = "Laptop";
  // Two microphones, so that index 1 is a real choice and index 5 further down is out of range.
  devices->arrayDetectAudioDevices = {microphone, second};
  g.myDevices = devices;
  g.indexOfSelectedAudio = 0;
  // Stored before the pane is made, because the pane takes its state from the settings when it
  // loads. The first click below then switches the microphone off.
  storeSettingChange(SettingKey::RecordingEnableMicrophone, &G::strRecordingSetting_EnableMicrophone, "1");

  RecordingSettingViewController recording;
  recording.viewDidLoad();
  EXPECT_EQ(recording.PopUpButton_Microphone->count(), 2);
  EXPECT_TRUE(recording.PopUpButton_Microphone->isEnabled());
  recording.CheckBox_EnableMicrophone->click();
  EXPECT_EQ(onDisk(SettingKey::RecordingEnableMicrophone), "0");
  // The pop-up follows the switch at once, in both directions.
  EXPECT_FALSE(recording.PopUpButton_Microphone->isEnabled());
  recording.CheckBox_EnableMicrophone->click();
  EXPECT_EQ(onDisk(SettingKey::RecordingEnableMicrophone), "1");
  EXPECT_TRUE(recording.PopUpButton_Microphone->isEnabled());

  // The whole file is kept for comparison, so a write to any leaf would show, not just one to the
  // microphone's switch.
  const auto before = readFile(settingsPath());
  choose(recording.PopUpButton_Microphone, 1);
  EXPECT_EQ(g.indexOfSelectedAudio, 1);
  EXPECT_EQ(readFile(settingsPath()), before) << "the microphone is no setting of the file";

  // A stale index from an earlier search selects nothing instead of a wrong item.
  g.indexOfSelectedAudio = 5;
  RecordingSettingViewController later;
  later.viewDidLoad();
  // -1 is Qt's index for no selection; the list still has its two items.
  EXPECT_EQ(later.PopUpButton_Microphone->currentIndex(), -1);
  g.myDevices = nullptr;
}

TEST_F(SettingsPanes, WithoutMicrophonesSwitchingOnStoresOneAndLeavesThePopUpDisabled) {
  // A device object with empty lists, as after a search that found nothing. This is another case
  // than having no device object at all.
  G::sharedInstance().myDevices = std::make_shared<FindMyDevice>();
  storeSettingChange(SettingKey::RecordingEnableMicrophone, &G::strRecordingSetting_EnableMicrophone, "0");
  RecordingSettingViewController recording;
  recording.viewDidLoad();
  recording.CheckBox_EnableMicrophone->click();
  EXPECT_EQ(onDisk(SettingKey::RecordingEnableMicrophone), "1");
  // The pop-up needs both the switch and at least one microphone. The switch is stored all the
  // same, so the wish is kept for when a microphone is there.
  EXPECT_FALSE(recording.PopUpButton_Microphone->isEnabled());
  G::sharedInstance().myDevices = nullptr;
}

TEST_F(SettingsPanes, MergeSwitchAndCornersStoreTheirValuesAndKeepTheCornerWhileMergingIsOff) {
  G& g = G::sharedInstance();
  auto devices = std::make_shared<FindMyDevice>();
  // One camera is enough to make the merge controls usable; without any they are disabled whatever
  // the settings say.
  devices->arrayVisualizerPIP = {camera("1 : Webcam")};
  g.myDevices = devices;
  storeSettingChange(SettingKey::CaptureWithMerge, &G::strPIPSetting_CaptureWithMerge, "1");
  // The stored "4" is the bottom right corner, as the first expectation shows, and the click on
  // the upper left one stores "2".
  storeSettingChange(SettingKey::MergePosition, &G::strPIPSetting_MergePosition, "4");

  PIPSettingViewController pip;
  pip.viewDidLoad();
  EXPECT_EQ(pip.Button_PIPPos_BottomRight->buttonState(), ButtonState_Selected);
  click(pip.Button_PIPPos_UpperLeft);
  EXPECT_EQ(onDisk(SettingKey::MergePosition), "2");
  EXPECT_EQ(pip.Button_PIPPos_UpperLeft->buttonState(), ButtonState_Selected);
  // The four corners act as one choice: selecting one has to release the corner selected before.
  EXPECT_EQ(pip.Button_PIPPos_BottomRight->buttonState(), ButtonState_Normal);
  // The selected corner clicked again stays selected and is written again.
  click(pip.Button_PIPPos_UpperLeft);
  EXPECT_EQ(pip.Button_PIPPos_UpperLeft->buttonState(), ButtonState_Selected);
  EXPECT_EQ(onDisk(SettingKey::MergePosition), "2");

  pip.RadioButton_CaptureWithoutMerge->click();
  EXPECT_EQ(onDisk(SettingKey::CaptureWithMerge), "0");
  for (KWZRAnswerButton* corner : {pip.Button_PIPPos_UpperLeft, pip.Button_PIPPos_BottomLeft, pip.Button_PIPPos_UpperRight,
                                   pip.Button_PIPPos_BottomRight}) {
    EXPECT_FALSE(corner->isEnabled());
    // With merging off no corner looks selected, not even the stored one. The selection has to
    // come back from the stored value later, not from the buttons.
    EXPECT_EQ(corner->buttonState(), ButtonState_Normal);
  }
  pip.RadioButton_CaptureWithMerge->click();
  EXPECT_EQ(onDisk(SettingKey::CaptureWithMerge), "1");
  EXPECT_TRUE(pip.Button_PIPPos_UpperLeft->isEnabled());
  EXPECT_EQ(pip.Button_PIPPos_UpperLeft->buttonState(), ButtonState_Selected) << "the stored corner is selected again";
  g.myDevices = nullptr;
}

TEST_F(SettingsPanes, WithoutAPipCameraThePopUpsAreEmptyAndEveryMergeControlDisabled) {
  G::sharedInstance().myDevices = std::make_shared<FindMyDevice>();
  PIPSettingViewController pip;
  pip.viewDidLoad();
  EXPECT_EQ(pip.PopUpButton_PIP->count(), 0);
  // The lists are empty, so both pop-ups are disabled, and the merge switch and its corners go
  // with them.
  EXPECT_FALSE(pip.PopUpButton_PIP->isEnabled());
  EXPECT_FALSE(pip.PopUpButton_Resolution->isEnabled());
  EXPECT_FALSE(pip.RadioButton_CaptureWithMerge->isEnabled());
  EXPECT_FALSE(pip.RadioButton_CaptureWithoutMerge->isEnabled());
  EXPECT_FALSE(pip.Button_PIPPos_BottomRight->isEnabled());
  G::sharedInstance().myDevices = nullptr;
}

TEST_F(SettingsPanes, PipChoicesPostOnlyForAnotherListedItem) {
  G& g = G::sharedInstance();
  auto devices = std::make_shared<FindMyDevice>();
  devices->arrayVisualizerPIP = {camera("1 : Webcam"), camera("2 : Other")};
  g.myDevices = devices;
  g.indexOfSelectedVideo_VisualizerPIP = 0;
  // The formats are set straight into GlobalVar, since nothing in this test answers the device
  // notification by filling them.
  g.arrayMySelectedVideoFormats_VisualizerPIP = Formats{videoFormat("640 x 480"), videoFormat("1280 x 720")};
  g.indexOfSelectedVideoFormat_VisualizerPIP = 0;
  // Created before the pane, so it counts from the start. The device count is expected to be 0
  // below, which also covers anything posted while the pane loads.
  PostCounter posts{"event_Update_PIPSetting_Device", "event_Update_PIPSetting_Resolution"};

  PIPSettingViewController pip;
  pip.viewDidLoad();
  ASSERT_EQ(pip.PopUpButton_PIP->count(), 2);
  EXPECT_EQ(pip.PopUpButton_PIP->itemText(1).toStdString(), "2 : Other");
  // Item 0 is already selected. Posting for it would announce a camera change that did not take
  // place.
  choose(pip.PopUpButton_PIP, 0);
  EXPECT_EQ(posts.counts["event_Update_PIPSetting_Device"], 0) << "the selected camera again posts nothing";
  choose(pip.PopUpButton_Resolution, 1);
  EXPECT_EQ(posts.counts["event_Update_PIPSetting_Resolution"], 1);
  EXPECT_EQ(g.indexOfSelectedVideoFormat_VisualizerPIP, 1);

  // A new search shortened the list after the pop-up was filled: the stale item posts nothing.
  devices->arrayVisualizerPIP = {camera("1 : Webcam")};
  // The pop-up still offers two items while the list now holds one, so index 1 is checked against
  // the current list and refused. The selected index stays 0.
  choose(pip.PopUpButton_PIP, 1);
  EXPECT_EQ(posts.counts["event_Update_PIPSetting_Device"], 0);
  EXPECT_EQ(g.indexOfSelectedVideo_VisualizerPIP, 0);
  g.arrayMySelectedVideoFormats_VisualizerPIP = Formats{videoFormat("640 x 480")};
  // Item 1 is now past the end of the one-item format list and posts nothing. Item 0 is listed and
  // differs from the selected index 1, so it posts and raises the count from 1 to 2.
  choose(pip.PopUpButton_Resolution, 1);
  choose(pip.PopUpButton_Resolution, 0);
  EXPECT_EQ(posts.counts["event_Update_PIPSetting_Resolution"], 2) << "only the listed format posted";
  EXPECT_EQ(g.indexOfSelectedVideoFormat_VisualizerPIP, 0);

  // The main view's refill after a camera change reaches the pane.
  g.arrayMySelectedVideoFormats_VisualizerPIP = Formats{videoFormat("320 x 240"), videoFormat("800 x 600"), videoFormat("1920 x 1080")};
  g.indexOfSelectedVideoFormat_VisualizerPIP = 0;
  // The refill happens while the post is being delivered: the new count is checked right after it,
  // with no turn of the event loop between.
  NotificationCenter::defaultCenter().post("event_Update_PIPResolutionContent");
  ASSERT_EQ(pip.PopUpButton_Resolution->count(), 3);
  EXPECT_EQ(pip.PopUpButton_Resolution->itemText(2).toStdString(), "1920 x 1080");
  EXPECT_EQ(pip.PopUpButton_Resolution->currentIndex(), 0);
  g.myDevices = nullptr;
}

TEST_F(SettingsPanes, TheDeviceTableNumbersRowsAndShowsNamesWithoutTheirListNumber) {
  G& g = G::sharedInstance();
  // Set here because GlobalVar may still carry another value from an earlier test; the device list
  // is expected to show with this one.
  g.nConnectionType = 0;
  g.myDevices = nullptr;
  // No folder chooser is passed, as Browse is not pressed in this test.
  GeneralSettingViewController empty(nullptr);
  empty.viewDidLoad();
  EXPECT_EQ(empty.TableView_DeviceManager->rowCount(), 0) << "no device object yet";

  auto devices = std::make_shared<FindMyDevice>();
  // Two cameras of the same model differ only by their list number. Once it is dropped they read
  // the same, and the row number is what tells them apart.
  devices->arrayVisualizerMain = {camera("1 : Tarvel Glintframe 830"), camera("2 : Tarvel Glintframe 830"),
                                  camera("Named without a number")};
  g.myDevices = devices;
  GeneralSettingViewController general(nullptr);
  general.viewDidLoad();
  EXPECT_FALSE(general.View_DeviceManager->isHidden());
  ASSERT_EQ(general.TableView_DeviceManager->rowCount(), 3);
  EXPECT_EQ(general.numberOfRowsInTableView(), 3);
  const char* names[] = {"Tarvel Glintframe 830", "Tarvel Glintframe 830", "Named without a number"};
  for (int row = 0; row < 3; ++row) {
    // The number comes from the row and not from the camera's name: the third camera has none in
    // its name and still gets 3.
    EXPECT_EQ(general.TableView_DeviceManager->item(row, 0)->text().toStdString(), std::to_string(row + 1));
    EXPECT_EQ(general.TableView_DeviceManager->item(row, 1)->text().toStdString(), names[row]);
    // The remaining columns hold no item at all, so calling text() on one of them would go through
    // a null pointer.
    for (int column = 2; column < 5; ++column) EXPECT_EQ(general.TableView_DeviceManager->item(row, column), nullptr);
  }
  g.myDevices = nullptr;
}

TEST_F(SettingsPanes, BrowseStoresTheChosenFolderAndACancelChangesNothing) {
  G& g = G::sharedInstance();
  const std::string chosen = homeFolder() + "/Chosen";
  ASSERT_TRUE(createDirectories(chosen));
  // One file in the chosen folder makes the refreshed output list visible: it has to contain
  // exactly this entry.
  ASSERT_TRUE(writeFileAtomically(chosen + "/Snap0001.jpg", "jpeg"));
  g.stringOfPath_Output = documentsFolder();
  PostCounter posts{"event_Update_GeneralSetting_Output"};
  int answers = 0;
  OpenPanelOptions asked;
  OpenPanelAnswer answer;
  // Takes the place of the folder dialog. The answer is captured by reference, so changing the
  // variable between two clicks changes the next reply, and the options of the latest request stay
  // readable in "asked".
  GeneralSettingViewController general([&](const OpenPanelOptions& options) {
    ++answers;
    asked = options;
    return answer;
  });
  general.viewDidLoad();
  const auto settingsBefore = readFile(settingsPath());

  // The answer is still default-made here, which counts as a cancel.
  general.Button_Browse->click();
  EXPECT_EQ(answers, 1);
  EXPECT_TRUE(asked.canChooseDirectories);
  EXPECT_FALSE(asked.canChooseFiles);
  EXPECT_FALSE(asked.allowsMultipleSelection);
  EXPECT_TRUE(asked.canCreateDirectories);
  EXPECT_EQ(asked.directoryURL, documentsFolder()) << "the chooser opens at the output folder";
  EXPECT_EQ(g.stringOfPath_Output.get(), documentsFolder()) << "a cancel changes nothing";
  // Nothing may be saved for the next start either, or a cancelled choice would come into effect
  // then.
  EXPECT_FALSE(UserDefaults::stringForKey("OutputPath"));
  EXPECT_EQ(posts.counts["event_Update_GeneralSetting_Output"], 0);

  answer = {ModalResponseOK, {chosen}};
  general.Button_Browse->click();
  // One choice has to reach the output path, the pane's working copy, the text field, the user
  // defaults and the output list. A place left behind would show or use the old folder.
  EXPECT_EQ(g.stringOfPath_Output.get(), chosen);
  EXPECT_EQ(g.strGeneralSetting_Output.get(), chosen);
  EXPECT_EQ(general.TextField_Output->text().toStdString(), chosen);
  EXPECT_EQ(UserDefaults::stringForKey("OutputPath"), chosen);
  // The argument is the folder to fall back on; the saved one has to win over it.
  EXPECT_EQ(restoreOutputFolder("/nowhere"), chosen) << "the next start uses it";
  ASSERT_TRUE(g.myOutput.get());
  const auto listed = g.myOutput.get()->arrayOutputPathFile.get();
  ASSERT_EQ(listed.size(), 1u);
  EXPECT_EQ(listed.front()->title, "Snap0001.jpg");
  EXPECT_EQ(posts.counts["event_Update_GeneralSetting_Output"], 1);
  EXPECT_EQ(readFile(settingsPath()), settingsBefore) << "the output folder is no setting of the file";

  // Chosen elsewhere meanwhile (the output list's folder button), the output folder is where the
  // next Browse starts.
  const std::string elsewhere = homeFolder() + "/Elsewhere";
  // Set without telling the pane, so the chooser only opens there if the path is read at the
  // moment of the click, not remembered from loading.
  g.stringOfPath_Output = elsewhere;
  answer = {};
  general.Button_Browse->click();
  EXPECT_EQ(asked.directoryURL, elsewhere);
}

TEST_F(SettingsPanes, ShowTooltipIsStoredAndAnnouncedAndPtzViewIsNot) {
  // Starts from a known "1", so that a single click has to give "0".
  storeSettingChange(SettingKey::ShowTooltip, &G::strGeneralSetting_ShowTooltip, "1");
  PostCounter posts{"event_Update_GeneralSetting_Tooltip"};
  GeneralSettingViewController general(nullptr);
  general.viewDidLoad();
  ASSERT_TRUE(general.CheckBox_ShowTooltip->isChecked());
  general.CheckBox_ShowTooltip->click();
  EXPECT_EQ(onDisk(SettingKey::ShowTooltip), "0");
  EXPECT_EQ(posts.counts["event_Update_GeneralSetting_Tooltip"], 1);

  // Compared with the value found before the click, whatever it is. The box changes on screen, and
  // the file stays as it was.
  const std::string ptz = onDisk(SettingKey::EnablePTZView);
  general.CheckBox_EnablePTZView->click();
  EXPECT_EQ(onDisk(SettingKey::EnablePTZView), ptz);

  NotificationCenter::defaultCenter().post("event_SetGeneralSettingsToDefault");
  EXPECT_EQ(posts.counts["event_Update_GeneralSetting_Tooltip"], 2) << "Default announces once";
  // Expected values are taken from the loaded defaults, so the test holds whichever way the
  // settings file sets them.
  EXPECT_EQ(general.CheckBox_ShowTooltip->isChecked(), intValue(G::sharedInstance().strSettings_General_ShowTooltip_Default.get()) == 1);
  EXPECT_EQ(general.CheckBox_EnablePTZView->isChecked(), intValue(G::sharedInstance().strSettings_General_EnablePTZView_Default.get()) == 1);
}
