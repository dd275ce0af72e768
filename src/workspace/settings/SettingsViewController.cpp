/*
 * Builds the settings window's content: a tab view filled from storyboard scenes, plus a Default
 * and a Close button. The constructor only creates and wires the widgets; viewDidLoad fills the
 * tabs and must run before the pane pointers are used. From then on a tab change updates the
 * stored index, which decides where Close sits and whether Default shows. Default reaches the
 * panes only through named notifications, so this class needs no knowledge of their settings.
 */
#include "workspace/settings/SettingsViewController.h"

#include <QPushButton>
#include <QTabWidget>

#include "platform/foundation/MainThread.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/ui/Storyboard.h"
#include "platform/ui/ViewGeometry.h"
#include "workspace/settings/AboutSettingViewController.h"
#include "workspace/settings/ExportLogViewController.h"
#include "workspace/settings/GeneralSettingViewController.h"
#include "workspace/settings/PIPSettingViewController.h"
#include "workspace/settings/PaneControls.h"
#include "workspace/settings/RecordingSettingViewController.h"
#include "workspace/settings/SettingsWindowLayout.h"
#include "workspace/settings/SnapshotSettingViewController.h"

namespace {

constexpr int kContentWidth = 800;
constexpr int kContentHeight = 600;

struct TabScene {
  const char* identifier;
  const char* label;
};
// The order must follow the SettingsTab_ constants, because viewDidLoad fetches the panes by those
// indices; with two rows swapped, both casts would give null. The identifiers must match those
// registered in registerSettingsScenes.
constexpr TabScene kTabScenes[] = {
    {"GeneralSettingStoryboard", "General"},     {"PIPSettingStoryboard", "PIP"},
    {"SnapshotSettingStoryboard", "Snapshot"},   {"RecordingSettingStoryboard", "Recording"},
    {"ExportLogSettingStoryboard", "Export Log"}, {"AboutSettingStoryboard", "About"}};

}  // namespace

SettingsViewController::SettingsViewController(QWidget* parent) : QWidget(parent) {
  resize(kContentWidth, kContentHeight);
  TabView_Settings = new QTabWidget(this);
  Button_Default = new QPushButton(this);
  Button_Close = new QPushButton(this);
  // The tab view spans y 55 to 590 and the buttons 12 to 44, so they don't overlap. Close starts
  // at x 690, as closeButtonOriginX gives for a tab other than About.
  platform::setFrame(TabView_Settings, {10, 55, 780, 535});
  platform::setFrame(Button_Default, {10, 12, 100, 32});
  platform::setFrame(Button_Close, {kContentWidth - 10 - 100, 12, 100, 32});
  connect(Button_Default, &QPushButton::clicked, this, [this] { Button_Default_click(); });
  connect(Button_Close, &QPushButton::clicked, this, [this] { Button_Close_click(); });
}

void SettingsViewController::viewDidLoad() {
  const platform::Storyboard& board = platform::Storyboard::named("Main");
  for (const TabScene& scene : kTabScenes) {
    QWidget* pane = board.instantiate(scene.identifier);
    // A scene that is missing still leaves its tab, so the tab indices stay fixed.
    if (!pane) pane = new QWidget;
    TabView_Settings->addTab(pane, localizedText(scene.label));
  }
  // The tab view owns the panes after addTab, so these pointers are borrowed. One stays null where
  // a plain QWidget replaced a missing scene.
  tabGeneralItem = qobject_cast<GeneralSettingViewController*>(TabView_Settings->widget(SettingsTab_General));
  tabPIPItem = qobject_cast<PIPSettingViewController*>(TabView_Settings->widget(SettingsTab_PIP));
  tabSnapshotItem = qobject_cast<SnapshotSettingViewController*>(TabView_Settings->widget(SettingsTab_Snapshot));
  tabRecordingItem = qobject_cast<RecordingSettingViewController*>(TabView_Settings->widget(SettingsTab_Recording));
  tabExportLogItem = qobject_cast<ExportLogViewController*>(TabView_Settings->widget(SettingsTab_ExportLog));
  tabAboutItem = qobject_cast<AboutSettingViewController*>(TabView_Settings->widget(SettingsTab_About));

  Button_Default->setText(localizedText("Default"));
  Button_Close->setText(localizedText("Close"));

  // Connected after the tabs are added, since adding the first one already emits currentChanged.
  // Selecting index 0 again emits nothing, hence the explicit button update.
  indexOfSelectedTabView = 0;
  connect(TabView_Settings, &QTabWidget::currentChanged, this, [this](int index) { tabView(TabView_Settings, index); });
  TabView_Settings->setCurrentIndex(static_cast<int>(indexOfSelectedTabView));
  update_Button_Close_Position();
  viewWillLayout();
}

void SettingsViewController::viewWillLayout() { setFixedSize(kContentWidth, kContentHeight); }

void SettingsViewController::tabView(QTabWidget* tabView, int didSelectTabViewItem) {
  if (tabView != TabView_Settings) return;
  indexOfSelectedTabView = didSelectTabViewItem;
  platform::runOnMainSync([this] { update_Button_Close_Position(); });
}

// Moves Close in x only, keeping its y. At 800 wide with a 100-wide button, About gives 350.
void SettingsViewController::update_Button_Close_Position() {
  const platform::ViewRect close = platform::frameOf(Button_Close);
  platform::setFrameOrigin(Button_Close, {closeButtonOriginX(indexOfSelectedTabView, width(), close.width), close.y});
  Button_Default->setHidden(indexOfSelectedTabView == SettingsTab_About);
}

// Resets all five editable panes, whichever tab is showing; each name must equal the string its
// pane observes.
void SettingsViewController::Button_Default_click() {
  platform::NotificationCenter& center = platform::NotificationCenter::defaultCenter();
  for (const char* name : {"event_SetGeneralSettingsToDefault", "event_SetPIPSettingsToDefault",
                           "event_SetSnapshotSettingsToDefault", "event_SetRecordingSettingsToDefault",
                           "event_SetExportLogSettingsToDefault"})
    center.post(name);
}

void SettingsViewController::Button_Close_click() { window()->close(); }
