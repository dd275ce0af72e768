#include <gtest/gtest.h>

#include <QWidget>
#include <cstdlib>
#include <filesystem>
#include <fstream>

#include <opencv2/imgcodecs.hpp>
#include <opencv2/imgproc.hpp>

#include "annotation/model/ObjType.h"
#include "camera/naming/CaptureFilePlacement.h"
#include "camera/snapshot/SnapshotController.h"
#include "platform/foundation/FileManager.h"
#include "platform/media/CaptureDeviceInput.h"
#include "platform/media/CaptureSession.h"
#include "platform/media/DeviceBackend.h"
#include "platform/media/FourCC.h"
#include "platform/media/simulated/SimulatedDevices.h"
#include "state/GlobalVar.h"
#include "support/DiskFaults.h"
#include "support/EventLoop.h"
#include "support/SmallDisk.h"
#include "support/LogCapture.h"
#include "platform/foundation/Thread.h"
#include "platform/ui/Alert.h"

namespace fs = std::filesystem;
using namespace platform::media;

namespace {

bool useFormat(CaptureDevice& device, int width, int height) {
  for (const auto& format : device.formats())
    if (format->width() == width && format->height() == height && format->mediaSubtype() == kMediaSubtypeMJPEG) {
      if (!device.lockForConfiguration()) return false;
      const bool set = device.setActiveFormat(format);
      device.unlockForConfiguration();
      return set;
    }
  return false;
}

std::vector<std::string> filesIn(const std::string& folder) {
  std::vector<std::string> names;
  if (!fs::exists(folder)) return names;
  for (const auto& entry : fs::directory_iterator(folder)) names.push_back(entry.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

// A camera of the simulated set running in a session with a photo output.
struct RunningCamera {
  std::shared_ptr<PhotoOutput> photo = PhotoOutput::create();
  CaptureSessionPtr session = CaptureSession::create();

  RunningCamera(simulated::SimulatedDevice which, int width, int height) {
    auto device = simulated::simulatedDevice(which);
    EXPECT_TRUE(useFormat(*device, width, height));
    session->addInput(CaptureDeviceInput::deviceInputWithDevice(device));
    session->addOutput(photo);
    session->startRunning();
  }
  ~RunningCamera() { session->stopRunning(); }
};

class SnapshotControllerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    selectDeviceBackend(DeviceBackend::Simulated);
    simulated::resetSimulatedDevices();
    const std::string home = std::getenv("HOME");
    output = home + "/Output";
    temp = home + "/Temp";
    fs::create_directories(output);
    fs::create_directories(temp);
    GlobalVar& g = GlobalVar::sharedInstance();
    g.stringOfPath_Output = output;
    g.stringOfPath_SharedPublicTemp = temp;
    g.indexOfSelectedRotate_Visualizer = 0;
    g.strSettings_PIP_CaptureWithMerge_Current = "1";
    g.strSettings_PIP_MergePosition_Current = "4";
    g.strSettings_Snapshot_Annotations_Current = "1";
    g.strSettings_Snapshot_OutputFormat_Current = "2";
    g.strSettings_Snapshot_Quality_Current = "1";
    g.strSettings_Snapshot_FileNameSettings_Prefix_Current = "Snap";
    g.strSettings_Snapshot_FileNameSettings_NamedBy_Current = "0";
    for (int i = 0; i < 3; ++i) controls.push_back(new QWidget(&window));
    swatch = new QWidget(&window);
    logPath = home + "/daily.log";
    std::ofstream(logPath).close();  // the daily log appends only to a file that exists
    g.stringOfPath_LogFile = logPath;
    g.strSettings_ExportLog_Current = "1";
    platform::Alert::setResponder([this](const platform::Alert& alert) {
      alerts.push_back({alert.messageText.toStdString(), alert.informativeText.toStdString()});
      return platform::Alert::kFirstButtonReturn;
    });
  }
  void TearDown() override {
    // The photo outputs' callback threads end before the next test, or the process, goes on.
    platform::Thread::joinAll();
    platform::Alert::setResponder(nullptr);
    GlobalVar::sharedInstance().strSettings_ExportLog_Current = "";
    simulated::resetSimulatedDevices();
  }

  std::string dailyLog() const {
    std::ifstream file(logPath);
    return std::string(std::istreambuf_iterator<char>(file), {});
  }

  std::unique_ptr<SnapshotController> makeController() {
    SnapshotController::Sources s;
    s.mainPhotoOutput = [this] {
      if (whenTheSnapshotBegins) whenTheSnapshotBegins();
      return mainPhoto;
    };
    s.pipPhotoOutput = [this] { return pipPhoto; };
    s.mainFrameSize = [this] { return mainFrame; };
    s.pipFrameSize = [this] { return pipFrame; };
    s.isVisualizerPIP_ON = [this] { return pipOn; };
    s.isSupportSWRotate_Visualizer = [this] { return swRotate; };
    s.copyOfPaintObjs = [this] { return objs; };
    s.nSpline_int = [] { return 5000; };
    s.tellUser = [this](const std::string& message, const std::string& informative) {
      told.push_back(message + "\n" + informative);
    };
    s.update_TableView_Output = [this] {
      ++refreshes;
      for (QWidget* c : controls) enabledDuringSnapshot.push_back(c->isEnabled());
      swatchShownDuringSnapshot = !swatch->isHidden();
    };
    SnapshotController::Controls held;
    held.controls = controls;
    held.Button_ColorOption = controls[1];
    held.swatches = {swatch};
    auto controller = std::make_unique<SnapshotController>(std::move(s), std::move(held));
    controller->photoTimeLimit = std::chrono::seconds(10);
    return controller;
  }

  // Runs a turn of the main loop queued behind what the snapshot queued, so that all of it ran.
  void letTheLoopTurn() {
    bool turned = false;
    QMetaObject::invokeMethod(&window, [&] { turned = true; }, Qt::QueuedConnection);
    ASSERT_TRUE(runEventLoopUntil([&] { return turned; }));
  }

  bool takeSnapshot(SnapshotController& controller, const std::string& t = "20261216_120000") {
    if (!controller.startSnapshot(t)) return false;
    return runEventLoopUntil([&] { return !controller.isRunning(); });
  }

  // A filled opaque square in the colour (red, green, blue) over a picture of streamW x streamH
  // with no canvas margin, covering picture pixels x0..x1, y0..y1.
  static MyPaintObj square(int streamW, int streamH, float x0, float y0, float x1, float y1) {
    MyPaintObj obj;
    obj.nObjType = ObjType_Square;
    obj.nStreamW = streamW;
    obj.nStreamH = streamH;
    obj.paintColor = PaintColor{1, 0, 0, 1};
    obj.fApex1x_cv = x0;
    obj.fApex1y_cv = y0;
    obj.fApex3x_cv = x1;
    obj.fApex3y_cv = y1;
    return obj;
  }

  std::string output, temp, logPath;
  struct Shown {
    std::string messageText, informativeText;
  };
  std::vector<Shown> alerts;  // main thread
  std::function<void()> whenTheSnapshotBegins;  // main thread, right after the press
  QWidget window;
  std::vector<QWidget*> controls;
  QWidget* swatch = nullptr;
  std::shared_ptr<PhotoOutput> mainPhoto, pipPhoto;
  cv::Size mainFrame{640, 360}, pipFrame{640, 480};
  bool pipOn = false;
  bool swRotate = true;
  std::vector<MyPaintObj> objs;
  int refreshes = 0;
  std::vector<bool> enabledDuringSnapshot;
  bool swatchShownDuringSnapshot = true;
  std::vector<std::string> told;
};

}  // namespace

