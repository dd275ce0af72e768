#pragma once
// Owns the settings window's six panes (one per tab), its tab view and its two buttons; all of
// it lives and runs on the main thread.
#include <QWidget>
#include <cstdint>

class AboutSettingViewController;
class ExportLogViewController;
class GeneralSettingViewController;
class PIPSettingViewController;
class QPushButton;
class QTabWidget;
class RecordingSettingViewController;
class SnapshotSettingViewController;

// The settings window's content: six tabs, Default (which returns the five editable panes to
// their defaults) and Close. There is nothing to apply: each pane writes at every change.
class SettingsViewController : public QWidget {
  Q_OBJECT
 public:
  explicit SettingsViewController(QWidget* parent = nullptr);

  // Makes and loads the six panes from their scenes, all at once and in tab order, so that
  // every pane hears the Default broadcast whichever tabs are ever shown.
  void viewDidLoad();
  // The window's content is 800 x 600 points.
  void viewWillLayout();

  GeneralSettingViewController* tabGeneralItem = nullptr;
  PIPSettingViewController* tabPIPItem = nullptr;
  SnapshotSettingViewController* tabSnapshotItem = nullptr;
  RecordingSettingViewController* tabRecordingItem = nullptr;
  ExportLogViewController* tabExportLogItem = nullptr;
  AboutSettingViewController* tabAboutItem = nullptr;
  std::int64_t indexOfSelectedTabView = 0;
  QTabWidget* TabView_Settings = nullptr;
  QPushButton* Button_Default = nullptr;
  QPushButton* Button_Close = nullptr;

  // The tab view reports a selected tab.
  void tabView(QTabWidget* tabView, int didSelectTabViewItem);
  void update_Button_Close_Position();
  void Button_Default_click();
  void Button_Close_click();
};
