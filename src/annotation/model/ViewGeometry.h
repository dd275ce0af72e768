#pragma once
#include "annotation/model/Point2D.h"

// What an annotation needs to know of the main view at the moment it is made or drawn. The
// preview fills it from its clip view, its two canvas images and the renderer's orientation;
// extents are as the images report them (0 while an image does not exist yet).
struct ViewGeometry {
  int clipViewW = 0;  // preview clip view, points
  int clipViewH = 0;
  double streamW = 0;  // displayed picture (rotated, fitted or zoomed)
  double streamH = 0;
  double canvasW = 0;  // the picture on its black margin of half the clip view
  double canvasH = 0;
  Point2D scrollOrigin;  // bounds origin of the preview clip view
  long indexOfRotate = 0;  // orientation the renderer last applied
};