TEST_F(SnapshotControllerTest, WritesThePhotoWithTheAnnotationsAtCameraResolution) {
  RunningCamera camera(simulated::SimulatedDevice::DocumentCamera, 640, 360);
  mainPhoto = camera.photo;
  // Drawn over the picture shown at 320 x 180: the frame is twice as large.
  objs = {square(320, 180, 50, 40, 100, 70)};
  auto controller = makeController();
  ASSERT_TRUE(takeSnapshot(*controller));

  EXPECT_EQ(filesIn(output), std::vector<std::string>{"Snap0000.png"});
  const cv::Mat written = cv::imread(output + "/Snap0000.png", cv::IMREAD_UNCHANGED);
  ASSERT_EQ(written.size(), cv::Size(640, 360));
  ASSERT_EQ(written.channels(), 4);
  // The square covers frame pixels 100..200 by 80..140, red and opaque.
  for (const cv::Point p : {cv::Point(101, 81), cv::Point(150, 110), cv::Point(199, 139)})
    EXPECT_EQ(written.at<cv::Vec4b>(p), cv::Vec4b(0, 0, 255, 255)) << p;
  // The temporary photo is gone; the list was refreshed once.
  EXPECT_TRUE(filesIn(temp).empty());
  EXPECT_EQ(refreshes, 1);
  EXPECT_TRUE(controller->isSnapshotFinish);
}

