// The whole program on the simulated camera: a shape drawn with the mouse over the live
// picture, the bottom bar's Snapshot button pressed, and the written file opened; a snapshot
// while the camera holds its picture frozen; and a quit while the disk holds a snapshot's file.
#include <gtest/gtest.h>

#include <QApplication>
#include <QMouseEvent>
#include <QTimer>
#include <filesystem>

#include <fcntl.h>
#include <unistd.h>

#include <opencv2/imgcodecs.hpp>
#include <opencv2/imgproc.hpp>

#include "annotation/drawing/DrawingController.h"
#include "annotation/model/ObjType.h"
#include "app/MainViewController.h"
#include "camera/capture/CaptureController.h"
#include "camera/devices/MyVideo.h"
#include "camera/preview/PreviewController.h"
#include "camera/snapshot/SnapshotController.h"
#include "platform/foundation/InstanceLock.h"
#include "platform/foundation/Paths.h"
#include "platform/foundation/Thread.h"
#include "platform/media/PixelBuffer.h"
#include "platform/ui/ColorWell.h"
#include "platform/usb/simulated/SimulatedUsbSet.h"
#include "state/GlobalVar.h"
#include "support/DiskFaults.h"
#include "support/EventLoop.h"
#include "support/OtherProcess.h"
#include "support/ProgramInput.h"
#include "support/ProgramStart.h"
#include "support/SmallDisk.h"
#include "workspace/KWZRAnswerButton.h"
#include "workspace/cameramenu/MenuVisualizerViewController.h"
#include "workspace/layout/LayoutController.h"

namespace fs = std::filesystem;

namespace {

void sendMouse(QWidget* target, QEvent::Type type, QPointF local, Qt::MouseButton button, Qt::MouseButtons buttons) {
  QMouseEvent event(type, local, target->mapToGlobal(local), button, buttons, Qt::NoModifier);
  QApplication::sendEvent(target, &event);
}

std::vector<fs::path> filesIn(const std::string& folder) {
  std::vector<fs::path> files;
  for (const auto& entry : fs::directory_iterator(folder))
    if (entry.is_regular_file()) files.push_back(entry.path());
  return files;
}

void pressSnapshot(MainViewController* main) {
  QWidget* button = main->layout().Button_Snapshot;
  const QPointF centre(button->width() / 2.0, button->height() / 2.0);
  main->layout().Button_Snapshot->mouseEntered();
  sendMouse(button, QEvent::MouseButtonPress, centre, Qt::LeftButton, Qt::LeftButton);
  sendMouse(button, QEvent::MouseButtonRelease, centre, Qt::LeftButton, Qt::NoButton);
}

MenuVisualizerViewController* shownCameraMenu() {
  for (QWidget* widget : QApplication::allWidgets())
    if (auto* hub = dynamic_cast<MenuVisualizerViewController*>(widget); hub && hub->isVisible()) return hub;
  return nullptr;
}

// The camera menu opened as the pointer over the picture shows its button, Freeze clicked in it,
// and the menu closed.
void clickFreeze(MainViewController* main) {
  main->layout().Button_Menu_Visualizer->show();
  clickButton(main->layout().Button_Menu_Visualizer);
  ASSERT_TRUE(runEventLoopUntil([] { return shownCameraMenu() != nullptr; })) << "the camera menu did not open";
  clickButton(shownCameraMenu()->Button_Freeze);
  QApplication::processEvents();  // the button's action comes at the next turn
  shownCameraMenu()->window()->close();
  ASSERT_TRUE(runEventLoopUntil([] { return shownCameraMenu() == nullptr; })) << "the camera menu did not close";
}

// The picture the main view shows now, as it came from the camera (BGR).
cv::Mat shownPicture(MainViewController* main) {
  const auto frame = main->preview().ciImageV_Stream.get();
  if (!frame) return {};
  const cv::Mat bgra(frame->height(), frame->width(), CV_8UC4, const_cast<std::uint8_t*>(frame->baseAddress()),
                     frame->bytesPerRow());
  cv::Mat bgr;
  cv::cvtColor(bgra, bgr, cv::COLOR_BGRA2BGR);
  return bgr;
}

// How far two pictures of one size are apart where they differ most: the largest mean difference
// of a 16 x 16 square, 0 to 255. A photo's compression stays within a few; a pointer or a digit
// that moved makes its squares differ by far more.
double largestSquareDifference(const cv::Mat& a, const cv::Mat& b) {
  cv::Mat difference;
  cv::absdiff(a, b, difference);
  cv::Mat squares;
  cv::resize(difference.reshape(1, difference.rows), squares, {}, 1.0 / 48, 1.0 / 16, cv::INTER_AREA);
  double largest = 0;
  cv::minMaxLoc(squares, nullptr, &largest);
  return largest;
}

// Closes the main window and lets the program quit as a user would, whatever the test's end, so
// that no capture thread outlives the test.
struct QuitAtEnd {
  MainViewController* main;
  ~QuitAtEnd() {
    QTimer::singleShot(0, main->window(), [this] { main->window()->close(); });
    QApplication::exec();
    platform::Thread::joinAll();
  }
};

}  // namespace

