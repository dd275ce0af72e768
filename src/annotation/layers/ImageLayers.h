#pragma once
#include <QImage>
#include <opencv2/core.hpp>

#include "annotation/layers/ShownLayerImage.h"
#include "platform/foundation/Guarded.h"
#include "platform/ui/Image.h"

namespace platform {
class ImageView;
}

// The six process-wide annotation layers: 8-bit RGBA images (CV_8UC4, red, green, blue, alpha,
// rows top to bottom), empty until first made. Three have the canvas size and scroll with the
// picture, two the clip-view size, and the snapshot layer the camera frame's size.
//
// Each is replaced whole under its own lock (platform::Guarded), so a thread that re-creates a
// layer never frees pixels that another thread is still converting. Whoever re-creates a layer
// (the render task, when the canvas changes) fills and converts its new image before publishing
// it. The main thread draws in place: it takes the published image, draws into its pixels (the
// redraw of the committed annotations, the shape and strokes being drawn, the ink, the eraser
// and its outline) and, where the drawing may have given it a new buffer, puts it back with
// putBackLayer, so that a layer a rebuild published in between is never overwritten.
extern platform::Guarded<cv::Mat> matGridLinesLayer_Visualizer;
extern platform::Guarded<cv::Mat> matMaskHighlightLayer_Visualizer;
extern platform::Guarded<cv::Mat> matPaintingObj;
extern platform::Guarded<cv::Mat> matAllPaintObjsLayer;
extern platform::Guarded<cv::Mat> matDisappearInk;
extern platform::Guarded<cv::Mat> matSnapshotAnnotations;

// Publishes `drawn` as the layer unless the layer is no longer the image `taken` (got before
// drawing): a rebuild has replaced it for a new canvas, and the drawing, made for the old one,
// is dropped; the next draw starts on the new layer. True when `drawn` was published.
bool putBackLayer(platform::Guarded<cv::Mat>& layer, const cv::Mat& taken, cv::Mat drawn);

// The displayable image of a layer: a copy of its bytes, so the image never changes when the
// layer is drawn on again. Four channels (straight alpha: alpha 0 is fully transparent) become
// ARGB32 premultiplied, the format painted without conversion; one channel becomes 8-bit grey. Its size in points is the layer's size in
// pixels. An empty layer, or one of another type, gives a null image.
QImage layerImage(const cv::Mat& layer);

// The displayable image of a four-channel layer its maker knows to be fully transparent (a
// layer just made): the layer's own bytes, shown without a copy (all zeros read the same
// premultiplied or not), and kept alive by the image. Whoever then draws on such a layer
// converts it again before it is shown, so nobody writes bytes while they are shown. Anything
// else gives a null image.
QImage clearLayerImage(const cv::Mat& layer);
// Whether the image came from clearLayerImage: it shows nothing, known without a look at its
// pixels.
bool isClearLayerImage(const QImage& image);
// What a layer view is given to show for a displayable layer image.
platform::Image layerViewImage(const QImage& image);
// Gives a layer view (none: nothing) the displayable image `image`. When `step` is the
// conversion that made it, the view is told whether it shows anything and, if it still shows
// the image made before, where it changed; an image made elsewhere (a rebuilt layer's) is
// looked at whole.
void showLayerImage(platform::ImageView* view, const QImage& image, const LayerImageStep& step);