TEST_F(SnapshotControllerTest, SoftwareRotationTurnsPhotoAndLayerTogether) {
  RunningCamera camera(simulated::SimulatedDevice::DocumentCamera, 640, 360);
  mainPhoto = camera.photo;
  GlobalVar::sharedInstance().indexOfSelectedRotate_Visualizer = 1;
  // Shown turned at 180 x 320; the layer is 360 x 640.
  objs = {square(180, 320, 10, 20, 30, 40)};
  auto controller = makeController();
  ASSERT_TRUE(takeSnapshot(*controller));
  const cv::Mat written = cv::imread(output + "/Snap0000.png", cv::IMREAD_UNCHANGED);
  ASSERT_EQ(written.size(), cv::Size(360, 640));
  EXPECT_EQ(written.at<cv::Vec4b>(60, 40), cv::Vec4b(0, 0, 255, 255));
}

TEST_F(SnapshotControllerTest, ControlsAreHeldDisabledAndGetTheirStatesBack) {
  RunningCamera camera(simulated::SimulatedDevice::DocumentCamera, 640, 360);
  mainPhoto = camera.photo;
  controls[2]->setEnabled(false);
  swatch->hide();
  auto controller = makeController();
  ASSERT_TRUE(takeSnapshot(*controller));
  EXPECT_EQ(enabledDuringSnapshot, (std::vector<bool>{false, false, false}));
  EXPECT_FALSE(swatchShownDuringSnapshot);
  EXPECT_TRUE(controls[0]->isEnabled());
  EXPECT_TRUE(controls[1]->isEnabled());
  EXPECT_FALSE(controls[2]->isEnabled());
  // The swatches are shown after every snapshot.
  EXPECT_FALSE(swatch->isHidden());
}

TEST_F(SnapshotControllerTest, ASecondPressWhileRunningStartsNothing) {
  RunningCamera camera(simulated::SimulatedDevice::DocumentCamera, 640, 360);
  mainPhoto = camera.photo;
  auto controller = makeController();
  ASSERT_TRUE(controller->startSnapshot("20261216_120000"));
  EXPECT_FALSE(controller->startSnapshot("20261216_120001"));
  ASSERT_TRUE(runEventLoopUntil([&] { return !controller->isRunning(); }));
  EXPECT_EQ(filesIn(output).size(), 1u);
}

TEST_F(SnapshotControllerTest, AFailedPhotoWritesNothingRestoresTheControlsAndLogs) {
  // A photo output in no running session answers with a failure.
  mainPhoto = PhotoOutput::create();
  LogCapture log;
  auto controller = makeController();
  ASSERT_TRUE(takeSnapshot(*controller));
  EXPECT_TRUE(filesIn(output).empty());
  EXPECT_EQ(refreshes, 1);
  for (QWidget* c : controls) EXPECT_TRUE(c->isEnabled());
  EXPECT_TRUE(log.contains("<* Snapshot: no photo, nothing written *>"));
}

// A user tidying the public folder removes Temp while the program runs: each snapshot makes it
// again, as Record does, and is saved.
TEST_F(SnapshotControllerTest, ATempFolderRemovedWhileTheProgramRunsIsMadeAgainAtEachSnapshot) {
  RunningCamera camera(simulated::SimulatedDevice::DocumentCamera, 640, 360);
  mainPhoto = camera.photo;
  auto controller = makeController();
  for (const char* saved : {"Snap0000.png", "Snap0001.png"}) {
    ASSERT_TRUE(fs::remove_all(temp) > 0);
    ASSERT_TRUE(takeSnapshot(*controller));
    EXPECT_EQ(controller->lastOutputPath(), output + "/" + saved);
    EXPECT_EQ(cv::imread(output + "/" + saved, cv::IMREAD_UNCHANGED).size(), cv::Size(640, 360)) << saved;
    EXPECT_TRUE(fs::is_directory(temp));
    EXPECT_TRUE(filesIn(temp).empty());
  }
  letTheLoopTurn();
  EXPECT_TRUE(told.empty());
  EXPECT_EQ(dailyLog().find("Snapshot not"), std::string::npos) << dailyLog();
}

