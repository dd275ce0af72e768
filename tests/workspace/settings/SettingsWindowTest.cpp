/*
 * Checks the settings window as a whole: its tabs and buttons, the reset to defaults, its lifetime
 * and the dialogs it opens. A test prepares the settings and devices first and then calls open(),
 * because the panes load with the window and take their state at that moment. Default sends one
 * notification for each of five panes; each pane restores and writes its own settings, so the
 * tests follow the file from post to post. Dialogs block their caller, and dialogOpenedBy()
 * answers them from a timer while they are up.
 */
#include <QApplication>
#include <QPointer>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QDir>
#include <QFileDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTableWidget>
#include <QTimer>

#include "SettingsFixture.h"
#include "camera/devices/FindMyDevice.h"
#include "camera/devices/MyAudio.h"
#include "camera/devices/MyVideo.h"
#include "platform/foundation/FileManager.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/Paths.h"
#include "platform/foundation/StringFormat.h"
#include "platform/ui/Storyboard.h"
#include "platform/ui/ViewGeometry.h"
#include "state/GlobalVar.h"
#include "workspace/settings/ExportLogViewController.h"
#include "workspace/settings/GeneralSettingViewController.h"
#include "workspace/settings/PIPSettingViewController.h"
#include "workspace/settings/RecordingSettingViewController.h"
#include "workspace/settings/SettingsViewController.h"
#include "workspace/settings/SettingsWindow.h"
#include "workspace/settings/SnapshotSettingViewController.h"

using namespace platform;

namespace {

using G = GlobalVar;

// The fifteen settings the Default button restores, by pane in broadcast order.
const std::vector<std::pair<std::string, std::vector<SettingKey>>> kRestoredByPane = {
    {"event_SetGeneralSettingsToDefault", {SettingKey::ShowTooltip, SettingKey::EnablePTZView}},
    {"event_SetPIPSettingsToDefault", {SettingKey::CaptureWithMerge, SettingKey::MergePosition}},
    {"event_SetSnapshotSettingsToDefault",
     {SettingKey::SnapshotOutputFormat, SettingKey::SnapshotQuality, SettingKey::SnapshotAnnotations, SettingKey::SnapshotPrefix,
      SettingKey::SnapshotNamedBy}},
    {"event_SetRecordingSettingsToDefault",
     {SettingKey::RecordingOutputFormat, SettingKey::RecordingVideoQuality, SettingKey::RecordingEnableMicrophone,
      SettingKey::RecordingPrefix, SettingKey::RecordingNamedBy}},
    {"event_SetExportLogSettingsToDefault", {SettingKey::ExportLog}},
};

// Another value than the default: a switch flips, a list index moves on, a prefix grows.
std::string otherThan(SettingKey key, const std::string& byDefault) {
  // The result differs from the default whatever that is: a default of "1" gives "0", any other
  // gives "1". For the merge position "2" gives "3" and the rest give "2", which keeps the value a
  // corner.
  switch (key) {
    case SettingKey::SnapshotPrefix:
    case SettingKey::RecordingPrefix: return byDefault + "_changed";
    case SettingKey::MergePosition: return byDefault == "2" ? "3" : "2";
    default: return byDefault == "1" ? "0" : "1";
  }
}

class SettingsWindow : public SettingsFixture {
 protected:
  // Deleting the window takes its panes and their observers along, so they do not react to
  // notifications of the next test. Without an open window the pointer is null and nothing
  // happens.
  void TearDown() override { delete window; }

  SettingsViewController* open() {
    // The scenes have to be registered before the storyboard can make one by name. A scene of
    // another class would give null here, which is why tests assert on the result.
    registerSettingsScenes();
    window = qobject_cast<SettingsViewController*>(Storyboard::named("Main").instantiate("SettingsWindow"));
    return window;
  }

