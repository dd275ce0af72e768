#pragma once
// Owns: the main view's widget tree, the upper bar, tool and output panels, tooltips, the waiting spinner and resize.
// Threads: every widget and flag on the main thread; the clip-view size is written there and read anywhere (atomic).
#include <QPointF>
#include <atomic>
#include <memory>

#include "platform/ui/TrackingArea.h"
#include "workspace/layout/LayoutHost.h"

class KWZRAnswerButton;
class PreviewCanvasView;
class QComboBox;
class QLabel;
class QScrollArea;
class QSlider;
class QTableView;
class QWidget;
namespace platform {
class ColorWell;
class ImageView;
class SpinningIndicator;
}  // namespace platform

class LayoutController {
 public:
  // Builds the widget tree as children of mainView, which it sizes and styles.
  LayoutController(QWidget& mainView, LayoutHost& host);
  ~LayoutController();
  LayoutController(const LayoutController&) = delete;
  LayoutController& operator=(const LayoutController&) = delete;

  // ---- Window layout: the widget tree, in stacking order from back to front ----
  void buildWidgetTree();
  QWidget* View_RenderPreview_Visualizer = nullptr;
  QWidget* View_SysPreview_Visualizer = nullptr;
  QWidget* View_SysPreview_VisualizerPIP = nullptr;
  QScrollArea* ScrollView_RenderPreview_Visualizer = nullptr;
  QWidget* ClipView_RenderPreview_Visualizer = nullptr;
  // The canvas: paints the black margin and the picture at its place (frame path).
  PreviewCanvasView* ImageView_RenderPreview_Visualizer = nullptr;
  // Canvas-size annotation layers, scrolled with the picture.
  QScrollArea* ScrollView_AllObjsLayer_Visualizer = nullptr;
  QWidget* ClipView_AllObjsLayer_Visualizer = nullptr;
  platform::ImageView* ImageView_AllObjsLayer_Visualizer = nullptr;
  QScrollArea* ScrollView_DisappearInkLayer_Visualizer = nullptr;
  QWidget* ClipView_DisappearInkLayer_Visualizer = nullptr;
  platform::ImageView* ImageView_DisappearInkLayer_Visualizer = nullptr;
  QScrollArea* ScrollView_PaintingObjLayer_Visualizer = nullptr;
  QWidget* ClipView_PaintingObjLayer_Visualizer = nullptr;
  platform::ImageView* ImageView_PaintingObjLayer_Visualizer = nullptr;
  // Clip-view-size overlays, fixed over the clip view.
  platform::ImageView* ImageView_GridLinesLayer_Visualizer = nullptr;
  platform::ImageView* ImageView_MaskHighlightLayer_Visualizer = nullptr;
  platform::ImageView* ImageView_VisualizerPIP = nullptr;
  KWZRAnswerButton* Button_AdjBlack_Visualizer = nullptr;
  KWZRAnswerButton* Button_AdjTransparent_Visualizer = nullptr;
  platform::ImageView* ImageView_AdjScale_Visualizer = nullptr;
  KWZRAnswerButton* Button_AdjCancel_Visualizer = nullptr;

  // ---- Upper bar ----
  QWidget* View_USide = nullptr;
  KWZRAnswerButton* Button_VisualizerMode = nullptr;
  KWZRAnswerButton* Button_SplitScreenMode = nullptr;
  KWZRAnswerButton* Button_WhiteboardMode = nullptr;
  KWZRAnswerButton* Button_Settings = nullptr;
  void initializeUI_View_USide();
  void display_View_USide();
  void hidden_View_USide();
  // The part of pointer handling that belongs to the bar: shown while the pointer is in the
  // bar's upper half (not over the camera-menu button), kept while it is in the lower half.
  // Returns whether the bar is (kept) shown.
  bool update_View_USideForPointer(QPointF point_oc);
  void Button_VisualizerMode_click(KWZRAnswerButton* sender);
  void Button_SplitScreenMode_click(KWZRAnswerButton* sender);
  void Button_WhiteboardMode_click(KWZRAnswerButton* sender);