TEST_F(SnapshotControllerTest, AnOutputFolderThatTakesNoFileKeepsThePictureInTempAndSaysWhere) {
  RunningCamera camera(simulated::SimulatedDevice::DocumentCamera, 640, 360);
  mainPhoto = camera.photo;
  // A file stands where the output folder should be: no folder, no file can be made there.
  const std::string blocked = output + "/blocked";
  ASSERT_TRUE(platform::writeFileAtomically(blocked, "the user's file"));
  GlobalVar::sharedInstance().stringOfPath_Output = blocked + "/Output";
  LogCapture log;
  auto controller = makeController();
  ASSERT_TRUE(takeSnapshot(*controller, "20261216_120000"));
  // The finished picture waits in Temp under its capture name; the raw photo it holds is gone.
  EXPECT_EQ(filesIn(temp), std::vector<std::string>{"Kept"});
  EXPECT_EQ(filesIn(temp + "/Kept"), std::vector<std::string>{"Snap0000.png"});
  const cv::Mat kept = cv::imread(temp + "/Kept/Snap0000.png", cv::IMREAD_UNCHANGED);
  EXPECT_EQ(kept.cols, 640);
  EXPECT_EQ(kept.rows, 360);
  EXPECT_EQ(controller->lastOutputPath(), "");
  ASSERT_TRUE(runEventLoopUntil([&] { return !told.empty(); }));
  ASSERT_EQ(told.size(), 1u);
  EXPECT_NE(told[0].find(temp + "/Kept/Snap0000.png"), std::string::npos) << told[0];
  EXPECT_EQ(platform::readFile(blocked), "the user's file");
}

TEST_F(SnapshotControllerTest, AFullOutputDiskIsNamedAsSuchAndThePictureKept) {
  SmallDisk disk(output, "8k");
  if (!disk.mounted()) GTEST_SKIP() << "a full disk for the output folder needs root";
  RunningCamera camera(simulated::SimulatedDevice::DocumentCamera, 640, 360);
  mainPhoto = camera.photo;
  auto controller = makeController();
  ASSERT_TRUE(takeSnapshot(*controller, "20261216_120000"));
  // Nothing half-written is left in the output folder.
  EXPECT_TRUE(filesIn(output).empty());
  ASSERT_TRUE(runEventLoopUntil([&] { return !told.empty(); }));
  ASSERT_EQ(told.size(), 1u);
  EXPECT_EQ(told[0], "The snapshot could not be saved in the output folder.\nIt could not be saved in the output folder "
                     "because there is no space left on the disk of " + output + ". The picture is kept at " + temp +
                     "/Kept/Snap0000.png and moved into the output folder the next time Visualizer starts.");
}

TEST_F(SnapshotControllerTest, NoPhotoOutputAtAllEndsInOrder) {
  mainPhoto = nullptr;
  auto controller = makeController();
  ASSERT_TRUE(takeSnapshot(*controller));
  EXPECT_TRUE(filesIn(output).empty());
  for (QWidget* c : controls) EXPECT_TRUE(c->isEnabled());
}

TEST_F(SnapshotControllerTest, TwoDateNamedSnapshotsAreBothKept) {
  RunningCamera camera(simulated::SimulatedDevice::DocumentCamera, 640, 360);
  mainPhoto = camera.photo;
  GlobalVar::sharedInstance().strSettings_Snapshot_FileNameSettings_NamedBy_Current = "1";
  GlobalVar::sharedInstance().strSettings_Snapshot_OutputFormat_Current = "0";
  auto controller = makeController();
  ASSERT_TRUE(takeSnapshot(*controller, "20261216_120000"));
  ASSERT_TRUE(takeSnapshot(*controller, "20261216_120000"));
  const auto files = filesIn(output);
  ASSERT_EQ(files.size(), 2u);
  for (const auto& name : files) {
    EXPECT_EQ(name.substr(name.size() - 4), ".jpg");
    EXPECT_EQ(cv::imread(output + "/" + name, cv::IMREAD_UNCHANGED).channels(), 3);
  }
}