  // The window shown on its Export Log pane, one day's log selected; the log's folder.
  std::string showExportLogPaneWithADaysLog() {
    const std::string logFolder = publicFolder() + "/Log";
    EXPECT_TRUE(createDirectories(logFolder));
    EXPECT_TRUE(writeFileAtomically(logFolder + "/20200101.txt", "a day\n"));
    // The log and the path to its folder are in place before the window opens, so the pane finds
    // them when it lists the logs.
    G::sharedInstance().stringOfPath_SharedPublicLog = logFolder;
    // EXPECT is used because a function that returns a value cannot contain GoogleTest's ASSERT
    // macros.
    EXPECT_TRUE(open());
    window->show();
    EXPECT_EQ(window->tabExportLogItem->TableView_Log->rowCount(), 1);
    window->tabExportLogItem->TableView_Log->selectRow(0);
    return logFolder;
  }

  // Owned by the fixture. A test that deletes the window itself has to set this to null, or it
  // would be deleted a second time at the end.
  SettingsViewController* window = nullptr;
};

// The dialog that an action opened, answered with Cancel as soon as it is up.
struct DialogAsked {
  bool forAFile = false;
  bool anAlert = false;
  // Becomes null by itself if the widget is destroyed before the test looks at it.
  QPointer<QWidget> over;  // the widget it is modal over
  std::string folder;      // a file dialog's folder, resolved
};

// The action does not return while its dialog is open, so the answer must come from inside the
// dialog's own event loop, where the timer keeps firing. If no dialog opens, the action just
// returns and the result keeps its false flags, which the tests report.
DialogAsked dialogOpenedBy(const std::function<void()>& action) {
  DialogAsked asked;
  QTimer answer;
  QObject::connect(&answer, &QTimer::timeout, [&] {
    auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
    // A tick may come before the dialog is up; the timer repeats, so the next one looks again.
    if (!dialog) return;
    const auto* files = qobject_cast<QFileDialog*>(dialog);
    asked.forAFile = files != nullptr;
    asked.anAlert = qobject_cast<QMessageBox*>(dialog) != nullptr;
    asked.over = dialog->parentWidget();
    // Links in the path are resolved, so that two spellings of one folder compare equal. This is
    // read before the dialog is answered, while it surely exists.
    if (files) asked.folder = files->directory().canonicalPath().toStdString();
    dialog->reject();
  });
  answer.start(10);
  action();
  return asked;
}

}  // namespace

TEST_F(SettingsWindow, HoldsTheSixPanesInTabOrderAndLoadsThemAllAtOnce) {
  ASSERT_TRUE(open());
  const std::vector<std::string> labels = {"General", "PIP", "Snapshot", "Recording", "Export Log", "About"};
  ASSERT_EQ(window->TabView_Settings->count(), 6);
  for (int i = 0; i < 6; ++i) EXPECT_EQ(window->TabView_Settings->tabText(i).toStdString(), labels[i]);
  // Two positions are checked by widget as well as by label, so a pane placed under the wrong
  // title would show there.
  EXPECT_EQ(window->TabView_Settings->widget(0), window->tabGeneralItem);
  EXPECT_EQ(window->TabView_Settings->widget(4), window->tabExportLogItem);
  EXPECT_TRUE(window->tabPIPItem && window->tabSnapshotItem && window->tabRecordingItem && window->tabAboutItem);
  EXPECT_EQ(window->indexOfSelectedTabView, 0);
  EXPECT_EQ(window->size(), QSize(800, 600));
  // Loaded without ever being shown: the Snapshot pane already shows the stored prefix.
  EXPECT_EQ(window->tabSnapshotItem->TextField_Prefix->text().toStdString(),
            G::sharedInstance().strSettings_Snapshot_FileNameSettings_Prefix_Current.get());
}

TEST_F(SettingsWindow, CloseIsCentredAndDefaultHiddenOnlyOnTheAboutTab) {
  ASSERT_TRUE(open());
  // The width is taken from the button itself, since the expected positions depend on it. A width
  // of 100 would give 350 on About and 690 elsewhere.
  const double closeWidth = frameOf(window->Button_Close).width;
  // About comes first and again in the middle, so the button has to move to the centre and back
  // more than once, and Default has to reappear.
  for (int tab : {5, 0, 3, 5, 4}) {
    window->TabView_Settings->setCurrentIndex(tab);
    EXPECT_EQ(window->indexOfSelectedTabView, tab);
    const double expected = tab == 5 ? (800 - closeWidth) * 0.5 : 800 - 10 - closeWidth;
    EXPECT_EQ(frameOf(window->Button_Close).x, expected) << "tab " << tab;
    EXPECT_EQ(window->Button_Default->isHidden(), tab == 5) << "tab " << tab;
  }
}

