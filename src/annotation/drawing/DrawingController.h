#pragma once
// Owns: annotation state, pointer tracking, drawing gestures, ink, eraser, redraw, and the layers' images and views.
// Threads: main thread, except the Guarded layer images (any thread) and rebuildCanvasLayers (the preview's render task).
#include <QImage>
#include <QPointF>
#include <functional>

#include "annotation/drawing/DrawingHost.h"
#include "annotation/drawing/LatestDragStep.h"
#include "annotation/drawing/PointerTracking.h"
#include "annotation/layers/CommittedAnnotations.h"
#include "annotation/layers/PaintingLayerReuse.h"
#include "annotation/model/AnnotationState.h"
#include "annotation/model/PaintColor.h"
#include "annotation/raster/CatmullRomSpline.h"
#include "platform/foundation/Guarded.h"

class OverlayController;
class QScrollArea;
class QTimer;
class QWidget;
namespace platform {
class ColorWell;
class ImageView;
}  // namespace platform

// The views drawing shows into and hit-tests against; the widget tree owns them.
struct DrawingViews {
  QWidget* mainView = nullptr;  // takes the cursor
  QScrollArea* ScrollView_AllObjsLayer_Visualizer = nullptr;
  QWidget* ClipView_AllObjsLayer_Visualizer = nullptr;
  platform::ImageView* ImageView_AllObjsLayer_Visualizer = nullptr;
  QScrollArea* ScrollView_DisappearInkLayer_Visualizer = nullptr;
  QWidget* ClipView_DisappearInkLayer_Visualizer = nullptr;
  platform::ImageView* ImageView_DisappearInkLayer_Visualizer = nullptr;
  QScrollArea* ScrollView_PaintingObjLayer_Visualizer = nullptr;
  QWidget* ClipView_PaintingObjLayer_Visualizer = nullptr;
  platform::ImageView* ImageView_PaintingObjLayer_Visualizer = nullptr;
  platform::ImageView* ImageView_GridLinesLayer_Visualizer = nullptr;
  platform::ImageView* ImageView_MaskHighlightLayer_Visualizer = nullptr;
  platform::ImageView* ImageView_VisualizerPIP = nullptr;
  platform::ImageView* ImageView_AdjScale_Visualizer = nullptr;
  platform::ColorWell* ColorWell_ColorOption = nullptr;
  QWidget* View_USide = nullptr;
  QWidget* View_LSide = nullptr;
  QWidget* View_LSide_MaskExpand = nullptr;
  QWidget* View_LSide_HighlightExpand = nullptr;
  QWidget* View_LSide_GridLinesExpand = nullptr;
  QWidget* View_LSide_ShapeExpand = nullptr;
  QWidget* View_LSide_PenExpand = nullptr;
  QWidget* View_LSide_EraserExpand = nullptr;
  QWidget* View_LSide_LineOptionExpand = nullptr;
  QWidget* Button_LSide_ArrowRight = nullptr;
  QWidget* View_RSide = nullptr;
  QWidget* Button_RSide_ArrowLeft = nullptr;
  QWidget* View_BSide = nullptr;
  QWidget* Button_Menu_Visualizer = nullptr;
};

class DrawingController {
 public:
  DrawingController(DrawingViews views, DrawingHost& host);
  DrawingController(const DrawingController&) = delete;
  DrawingController& operator=(const DrawingController&) = delete;

  // Committed annotations, the objects being drawn, ink lists, gesture and pointer flags.
  AnnotationState annotation;

  // The 0.2-second disappearing-ink timer; runs for the life of the view it is made on.
  QTimer* timerDisappearInk = nullptr;
  void startDisappearInkTimer(QWidget* owner);
  void timer_ProcessingDisappearInk();

  // ---- Pointer tracking (no button held); points are main-view points, origin bottom-left ----
  void mouseEntered(QPointF point);
  void mouseExited(QPointF point);
  void mouseMoved(QPointF point);
  // The primary button: press, drag step, release, each at the untruncated view point.
  void mouseDown(QPointF point);
  void mouseDragged(QPointF point);
  void mouseUp(QPointF point);
  // A gesture whose release never came (the window lost the mouse) ends as a release at the
  // last point would, so that no tool stays stuck.
  void mouseGestureLost();
  // The primary button's events as the main view receives them.
  void primaryButtonPressed(QPointF point);
  void primaryButtonDragged(QPointF point);
  void primaryButtonReleased(QPointF point);
  bool isMouseButtonHeld() const { return m_IsMouseButtonHeld; }

  // ---- Drawing services of the gestures, main thread only ----
  void draw_myPaintingObj();
  void draw_AllPaintObjs();
  void draw_Clear_AllPaintObjsLayer();
  void draw_SmoothPen_Painting_withSpline();
  void draw_HighlighterPen_Painting_withSpline();
  void draw_DisappearingInk_DraggedPainting_withSpline();
  void draw_All_DisappearingInk_Painting_onDisappearInkLayer_withSpline();
  void draw_Clear_DisappearingInk_DisappearInkLayer();
  void draw_Eraser_Painting_andSaveObj(QPointF point, bool mouseDown, bool mouseDragged, bool mouseUp);
  PaintColor wellPaintColor() const;

  // ---- Selection with the Select tool, main thread only ----
  void draw_SelectedRect_on_matPainting();
  // Takes the shape the band selects out of the committed list into mySelectPaintObj.
  bool selectedSearch_arrayPaintObjs_with_mySelectRange_to_mySelectedPaintObj();
  void draw_SelectedObj_on_matPainting();
  void draw_SelectedObj_Move_on_matPainting(QPointF point);
  void draw_SelectedObj_Scale_on_matPainting(QPointF point);
  // Puts the selected shape back on top of all others; nothing when none is selected.
  void deselecting_ShapeObj();
  // A view change ends the selection and any move or scale of it without drawing anything.
  void endSelectionForViewChange();
  void setPointerCursor(PointerCursor cursor);