TEST_F(SnapshotControllerTest, EachFormatIsWrittenAsItsEncoderKeepsIt) {
  RunningCamera camera(simulated::SimulatedDevice::DocumentCamera, 640, 360);
  mainPhoto = camera.photo;
  GlobalVar::sharedInstance().strSettings_Snapshot_Annotations_Current = "0";
  const struct {
    const char* format;
    const char* name;
    int channels;  // as the library reads the file back: BMP comes back without its alpha
  } cases[] = {{"0", "Snap0000.jpg", 3}, {"1", "Snap0001.bmp", 3}, {"2", "Snap0002.png", 4}, {"3", "Snap0003.tiff", 4}};
  auto controller = makeController();
  for (const auto& c : cases) {
    GlobalVar::sharedInstance().strSettings_Snapshot_OutputFormat_Current = c.format;
    ASSERT_TRUE(takeSnapshot(*controller));
    const cv::Mat back = cv::imread(output + "/" + c.name, cv::IMREAD_UNCHANGED);
    ASSERT_FALSE(back.empty()) << c.name;
    EXPECT_EQ(back.size(), cv::Size(640, 360));
    EXPECT_EQ(back.channels(), c.channels) << c.name;
  }
}

TEST_F(SnapshotControllerTest, AnUnknownFormatWritesNothing) {
  RunningCamera camera(simulated::SimulatedDevice::DocumentCamera, 640, 360);
  mainPhoto = camera.photo;
  GlobalVar::sharedInstance().strSettings_Snapshot_OutputFormat_Current = "5";
  auto controller = makeController();
  ASSERT_TRUE(takeSnapshot(*controller));
  EXPECT_TRUE(filesIn(output).empty());
  EXPECT_TRUE(filesIn(temp).empty());
}

TEST_F(SnapshotControllerTest, ThePipPhotoIsPastedInItsCornerOverTheAnnotations) {
  RunningCamera camera(simulated::SimulatedDevice::DocumentCamera, 640, 360);
  RunningCamera webcam(simulated::SimulatedDevice::Webcam, 640, 480);
  mainPhoto = camera.photo;
  pipPhoto = webcam.photo;
  pipOn = true;
  // Red everywhere: only the PIP corner (bottom right, 120 x 90) is not red.
  objs = {square(640, 360, 0, 0, 640, 360)};
  auto controller = makeController();
  ASSERT_TRUE(takeSnapshot(*controller));
  const cv::Mat written = cv::imread(output + "/Snap0000.png", cv::IMREAD_UNCHANGED);
  ASSERT_EQ(written.size(), cv::Size(640, 360));
  cv::Mat anyChannel(written.size(), CV_8U, cv::Scalar(0));
  for (int y = 0; y < written.rows; ++y)
    for (int x = 0; x < written.cols; ++x) anyChannel.at<unsigned char>(y, x) = written.at<cv::Vec4b>(y, x) != cv::Vec4b(0, 0, 255, 255);
  EXPECT_EQ(cv::boundingRect(anyChannel), cv::Rect(520, 270, 120, 90));
  EXPECT_TRUE(filesIn(temp).empty());
}

TEST_F(SnapshotControllerTest, WithoutMergingNoPipPhotoIsTaken) {
  RunningCamera camera(simulated::SimulatedDevice::DocumentCamera, 640, 360);
  mainPhoto = camera.photo;
  pipPhoto = PhotoOutput::create();  // would fail the snapshot's PIP step if asked
  pipOn = true;
  GlobalVar::sharedInstance().strSettings_PIP_CaptureWithMerge_Current = "0";
  LogCapture log;
  auto controller = makeController();
  ASSERT_TRUE(takeSnapshot(*controller));
  EXPECT_EQ(filesIn(output).size(), 1u);
  for (const auto& line : log.lines()) EXPECT_EQ(line.find("PIP"), std::string::npos) << line;
}

