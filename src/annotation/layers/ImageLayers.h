#pragma once
#include <QImage>
#include <opencv2/core.hpp>

#include "platform/foundation/Guarded.h"
#include "platform/ui/Image.h"

// The six process-wide annotation layers: 8-bit RGBA images (CV_8UC4, red, green, blue, alpha,
// rows top to bottom), empty until first made. Three have the canvas size and scroll with the
// picture, two the clip-view size, and the snapshot layer the camera frame's size.
//
// Each is replaced whole under its own lock (platform::Guarded), so a thread that re-creates a
// layer never frees pixels that another thread is still converting. Whoever re-creates a layer
// fills and converts its new image before publishing it; drawing in place (the eraser) draws
// into the published image on the main thread, the only thread that draws in place.
extern platform::Guarded<cv::Mat> matGridLinesLayer_Visualizer;
extern platform::Guarded<cv::Mat> matMaskHighlightLayer_Visualizer;
extern platform::Guarded<cv::Mat> matPaintingObj;
extern platform::Guarded<cv::Mat> matAllPaintObjsLayer;
extern platform::Guarded<cv::Mat> matDisappearInk;
extern platform::Guarded<cv::Mat> matSnapshotAnnotations;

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
