// Wiring of the bottom bar and the snapshot to the main view's widgets, capture and annotations.
#include <QLabel>

#include "annotation/drawing/DrawingController.h"
#include "app/MainViewController.h"
#include "camera/capture/CaptureController.h"
#include "camera/preview/PreviewController.h"
#include "camera/recording/MovieRecorder.h"
#include "camera/snapshot/SnapshotController.h"
#include "platform/foundation/LocalizedStrings.h"
#include "state/GlobalVar.h"
#include "workspace/KWZRAnswerButton.h"
#include "workspace/bottombar/BottomBarController.h"
#include "workspace/layout/LayoutController.h"
#include "workspace/toolpanel/LeftToolPanelController.h"
#include "workspace/toolpanel/OverlayToolButtons.h"

namespace {

// A frame that has not arrived is a null pointer and gives cv::Size(), 0 x 0, so the snapshot's
// size callbacks can run before the first picture; a 1920 x 1080 buffer gives that size, width
// first.
cv::Size sizeOf(const std::shared_ptr<const platform::media::PixelBuffer>& frame) {
  return frame ? cv::Size(frame->width(), frame->height()) : cv::Size();
}

}  // namespace

// Copies widget pointers out of m_Layout, so the layout must have made its widgets before this
// runs. The other controllers are looked up through this each time a lambda is called, which means
// the lambdas see whatever object the member holds then, and must not be called once the view is
// gone.
void MainViewController::setUpBottomBarAndSnapshot() {
  LayoutController& l = *m_Layout;
  GlobalVar& g = GlobalVar::sharedInstance();

  // Callbacks rather than values: the snapshot controller outlives this method, and the photo
  // output, frame sizes, PIP state and drawn objects can all change before a snapshot is taken.
  SnapshotController::Sources sources;
  sources.mainPhotoOutput = [this] { return m_Capture->m_CapturePhotoOutput_Visualizer; };
  sources.pipPhotoOutput = [this] { return m_Capture->m_CapturePhotoOutput_VisualizerPIP; };
  // The shared pointer returned by get() lives until sizeOf has returned, so the frame cannot be
  // freed between reading its width and its height.
  sources.mainFrameSize = [this] { return sizeOf(m_Preview->ciImageV_Stream.get()); };
  sources.pipFrameSize = [this] { return sizeOf(m_Preview->ciImageVPIP_Stream.get()); };
  sources.isVisualizerPIP_ON = [this] { return m_Capture->isVisualizerPIP_ON.load(); };
  sources.isSupportSWRotate_Visualizer = [this] { return m_Capture->isSupportSWRotate_Visualizer.load(); };
  sources.copyOfPaintObjs = [this] { return m_Drawing->annotation.copyOfPaintObjs(); };
  sources.nSpline_int = [this] { return m_Drawing->annotation.nSpline_int; };
  sources.update_TableView_Output = [this] { update_TableView_Output(); };
  sources.tellUser = [this](const std::string& message, const std::string& informative) { tellUser(message, informative); };
  SnapshotController::Controls held;
  // A button missing from this list is unknown to the snapshot as a control. All twelve buttons of
  // tools.buttons below are here too, so a new tool has to be entered in both lists.
  held.controls = {l.Button_VisualizerMode, l.Button_SplitScreenMode, l.Button_WhiteboardMode, l.Button_Settings,
                   l.Button_DeviceConnect,  l.Button_DeviceDisconnect, l.Button_PIP,          l.Button_Mask,
                   l.Button_Highlight,      l.Button_GridLines,        l.Button_Select,       l.Button_Move,
                   l.Button_Shape,          l.Button_Pen,              l.Button_Eraser,       l.Button_LineOption,
                   l.Button_ColorOption,    l.Button_Text,             l.Button_ClearAll,     l.Button_Snapshot,
                   l.Button_Record,         l.Button_StopRecord,       l.Button_Menu_Visualizer};
  held.Button_ColorOption = l.Button_ColorOption;
  held.swatches = {l.TextField_ColorOptionL1, l.TextField_ColorOptionL2};
  // Both structs are moved from here and must not be read afterwards.
  m_SnapshotController = std::make_unique<SnapshotController>(std::move(sources), std::move(held));

  BottomBarController::Widgets bar;
  bar.View_BSide = l.View_BSide;
  bar.Button_Snapshot = l.Button_Snapshot;
  bar.Button_Record = l.Button_Record;
  bar.Button_StopRecord = l.Button_StopRecord;
  bar.Button_BSideExpand = l.Button_BSideExpand;
  bar.View_BSide_Expand = l.View_BSide_Expand;
  bar.Button_FuncExpand_Snapshot = l.Button_FuncExpand_Snapshot;
  bar.Button_FuncExpand_Record = l.Button_FuncExpand_Record;
  bar.View_RecordingDuration = l.View_RecordingDuration;
  bar.Label_RecordingDuration = l.Label_RecordingDuration;

  BottomBarController::ToolButtons tools;
  // Twelve buttons, but toolsOff below has nine entries: Button_ColorOption, Button_Text and
  // Button_ClearAll have no selected flag to switch off there.
  tools.buttons = {l.Button_Mask,   l.Button_Highlight,  l.Button_GridLines,   l.Button_Select, l.Button_Move,    l.Button_Shape,
                   l.Button_Pen,    l.Button_Eraser,     l.Button_LineOption,  l.Button_ColorOption, l.Button_Text, l.Button_ClearAll};
  tools.Button_ColorOption = l.Button_ColorOption;
  tools.swatches = {l.TextField_ColorOptionL1, l.TextField_ColorOptionL2};

  // Shared by the Select entry of the table and by actions.deselecting_ShapeObj, so both drop the
  // selection in the same way.
  const auto deselect = [this] { m_Drawing->deselecting_ShapeObj(); };
  // Each row ties a tool's expanding panel, its selected flag, its button and an extra step
  // together. The flags are passed by address, so a change made through the table is seen by
  // everyone who reads GlobalVar. Select and Move have no panel, and Shape, Pen and LineOption
  // have no extra step; these are null, and the table's reader has to test for that before using
  // them.
  std::vector<BottomBarController::ToolSwitchOff> toolsOff = {
      {l.View_LSide_MaskExpand, &g.isLSideSelected_Mask, l.Button_Mask, [this] { m_OverlayButtons->switchOffMask(); }},
      {l.View_LSide_HighlightExpand, &g.isLSideSelected_Highlight, l.Button_Highlight, [this] { m_OverlayButtons->switchOffHighlight(); }},
      {l.View_LSide_GridLinesExpand, &g.isLSideSelected_GridLines, l.Button_GridLines, [this] { m_ToolPanel->update_GridLinesDisplay(); }},
      {nullptr, &g.isLSideSelected_Select, l.Button_Select, deselect},
      {nullptr, &g.isLSideSelected_Move, l.Button_Move, [this] { m_Drawing->setPointerCursor(PointerCursor::Arrow); }},
      {l.View_LSide_ShapeExpand, &g.isLSideSelected_Shape, l.Button_Shape, nullptr},
      {l.View_LSide_PenExpand, &g.isLSideSelected_Pen, l.Button_Pen, nullptr},
      {l.View_LSide_EraserExpand, &g.isLSideSelected_Eraser, l.Button_Eraser, [this] { m_Drawing->draw_Clear_myPaintingObj(); }},
      {l.View_LSide_LineOptionExpand, &g.isLSideSelected_LineOption, l.Button_LineOption, nullptr},
  };

  BottomBarController::Actions actions;
  // An empty optional means a camera is running and nothing has to be said. While searching, the
  // user gets NoCamera_Message with NoCamera_Searching; after the search, the same message with
  // NoCamera_SearchEnded.
  actions.noCameraNotice = [this]() -> std::optional<BottomBarController::NoCameraNotice> {
    // The state is atomic and read once, so the whole answer rests on one value even if the search
    // ends meanwhile.
    switch (m_Capture->cameraPresence.load()) {
      case CaptureController::CameraPresence::Running:
        return std::nullopt;
      case CaptureController::CameraPresence::Searching:
        return BottomBarController::NoCameraNotice{platform::localizedString("NoCamera_Message"),
                                                   platform::localizedString("NoCamera_Searching")};
      // Leaves the switch for the return below it, which also gives every path through the lambda
      // a result.
      case CaptureController::CameraPresence::SearchEnded:
        break;
    }
    return BottomBarController::NoCameraNotice{platform::localizedString("NoCamera_Message"),
                                               platform::localizedString("NoCamera_SearchEnded")};
  };
  actions.deselecting_ShapeObj = deselect;
  actions.startSnapshot = [this](const std::string& dateTimeText) { m_SnapshotController->startSnapshot(dateTimeText); };
  actions.startRecording = [this](CaptureNamePromise outputVideoFile) {
    // The picture of an earlier recording is not the first picture of this one.
    m_Preview->ciImageV_StreamRotateMove_CombinePIP = nullptr;
    // Has to come before the click: the recorder's outputVideoFile callback moves the name out of
    // this member. It must do so before the click returns, as release() follows directly.
    recordingOutputFile = std::move(outputVideoFile);
    m_Recorder->Button_Record_click();
    // A recording that did not start lets its name go.
    recordingOutputFile.release();
  };
  actions.finishRecording = [this] { m_Recorder->Button_StopRecord_click(); };
  actions.draw_AllPaintObjs = [this] { m_Drawing->draw_AllPaintObjs(); };
  actions.draw_Clear_AllPaintObjsLayer = [this] { m_Drawing->draw_Clear_AllPaintObjsLayer(); };
  // The panel and its two arrows change together, here and in hidden_View_LSide: the left arrow
  // shows while the panel is open, the right one while it is closed. Changing the panel without
  // them would leave the wrong arrow on screen.
  actions.display_View_LSide = [this] {
    m_ToolPanel->display_View_LSide();
    m_Layout->Button_LSide_ArrowLeft->show();
    m_Layout->Button_LSide_ArrowRight->hide();
  };
  actions.hidden_View_LSide = [this] {
    m_ToolPanel->hidden_View_LSide();
    m_Layout->Button_LSide_ArrowLeft->hide();
    m_Layout->Button_LSide_ArrowRight->show();
  };
  // The widgets are plain pointers and are copied; the tools, the table and the actions are moved
  // and are spent after this line.
  m_BottomBarController = std::make_unique<BottomBarController>(bar, std::move(tools), std::move(toolsOff), std::move(actions));
  // Comes last, when the bar already holds its widgets and actions.
  m_BottomBarController->initializeUI_View_BSide();
}