TEST_F(SnapshotControllerTest, ACameraUnpluggedRightAfterThePressIsToldToTheUserAndLogged) {
  RunningCamera camera(simulated::SimulatedDevice::DocumentCamera, 640, 360);
  mainPhoto = camera.photo;
  whenTheSnapshotBegins = [] {
    simulated::setSimulatedDevicePluggedIn(simulated::SimulatedDevice::DocumentCamera, false);
  };
  auto controller = makeController();
  ASSERT_TRUE(takeSnapshot(*controller));
  EXPECT_TRUE(filesIn(output).empty());
  for (QWidget* c : controls) EXPECT_TRUE(c->isEnabled());

  ASSERT_TRUE(runEventLoopUntil([&] { return !alerts.empty(); }));
  ASSERT_EQ(alerts.size(), 1u);
  EXPECT_EQ(alerts[0].messageText, "The snapshot was not taken.");
  EXPECT_NE(alerts[0].informativeText.find("disconnected"), std::string::npos) << alerts[0].informativeText;
  EXPECT_NE(dailyLog().find("\nSnapshot not taken: the camera's picture stopped before the photo was taken\n"),
            std::string::npos)
      << dailyLog();
}

TEST_F(SnapshotControllerTest, APhotoThatAFullTempDiskDoesNotTakeIsToldAsAFullDisk) {
  SmallDisk disk(temp, "4k");
  if (!disk.mounted()) GTEST_SKIP() << "a full disk for the Temp folder needs root";
  RunningCamera camera(simulated::SimulatedDevice::DocumentCamera, 640, 360);
  mainPhoto = camera.photo;
  auto controller = makeController();
  ASSERT_TRUE(takeSnapshot(*controller));
  EXPECT_TRUE(filesIn(output).empty());
  ASSERT_TRUE(runEventLoopUntil([&] { return !alerts.empty(); }));
  ASSERT_EQ(alerts.size(), 1u);
  EXPECT_EQ(alerts[0].messageText, "The snapshot was not taken.");
  EXPECT_EQ(alerts[0].informativeText, "The camera's photo could not be saved in the program's Temp folder because "
                                       "there is no space left on the disk of " + temp +
                                           ". Once it can be written to, take the snapshot again.");
  EXPECT_NE(dailyLog().find("Snapshot not taken: the photo could not be saved in the Temp folder: there is no space left"),
            std::string::npos)
      << dailyLog();
}

TEST_F(SnapshotControllerTest, ASnapshotThatWroteItsFileTellsNothing) {
  RunningCamera camera(simulated::SimulatedDevice::DocumentCamera, 640, 360);
  mainPhoto = camera.photo;
  auto controller = makeController();
  ASSERT_TRUE(takeSnapshot(*controller));
  EXPECT_EQ(filesIn(output).size(), 1u);
  // Anything queued for the main loop by the snapshot has run by now.
  letTheLoopTurn();
  EXPECT_TRUE(alerts.empty());
  EXPECT_EQ(dailyLog().find("Snapshot not taken"), std::string::npos);
}

// A picture whose name the disk did not confirm may be gone after a power cut: it is not called
// saved, and waits in Temp like any picture the output folder did not take.
TEST_F(SnapshotControllerTest, AnOutputFolderWhoseSyncFailsSavesNothingThereAndKeepsThePicture) {
  RunningCamera camera(simulated::SimulatedDevice::DocumentCamera, 640, 360);
  mainPhoto = camera.photo;
  FailingSync failing([&](const std::string& path) { return path == output; });
  auto controller = makeController();
  ASSERT_TRUE(takeSnapshot(*controller, "20261216_120000"));
  EXPECT_TRUE(filesIn(output).empty());
  EXPECT_EQ(filesIn(temp + "/Kept"), std::vector<std::string>{"Snap0000.png"});
  EXPECT_EQ(controller->lastOutputPath(), "");
  ASSERT_TRUE(runEventLoopUntil([&] { return !told.empty(); }));
  ASSERT_EQ(told.size(), 1u);
  EXPECT_EQ(told[0], "The snapshot could not be saved in the output folder.\nIt could not be saved in the output folder "
                     "because the disk of " + output + " could not be read or written. The picture is kept at " + temp +
                     "/Kept/Snap0000.png and moved into the output folder the next time Visualizer starts.");
}