  // ---- Left tool panel ----
  QWidget* View_LSide = nullptr;
  KWZRAnswerButton* Button_DeviceDisconnect = nullptr;
  KWZRAnswerButton* Button_DeviceConnect = nullptr;
  platform::ImageView* ImageView_DeviceConnect = nullptr;
  KWZRAnswerButton* Button_PIP = nullptr;
  KWZRAnswerButton* Button_Mask = nullptr;
  KWZRAnswerButton* Button_Highlight = nullptr;
  KWZRAnswerButton* Button_GridLines = nullptr;
  KWZRAnswerButton* Button_Select = nullptr;
  KWZRAnswerButton* Button_Move = nullptr;
  KWZRAnswerButton* Button_Shape = nullptr;
  KWZRAnswerButton* Button_Pen = nullptr;
  KWZRAnswerButton* Button_Eraser = nullptr;
  KWZRAnswerButton* Button_LineOption = nullptr;
  platform::ColorWell* ColorWell_ColorOption = nullptr;
  QLabel* TextField_ColorOptionL1 = nullptr;
  QLabel* TextField_ColorOptionL2 = nullptr;
  KWZRAnswerButton* Button_ColorOption = nullptr;
  KWZRAnswerButton* Button_Text = nullptr;
  KWZRAnswerButton* Button_ClearAll = nullptr;
  KWZRAnswerButton* Button_LSide_ArrowLeft = nullptr;
  KWZRAnswerButton* Button_LSide_ArrowRight = nullptr;
  QWidget* View_LSide_MaskExpand = nullptr;
  KWZRAnswerButton* Button_LSide_Mask = nullptr;
  KWZRAnswerButton* Button_LSide_MaskTransparent = nullptr;
  QWidget* View_LSide_HighlightExpand = nullptr;
  KWZRAnswerButton* Button_LSide_HighlightCircle = nullptr;
  KWZRAnswerButton* Button_LSide_Highlight = nullptr;
  QWidget* View_LSide_GridLinesExpand = nullptr;
  KWZRAnswerButton* Button_LSide_GridLines_None = nullptr;
  KWZRAnswerButton* Button_LSide_GridLines_Horizontal = nullptr;
  KWZRAnswerButton* Button_LSide_GridLines_Vertical = nullptr;
  KWZRAnswerButton* Button_LSide_GridLines_3x3 = nullptr;
  KWZRAnswerButton* Button_LSide_GridLines_4x4 = nullptr;
  KWZRAnswerButton* Button_LSide_GridLines_8x8 = nullptr;
  KWZRAnswerButton* Button_LSide_GridLines_16x16 = nullptr;
  KWZRAnswerButton* Button_LSide_GridLines_32x32 = nullptr;
  QWidget* View_LSide_ShapeExpand = nullptr;
  KWZRAnswerButton* Button_LSide_Shape_SquareLine = nullptr;
  KWZRAnswerButton* Button_LSide_Shape_Square = nullptr;
  KWZRAnswerButton* Button_LSide_Shape_RoundLine = nullptr;
  KWZRAnswerButton* Button_LSide_Shape_Round = nullptr;
  KWZRAnswerButton* Button_LSide_Shape_TriangleLine = nullptr;
  KWZRAnswerButton* Button_LSide_Shape_Triangle = nullptr;
  KWZRAnswerButton* Button_LSide_Shape_Line = nullptr;
  KWZRAnswerButton* Button_LSide_Shape_DottedLine = nullptr;
  KWZRAnswerButton* Button_LSide_Shape_SingleArrow = nullptr;
  KWZRAnswerButton* Button_LSide_Shape_DoubleArrow = nullptr;
  QWidget* View_LSide_PenExpand = nullptr;
  KWZRAnswerButton* Button_LSide_Pen_SmoothPen = nullptr;
  KWZRAnswerButton* Button_LSide_Pen_HighlighterPen = nullptr;
  KWZRAnswerButton* Button_LSide_Pen_DisappearInk = nullptr;
  QComboBox* PopUpButton_LSide_Pen_DisappearInk = nullptr;
  QWidget* View_LSide_EraserExpand = nullptr;
  QLabel* Label_LSide_Eraser = nullptr;
  QLabel* TextField_LSide_Eraser = nullptr;
  QSlider* Slider_LSide_Eraser = nullptr;
  QWidget* View_LSide_LineOptionExpand = nullptr;
  QLabel* Label_LSide_LineOption = nullptr;
  QLabel* TextField_LSide_LineOption = nullptr;
  QSlider* Slider_LSide_LineOption = nullptr;
  // Re-centres the tool column on the clip-view height.
  void update_LSideButtonPos();
  // Places the column with its top button at y = T (view coordinates, y up).
  void placeToolColumn(float T);