TEST(SnapshotFlow, AShapeDrawnOnTheLivePictureLandsWhereItWasAtCameraResolution) {
  MainViewController* main = startProgram();
  ASSERT_NE(main, nullptr);
  QuitAtEnd quit{main};
  GlobalVar& g = GlobalVar::sharedInstance();
  ASSERT_TRUE(runEventLoopUntil([&] {
    return main->preview().ciImageV_Stream.get() != nullptr && main->preview().rectRenderStream_Visualizer.get().width > 0 &&
           main->layout().ImageView_AllObjsLayer_Visualizer != nullptr;
  }));
  // Let the first frames settle the canvas and its layers.
  ASSERT_TRUE(letFramesPass(main));

  g.strSettings_Snapshot_Annotations_Current = "1";
  g.strSettings_Snapshot_OutputFormat_Current = "2";  // PNG: no compression noise around the edges
  g.isLSideSelected_Shape = true;
  g.nLSideSelected_Shape = ObjType_Square;
  main->layout().ColorWell_ColorOption->setColor(QColor(255, 0, 255));

  const CanvasRect picture = main->preview().rectRenderStream_Visualizer.get();
  const ViewGeometry view = main->annotationViewGeometry();
  // A square over 30 % to 50 % of the picture's width and 40 % to 60 % of its height (from
  // the bottom), as document points (y up), then as main-view widget points (y down).
  const double x0 = picture.x + picture.width * 0.30, x1 = picture.x + picture.width * 0.50;
  const double y0 = picture.y + picture.height * 0.40, y1 = picture.y + picture.height * 0.60;
  const auto local = [&](double dx, double dy) {
    return QPointF(dx - view.scrollOrigin.x, main->height() - (dy - view.scrollOrigin.y));
  };
  sendMouse(main, QEvent::MouseButtonPress, local(x0, y0), Qt::LeftButton, Qt::LeftButton);
  for (int i = 1; i <= 10; ++i)
    sendMouse(main, QEvent::MouseMove, local(x0 + (x1 - x0) * i / 10, y0 + (y1 - y0) * i / 10), Qt::NoButton,
              Qt::LeftButton);
  sendMouse(main, QEvent::MouseButtonRelease, local(x1, y1), Qt::LeftButton, Qt::NoButton);
  ASSERT_EQ(main->drawing().annotation.arrayPaintObjs.size(), 1u);
  g.isLSideSelected_Shape = false;

  const std::string output = g.stringOfPath_Output.get();
  fs::create_directories(output);
  const std::size_t before = filesIn(output).size();
  pressSnapshot(main);
  ASSERT_TRUE(runEventLoopUntil([&] { return main->snapshot().isRunning(); }));
  ASSERT_TRUE(runEventLoopUntil([&] { return !main->snapshot().isRunning(); }));
  const auto files = filesIn(output);
  ASSERT_EQ(files.size(), before + 1);
  const std::string written = main->snapshot().lastOutputPath();
  ASSERT_EQ(fs::path(written).filename().string(), "Snap0000.png");

  const cv::Mat file = cv::imread(written, cv::IMREAD_COLOR);
  const auto frame = main->preview().ciImageV_Stream.get();
  ASSERT_EQ(file.cols, frame->width());
  ASSERT_EQ(file.rows, frame->height());
  // Where the square must be, worked from the picture rectangle on screen: frame pixels per
  // picture point, y turned downwards.
  const double sx = file.cols / picture.width, sy = file.rows / picture.height;
  const cv::Rect expected(cv::Point(static_cast<int>((x0 - picture.x) * sx), static_cast<int>((picture.y + picture.height - y1) * sy)),
                          cv::Point(static_cast<int>((x1 - picture.x) * sx), static_cast<int>((picture.y + picture.height - y0) * sy)));
  cv::Mat magenta;
  cv::inRange(file, cv::Scalar(215, 0, 215), cv::Scalar(255, 40, 255), magenta);
  const cv::Rect found = cv::boundingRect(magenta);
  const int tolerance = static_cast<int>(std::ceil(std::max(sx, sy))) + 2;
  EXPECT_NEAR(found.x, expected.x, tolerance);
  EXPECT_NEAR(found.y, expected.y, tolerance);
  EXPECT_NEAR(found.br().x, expected.br().x, tolerance);
  EXPECT_NEAR(found.br().y, expected.br().y, tolerance);
  // Filled: nearly every pixel inside is the colour.
  EXPECT_GT(cv::countNonZero(magenta(expected)), expected.area() * 9 / 10);
}