TEST_F(SettingsWindow, DefaultPostsTheFiveResetsInOrderEachWritingItsPaneAndAllFifteenEndAtTheirDefaults) {
  G& g = G::sharedInstance();
  // Every one of the fifteen away from its default before the window opens.
  for (const auto& [name, keys] : kRestoredByPane)
    for (SettingKey key : keys) {
      const std::string byDefault = onDisk(key, "Default");
      // If a default were absent, both fields could read "<missing>", and the comparisons after
      // the reset would pass without proving anything.
      ASSERT_NE(byDefault, "<missing>");
      // The panes take their working copies from the mirror when they load; any copy will do here.
      storeSettingChange(key, &G::strExportLogEnable, otherThan(key, byDefault));
      ASSERT_NE(onDisk(key), byDefault);
    }
  ASSERT_TRUE(open());
  // The controls show the changed values.
  const std::string snapshotPrefix = g.strSettings_Snapshot_FileNameSettings_Prefix_Current.get();
  // Shows that the pane really took the changed prefix. Otherwise finding the default there at the
  // end would say nothing about the reset.
  ASSERT_EQ(window->tabSnapshotItem->TextField_Prefix->text().toStdString(), snapshotPrefix);
  const bool tooltipBefore = window->tabGeneralItem->CheckBox_ShowTooltip->isChecked();

  // Listening after the panes: each name reaches its pane first, so what is on disk when it
  // reaches us is what that pane wrote.
  std::vector<std::string> posted;
  std::vector<std::vector<bool>> restoredOnDisk;  // per post: which pane's leaves are at default
  // Declared after the two vectors it fills, so the observers go before the vectors do.
  ObserverSet listener;
  for (const auto& [name, keys] : kRestoredByPane)
    listener.add(name, [&, name = name](const Notification&) {
      // The name is an own copy in the lambda, because the loop variable is gone by the time the
      // notification arrives.
      posted.push_back(name);
      std::vector<bool> state;
      for (const auto& [paneName, paneKeys] : kRestoredByPane) {
        bool all = true;
        // A pane counts as restored only when all its settings are at their defaults. All of them
        // were moved away beforehand, so a pane that has not had its turn reads false.
        for (SettingKey key : paneKeys) all = all && onDisk(key) == onDisk(key, "Default");
        state.push_back(all);
      }
      restoredOnDisk.push_back(state);
    });

  window->Button_Default->click();

  ASSERT_EQ(posted.size(), 5u);
  for (std::size_t i = 0; i < 5; ++i) {
    EXPECT_EQ(posted[i], kRestoredByPane[i].first);
    // The panes must turn one after the other. After the third post General, PIP and Snapshot are
    // at their defaults while Recording and Export Log still hold the changed values; a pane that
    // wrote early or late breaks the pattern.
    for (std::size_t pane = 0; pane < 5; ++pane)
      EXPECT_EQ(restoredOnDisk[i][pane], pane <= i) << "after " << posted[i] << ", pane " << pane;
  }
  for (const auto& [name, keys] : kRestoredByPane)
    for (SettingKey key : keys) {
      const SettingsLeaf& leaf = settingsLeaf(key);
      // A setting is held in several places: the file, the current value in GlobalVar and the
      // settings tree in memory. All have to agree, or a later write from one of them could bring
      // the old value back.
      EXPECT_EQ(onDisk(key), onDisk(key, "Default")) << leaf.path.back();
      EXPECT_EQ((g.*leaf.current).get(), (g.*leaf.byDefault).get()) << leaf.path.back();
      EXPECT_EQ(settingFromTree(key), (g.*leaf.byDefault).get()) << leaf.path.back();
    }
  // Controls of panes never shown are refreshed too.
  EXPECT_EQ(window->tabSnapshotItem->TextField_Prefix->text().toStdString(),
            g.strSettings_Snapshot_FileNameSettings_Prefix_Default.get());
  EXPECT_EQ(window->tabRecordingItem->TextField_Prefix->text().toStdString(),
            g.strSettings_Recording_FileNameSettings_Prefix_Default.get());
  // The tooltip switch was flipped away from its default before the window opened, so going back
  // has to change the box.
  EXPECT_NE(window->tabGeneralItem->CheckBox_ShowTooltip->isChecked(), tooltipBefore);
  EXPECT_EQ(window->tabExportLogItem->CheckBox_EnableExportLogRecording->isChecked(),
            intValue(g.strSettings_ExportLog_Default.get()) == 1);
  EXPECT_EQ(window->tabPIPItem->RadioButton_CaptureWithMerge->isChecked(),
            intValue(g.strSettings_PIP_CaptureWithMerge_Default.get()) == 1);
  EXPECT_EQ(window->tabSnapshotItem->PopUpButton_OutputFormat->currentIndex(),
            intValue(g.strSettings_Snapshot_OutputFormat_Default.get()));
}