  // ---- Output panel ----
  QWidget* View_RSide = nullptr;
  QWidget* ScrollView_Output = nullptr;
  QTableView* TableView_Output = nullptr;
  KWZRAnswerButton* Button_Output = nullptr;
  KWZRAnswerButton* Button_Open = nullptr;
  KWZRAnswerButton* Button_RSide_ArrowRight = nullptr;
  KWZRAnswerButton* Button_RSide_ArrowLeft = nullptr;

  // ---- Bottom bar ----
  QWidget* View_BSide = nullptr;
  KWZRAnswerButton* Button_Snapshot = nullptr;
  KWZRAnswerButton* Button_Record = nullptr;
  KWZRAnswerButton* Button_StopRecord = nullptr;
  KWZRAnswerButton* Button_BSideExpand = nullptr;
  QWidget* View_BSide_Expand = nullptr;
  KWZRAnswerButton* Button_FuncExpand_Snapshot = nullptr;
  KWZRAnswerButton* Button_FuncExpand_Record = nullptr;

  // ---- Over the picture: camera menu, recording time, waiting spinner ----
  KWZRAnswerButton* Button_Menu_Visualizer = nullptr;
  QWidget* View_RecordingDuration = nullptr;
  QLabel* Label_RecordingDuration = nullptr;
  platform::SpinningIndicator* ProgressIndicator_Waiting = nullptr;
  void initializeUI_Visualizer();
  // The start state of the views the initialisers leave: PIP view and recording time hidden, the
  // spinner tinted, turning and hidden, the output list read from the output folder.
  void prepareViewsAtStartUp();
  void notify_SetButtonMenuVisualizerStatus_Normal();
  void display_ProgressIndicator_Waiting();
  void hidden_ProgressIndicator_Waiting();
  // Enabled states of the PIP and tool buttons while something holds them disabled.
  bool isL_PIP_enable = false;
  bool isL_Mask_enable = false;
  bool isL_Highlight_enable = false;
  bool isL_GridLines_enable = false;
  bool isL_Select_enable = false;
  bool isL_Move_enable = false;
  bool isL_Shape_enable = false;
  bool isL_Pen_enable = false;
  bool isL_Eraser_enable = false;
  bool isL_LineOption_enable = false;
  bool isL_ColorOption_enable = false;
  bool isL_Text_enable = false;
  bool isL_ClearAll_enable = false;

  // ---- Tooltips ----
  void setupTooltips();
  void setupTooltips_Enable();
  void setupTooltips_Disable();

  // ---- Window resize ----
  // Run when a resize of the window has settled: tracking area, clip-view size, spinner and
  // tool column.
  void mainViewWindowDidEndLiveResize();
  // The preview clip view's size in whole points, as of the last settled resize.
  // Atomic: the render tasks read it on their queues.
  std::atomic<int> nCurrent_ClipViewW_Visualizer{0};
  std::atomic<int> nCurrent_ClipViewH_Visualizer{0};

  // ---- The left tool panel's connection indicator and PIP button, set by the search's hand-off ----
  void display_LSide_DeviceConnect();
  void display_LSide_DeviceDisconnect();
  void enable_Button_LSide_PIP();
  void disable_Button_LSide_PIP();

 private:
  QWidget& m_View;
  LayoutHost& m_Host;
};

// The resource image of the connection indicator's link icon for a main mode (0 USB, 1 the
// camera's own Wi-Fi access point, 2 the camera on a Wi-Fi network); none for another mode,
// which leaves the icon shown as it is.
const char* linkImageForMainMode(long mainMode);