// A camera that freezes its own picture is frozen through its vendor unit, and what it sends is
// what a snapshot takes: taken while frozen, the snapshot holds the picture shown at the freeze,
// and once the freeze is let go the picture moves again. The simulated model is one whose picture
// the program freezes itself; here it is taken as one of the class that freezes its own.
TEST(SnapshotFlow, ASnapshotWhileTheCameraIsFrozenHoldsThePictureShownAtTheFreeze) {
  MainViewController* main = startProgram();
  ASSERT_NE(main, nullptr);
  QuitAtEnd quit{main};
  // The simulated camera outlives the program: it is let go whatever the test's end.
  struct LetGo {
    ~LetGo() {
      platform::usb::simulated::documentCamera()->firmware().setVendorValue(
          platform::usb::simulated::SimulatedVendorUnit::kFreeze, 0);
    }
  } letGo;
  GlobalVar& g = GlobalVar::sharedInstance();
  ASSERT_TRUE(runEventLoopUntil([&] { return main->preview().ciImageV_Stream.get() != nullptr; }));
  ASSERT_TRUE(letFramesPass(main));
  g.strSettings_Snapshot_OutputFormat_Current = "2";  // PNG: the camera's photo as it came
  const std::shared_ptr<MyVideo> camera = g.mySelectedVideo_Visualizer;
  ASSERT_TRUE(camera && g.uvcSelectedVideo_Visualizer.get());
  camera->strEU_Class = "R7N";
  camera->isSupportEU_Freeze = true;

  clickFreeze(main);
  ASSERT_TRUE(platform::usb::simulated::documentCamera()->firmware().isPictureFrozen()) << "no freeze was sent";
  // Pictures on their way at the click pass; then the shown picture stays as it is.
  ASSERT_TRUE(letFramesPass(main, 4));
  const cv::Mat frozen = shownPicture(main);
  ASSERT_TRUE(letFramesPass(main, 4));
  EXPECT_EQ(cv::norm(shownPicture(main), frozen, cv::NORM_INF), 0) << "the shown picture moved while frozen";

  const std::string output = g.stringOfPath_Output.get();
  fs::create_directories(output);
  pressSnapshot(main);
  ASSERT_TRUE(runEventLoopUntil([&] { return main->snapshot().isRunning(); }));
  ASSERT_TRUE(runEventLoopUntil([&] { return !main->snapshot().isRunning(); }));
  const cv::Mat snapshot = cv::imread(main->snapshot().lastOutputPath(), cv::IMREAD_COLOR);
  ASSERT_EQ(snapshot.size(), frozen.size());
  EXPECT_LT(largestSquareDifference(snapshot, frozen), 20.0);

  clickFreeze(main);
  ASSERT_FALSE(platform::usb::simulated::documentCamera()->firmware().isPictureFrozen()) << "the freeze was not let go";
  ASSERT_TRUE(letFramesPass(main, 4));
  EXPECT_GT(largestSquareDifference(shownPicture(main), frozen), 40.0) << "the picture did not move again";
}

