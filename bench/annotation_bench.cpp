// Costs of the annotation kernel on a canvas of a 1920 x 1080 picture in a 1000 x 700 clip view:
// one smoothed stroke (what every pen drag step and every redraw pays per stroke), a full page
// of primitives, and one drag step of the shape being drawn.
#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

#include "annotation/layers/CanvasLayer.h"
#include "annotation/layers/PaintingLayerReuse.h"
#include "annotation/model/ObjType.h"
#include "annotation/model/PaintObjFactory.h"
#include "annotation/raster/RasterPrimitives.h"
#include "annotation/raster/ShapeDrawing.h"
#include "annotation/raster/SplineStroke.h"

namespace {

// The picture plus one clip view each way: 1920 + 1000 and 1080 + 700.
constexpr double kCanvasW = 2920, kCanvasH = 1780;
const cv::Scalar kColor(230, 40, 40, 255);

// A hand-drawn-looking wave across the picture: one point per mouse event.
std::vector<cv::Point> wavyStroke(int points) {
  std::vector<cv::Point> stroke;
  // With 200 points x runs from 600 to 2192 and y stays within 200 of 890, the canvas's middle
  // height, so the stroke never leaves the canvas.
  for (int i = 0; i < points; ++i)
    stroke.emplace_back(600 + i * 8, 890 + static_cast<int>(200 * std::sin(i * 0.08)));
  return stroke;
}

// Layer and spline are made once, outside the timed loop, and the layer is not cleared between
// iterations: each stroke lands on the previous one, and the time holds no allocation or clearing
// of the canvas.
void BM_SplineStroke5000Segments(benchmark::State& state) {
  const int thickness = static_cast<int>(state.range(0));
  cv::Mat layer = makeCanvasLayer(kCanvasW, kCanvasH);
  CatmullRomSpline spline;
  const auto stroke = wavyStroke(200);
  for (auto _ : state) {
    drawStrokeThroughSpline(layer, spline, stroke, 5000, kColor, thickness,
                            StrokeLineType::AntiAliased);
    benchmark::DoNotOptimize(layer.data);
  }
}
BENCHMARK(BM_SplineStroke5000Segments)->Arg(6)->Arg(33)->Unit(benchmark::kMillisecond);

// The canvas is created inside the loop, so its cost is part of the figure and each page starts on
// a new one.
void BM_FullPageOfPrimitives(benchmark::State& state) {
  constexpr int kCols = 8, kRows = 6, kCell = 200;
  for (auto _ : state) {
    cv::Mat layer = makeCanvasLayer(kCanvasW, kCanvasH);
    for (int r = 0; r < kRows; ++r)
      for (int c = 0; c < kCols; ++c) {
        // Each cell keeps a margin, 20 pixels at the left, right and top and 40 at the bottom. The
        // first has a = (520, 370), b = (680, 510) and mid = (600, 440); the grid ends at (2100,
        // 1550), inside the canvas.
        const cv::Point a(500 + c * kCell + 20, 350 + r * kCell + 20);
        const cv::Point b = a + cv::Point(kCell - 40, kCell - 60);
        const cv::Point mid = (a + b) / 2;
        // 48 cells over 12 kinds draw each kind four times. A row has 8 cells, so the second row
        // starts at case 8.
        switch ((r * kCols + c) % 12) {
          case 0: drawRectAA(layer, a, b, kColor, 6); break;
          case 1: drawRectAA(layer, a, b, kColor, -1); break;
          case 2: drawEllipseAA(layer, mid, {(b.x - a.x) / 2, (b.y - a.y) / 2}, kColor, 6); break;
          case 3: drawEllipseAA(layer, mid, {(b.x - a.x) / 2, (b.y - a.y) / 2}, kColor, -1); break;
          // A triangle with its apex at the middle of the top edge: (600, 370), (680, 510), (520,
          // 510) in the first cell.
          case 4: drawContourAA(layer, {{{mid.x, a.y}, b, {a.x, b.y}}}, kColor, 6); break;
          case 5: drawContourAA(layer, {{{mid.x, a.y}, b, {a.x, b.y}}}, kColor, -1); break;
          case 6: drawLineAA(layer, a, b, kColor, 6); break;
          case 7: drawDashedLine(layer, a, b, kColor, 6, 10); break;
          case 8: drawArrow(layer, a, b, 30, kColor, 6); break;
          case 9: drawDoubleArrow(layer, a, b, 30, kColor, 6); break;
          case 10: drawDashedRect(layer, a, b, kColor, 1, 5); break;
          default: drawDotAA(layer, mid, kColor, 33); break;
        }
      }
    benchmark::DoNotOptimize(layer.data);
  }
}
BENCHMARK(BM_FullPageOfPrimitives)->Unit(benchmark::kMillisecond);

// The shape's end stays put, so every iteration clears and redraws the same 560 x 370 point box.
void BM_ShapeBeingDrawnDragStep(benchmark::State& state) {
  ViewGeometry view;
  view.clipViewW = 1000;
  view.clipViewH = 700;
  view.streamW = 1920;
  view.streamH = 1080;
  view.canvasW = kCanvasW;
  view.canvasH = kCanvasH;
  view.scrollOrigin = {460, 540};
  auto shape = makeShapeObj(view, ObjType_RoundLine, 6, {0.9, 0.15, 0.15, 1}, {200, 150}, true);
  shape->point_MouseUp = {760, 520};
  PaintingLayerReuse reuse;
  cv::Mat layer;
  for (auto _ : state) {
    reuse.clearForDrawing(layer, {static_cast<int>(view.canvasW), static_cast<int>(view.canvasH)});
    // The area drawn is handed back to reuse so that the next clearForDrawing knows what to wipe;
    // an area too small would leave old pixels behind.
    reuse.drewWithin(drawShapeBeingDrawn(layer, *shape, view.scrollOrigin));
    benchmark::DoNotOptimize(layer.data);
  }
}
BENCHMARK(BM_ShapeBeingDrawnDragStep)->Unit(benchmark::kMillisecond);

}  // namespace
