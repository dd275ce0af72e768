// Costs of drawing with the mouse on the canvas of a large picture (2920 x 1780): one live pen
// drag step, the full redraw of 50 strokes and 50 shapes that every commit runs (from scratch,
// and after appending one object), and one disappearing-ink tick with 10 fading strokes. Each
// includes making the displayable image of the layer, as the view is given it, and is printed
// against a floor measured in the same run: the clearing and copying that the step cannot do
// without (the stroke's area for a pen step, the whole canvas layer for a redraw).
#include <benchmark/benchmark.h>

#include <QImage>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <functional>
#include <set>
#include <string>
#include <cstring>
#include <opencv2/imgproc.hpp>

#include "FloorRatio.h"

#include "annotation/layers/CanvasLayer.h"
#include "annotation/layers/CommittedAnnotations.h"
#include "annotation/layers/ImageLayers.h"
#include "annotation/layers/PaintingLayerReuse.h"
#include "annotation/model/ObjType.h"
#include "annotation/model/PaintObjFactory.h"
#include "annotation/raster/CatmullRomSpline.h"
#include "annotation/raster/DisappearingInk.h"
#include "annotation/raster/ShapeGeometry.h"

namespace {

const cv::Size kCanvas(2920, 1780);
constexpr int kSegments = 5000;
const PaintColor kRed{0.9, 0.15, 0.15, 1};

ViewGeometry view() {
  ViewGeometry v;
  v.canvasW = kCanvas.width;
  v.canvasH = kCanvas.height;
  return v;
}

// One mouse event every 8 pixels along a wave: a hand-drawn-looking stroke.
std::vector<MyPenPos_4CV> wave(int points, int row) {
  std::vector<MyPenPos_4CV> stroke;
  for (int i = 0; i < points; ++i)
    stroke.push_back({600 + i * 8, row + static_cast<int>(120 * std::sin(i * 0.08))});
  return stroke;
}

MyPaintObjRef penStroke(int points, int row) {
  auto stroke = makePenObj(view(), ObjType_SmoothPen, 6, kRed, {});
  stroke->arrayPen = wave(points, row);
  return stroke;
}

MyPaintObjRef shape(long kind, int i) {
  const double x = 700 + (i % 10) * 150, y = 500 + (i / 10) * 150;
  auto s = makeShapeObj(view(), kind, 6, kRed, {x, y}, true);
  s->point_MouseUp = {x + 120, y + 90};
  s->isPainted = true;
  deriveShapeGeometry(*s, {});
  return s;
}

AnnotationState::PaintObjList page() {
  AnnotationState::PaintObjList objs;
  for (int i = 0; i < 50; ++i) {
    objs.push_back(penStroke(150, 400 + i * 20));
    objs.push_back(shape(ObjType_SquareLine + i % 10, i));
  }
  return objs;
}

// The layer as its view shows it: the image it is handed replaces the one it held.
void show(const cv::Mat& layer, QImage& shown) {
  shown = layerImage(layer);
  benchmark::DoNotOptimize(shown.constBits());
}

// What a redraw of the whole canvas layer cannot do without: a cleared layer and its image.
bench::Cost canvasFloor() {
  return bench::floorOf("clear + image of the canvas layer", [] {
    static cv::Mat layer(kCanvas, CV_8UC4);
    layer.setTo(cv::Scalar::all(0));
    QImage image = layerImage(layer);
    benchmark::DoNotOptimize(image.constBits());
  });
}

// What a pen step cannot do without: clearing the band the stroke runs through and copying it
// into the image.
bench::Cost strokeAreaFloor(const std::vector<cv::Rect>& band, const std::string& name) {
  return bench::floorOf(name, [band] {
    static cv::Mat layer(kCanvas, CV_8UC4, cv::Scalar::all(0));
    static QImage image(kCanvas.width, kCanvas.height, QImage::Format_RGBA8888);
    for (const cv::Rect& area : band) {
      layer(area).setTo(cv::Scalar::all(0));
      for (int y = area.y; y < area.y + area.height; ++y)
        std::memcpy(image.scanLine(y) + area.x * 4, layer.ptr(y) + area.x * 4, static_cast<std::size_t>(area.width) * 4);
    }
    benchmark::DoNotOptimize(image.constBits());
  });
}

// The first run of a step alone, against its floor: it pays for the layer's first touch (the
// pages of a canvas-size picture faulted in), which the steady figures leave out.
// The benchmark library calls a benchmark more than once; only its very first run is noted.
void noteFirstRun(const std::string& row, const bench::Cost& floor, const std::function<void()>& step) {
  static std::set<std::string> noted;
  if (!noted.insert(row).second) return;
  const double cpu0 = bench::processCpuSeconds();
  const auto start = std::chrono::steady_clock::now();
  step();
  const double wallMs = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
  const double cpuMs = (bench::processCpuSeconds() - cpu0) * 1e3;
  char line[200];
  std::snprintf(line, sizeof line, "%s, first run: %.1f ms (%.1f ms CPU), %.2fx the floor's %.1f ms", row.c_str(), wallMs,
                cpuMs, wallMs / floor.wallMs, floor.wallMs);
  bench::addNote("first " + row, line);
}

// range(0): points in the stroke so far; range(1): line thickness.
void BM_LivePenDragStep(benchmark::State& state) {
  PaintingLayerReuse reuse;
  cv::Mat layer;
  CatmullRomSpline spline;
  const int points = static_cast<int>(state.range(0)), thickness = static_cast<int>(state.range(1));
  const auto stroke = penStroke(points, 890);
  stroke->nThickness = thickness;
  QImage shown;
  const auto step = [&] {
    reuse.clearForDrawing(layer, kCanvas);
    drawPenStroke(layer, *stroke, spline, kSegments);
    reuse.drewWithin(splineStrokeArea(spline, kSegments, stroke->nThickness));
    shown = reuse.image(layer).image;
    benchmark::DoNotOptimize(shown.constBits());
  };
  step();  // the first step of a stroke in a new colour records its line stamps
  const auto band = splineStrokeArea(spline, kSegments, thickness).rects(kCanvas);
  const std::string shape = std::to_string(points) + " points, thickness " + std::to_string(thickness);
  bench::runAgainstFloor(state, "pen drag step, " + shape, "clear + copy of the stroke's band",
                         strokeAreaFloor(band, shape),
                         step, 0, points == 250 ? 8.0 : 0);
}
BENCHMARK(BM_LivePenDragStep)->Args({50, 6})->Args({250, 6})->Args({250, 33})->Unit(benchmark::kMillisecond)->UseRealTime()->MeasureProcessCPUTime();

void BM_FullRedrawFromScratch(benchmark::State& state) {
  const auto objs = page();
  CatmullRomSpline spline;
  Point2D previous;
  QImage shown;
  const auto step = [&] {
    CommittedLayerRedraw redraw;
    cv::Mat layer;
    redraw.redraw(layer, kCanvas, objs, spline, kSegments, previous);
    show(layer, shown);
  };
  const std::string row = "full redraw, 50 strokes and 50 shapes";
  noteFirstRun(row, canvasFloor(), step);
  bench::runAgainstFloor(state, row, "clear + image of the canvas layer", canvasFloor(), step, 0, 150.0);
}
// Enough runs that the median is a steady run's, not the first one's.
BENCHMARK(BM_FullRedrawFromScratch)->MinTime(3)->Unit(benchmark::kMillisecond)->UseRealTime()->MeasureProcessCPUTime();

void BM_RedrawAfterAppendingOneStroke(benchmark::State& state) {
  auto objs = page();
  CommittedLayerRedraw redraw;
  cv::Mat layer;
  CatmullRomSpline spline;
  Point2D previous;
  QImage shown;
  redraw.redraw(layer, kCanvas, objs, spline, kSegments, previous);
  const auto step = [&] {
    objs.push_back(penStroke(150, 900));
    redraw.redraw(layer, kCanvas, objs, spline, kSegments, previous);
    show(layer, shown);
  };
  const std::string row = "redraw after appending one stroke";
  noteFirstRun(row, canvasFloor(), step);
  bench::runAgainstFloor(state, row, "clear + image of the canvas layer", canvasFloor(), step, 0, 0);
}
BENCHMARK(BM_RedrawAfterAppendingOneStroke)->MinTime(3)->Unit(benchmark::kMillisecond)->UseRealTime()->MeasureProcessCPUTime();

void BM_InkTickTenStrokes(benchmark::State& state) {
  CatmullRomSpline spline;
  PaintingLayerReuse reuse;
  cv::Mat layer;
  QImage shown;
  AnnotationState::PaintObjList fading;
  for (int s = 0; s < 10; ++s) {
    const auto points = wave(60, 300 + s * 120);
    for (std::size_t i = 0; i < points.size(); ++i) {
      const PenEvent event = i == 0 ? PenEvent::MouseDown
                             : i + 1 == points.size() ? PenEvent::MouseUp
                                                     : PenEvent::MouseDragged;
      fading.push_back(makeDisappearInkSample(view(), 6, kRed, event, {}, points[i].x, points[i].y, 0));
    }
  }
  const float fresh = fading.front()->fAlphaChannel;
  const auto step = [&] {
    for (const auto& sample : fading) sample->fAlphaChannel = fresh;  // every tick the first
    reuse.clearForDrawing(layer, kCanvas);
    fadeDisappearInk(fading);
    reuse.drewWithin(drawFadingInk(layer, fading, spline, kSegments));
    shown = reuse.image(layer).image;
    benchmark::DoNotOptimize(shown.constBits());
  };
  const std::string row = "ink tick, 10 fading strokes";
  noteFirstRun(row, canvasFloor(), step);
  bench::runAgainstFloor(state, row, "clear + image of the canvas layer", canvasFloor(), step, 0, 0);
}
BENCHMARK(BM_InkTickTenStrokes)->MinTime(3)->Unit(benchmark::kMillisecond)->UseRealTime()->MeasureProcessCPUTime();

}  // namespace


