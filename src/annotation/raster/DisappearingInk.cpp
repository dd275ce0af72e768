/*
 * Turns lists of pointer samples into ink strokes, both the one being drawn and the finished ones
 * that fade out. Fading rewrites the alpha in the samples themselves, and drawing reads it back
 * from each stroke's release sample. The fading list has to be drawn between two fades, or a spent
 * stroke is dropped before its clearing draw.
 */
#include "annotation/raster/DisappearingInk.h"

#include <vector>

#include "annotation/layers/PaintingLayerReuse.h"
#include "annotation/raster/SplineStroke.h"

namespace {

constexpr int kSpentStrokeWidening = 4;

cv::Point samplePixel(const MyPaintObj& sample) {
  return {static_cast<int>(sample.fDisappearInkX_cv), static_cast<int>(sample.fDisappearInkY_cv)};
}

void drawInkStroke(cv::Mat& layer, const std::vector<cv::Point>& points, CatmullRomSpline& spline,
                   int segments, const cv::Scalar& color, int thickness) {
  drawStrokeThroughSpline(layer, spline, points, segments, color, thickness,
                          StrokeLineType::EightConnected);
}

}  // namespace

void drawInkInProgress(cv::Mat& layer, const AnnotationState::PaintObjList& dragged,
                       CatmullRomSpline& spline, int segments) {
  if (dragged.empty()) return;
  std::vector<cv::Point> points;
  points.reserve(dragged.size());
  for (const MyPaintObjRef& sample : dragged) points.push_back(samplePixel(*sample));
  const MyPaintObj& last = *dragged.back();
  drawInkStroke(layer, points, spline, segments, layerChannels(last.paintColor), last.nThickness);
}

void fadeDisappearInk(AnnotationState::PaintObjList& fading) {
  AnnotationState::PaintObjList kept;
  kept.reserve(fading.size());
  for (const MyPaintObjRef& sample : fading) {
    // Tested before the subtraction, so a sample that reaches 0 in this pass stays listed for one
    // more drawing.
    if (!(sample->fAlphaChannel > 0.0f)) continue;
    // Plain single-precision subtraction: the step counts depend on its rounding.
    float alpha = sample->fAlphaChannel - sample->fAlphaInterval;
    // With interval 60, alpha 153 goes 93, 33, then -27, stored as 0; drawFadingInk compares with
    // exactly 0.
    if (!(alpha > 0.0f)) alpha = 0.0f;
    sample->fAlphaChannel = alpha;
    kept.push_back(sample);
  }
  fading = std::move(kept);
}

LayerRegion drawFadingInk(cv::Mat& layer, const AnnotationState::PaintObjList& fading,
                          CatmullRomSpline& spline, int segments) {
  LayerRegion reached;
  std::vector<cv::Point> stroke;
  for (const MyPaintObjRef& sample : fading) {
    const bool down = sample->isMouseDown_Pen, dragged = sample->isMouseDragged_Pen,
               up = sample->isMouseUp_Pen;
    // A press discards points left from a stroke that had no release; samples with mixed flags are
    // skipped.
    if (down && !dragged && !up) {
      stroke.clear();
      stroke.push_back(samplePixel(*sample));
    } else if (dragged && !down && !up) {
      stroke.push_back(samplePixel(*sample));
    } else if (up && !down && !dragged) {
      stroke.push_back(samplePixel(*sample));
      cv::Scalar color = layerChannels(sample->paintColor);
      int thickness = sample->nThickness;
      if (sample->fAlphaChannel == 0.0f) {
        color[3] = 0;
        thickness += kSpentStrokeWidening;
      } else {
        color[3] = sample->fAlphaChannel;
      }
      drawInkStroke(layer, stroke, spline, segments, color, thickness);
      // Must follow the draw, which loads this stroke into the shared spline; the widened
      // thickness counts towards the area.
      reached.add(splineStrokeArea(spline, segments, thickness));
      stroke.clear();
    }
  }
  return reached;
}