// Temp on a nearly full disk takes the camera's photo but not the picture made of it, which the
// output folder, on a disk with room, takes at once: nothing is lost, and nothing to tell.
TEST_F(SnapshotControllerTest, APictureAFullTempDoesNotTakeIsSavedInTheOutputFolder) {
  SmallDisk disk(temp, "512k");
  if (!disk.mounted()) GTEST_SKIP() << "a full disk for the Temp folder needs root";
  RunningCamera camera(simulated::SimulatedDevice::DocumentCamera, 640, 360);
  mainPhoto = camera.photo;
  // A BMP picture of 640 x 360 takes 900 KB.
  GlobalVar::sharedInstance().strSettings_Snapshot_OutputFormat_Current = "1";
  auto controller = makeController();
  ASSERT_TRUE(takeSnapshot(*controller));
  EXPECT_EQ(controller->lastOutputPath(), output + "/Snap0000.bmp");
  EXPECT_EQ(filesIn(output), std::vector<std::string>{"Snap0000.bmp"});
  EXPECT_EQ(cv::imread(output + "/Snap0000.bmp", cv::IMREAD_UNCHANGED).size(), cv::Size(640, 360));
  EXPECT_TRUE(filesIn(temp).empty());
  letTheLoopTurn();
  EXPECT_TRUE(told.empty());
  EXPECT_EQ(dailyLog().find("Snapshot not"), std::string::npos) << dailyLog();
}

// The picture has no copy anywhere but in memory until it is whole on a disk: when neither Temp
// nor the output folder takes it, what it was made of stays, and the user learns where, and why
// each did not take it.
TEST_F(SnapshotControllerTest, APictureNeitherTempNorTheOutputFolderTakesSaysWhyAndWhereTheCamerasPhotoStays) {
  RunningCamera camera(simulated::SimulatedDevice::DocumentCamera, 640, 360);
  mainPhoto = camera.photo;
  FailingSync failing([&](const std::string& path) {
    const std::string folder = platform::folderOf(path);
    return (folder == temp || folder == output) && isPartialCaptureName(fs::path(path).filename().string());
  });
  auto controller = makeController();
  ASSERT_TRUE(takeSnapshot(*controller, "20261216_120000"));
  const std::string photo = temp + "/20261216_120000.jpg";
  EXPECT_TRUE(filesIn(output).empty());
  EXPECT_EQ(filesIn(temp), std::vector<std::string>{"20261216_120000.jpg"});
  EXPECT_EQ(cv::imread(photo, cv::IMREAD_COLOR).cols, 640);
  ASSERT_TRUE(runEventLoopUntil([&] { return !told.empty(); }));
  ASSERT_EQ(told.size(), 1u);
  EXPECT_EQ(told[0], "The snapshot could not be saved in the output folder.\nIt could not be saved in the output folder "
                     "because the disk of " + output + " could not be read or written, nor kept for later because "
                     "the disk of " + temp + " could not be read or written. The camera's own photo stays at " +
                     photo + ".");
  EXPECT_NE(dailyLog().find("Snapshot not saved: writing into " + output + ": Input/output error; the picture could "
                            "not be kept either (writing into " + temp + ": Input/output error), the camera's photo "
                            "stays at " + photo),
            std::string::npos)
      << dailyLog();
}

// A user tidying the public folder removes the picture from Temp before it is moved on: the user
// learns why nothing of it is saved, in words, with nothing said to stay anywhere.
TEST_F(SnapshotControllerTest, APictureRemovedFromTempBeforeItsMoveIsToldAsSuch) {
  RunningCamera camera(simulated::SimulatedDevice::DocumentCamera, 640, 360);
  mainPhoto = camera.photo;
  const std::string picture = temp + "/snapshot.png";
  HeldSync slow([&](const std::string& path) { return path == temp && fs::exists(picture); });
  auto controller = makeController();
  ASSERT_TRUE(controller->startSnapshot("20261216_120000"));
  ASSERT_TRUE(runEventLoopUntil([&] { return slow.holding(); }));
  ASSERT_TRUE(fs::remove(picture));
  slow.release();
  ASSERT_TRUE(runEventLoopUntil([&] { return !controller->isRunning() && !told.empty(); }));
  ASSERT_EQ(told.size(), 1u);
  EXPECT_EQ(told[0], "The snapshot could not be saved in the output folder.\nNothing of it could be saved because " +
                         picture + " does not exist.");
  EXPECT_NE(dailyLog().find("Snapshot not saved: no finished capture at " + picture + "; nothing of it is left\n"),
            std::string::npos)
      << dailyLog();
  EXPECT_TRUE(filesIn(output).empty());
}

