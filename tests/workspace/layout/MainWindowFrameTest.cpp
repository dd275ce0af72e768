/*
 * Starts the whole program and checks the main window's frame through it: the upper bar and the
 * views hanging below it, mode buttons, waiting spinner, tooltips, notification observers, capture
 * queues, output panel and shutdown. Tests call the main view or its buttons directly, post
 * notifications, or let the event loop run where work arrives later. Program state in GlobalVar
 * and the notification center is shared across the process, so the resize test first waits for
 * start-up activity to settle, and the closing test joins the threads before its local variables
 * go away.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QTableView>
#include <QTimer>
#include <algorithm>
#include <atomic>
#include <chrono>
#include <fstream>
#include <memory>

#include "app/MainViewController.h"
#include "app/MainWindowController.h"
#include "camera/capture/CaptureController.h"
#include "camera/preview/PreviewController.h"
#include "platform/foundation/LocalizedStrings.h"
#include "platform/foundation/MainThread.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/SerialQueue.h"
#include "platform/foundation/StringFormat.h"
#include "platform/foundation/Thread.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/SpinningIndicator.h"
#include "platform/ui/TrackingArea.h"
#include "platform/ui/ViewGeometry.h"
#include "state/GlobalVar.h"
#include "support/EventLoop.h"
#include "support/LogCapture.h"
#include "support/ProgramStart.h"
#include "workspace/KWZRAnswerButton.h"
#include "workspace/layout/LayoutController.h"
#include "workspace/output/FindMyOutput.h"

using namespace platform;

namespace {

// Calls the button's mouse handlers in the order a real click would, bypassing the window system,
// then processes pending events so that effects posted by the handlers are in place when it
// returns.
void click(KWZRAnswerButton* button) {
  button->mouseEntered();
  button->mouseDown();
  button->mouseUp();
  button->mouseExited();
  QApplication::processEvents();
}

class MainWindowFrame : public ::testing::Test {
 protected:
  void SetUp() override {
    main = startProgram();
    // A fatal failure in SetUp keeps the test body from running, so the tests use the pointer
    // unchecked.
    ASSERT_NE(main, nullptr);
  }
  // Not owned here: the view goes away with the program's window, so it must not be used once that
  // has closed.
  MainViewController* main = nullptr;
};

}  // namespace

TEST_F(MainWindowFrame, StartsWithTheUpperBarInModeZeroAndTheOverlaysHidden) {
  EXPECT_FALSE(main->layout().View_USide->isHidden());
  EXPECT_EQ(main->layout().Button_VisualizerMode->buttonState(), ButtonState_Selected);
  EXPECT_EQ(main->layout().Button_SplitScreenMode->buttonState(), ButtonState_Normal);
  EXPECT_FALSE(main->layout().Button_Settings->canSelected());
  EXPECT_TRUE(main->layout().Button_Menu_Visualizer->canSelected());
  EXPECT_TRUE(main->layout().ProgressIndicator_Waiting->isHidden());
  EXPECT_TRUE(main->layout().ProgressIndicator_Waiting->isAnimating());
  EXPECT_EQ(main->layout().ProgressIndicator_Waiting->tint(), QColor::fromRgbF(0.1764f, 0.5411f, 0.9098f));
  EXPECT_TRUE(main->layout().View_RecordingDuration->isHidden());
  EXPECT_TRUE(main->layout().ImageView_VisualizerPIP->isHidden());
  EXPECT_TRUE(main->layout().Button_AdjBlack_Visualizer->isHidden());
  EXPECT_FALSE(main->preview().ciImageV_Black640x480.isNull());
  EXPECT_EQ(main->preview().ciImageV_Black640x480.size(), QSize(640, 480));
  EXPECT_EQ(main->strRecordingTempMOVFilePath, GlobalVar::sharedInstance().stringOfPath_SharedPublicTemp.get() + "/movie.mov");
}

TEST_F(MainWindowFrame, HidingAndShowingTheUpperBarMovesTheViewsBelowItAndNeverTheBar) {
  const ViewRect bar = frameOf(main->layout().View_USide);
  const ViewRect menuShown = frameOf(main->layout().Button_Menu_Visualizer);
  // Frames count y from the lower edge, so a view below the bar has its top 15 points under the
  // bar's y. The checks that follow build on this starting position.
  ASSERT_EQ(menuShown.y, bar.y - 15 - menuShown.height);

  main->layout().hidden_View_USide();
  EXPECT_TRUE(main->layout().View_USide->isHidden()) << "the hidden flag changes at once";
  EXPECT_EQ(frameOf(main->layout().View_USide), bar) << "the bar's own frame never moves";
  // With the bar gone the views rise by its height, which in these coordinates means a larger y.
  EXPECT_EQ(frameOf(main->layout().Button_Menu_Visualizer).y, menuShown.y + bar.height);
  EXPECT_EQ(frameOf(main->layout().View_RecordingDuration).y, bar.y - 15 - 36 + bar.height);

  // A second call must not raise the views again, or repeated hiding would push them up one bar
  // height each time.
  main->layout().hidden_View_USide();
  EXPECT_EQ(frameOf(main->layout().Button_Menu_Visualizer).y, menuShown.y + bar.height) << "hiding a hidden bar does nothing";

  main->layout().display_View_USide();
  EXPECT_FALSE(main->layout().View_USide->isHidden());
  EXPECT_EQ(frameOf(main->layout().View_USide), bar);
  EXPECT_EQ(frameOf(main->layout().Button_Menu_Visualizer), menuShown);
  main->layout().display_View_USide();
  EXPECT_EQ(frameOf(main->layout().Button_Menu_Visualizer), menuShown);
}

TEST_F(MainWindowFrame, APointerOverTheUpperHalfShowsTheBarAndOneElsewhereHidesIt) {
  const ViewRect bar = frameOf(main->layout().View_USide);
  // The order matters, as the answer depends on whether the bar is shown: a point 5 above its
  // lower edge keeps it here, but the same point does not bring it back after the pointer has
  // left.
  main->update_View_USideForPointer({300, bar.y + 5});
  EXPECT_FALSE(main->layout().View_USide->isHidden()) << "the lower half keeps a shown bar";
  main->update_View_USideForPointer({300, bar.y - 100});
  EXPECT_TRUE(main->layout().View_USide->isHidden());
  main->update_View_USideForPointer({300, bar.y + 5});
  EXPECT_TRUE(main->layout().View_USide->isHidden()) << "the lower half does not bring it back";
  main->update_View_USideForPointer({300, bar.maxY() - 5});
  EXPECT_FALSE(main->layout().View_USide->isHidden());
}

TEST_F(MainWindowFrame, AClickOnTheActiveModeKeepsItAndAnotherModeSelectsOnlyItself) {
  GlobalVar& g = GlobalVar::sharedInstance();
  // Mode 0 is already selected, and a plain toggle would switch it off here.
  click(main->layout().Button_VisualizerMode);
  EXPECT_EQ(g.nMainMode, 0);
  EXPECT_EQ(main->layout().Button_VisualizerMode->buttonState(), ButtonState_Selected);

  click(main->layout().Button_WhiteboardMode);
  EXPECT_EQ(g.nMainMode, 2);
  EXPECT_EQ(main->layout().Button_VisualizerMode->buttonState(), ButtonState_Normal);
  EXPECT_EQ(main->layout().Button_SplitScreenMode->buttonState(), ButtonState_Normal);
  EXPECT_EQ(main->layout().Button_WhiteboardMode->buttonState(), ButtonState_Selected);
}

TEST_F(MainWindowFrame, TheSpinnerHoldsTheToolsDisabledAndGivesBackTheStatesOfItsFirstShow) {
  // Changed before the spinner appears, so that giving back saved states can be told from simply
  // enabling everything.
  main->layout().Button_Move->setEnabled(false);
  main->layout().TextField_ColorOptionL1->hide();
  main->display_ProgressIndicator_Waiting();
  EXPECT_FALSE(main->layout().ProgressIndicator_Waiting->isHidden());
  for (KWZRAnswerButton* b : {main->layout().Button_PIP, main->layout().Button_Mask, main->layout().Button_Pen, main->layout().Button_ColorOption,
                              main->layout().Button_Text, main->layout().Button_ClearAll})
    EXPECT_FALSE(b->isEnabled());
  EXPECT_TRUE(main->layout().TextField_ColorOptionL2->isHidden());

  main->display_ProgressIndicator_Waiting();  // must not save the disabled states
  main->hidden_ProgressIndicator_Waiting();
  EXPECT_TRUE(main->layout().ProgressIndicator_Waiting->isHidden());
  EXPECT_TRUE(main->layout().Button_PIP->isEnabled());
  EXPECT_TRUE(main->layout().Button_ClearAll->isEnabled());
  EXPECT_FALSE(main->layout().Button_Move->isEnabled());
  EXPECT_FALSE(main->layout().TextField_ColorOptionL1->isHidden()) << "the swatches always come back";

  // With the spinner already hidden, the states saved earlier are out of date; applying them again
  // would enable this button.
  main->layout().Button_PIP->setEnabled(false);
  main->hidden_ProgressIndicator_Waiting();
  EXPECT_FALSE(main->layout().Button_PIP->isEnabled()) << "hiding a hidden spinner restores nothing";
}

TEST_F(MainWindowFrame, TooltipsFollowTheShowTooltipSetting) {
  GlobalVar& g = GlobalVar::sharedInstance();
  EXPECT_EQ(main->layout().Button_Pen->toolTip().toStdString(), localizedString("Tooltip_Pen"));
  // The mask button's text is stored under the key Tooltip_Mark.
  EXPECT_EQ(main->layout().Button_Mask->toolTip().toStdString(), localizedString("Tooltip_Mark"));
  EXPECT_NE(main->layout().Button_Menu_Visualizer->toolTip(), "");
  EXPECT_EQ(main->layout().Button_SplitScreenMode->toolTip(), "") << "not every control has one";
  // A text still starting with Tooltip_ would be the key itself, shown in place of its wording.
  for (QWidget* w : {static_cast<QWidget*>(main->layout().Button_AdjBlack_Visualizer), static_cast<QWidget*>(main->layout().ImageView_AdjScale_Visualizer),
                     static_cast<QWidget*>(main->layout().Button_LSide_Pen_DisappearInk), static_cast<QWidget*>(main->layout().Button_Open)})
    EXPECT_FALSE(w->toolTip().isEmpty() || w->toolTip().startsWith("Tooltip_")) << w->toolTip().toStdString();
  // None of these values turns tooltips on, not even an empty one or another number. setupTooltips
  // must then clear the texts set at start, not just skip setting them.
  for (const char* value : {"0", "", "2"}) {
    g.strSettings_General_ShowTooltip_Current = std::string(value);
    main->layout().setupTooltips();
    EXPECT_EQ(main->layout().Button_Pen->toolTip(), "") << value;
    EXPECT_EQ(main->layout().ImageView_AdjScale_Visualizer->toolTip(), "") << value;
  }
}

TEST_F(MainWindowFrame, ObserversAnswerTheirNotifications) {
  NotificationCenter& center = NotificationCenter::defaultCenter();
  // Selected first, so that the later Normal can only come from the observer.
  main->layout().Button_Menu_Visualizer->setButtonState(ButtonState_Selected);
  center.post("event_SetButtonMenuVisualizerStatus_Normal");
  EXPECT_EQ(main->layout().Button_Menu_Visualizer->buttonState(), ButtonState_Normal);

  // The General pane rescans the new folder, then tells the main view.
  GlobalVar& g = GlobalVar::sharedInstance();
  const std::string folder = g.stringOfPath_Output.get();
  ASSERT_TRUE(QDir().mkpath(QString::fromStdString(folder)));
  // The temporary stream is closed at the end of the statement, so the file is complete before the
  // scan.
  std::ofstream(folder + "/first.jpg") << "x";
  // The scan alone leaves the table at 0 rows; the notification brings in the new one.
  g.myOutput.get()->findFilesIn(folder);
  EXPECT_EQ(main->layout().TableView_Output->model()->rowCount(), 0);
  center.post("event_Update_GeneralSetting_Output");
  EXPECT_EQ(main->layout().TableView_Output->model()->rowCount(), 1);

  LogCapture log;
  main->window()->resize(900, 600);
  center.post("MyMainViewWindowDidEndLiveResizeNotification");
  EXPECT_EQ(main->layout().nCurrent_ClipViewW_Visualizer, main->layout().ClipView_RenderPreview_Visualizer->width());
  EXPECT_TRUE(log.contains(format("<* Current ClipView %d x %d *>", main->layout().nCurrent_ClipViewW_Visualizer.load(),
                                  main->layout().nCurrent_ClipViewH_Visualizer.load())));
  EXPECT_TRUE(GlobalVar::sharedInstance().trackingArea_For_View_USide.get() != nullptr);
}

TEST_F(MainWindowFrame, TheEndOfAResizeReachesTheViewOnceTheSizeSettles) {
  // Full screen is asked for at start; its resize is reported once it has settled. Windows of
  // earlier tests in the same process report their own start-up too: all of that is over after
  // a quiet spell as long as the settling time.
  GlobalVar& g = GlobalVar::sharedInstance();
  // The tracking area must belong to this test's view, as GlobalVar may still hold one set by an
  // earlier window.
  ASSERT_TRUE(runEventLoopUntil([&] {
    const std::shared_ptr<TrackingArea> area = g.trackingArea_For_View_USide.get();
    return main->window()->isFullScreen() && area && area->view() == main;
  }));
  // The condition is never true, so this simply runs the loop for the full time, twice the
  // settling time.
  runEventLoopUntil([] { return false; }, std::chrono::milliseconds(2 * MainWindowController::kResizeSettleMs));

  int reports = 0;
  ObserverToken token =
      NotificationCenter::defaultCenter().addObserver("MyMainViewWindowDidEndLiveResizeNotification",
                                                      [&](const Notification&) { ++reports; });
  main->window()->showNormal();
  // A drag: the size keeps changing, with the event loop running, for longer than the settling
  // time, each change coming well within it.
  using Clock = std::chrono::steady_clock;
  // Ten steps of a fifth each add up to twice the settling time, so a report that merely waited
  // from the first change would show up.
  const auto step = std::chrono::milliseconds(MainWindowController::kResizeSettleMs / 5);
  auto last = Clock::now();
  auto longestGap = Clock::duration::zero();
  int reportsWhileChanging = 0;
  for (int i = 0; i < 10; ++i) {
    main->window()->resize(1000 + 3 * i, 700 + 2 * i);
    const auto now = Clock::now();
    longestGap = std::max(longestGap, now - last);
    last = now;
    runEventLoopUntil([] { return false; }, step);
    // Read inside the loop, before the final resize, so the report due after that one is not
    // counted.
    reportsWhileChanging = reports;
  }
  main->window()->resize(1024, 720);
  longestGap = std::max(longestGap, Clock::now() - last);
  // A machine that stalled longer than the settling time between two changes has truly settled.
  if (longestGap < std::chrono::milliseconds(MainWindowController::kResizeSettleMs)) {
    EXPECT_EQ(reportsWhileChanging, 0) << "nothing while the size still changes";
  }
  // Drops reports from a stalled drag; from here on only the final size counts.
  reports = 0;
  ASSERT_TRUE(runEventLoopUntil([&] { return reports > 0; }));
  // Runs on for twice the settling time, so that a second report would be caught.
  runEventLoopUntil([] { return false; }, std::chrono::milliseconds(2 * MainWindowController::kResizeSettleMs));
  EXPECT_EQ(reports, 1);
  EXPECT_EQ(main->layout().nCurrent_ClipViewW_Visualizer, main->width());
  EXPECT_EQ(main->layout().nCurrent_ClipViewH_Visualizer, main->height());
  // The tool column follows the clip height.
  EXPECT_EQ(frameOf(main->layout().Button_PIP).y, main->height() - (main->height() - 718) / 2 - 158);
  // The spinner is centred.
  EXPECT_EQ(frameOf(main->layout().ProgressIndicator_Waiting).x, (main->width() - main->layout().ProgressIndicator_Waiting->width()) / 2);

  // The camera has long been running: no frame may still be on its way when the process ends.
  std::atomic<bool> drained{false};
  // A serial queue runs its tasks in order, so the stop is followed down the path of a frame:
  // session queue, output queue, then image queue. When the last task sets the flag, the work
  // queued ahead of it on that path is done.
  main->capture().m_CaptureSessionQueue_Visualizer->async([&, view = main] {
    if (view->capture().m_CaptureSession_Visualizer) view->capture().m_CaptureSession_Visualizer->stopRunning();
    view->capture().m_VideoDataOutputQueue_Visualizer->async(
        [&, view] { view->capture().m_PreviewRaw2NSImageQueue_Visualizer->async([&] { drained = true; }); });
  });
  // The tasks refer to the local flag, so the test has to wait for them before returning.
  ASSERT_TRUE(runEventLoopUntil([&] { return drained.load(); }));
}

TEST_F(MainWindowFrame, TheEightCaptureQueuesExistWithTheirNames) {
  ASSERT_TRUE(main->capture().m_CaptureSessionQueue_Visualizer);
  EXPECT_EQ(main->capture().m_CaptureSessionQueue_Visualizer->name(), "CaptureSessionQueue_Visualizer");
  EXPECT_EQ(main->capture().m_VideoDataOutputQueue_Visualizer->name(), "VideoDataOutputQueue_Visualizer");
  EXPECT_EQ(main->capture().m_AudioDataOutputQueue_Visualizer->name(), "AudioDataOutputQueue_Visualizer");
  EXPECT_EQ(main->capture().m_PreviewRaw2NSImageQueue_Visualizer->name(), "PreviewRaw2NSImageQueue_Visualizer");
  EXPECT_EQ(main->capture().m_CaptureSessionQueue_VisualizerPIP->name(), "CaptureSessionQueue_VisualizerPIP");
  EXPECT_EQ(main->capture().m_VideoDataOutputQueue_VisualizerPIP->name(), "VideoDataOutputQueue_VisualizerPIP");
  EXPECT_EQ(main->capture().m_PreviewRaw2NSImageQueue_VisualizerPIP->name(), "PreviewRaw2NSImageQueue_VisualizerPIP");
  EXPECT_EQ(main->capture().m_WritingQueue->name(), "AssetWriterQueue");
  // An empty task run synchronously returns true, which shows that the queue takes work and
  // finishes it.
  EXPECT_TRUE(main->capture().m_WritingQueue->sync([] {}));
}

TEST_F(MainWindowFrame, TheOutputPanelStartsHiddenAndItsRefreshListsTheOutputFolder) {
  EXPECT_TRUE(main->layout().View_RSide->isHidden());
  EXPECT_FALSE(main->layout().Button_RSide_ArrowLeft->isHidden());
  EXPECT_TRUE(main->layout().Button_RSide_ArrowRight->isHidden());
  EXPECT_EQ(main->layout().Button_Output->title(), "Output");
  EXPECT_EQ(main->layout().Button_Open->title(), "Open");

  const std::string folder = GlobalVar::sharedInstance().stringOfPath_Output.get();
  ASSERT_TRUE(QDir().mkpath(QString::fromStdString(folder)));
  std::ofstream(folder + "/Snapshot_0001.jpg") << "x";
  main->update_TableView_Output();
  QAbstractItemModel* rows = main->layout().TableView_Output->model();
  ASSERT_NE(rows, nullptr);
  bool listed = false;
  // Looks through all rows, since the folder may hold other files and the row order is not fixed
  // here.
  for (int row = 0; row < rows->rowCount(); ++row)
    listed = listed || rows->index(row, 0).data().toString() == "Snapshot_0001.jpg";
  EXPECT_TRUE(listed);
  EXPECT_EQ(main->layout().TableView_Output->selectionModel()->selectedRows().size(), 1);
}

TEST_F(MainWindowFrame, ClosingTheWindowQuitsWithEveryThreadEndedAndNoObserverLeft) {
  int delivered = 0;
  // A frame task that waits for the main thread just as the window closes.
  std::atomic<bool> waiting{false};
  // Keeps asking for the main thread until quitting begins, so shutdown has to release a waiting
  // worker or joinAll below would never return.
  main->capture().m_PreviewRaw2NSImageQueue_Visualizer->async([&] {
    waiting = true;
    while (!isQuitting()) runOnMainSync([] {});
  });
  ASSERT_TRUE(runEventLoopUntil([&] { return waiting.load(); }));
  // Delayed so that the window closes while exec() is running, which then returns 0.
  QTimer::singleShot(300, main->window(), [this] { main->window()->close(); });
  EXPECT_EQ(QApplication::exec(), 0);
  // Past this point no worker can still touch the captured locals.
  Thread::joinAll();
  EXPECT_EQ(GlobalVar::sharedInstance().myViewController_Main.load(), nullptr);
  // The view is gone with its observers: posting reaches nobody and nothing breaks.
  ObserverToken counter = NotificationCenter::defaultCenter().addObserver(
      "event_SetButtonMenuVisualizerStatus_Normal", [&](const Notification&) { ++delivered; });
  NotificationCenter::defaultCenter().post("event_SetButtonMenuVisualizerStatus_Normal");
  NotificationCenter::defaultCenter().post("MyMainViewWindowDidEndLiveResizeNotification");
  // The one delivery is to the test's own observer, added after the close.
  EXPECT_EQ(delivered, 1);
}