// The first step of a stroke in a colour not drawn before, when every segment shape of the stroke
// is recorded: against the same step drawn by the image library's line alone, segment by
// segment, which is what the recording replaces. range(0): thickness.
void BM_PenStepInANewColour(benchmark::State& state) {
  PaintingLayerReuse reuse;
  cv::Mat layer;
  CatmullRomSpline spline;
  const int thickness = static_cast<int>(state.range(0));
  const auto stroke = penStroke(250, 890);
  stroke->nThickness = thickness;
  QImage shown;
  int colours = 0;
  const auto newColour = [&] {
    ++colours;
    return PaintColor{0.3 + (colours % 60) / 100.0, 0.1 + (colours / 60 % 60) / 100.0, 0.2, 1};
  };
  const std::string shape = "250 points, thickness " + std::to_string(thickness);
  const bench::Cost plain = bench::floorOf("cv::line step, " + shape, [&] {
    const PaintColor c = newColour();
    static cv::Mat plainLayer(kCanvas, CV_8UC4);
    plainLayer.setTo(cv::Scalar::all(0));
    splineReset(spline);
    for (const auto& p : stroke->arrayPen) splineAddPoint(spline, p.x, p.y);
    cv::Point prev;
    splineGetPoint(spline, 0, prev.x, prev.y);
    for (int i = 0; i < kSegments; ++i) {
      cv::Point next;
      splineInterpolate(spline, next.x, next.y, static_cast<float>(i) / kSegments);
      cv::line(plainLayer, prev, next, cv::Scalar(c.blue * 255, c.green * 255, c.red * 255, 255), thickness, cv::LINE_AA);
      prev = next;
    }
    QImage image = layerImage(plainLayer);
    benchmark::DoNotOptimize(image.constBits());
  });
  bench::runAgainstFloor(state, "first pen step in a new colour, " + shape, "cv::line step, " + shape, plain,
                         [&] {
                           stroke->paintColor = newColour();
                           reuse.clearForDrawing(layer, kCanvas);
                           drawPenStroke(layer, *stroke, spline, kSegments);
                           reuse.drewWithin(splineStrokeArea(spline, kSegments, stroke->nThickness));
                           shown = reuse.image(layer).image;
                           benchmark::DoNotOptimize(shown.constBits());
                         },
                         0, 0);
}
BENCHMARK(BM_PenStepInANewColour)->Arg(6)->Arg(33)->Unit(benchmark::kMillisecond)->UseRealTime()->MeasureProcessCPUTime();

BENCHMARK_MAIN_WITH_FLOORS();