// The program ends while the disk holds the snapshot: the end says only that a snapshot was still
// being saved, and the snapshot says where its picture is once it is there: whole in Temp for the
// next start (held while written there), or in the output folder (held once its name was given).
TEST_F(SnapshotControllerTest, GoingAwayWhileTheDiskHoldsTheSnapshotSaysWhereThePictureIsOnlyOnceItIsThere) {
  const struct {
    bool heldInTemp;
    std::string said, at;
  } cases[] = {
      {true,
       "Quit: the snapshot was not in the output folder yet; it stays at " + temp + "/snapshot.png for the next start\n",
       temp + "/snapshot.png"},
      {false, "Quit: the snapshot was saved as " + output + "/Snap0000.png\n", output + "/Snap0000.png"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.at);
    std::ofstream(logPath, std::ios::trunc).close();
    std::optional<RunningCamera> camera(std::in_place, simulated::SimulatedDevice::DocumentCamera, 640, 360);
    mainPhoto = camera->photo;
    std::optional<HeldWrite> write;
    std::optional<HeldSync> sync;
    HeldDiskCalls* slow = nullptr;
    if (c.heldInTemp)
      slow = &write.emplace([&](const std::string& path) {
        return platform::folderOf(path) == temp && isPartialCaptureName(fs::path(path).filename().string());
      });
    else
      slow = &sync.emplace([&](const std::string& path) { return path == output; });
    auto controller = makeController();
    ASSERT_TRUE(controller->startSnapshot("20261216_120000"));
    ASSERT_TRUE(runEventLoopUntil([&] { return slow->holding(); }));
    camera.reset();

    controller.reset();

    EXPECT_NE(dailyLog().find("Quit: a snapshot was still being saved\n"), std::string::npos) << dailyLog();
    EXPECT_EQ(dailyLog().find("stays"), std::string::npos) << dailyLog();
    EXPECT_EQ(dailyLog().find("saved as"), std::string::npos) << dailyLog();
    slow->release();
    ASSERT_TRUE(runEventLoopUntil([] { return platform::Thread::joinAllWithin(std::chrono::milliseconds(0)); }));
    EXPECT_NE(dailyLog().find(c.said), std::string::npos) << dailyLog();
    EXPECT_EQ(cv::imread(c.at, cv::IMREAD_UNCHANGED).size(), cv::Size(640, 360));
  }
}

// The program ends while a slow stick holds the copy of the picture into the output folder: the
// end waits only a short while, takes away what the copy made there, and says so; the picture,
// whole in Temp, is the next start's to save, and the log says where it waits.
TEST_F(SnapshotControllerTest, GoingAwayWhileAStickHoldsTheCopyLeavesThePictureWholeInTempAndSaysSo) {
  SmallDisk disk(output, "16m");
  if (!disk.mounted()) GTEST_SKIP() << "another disk for the output folder needs root";
  std::optional<RunningCamera> camera(std::in_place, simulated::SimulatedDevice::DocumentCamera, 640, 360);
  mainPhoto = camera->photo;
  HeldWrite slow([&](const std::string& path) { return isInFolder(path, output); });
  auto controller = makeController();
  ASSERT_TRUE(controller->startSnapshot("20261216_120000"));
  // The snapshot asks the main thread for its photo output on the way.
  ASSERT_TRUE(runEventLoopUntil([&] { return slow.holding(); }));
  camera.reset();

  controller.reset();

  EXPECT_TRUE(slow.holding()) << "the end waited for the disk";
  EXPECT_TRUE(filesIn(output).empty());
  EXPECT_EQ(filesIn(temp), std::vector<std::string>{"snapshot.png"});
  EXPECT_NE(dailyLog().find("Quit: " + output + "/.Visualizer-partial-"), std::string::npos) << dailyLog();
  EXPECT_NE(dailyLog().find("left by the snapshot's copy that was given up, is removed\n"), std::string::npos);
  slow.release();
  ASSERT_TRUE(runEventLoopUntil([] { return platform::Thread::joinAllWithin(std::chrono::milliseconds(0)); }));
  EXPECT_NE(dailyLog().find("Quit: the snapshot was not in the output folder yet; it stays at " + temp +
                            "/snapshot.png for the next start\n"),
            std::string::npos)
      << dailyLog();
  EXPECT_TRUE(filesIn(output).empty());
  const cv::Mat waiting = cv::imread(temp + "/snapshot.png", cv::IMREAD_UNCHANGED);
  EXPECT_EQ(waiting.size(), cv::Size(640, 360));
}