TEST_F(SettingsWindow, AClosedWindowsPanesHearNoMoreResets) {
  ASSERT_TRUE(open());
  QPointer<SnapshotSettingViewController> pane = window->tabSnapshotItem;
  delete window;
  // The window is gone already; null keeps TearDown from deleting it again.
  window = nullptr;
  // The pane has to die with its window, or the next step would test a living pane.
  ASSERT_TRUE(pane.isNull());
  // A value of its own on disk: a pane still listening would overwrite it with the default when
  // the reset is posted.
  storeSettingChange(SettingKey::SnapshotPrefix, &G::strSnapshotSetting_Prefix, "kept");
  NotificationCenter::defaultCenter().post("event_SetSnapshotSettingsToDefault");
  EXPECT_EQ(onDisk(SettingKey::SnapshotPrefix), "kept") << "no pane is left to reset it";
}

TEST_F(SettingsWindow, OpeningTwiceGivesTheOneWindowThatIsOpen) {
  QPointer<SettingsViewController> first = openSettingsWindow();
  ASSERT_TRUE(first);
  EXPECT_TRUE(first->isVisible());
  // The second request must hand back the same object, not a second window with panes that would
  // write to the same file.
  EXPECT_EQ(openSettingsWindow(), first.data());
  int settingsWindows = 0;
  // Counts the windows on screen too, since a second one could be open even though the returned
  // pointer is right.
  for (QWidget* top : QApplication::topLevelWidgets())
    if (qobject_cast<SettingsViewController*>(top) && top->isVisible()) ++settingsWindows;
  EXPECT_EQ(settingsWindows, 1);

  first->Button_Close->click();
  QApplication::processEvents();
  // Qt holds back deferred deletions in a plain processEvents() call, so they are sent explicitly.
  // Without this the window could still exist when the pointer is checked.
  QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_TRUE(first.isNull()) << "a closed settings window goes";
  QPointer<SettingsViewController> second = openSettingsWindow();
  ASSERT_TRUE(second);
  EXPECT_TRUE(second->isVisible());
  // This window is not held by the fixture, so the test closes it and has it deleted itself.
  second->close();
  QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

TEST_F(SettingsWindow, DefaultLeavesTheOutputFolderThePipCameraAndTheMicrophoneAsChosen) {
  G& g = G::sharedInstance();
  auto devices = std::make_shared<FindMyDevice>();
  for (const char* name : {"Tone", "Laptop"}) {
    auto microphone = std::make_shared<MyAudio>();
    microphone->strLocalizedName = name;
    // The list is taken out as a copy, extended and stored back as a whole; adding to the copy
    // alone would not reach the device object.
    auto list = devices->arrayDetectAudioDevices.get();
    list.push_back(microphone);
    devices->arrayDetectAudioDevices = list;
  }
  std::vector<std::shared_ptr<MyVideo>> pipCameras;
  for (const char* name : {"1 : Webcam", "2 : Other"}) {
    auto camera = std::make_shared<MyVideo>();
    camera->strLocalizedName_Video = name;
    pipCameras.push_back(camera);
  }
  devices->arrayVisualizerPIP = pipCameras;
  g.myDevices = devices;
  // The second item is chosen in both lists, because a reset to the first one would go unnoticed
  // if index 0 were the choice.
  g.indexOfSelectedAudio = 1;
  g.indexOfSelectedVideo_VisualizerPIP = 1;
  g.stringOfPath_Output = std::string("/chosen/folder");
  // Switched on so that the test starts with a microphone in use; Default may change the switch
  // but not the chosen microphone.
  storeSettingChange(SettingKey::RecordingEnableMicrophone, &G::strRecordingSetting_EnableMicrophone, "1");

  ASSERT_TRUE(open());
  window->Button_Default->click();
  // Both the controls and the values behind them are checked, as a pane that refreshes on Default
  // might lose the selection in just one of them.
  EXPECT_EQ(window->tabGeneralItem->TextField_Output->text().toStdString(), "/chosen/folder");
  EXPECT_EQ(g.stringOfPath_Output.get(), "/chosen/folder");
  EXPECT_EQ(window->tabPIPItem->PopUpButton_PIP->currentIndex(), 1);
  EXPECT_EQ(g.indexOfSelectedVideo_VisualizerPIP, 1);
  EXPECT_EQ(window->tabRecordingItem->PopUpButton_Microphone->currentIndex(), 1);
  EXPECT_EQ(g.indexOfSelectedAudio, 1);
  g.myDevices = nullptr;
}

// On its own, a file dialog goes behind the full-screen main window as soon as the main window is
// activated again (an alert over it answered): it is asked over the settings window.
TEST_F(SettingsWindow, BrowseAsksOverTheSettingsWindow) {
  ASSERT_TRUE(open());
  window->show();
  const DialogAsked asked = dialogOpenedBy([&] { window->tabGeneralItem->Button_Browse->click(); });
  // Comes first, because without a dialog the remaining results would be empty and say less about
  // the cause.
  ASSERT_TRUE(asked.forAFile) << "no folder chooser was asked";
  ASSERT_TRUE(asked.over);
  // The dialog's parent may be a pane or a control within the window, so the window it belongs to
  // is compared.
  EXPECT_EQ(asked.over->window(), window);
}

// The save panel opens in the user's documents folder, not in the folder the program was started
// from.
TEST_F(SettingsWindow, ExportLogAsksOverTheSettingsWindow) {
  // The folder has to exist: the canonical path of a missing folder is an empty string, and the
  // comparison at the end would then not tell one folder from another.
  ASSERT_TRUE(createDirectories(documentsFolder()));
  showExportLogPaneWithADaysLog();
  const DialogAsked asked = dialogOpenedBy([&] { window->tabExportLogItem->Button_Export_click(); });
  ASSERT_TRUE(asked.forAFile) << "no save panel was asked";
  ASSERT_TRUE(asked.over);
  EXPECT_EQ(asked.over->window(), window);
  EXPECT_EQ(asked.folder, QDir(QString::fromStdString(documentsFolder())).canonicalPath().toStdString());
}

TEST_F(SettingsWindow, ExportLogDeleteAsksOverTheSettingsWindow) {
  const std::string logFolder = showExportLogPaneWithADaysLog();
  const DialogAsked asked = dialogOpenedBy([&] { window->tabExportLogItem->Button_Delete_click(); });
  ASSERT_TRUE(asked.anAlert) << "no confirmation was asked";
  ASSERT_TRUE(asked.over);
  EXPECT_EQ(asked.over->window(), window);
  // Checked on disk, since deleting before asking, or in spite of Cancel, would lose the log even
  // though the right question was shown.
  EXPECT_TRUE(fileExists(logFolder + "/20200101.txt")) << "answered Cancel";
}
