#pragma once
#include <opencv2/core.hpp>

#include "annotation/layers/LayerRegion.h"
#include "annotation/model/AnnotationState.h"
#include "annotation/raster/CatmullRomSpline.h"

// Disappearing ink: one sample per mouse event, strokes rebuilt from the samples' press, drag
// and release flags, drawn with 8-connected lines through the spline.

// The stroke in progress, in the colour and thickness of its last sample (alpha 153).
void drawInkInProgress(cv::Mat& layer, const AnnotationState::PaintObjList& dragged,
                       CatmullRomSpline& spline, int segments);

// Lowers every fading sample's alpha by its interval, in single precision and never below 0;
// a sample whose alpha was already 0 is dropped. The order is kept. All samples of a stroke
// share their alpha and interval, so a stroke fades as a whole: visible for N - 1 steps, at a
// remainder that rounds to 0 at step N, at 0 at step N + 1, gone at step N + 2.
void fadeDisappearInk(AnnotationState::PaintObjList& fading);

// Every finished stroke of the fading list, drawn when its release sample is reached, in the
// alpha and thickness of that sample; a spent stroke (alpha exactly 0) is drawn 4 pixels wider
// at alpha 0, which clears what strokes before it left where they cross. Gives the area the
// strokes can have reached.
LayerRegion drawFadingInk(cv::Mat& layer, const AnnotationState::PaintObjList& fading,
                   CatmullRomSpline& spline, int segments);