// The disk holds the sync that makes the snapshot's name last, as a slow USB stick can, when the
// window is closed: the camera and the microphone are closed before the one-copy lock lets a new
// start take them, the program ends without waiting for the disk, and the snapshot, whole before
// it was named, is the one file under its name once the disk lets it go.
TEST(SnapshotFlow, AQuitWhileTheDiskHoldsASnapshotClosesTheDevicesFirstAndDoesNotWaitForTheDisk) {
  MainViewController* main = startProgram();
  ASSERT_NE(main, nullptr);
  GlobalVar& g = GlobalVar::sharedInstance();
  ASSERT_TRUE(runEventLoopUntil([&] {
    return main->preview().ciImageV_Stream.get() != nullptr && main->capture().m_AudioDeviceInput_Visualizer;
  }));
  const auto camera = main->capture().m_VideoDeviceInput_Visualizer->device();
  const auto microphone = main->capture().m_AudioDeviceInput_Visualizer->device();
  ASSERT_TRUE(camera->isStreaming() && microphone->isStreaming());
  const std::string lock = platform::publicFolder() + "/.Visualizer.lock";
  ASSERT_FALSE(lockIsFree(lock));
  const std::string output = g.stringOfPath_Output.get();
  fs::create_directories(output);
  HeldSync disk([&](const std::string& path) { return path == output; });
  pressSnapshot(main);
  // The snapshot asks the main thread for its photos on the way.
  ASSERT_TRUE(runEventLoopUntil([&] { return disk.holding(); })) << "the snapshot's name never reached its sync";

  // What a new start would find at the first moment it may run: the moment the lock goes.
  bool freed = false, devicesOpenWhenFreed = false;
  platform::watchInstanceLockRelease([&] {
    freed = lockIsFree(lock);
    devicesOpenWhenFreed = camera->isStreaming() || microphone->isStreaming();
  });
  QTimer::singleShot(0, main->window(), [main] { main->window()->close(); });
  EXPECT_EQ(QApplication::exec(), 0);
  platform::watchInstanceLockRelease({});
  EXPECT_EQ(g.myViewController_Main.load(), nullptr);
  EXPECT_TRUE(freed && lockIsFree(lock)) << "the one-copy lock was still held after the end";
  EXPECT_FALSE(devicesOpenWhenFreed) << "a new start could run while the camera or microphone was open";
  EXPECT_TRUE(disk.holding()) << "the end waited for the disk";

  disk.release();
  platform::Thread::joinAll();
  EXPECT_EQ(namesIn(output), std::vector<std::string>{"Snap0000.jpg"});
  const cv::Mat written = cv::imread(output + "/Snap0000.jpg", cv::IMREAD_COLOR);
  ASSERT_FALSE(written.empty());
  EXPECT_EQ(written.cols, camera->activeFormat()->width());
}
