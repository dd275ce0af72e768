// What one drag step costs, all of it: the layer cleared where the last step drew, the new
// drawing, its conversion into the displayable image, whether that shows anything, the image
// handed to the layer view and the view's paint of what changed (rendered into an image of the
// layer's size, as the window's backing store would be painted). One step of each kind: the pen,
// each shape family, the selection band, moving and scaling the selected shape, the mask and the
// spotlight box, the eraser (its outline on the painting-object layer and the erasure of the
// committed annotations), and the release that commits a shape or a pen stroke (the
// painting-object layer cleared and the object drawn onto the committed annotations, which already
// hold some; the last drag step before it is not timed); on canvases of 3840 x 2160 (a 4K picture
// at Fit on a 1920 x 1080 screen) and 6112 x 4184 (the largest format one-to-one), the same
// drawings on both. Each step is printed
// against the pen step of the same canvas, measured in the same run, and against the clearing
// and conversion of the whole layer that every step used to pay. CPU time is the whole
// process's: every thread, Qt's painting threads included.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "FloorRatio.h"

#include "annotation/layers/CommittedAnnotations.h"
#include "annotation/layers/ImageLayers.h"
#include "annotation/layers/PaintingLayerReuse.h"
#include "annotation/model/ObjType.h"
#include "annotation/model/PaintObjFactory.h"
#include "annotation/overlays/OverlayBox.h"
#include "annotation/overlays/OverlayLayer.h"
#include "annotation/raster/EraserPainting.h"
#include "annotation/raster/ShapeDrawing.h"
#include "annotation/raster/ShapeGeometry.h"
#include "annotation/selection/SelectionDrawing.h"
#include "annotation/selection/SelectionGeometry.h"
#include "platform/ui/ImageView.h"

namespace {

constexpr int kSegments = 5000;
constexpr double kGoalMs = 8;  // half a 60-Hz frame, at the smaller canvas
const PaintColor kRed{0.9, 0.15, 0.15, 1};
const cv::Size kCanvases[] = {{3840, 2160}, {6112, 4184}};

std::string sizeName(cv::Size size) { return std::to_string(size.width) + "x" + std::to_string(size.height); }

// A layer view painting a part of itself into `screen`, as a window's backing store has it paint
// what was exposed.
void paintInto(platform::ImageView& view, QImage& screen, const QRegion& exposed) {
  view.render(&screen, exposed.boundingRect().topLeft(), exposed, QWidget::DrawChildren);
  benchmark::DoNotOptimize(screen.constBits());
}

// A layer as the drawing controller keeps it: its reuse, the view that shows it and what the
// view is painted into.
class ShownLayer {
 public:
  explicit ShownLayer(cv::Size size)
      : size_(size), view_(nullptr, platform::ImageView::Scaling::None),
        screen_(size.width, size.height, QImage::Format_ARGB32_Premultiplied) {
    view_.setGeometry(0, 0, size.width, size.height);
  }

  // One step: what the last step drew goes back to `background`, `draw` draws and says where,
  // then the layer is converted there, handed to its view, and the view paints what changed.
  void step(const cv::Scalar& background, const std::function<LayerRegion(cv::Mat&)>& draw) {
    reuse_.clearForDrawing(layer_, size_, background);
    reuse_.drewWithin(draw(layer_));
    const LayerImageStep shown = reuse_.image(layer_);
    showLayerImage(&view_, shown.image, shown);
    paint(shown.changed);
  }
  void paint(const QRegion& exposed) { paintInto(view_, screen_, exposed); }

 private:
  cv::Size size_;
  PaintingLayerReuse reuse_;
  cv::Mat layer_;
  platform::ImageView view_;
  QImage screen_;
};

// The committed annotations' layer as the drawing controller keeps it: its redraw, the view that
// shows it and what the view is painted into.
class CommittedLayer {
 public:
  explicit CommittedLayer(cv::Size size)
      : size_(size), view_(nullptr, platform::ImageView::Scaling::None),
        screen_(size.width, size.height, QImage::Format_ARGB32_Premultiplied) {
    view_.setGeometry(0, 0, size.width, size.height);
  }

