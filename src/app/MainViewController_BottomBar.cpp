// Wiring of the bottom bar and the snapshot to the main view's widgets, capture and annotations.
#include <QLabel>

#include "app/GlobalVar.h"
#include "app/MainViewController.h"
#include "camera/recording/MovieRecorder.h"
#include "camera/snapshot/SnapshotController.h"
#include "workspace/BottomBarController.h"
#include "workspace/KWZRAnswerButton.h"

namespace {

cv::Size sizeOf(const std::shared_ptr<const platform::media::PixelBuffer>& frame) {
  return frame ? cv::Size(frame->width(), frame->height()) : cv::Size();
}

}  // namespace

void MainViewController::setUpBottomBarAndSnapshot() {
  GlobalVar& g = GlobalVar::sharedInstance();

  SnapshotController::Sources sources;
  sources.mainPhotoOutput = [this] { return m_CapturePhotoOutput_Visualizer; };
  sources.pipPhotoOutput = [this] { return m_CapturePhotoOutput_VisualizerPIP; };
  sources.mainFrameSize = [this] { return sizeOf(ciImageV_Stream.get()); };
  sources.pipFrameSize = [this] { return sizeOf(ciImageVPIP_Stream.get()); };
  sources.isVisualizerPIP_ON = [this] { return isVisualizerPIP_ON.load(); };
  sources.isSupportSWRotate_Visualizer = [this] { return isSupportSWRotate_Visualizer.load(); };
  sources.copyOfPaintObjs = [this] { return annotation.copyOfPaintObjs(); };
  sources.nSpline_int = [this] { return annotation.nSpline_int; };
  sources.update_TableView_Output = [this] { update_TableView_Output(); };
  SnapshotController::Controls held;
  held.controls = {Button_VisualizerMode, Button_SplitScreenMode, Button_WhiteboardMode, Button_Settings,
                   Button_DeviceConnect,  Button_DeviceDisconnect, Button_PIP,          Button_Mask,
                   Button_Highlight,      Button_GridLines,        Button_Select,       Button_Move,
                   Button_Shape,          Button_Pen,              Button_Eraser,       Button_LineOption,
                   Button_ColorOption,    Button_Text,             Button_ClearAll,     Button_Snapshot,
                   Button_Record,         Button_StopRecord,       Button_Menu_Visualizer};
  held.Button_ColorOption = Button_ColorOption;
  held.swatches = {TextField_ColorOptionL1, TextField_ColorOptionL2};
  m_SnapshotController = std::make_unique<SnapshotController>(std::move(sources), std::move(held));

  BottomBarController::Widgets bar;
  bar.View_BSide = View_BSide;
  bar.Button_Snapshot = Button_Snapshot;
  bar.Button_Record = Button_Record;
  bar.Button_StopRecord = Button_StopRecord;
  bar.Button_BSideExpand = Button_BSideExpand;
  bar.View_BSide_Expand = View_BSide_Expand;
  bar.Button_FuncExpand_Snapshot = Button_FuncExpand_Snapshot;
  bar.Button_FuncExpand_Record = Button_FuncExpand_Record;
  bar.View_RecordingDuration = View_RecordingDuration;
  bar.Label_RecordingDuration = Label_RecordingDuration;

  BottomBarController::ToolButtons tools;
  tools.buttons = {Button_Mask,   Button_Highlight,  Button_GridLines,   Button_Select, Button_Move,    Button_Shape,
                   Button_Pen,    Button_Eraser,     Button_LineOption,  Button_ColorOption, Button_Text, Button_ClearAll};
  tools.Button_ColorOption = Button_ColorOption;
  tools.swatches = {TextField_ColorOptionL1, TextField_ColorOptionL2};

  // The overlays' own switch-off re-enables the tools they held disabled.
  const auto enableToolsBut = [this](KWZRAnswerButton* except) {
    return [this, except] {
      for (KWZRAnswerButton* button : {Button_Mask, Button_Highlight, Button_GridLines, Button_Select, Button_Move,
                                       Button_Shape, Button_Pen, Button_Eraser, Button_LineOption})
        if (button != except) button->setEnabled(true);
      TextField_ColorOptionL1->show();
      TextField_ColorOptionL2->show();
      Button_ColorOption->setEnabled(true);
      Button_Text->setEnabled(true);
      Button_ClearAll->setEnabled(true);
    };
  };
  const auto deselect = [this] {
    if (annotation.deselectPaintObj()) draw_AllPaintObjs();
  };
  std::vector<BottomBarController::ToolSwitchOff> toolsOff = {
      {View_LSide_MaskExpand, &g.isLSideSelected_Mask, Button_Mask, enableToolsBut(Button_Mask)},
      {View_LSide_HighlightExpand, &g.isLSideSelected_Highlight, Button_Highlight, enableToolsBut(Button_Highlight)},
      {View_LSide_GridLinesExpand, &g.isLSideSelected_GridLines, Button_GridLines, nullptr},
      {nullptr, &g.isLSideSelected_Select, Button_Select, deselect},
      {nullptr, &g.isLSideSelected_Move, Button_Move, [this] { setPointerCursor(PointerCursor::Arrow); }},
      {View_LSide_ShapeExpand, &g.isLSideSelected_Shape, Button_Shape, nullptr},
      {View_LSide_PenExpand, &g.isLSideSelected_Pen, Button_Pen, nullptr},
      {View_LSide_EraserExpand, &g.isLSideSelected_Eraser, Button_Eraser, [this] { draw_Clear_myPaintingObj(); }},
      {View_LSide_LineOptionExpand, &g.isLSideSelected_LineOption, Button_LineOption, nullptr},
  };

  BottomBarController::Actions actions;
  actions.deselecting_ShapeObj = deselect;
  actions.startSnapshot = [this](const std::string& dateTimeText) { m_SnapshotController->startSnapshot(dateTimeText); };
  actions.startRecording = [this](const std::string& strOutputVideoFilePath) {
    // The picture of an earlier recording is not the first picture of this one.
    ciImageV_StreamRotateMove_CombinePIP = cv::Mat();
    strRecordingOutputFilePath = strOutputVideoFilePath;
    m_Recorder->Button_Record_click();
  };
  actions.finishRecording = [this] { m_Recorder->Button_StopRecord_click(); };
  actions.draw_AllPaintObjs = [this] { draw_AllPaintObjs(); };
  actions.draw_Clear_AllPaintObjsLayer = [this] { draw_Clear_AllPaintObjsLayer(); };
  actions.display_View_LSide = [this] {
    View_LSide->show();
    Button_LSide_ArrowLeft->show();
    Button_LSide_ArrowRight->hide();
  };
  actions.hidden_View_LSide = [this] {
    View_LSide->hide();
    Button_LSide_ArrowLeft->hide();
    Button_LSide_ArrowRight->show();
  };
  m_BottomBarController = std::make_unique<BottomBarController>(bar, std::move(tools), std::move(toolsOff), std::move(actions));
  m_BottomBarController->initializeUI_View_BSide();
}
