#pragma once
// The picture processing of a snapshot: turning, the annotation blend, the PIP corner and the
// encoder parameters. Pure functions over OpenCV images (blue, green, red, alpha order); they
// run on the snapshot thread.
#include <optional>
#include <string>
#include <vector>

#include <opencv2/core.hpp>

// Turns the picture by the rotation index: 1 a quarter clockwise, 2 a half, 3 a quarter
// counter-clockwise, 4 flipped top to bottom, 5 mirrored left to right; 0 and others as is.
void rotateSnapshotPicture(cv::Mat& picture, long rotateIndex);

// One channel of the blend: the layer's value m over the picture's value p at alpha a, each
// term truncated, as 8 bits.
int blendSnapshotChannel(int m, int p, int a);

// Blends the layer (CV_8UC4 blue, green, red, alpha) into the picture (CV_8UC4) where the
// layer's alpha is not 0, over the part the two share; the picture's alpha is left alone.
void blendSnapshotAnnotations(cv::Mat& picture, const cv::Mat& layer);

// The size of the PIP picture in the snapshot: a quarter of the camera frame's height, its
// width keeping the PIP frame's proportion (frameH / 4 and pipW * ph / pipH, truncated), scaled
// down whole to fit the picture when it does not. Empty when there is nothing to paste.
cv::Size snapshotPipSize(int frameH, int pipW, int pipH, cv::Size picture);

// Where a PIP picture of `pip` size goes in `picture` by the merge position: "1" bottom left,
// "2" top left, "3" top right, "4" bottom right, anything else top left.
cv::Rect snapshotPipRect(int mergePosition, cv::Size picture, cv::Size pip);

// Encoder of the output format ("0" JPEG, "1" BMP, "2" PNG, "3" TIFF) and its parameters by
// quality ("0", "1", "2"; other qualities take the middle one). None for other formats.
struct SnapshotEncoding {
  std::string extension;
  std::vector<int> params;
};
std::optional<SnapshotEncoding> snapshotEncoding(int outputFormat, int quality);

// The file's bytes: JPEG gets three channels, the others four. Empty when encoding fails.
std::vector<unsigned char> encodeSnapshotPicture(const cv::Mat& picture, const SnapshotEncoding& encoding);

// Everything a snapshot's picture is made of, decided before the photos are read.
struct SnapshotComposition {
  bool isSupportSWRotate = false;
  long rotateIndex = 0;
  int frameH = 0;            // the main camera frame's height before turning
  cv::Size pipFrame;         // the PIP frame's size when its photo was asked for; empty if unknown
  int mergePosition = 0;
};

// The snapshot's picture (CV_8UC4, alpha 255): the main photo (CV_8UC3) turned, the annotation
// layer (CV_8UC4 blue, green, red, alpha; may be empty) blended in, then the PIP photo (CV_8UC3;
// may be empty) scaled to its corner over it. An empty photo gives an empty picture.
cv::Mat composeSnapshotPicture(const cv::Mat& mainPhoto, const cv::Mat& annotationLayer, const cv::Mat& pipPhoto,
                               const SnapshotComposition& composition);