  // The list drawn (only what was appended since the last time, when nothing else changed),
  // then converted, shown and painted where the layer changed.
  void commit(const AnnotationState::PaintObjList& objs) {
    redraw_.redraw(layer_, size_, objs, spline_, kSegments, previous_);
    show();
  }
  // One live eraser event, then the same.
  void erase(const MyPaintObj& sample) {
    redraw_.erase(layer_, sample, previous_);
    show();
  }

 private:
  void show() {
    const LayerImageStep shown = redraw_.image(layer_);
    showLayerImage(&view_, shown.image, shown);
    paintInto(view_, screen_, shown.changed);
  }

  cv::Size size_;
  CommittedLayerRedraw redraw_;
  CatmullRomSpline spline_;
  Point2D previous_;
  cv::Mat layer_;
  platform::ImageView view_;
  QImage screen_;
};

ViewGeometry viewOf(cv::Size canvas) {
  ViewGeometry v;
  v.canvasW = canvas.width;
  v.canvasH = canvas.height;
  return v;
}

// The quick rectangle: 900 x 500 points from (500, 300) on a 1920 x 1080 screen at Fit,
// where a picture point is two canvas pixels, placed in the canvas's upper left quarter.
const cv::Point kPress(1000, 700);
const cv::Point kEnd(2800, 1700);

// A step's drawing alternates between two nearby ends, as a hand moving slowly does; every step
// changes the picture.
cv::Point alternate(int& step, cv::Point at) { return at + ((step++ % 2) ? cv::Point(9, 5) : cv::Point(0, 0)); }

// The view point (y up, no scrolling) over a canvas pixel.
Point2D viewPoint(cv::Size canvas, cv::Point pixel) {
  return {static_cast<double>(pixel.x), static_cast<double>(canvas.height - pixel.y)};
}

// A shape from press to end (canvas pixels), its geometry derived as its last drag step left it.
MyPaintObjRef shapeOn(cv::Size canvas, long kind, cv::Point press, cv::Point end) {
  auto s = makeShapeObj(viewOf(canvas), kind, 6, kRed, viewPoint(canvas, press), true);
  s->point_MouseUp = viewPoint(canvas, end);
  deriveShapeGeometry(*s, {});
  return s;
}

// One mouse event every 8 pixels along a wave: a hand-drawn-looking stroke of 250 points.
MyPaintObjRef penStroke(cv::Size canvas, cv::Point shift = {}) {
  auto stroke = makePenObj(viewOf(canvas), ObjType_SmoothPen, 6, kRed, {});
  for (int i = 0; i < 250; ++i)
    stroke->arrayPen.push_back(
        {shift.x + kPress.x + i * 8, shift.y + kPress.y + 400 + static_cast<int>(120 * std::sin(i * 0.08))});
  return stroke;
}

// What the committed annotations hold before the measured step, as a lesson leaves them: a shape
// of each family on a grid over the smaller canvas, and four strokes.
AnnotationState::PaintObjList someObjects(cv::Size canvas) {
  AnnotationState::PaintObjList objs;
  for (long kind = ObjType_SquareLine; kind <= ObjType_DoubleArrow; ++kind) {
    const int i = static_cast<int>(kind - ObjType_SquareLine);
    const cv::Point press(200 + (i % 4) * 900, 200 + (i / 4) * 650);
    objs.push_back(shapeOn(canvas, kind, press, press + cv::Point(600, 450)));
  }
  for (int i = 0; i < 4; ++i) objs.push_back(penStroke(canvas, {(i % 2) * 600 - 700, (i / 2) * 700 - 500}));
  return objs;
}

// A kind of step: its name and, for a canvas, the function that runs one step, with what brings
// back the state each step starts from, untimed (none for most).
using Step = std::function<void()>;
struct Run {
  Run(Step timed) : step(std::move(timed)) {}  // NOLINT: most runs are a step alone
  Run(Step untimed, Step timed) : prepare(std::move(untimed)), step(std::move(timed)) {}
  Step prepare;
  Step step;
};
struct StepKind {
  std::string name;
  std::function<Run(cv::Size)> make;
};

Step penStep(cv::Size canvas) {
  auto layer = std::make_shared<ShownLayer>(canvas);
  auto stroke = penStroke(canvas);
  auto spline = std::make_shared<CatmullRomSpline>();
  return [=] {
    layer->step(cv::Scalar::all(0), [&](cv::Mat& l) {
      drawPenStroke(l, *stroke, *spline, kSegments);
      return splineStrokeArea(*spline, kSegments, stroke->nThickness);
    });
  };
}

Step shapeStep(cv::Size canvas, long kind) {
  auto layer = std::make_shared<ShownLayer>(canvas);
  auto shape = shapeOn(canvas, kind, kPress, kEnd);
  auto n = std::make_shared<int>(0);
  return [=] {
    shape->point_MouseUp = viewPoint(canvas, alternate(*n, kEnd));
    layer->step(cv::Scalar::all(0), [&](cv::Mat& l) { return drawShapeBeingDrawn(l, *shape, {}); });
  };
}

Step bandStep(cv::Size canvas) {
  auto layer = std::make_shared<ShownLayer>(canvas);
  auto band = std::make_shared<MyPaintObj>();
  auto n = std::make_shared<int>(0);
  return [=] {
    const cv::Point end = alternate(*n, kEnd);
    band->fX1_cv = static_cast<float>(kPress.x), band->fY1_cv = static_cast<float>(kPress.y);
    band->fX2_cv = static_cast<float>(end.x), band->fY2_cv = static_cast<float>(end.y);
    layer->step(cv::Scalar::all(0), [&](cv::Mat& l) { return drawSelectionBand(l, *band); });
  };
}

// The selected rectangle moved (its centre to the pointer) or scaled (its lower right corner to
// the pointer), drawn alone as those steps draw it.
Step selectionStep(cv::Size canvas, bool scale) {
  auto layer = std::make_shared<ShownLayer>(canvas);
  auto shape = shapeOn(canvas, ObjType_SquareLine, kPress, kEnd);
  const HandleFlags grabbed{false, false, true, false};
  if (scale) grabCornerForHandles(*shape, grabbed);
  auto n = std::make_shared<int>(0);
  return [=] {
    const LimitRect anywhere{0, 0, 1e6, 1e6};
    if (scale) {
      scaleSelectedTo(*shape, viewPoint(canvas, alternate(*n, kEnd)), canvas.height, anywhere, grabbed);
    } else {
      const cv::Point centre = alternate(*n, {2000, 1300});
      moveSelectedTo(*shape, centre.x, centre.y, anywhere);
    }
    layer->step(cv::Scalar::all(0), [&](cv::Mat& l) {
      drawShapeObj(l, *shape);
      return shapeDrawingArea(*shape);
    });
  };
}

// A pan scrolls the canvas views under a clip view of the screen's size, and each view that shows
// something paints all of what the clip view shows of it; a PIP view dragged over the canvas has
// what lies under its old and new places painted again. Neither redraws a layer.
Step exposureStep(cv::Size canvas, QSize exposed) {
  auto layer = std::make_shared<ShownLayer>(canvas);
  auto shape = shapeOn(canvas, ObjType_Round, kPress, kEnd);
  layer->step(cv::Scalar::all(0), [&](cv::Mat& l) {
    drawShapeObj(l, *shape);
    return shapeDrawingArea(*shape);
  });
  auto n = std::make_shared<int>(0);
  return [=] {
    const cv::Point at = alternate(*n, {600, 300});
    layer->paint(QRegion(QRect(QPoint(at.x, at.y), exposed)));
  };
}

// The overlays' layer has the clip view's size: here a clip view as large as the canvas.
Step boxStep(cv::Size area, bool spotlight) {
  auto layer = std::make_shared<ShownLayer>(area);
  auto box = std::make_shared<MyPaintObj>();
  initOverlayBox(*box, area.width, area.height);
  const long code = spotlight ? ObjType_HighlightCircleTransparent : ObjType_Mask;
  auto n = std::make_shared<int>(0);
  return [=] {
    const cv::Point to = alternate(*n, {area.width / 3, area.height / 3});
    moveOverlayBox(*box, {static_cast<double>(to.x), static_cast<double>(to.y)}, code, area.width, area.height);
    keepOverlayBoxInArea(*box, area.width, area.height);
    layer->step(spotlight ? spotlightBackground(true, code) : maskBackground(), [&](cv::Mat& l) {
      return spotlight ? cutSpotlightHole(l, *box, true, code) : drawMaskBox(l, *box, true, code);
    });
  };
}

constexpr long kEraserSize = 20;

// A quick eraser stroke, back and forth over the objects: 18 pixels a pointer event, as a stroke
// of 900 points in a second at Fit gives.
cv::Point eraserPath(int step) {
  const int along = (step * 18) % 5200, turn = (step * 18) / 5200;
  const int across = along < 2600 ? along : 5200 - along;
  return {600 + across, 500 + (turn % 20) * 60 + across / 20};
}

// One drag event of the eraser: its outline on the painting-object layer, moved to the pointer,
// and the committed annotations erased from the last point to this one.
Step eraserStep(cv::Size canvas) {
  auto painting = std::make_shared<ShownLayer>(canvas);
  auto committed = std::make_shared<CommittedLayer>(canvas);
  committed->commit(someObjects(canvas));
  const ViewGeometry view = viewOf(canvas);
  committed->erase(*makeEraserSample(view, kEraserSize, PenEvent::MouseDown, viewPoint(canvas, eraserPath(0))));
  auto n = std::make_shared<int>(0);
  return [=] {
    const cv::Point at = eraserPath(++*n);
    painting->step(cv::Scalar::all(0), [&](cv::Mat& l) {
      drawEraserOutline(l, viewPoint(canvas, at), canvas.height, kEraserSize);
      const int reach = static_cast<int>(kEraserSize / 2) + 3;
      return LayerRegion(cv::Rect(at - cv::Point(reach, reach), cv::Size(2 * reach + 1, 2 * reach + 1)));
    });
    committed->erase(*makeEraserSample(view, kEraserSize, PenEvent::MouseDragged, viewPoint(canvas, at)));
  };
}

// The release of a rectangle or a pen stroke: the object appended to the committed list, the
// painting-object layer cleared where the last drag step drew it, the object drawn onto the
// committed annotations. That last drag step is made before each release, untimed.
Run commitStep(cv::Size canvas, bool pen) {
  auto painting = std::make_shared<ShownLayer>(canvas);
  auto committed = std::make_shared<CommittedLayer>(canvas);
  auto objs = std::make_shared<AnnotationState::PaintObjList>(someObjects(canvas));
  committed->commit(*objs);
  auto made = std::make_shared<MyPaintObjRef>();
  auto spline = std::make_shared<CatmullRomSpline>();
  auto n = std::make_shared<int>(0);
  const Step lastDragStep = [=] {
    *made = pen ? penStroke(canvas, alternate(*n, {})) : shapeOn(canvas, ObjType_SquareLine, kPress, alternate(*n, kEnd));
    painting->step(cv::Scalar::all(0), [&](cv::Mat& l) {
      if (!pen) return drawShapeBeingDrawn(l, **made, {});
      drawPenStroke(l, **made, *spline, kSegments);
      return splineStrokeArea(*spline, kSegments, (*made)->nThickness);
    });
  };
  const Step release = [=] {
    objs->push_back(*made);
    painting->step(cv::Scalar::all(0), [](cv::Mat&) { return LayerRegion(); });
    committed->commit(*objs);
  };
  return {lastDragStep, release};
}

std::vector<StepKind> stepKinds() {
  std::vector<StepKind> kinds = {{"pen (250 points)", penStep}};
  const std::pair<long, const char*> shapes[] = {
      {ObjType_SquareLine, "rectangle"}, {ObjType_Square, "filled rectangle"}, {ObjType_RoundLine, "ellipse"},
      {ObjType_Round, "filled ellipse"}, {ObjType_TriangleLine, "triangle"},   {ObjType_Triangle, "filled triangle"},
      {ObjType_Line, "line"},            {ObjType_DottedLine, "dotted line"},  {ObjType_SingleArrow, "arrow"},
      {ObjType_DoubleArrow, "double arrow"}};
  for (const auto& [kind, name] : shapes)
    kinds.push_back({std::string("shape: ") + name, [k = kind](cv::Size c) { return shapeStep(c, k); }});
  kinds.push_back({"selection band", bandStep});
  kinds.push_back({"move the selection", [](cv::Size c) { return selectionStep(c, false); }});
  kinds.push_back({"scale the selection", [](cv::Size c) { return selectionStep(c, true); }});
  kinds.push_back({"mask box", [](cv::Size c) { return boxStep(c, false); }});
  kinds.push_back({"spotlight box (circle)", [](cv::Size c) { return boxStep(c, true); }});
  kinds.push_back({"pan: a layer view repaints its clip", [](cv::Size c) { return exposureStep(c, {1920, 1080}); }});
  kinds.push_back({"PIP drag: repaint under the PIP", [](cv::Size c) { return exposureStep(c, {480, 270}); }});
  kinds.push_back({"eraser (size 20) over 14 objects", [](cv::Size c) { return Run(eraserStep(c)); }});
  kinds.push_back({"release: commit a rectangle", [](cv::Size c) { return commitStep(c, false); }});
  kinds.push_back({"release: commit a pen stroke", [](cv::Size c) { return commitStep(c, true); }});
  return kinds;
}

// What every step used to pay: the whole layer cleared and converted into a new image.
bench::Cost wholeLayerFloor(cv::Size canvas) {
  return bench::floorOf("clear + image of the whole layer, " + sizeName(canvas), [canvas] {
    static std::map<int, cv::Mat> layers;
    cv::Mat& layer = layers[canvas.width];
    if (layer.empty()) layer.create(canvas, CV_8UC4);
    layer.setTo(cv::Scalar::all(0));
    QImage image = layerImage(layer);
    benchmark::DoNotOptimize(image.constBits());
  });
}

bench::Cost penFloor(cv::Size canvas) {
  return bench::floorOf("pen step, " + sizeName(canvas), [canvas] {
    static std::map<int, Step> steps;
    Step& step = steps[canvas.width];
    if (!step) {
      step = penStep(canvas);
      for (int i = 0; i < 3; ++i) step();  // as every measured step is warmed, below
    }
    step();
  });
}

// The median of each step's runs, by kind and canvas, for the side-by-side table.
std::map<std::string, std::map<int, bench::Cost>>& figures() {
  static std::map<std::string, std::map<int, bench::Cost>> kept;
  return kept;
}
std::vector<std::string>& order() {
  static std::vector<std::string> names;
  return names;
}

double median(std::vector<double> values) {
  std::nth_element(values.begin(), values.begin() + values.size() / 2, values.end());
  return values[values.size() / 2];
}

void runStep(benchmark::State& state, const StepKind& kind, cv::Size canvas) {
  const Run run = kind.make(canvas);
  for (int i = 0; i < 3; ++i) {  // the layer's pages touched once, the stroke's stamps recorded
    if (run.prepare) run.prepare();
    run.step();
  }
  std::vector<double> walls, cpus;
  const auto timed = [&] {
    const auto start = std::chrono::steady_clock::now();
    const double cpu0 = bench::processCpuSeconds();
    run.step();
    cpus.push_back((bench::processCpuSeconds() - cpu0) * 1e3);
    walls.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
  };
  const bool smaller = canvas == kCanvases[0];
  const std::string size = sizeName(canvas);
  bench::runAgainstFloor(state, kind.name + ", " + size, "pen step, " + size, penFloor(canvas), timed, 0,
                         smaller ? kGoalMs : 0, false, run.prepare);
  if (walls.empty()) return;
  if (figures().find(kind.name) == figures().end()) order().push_back(kind.name);
  figures()[kind.name][canvas.width] = {median(walls), median(cpus)};
}

void printSideBySide() {
  const std::string pen = order().empty() ? "" : order().front();
  std::printf("\n%-36s", "drag step");
  for (cv::Size c : kCanvases)
    std::printf(" | %-9s %8s %8s %7s %8s", sizeName(c).c_str(), "ms", "cpu ms", "x pen", "x whole");
  std::printf(" | %s\n", "larger / smaller");
  for (const std::string& name : order()) {
    const auto& byCanvas = figures()[name];
    std::printf("%-36s", name.c_str());
    for (cv::Size c : kCanvases) {
      const auto found = byCanvas.find(c.width);
      if (found == byCanvas.end()) {
        std::printf(" | %-9s %8s %8s %7s %8s", "", "-", "-", "-", "-");
        continue;
      }
      const bench::Cost& f = found->second;
      const auto penHere = figures()[pen].find(c.width);
      const double penMs = penHere == figures()[pen].end() ? penFloor(c).wallMs : penHere->second.wallMs;
      std::printf(" | %-9s %8.2f %8.2f %7.2f %8.3f", "", f.wallMs, f.cpuMs, f.wallMs / penMs,
                  f.wallMs / wholeLayerFloor(c).wallMs);
    }
    if (byCanvas.size() == 2)
      std::printf(" | %.2f", byCanvas.at(kCanvases[1].width).wallMs / byCanvas.at(kCanvases[0].width).wallMs);
    std::printf("\n");
  }
  std::printf("(x pen: against the pen step of the same canvas in this table; x whole: against clearing and "
              "converting the whole layer, the least every step paid before; goal: under %.0f ms at %s, and the "
              "same at both sizes: the larger canvas has %.1f times the pixels)\n",
              kGoalMs, sizeName(kCanvases[0]).c_str(),
              static_cast<double>(kCanvases[1].area()) / static_cast<double>(kCanvases[0].area()));
  for (cv::Size c : kCanvases)
    std::printf("floors at %s: pen step %.2f ms, whole layer %.2f ms\n", sizeName(c).c_str(), penFloor(c).wallMs,
                wholeLayerFloor(c).wallMs);
}

}  // namespace

int main(int argc, char** argv) {
  // The views paint without a screen.
  if (!std::getenv("QT_QPA_PLATFORM")) setenv("QT_QPA_PLATFORM", "offscreen", 1);
  QApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  static const std::vector<StepKind> kinds = stepKinds();
  for (const StepKind& kind : kinds)
    for (cv::Size canvas : kCanvases)
      benchmark::RegisterBenchmark((kind.name + ", " + sizeName(canvas)).c_str(),
                                   [&kind, canvas](benchmark::State& state) { runStep(state, kind, canvas); })
          ->Unit(benchmark::kMillisecond)
          ->UseRealTime()
          ->MeasureProcessCPUTime()
          ->MinTime(0.5);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  bench::printSummary();
  printSideBySide();
  return 0;
}