  // ---- Image layers: each layer's displayable image, and its views. A conversion runs on its
  // caller's thread; setting an image view, the one-to-one display and the clip-view position
  // run on the main thread ----
  platform::Guarded<QImage> nsImage_AllObjsLayer_Visualizer;
  platform::Guarded<QImage> nsImage_DisappearInkLayer_Visualizer;
  platform::Guarded<QImage> nsImage_PaintingObjLayer_Visualizer;
  platform::Guarded<QImage> nsImage_MaskHighlightLayer_Visualizer;
  platform::Guarded<QImage> nsImage_GridLinesLayer_Visualizer;
  void convert_matAllPaintObjsLayer_toNSImage();
  void draw_matAllPaintObjsLayer_toNSImageView();
  void func_AllPaintObjsLayer_Visualizer_1by1Display();
  void funcUpdate_AllPaintObjsLayer_ClipViewPosWithDocumentViewSize();
  void convert_matDisappearInk_to_NSImage();
  void draw_matDisappearInk_to_NSImageView();
  void func_DisappearInk_Visualizer_1by1Display();
  void funcUpdate_DisappearInk_ClipViewPosWithDocumentViewSize();
  void convert_matPaintingObj_to_NSImage();
  void draw_matPaintingObj_to_NSImageView();
  void func_PaintingObj_Visualizer_1by1Display();
  void funcUpdate_PaintingObj_ClipViewPosWithDocumentViewSize();
  void convert_matMaskHighlightLayer_Visualizer_to_NSImage();
  void draw_MaskHighlightLayer_Visualizer();
  void convert_matGridLinesLayer_Visualizer_to_NSImage();
  void draw_GridLinesLayer_Visualizer();
  // The painting-object layer becomes empty and transparent at the canvas size and is shown.
  void draw_Clear_myPaintingObj();
  void update_PaintingObjData();
  // The first render after a view change, with the Snapshot function shown: the three canvas
  // layers re-made empty at the new canvas size, converted, shown and centred over the picture.
  void rebuildCanvasLayers(int canvasWidth, int canvasHeight);  // render task

  // The overlays' gestures (PIP drag, pan, mask and spotlight boxes); set by the main view.
  OverlayController* overlays = nullptr;
  // What the shape, band, move, scale, box, PIP and pan drags show: their newest state only.
  // The pen, ink and eraser draw at every move, as each move adds to what they make.
  LatestDragStep m_LatestDragStep;

  // The main thread's stroke spline; the snapshot thread has its own.
  CatmullRomSpline m_StrokeSpline;
  // The committed annotations' layer: drawn, erased, cleared and converted where it changed; main
  // thread.
  CommittedLayerRedraw m_CommittedLayerRedraw;
  // The layers drawn again at every pointer event, each cleared and converted only where it was
  // drawn; main thread. The mask and spotlight layer is drawn by the overlays.
  PaintingLayerReuse m_PaintingLayerReuse;
  PaintingLayerReuse m_DisappearInkLayerReuse;
  PaintingLayerReuse m_MaskHighlightLayerReuse;
  // The last conversion of each of these layers (main thread, where they are converted): with it
  // the layer's view is told whether the image shows anything and where it changed, so it
  // neither scans nor repaints the rest.
  LayerImageStep m_AllObjsImageStep;
  LayerImageStep m_PaintingObjImageStep;
  LayerImageStep m_DisappearInkImageStep;
  LayerImageStep m_MaskHighlightImageStep;
  // The press of the pen gesture in progress began a smooth or highlighter stroke; a press
  // outside the picture did not, and then its drags and release add nothing.
  bool m_PenGestureHasStroke = false;
  // The primary button is down on the main view; the last point it was seen at.
  bool m_IsMouseButtonHeld = false;
  QPointF m_LastButtonPoint;

 private:
  ViewGeometry annotationViewGeometry() const { return m_Host.annotationViewGeometry(); }
  bool isDocumentPointInPicture(Point2D d) const { return m_Host.isDocumentPointInPicture(d); }
  void pointerHitFlags(QPointF point, Point2D documentPoint, double canvasH);
  void drawEraserOutlineAt(Point2D documentPoint);
  void drawLivePenStroke(long asKind);
  void shapeMouseDown(Point2D pressPoint);
  void shapeMouseDragged(Point2D point);
  void shapeMouseUp();
  void penMouseDown(QPointF point, Point2D documentPoint);
  void penMouseDragged(QPointF point, Point2D documentPoint);
  void penMouseUp(QPointF point, Point2D documentPoint);
  void selectMouseDown(Point2D pressPoint);
  void selectMouseDragged(QPointF point, Point2D i);
  void selectMouseUp();
  // The selected shape's geometry taken to the view point p; false when the picture refuses it.
  bool moveSelectedObjTo(QPointF p);
  bool scaleSelectedObjTo(QPointF p);
  // Clears the painting-object layer of what was drawn on it last, lets `draw` draw on it (it
  // returns where it drew) and shows the layer.
  void redrawPaintingLayer(const std::function<LayerRegion(cv::Mat&)>& draw);
  void eraserMouseDown(QPointF point);
  void eraserMouseDragged(QPointF point, Point2D documentPoint);
  void eraserMouseUp(QPointF point);

  const DrawingViews m_Views;
  DrawingHost& m_Host;
};
