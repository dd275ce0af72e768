/*
 * Checks how annotations drawn on the screen canvas are painted onto a transparent layer the size
 * of a snapshot frame. For each object drawn, the canvas margin is subtracted from its points and
 * the rest is multiplied by the ratio of the frame to the picture size stored in that object, so
 * objects made at different zooms land correctly on one layer. Thickness uses the same factor.
 * Objects are painted in list order, which matters because erasers clear what is already there.
 * The expected images are drawn with plain OpenCV calls and compared pixel by pixel.
 */
#include <gtest/gtest.h>

#include <opencv2/imgproc.hpp>

#include "annotation/model/ObjType.h"
#include "annotation/snapshot/SnapshotAnnotations.h"

namespace {

// An object taken over a picture of streamW x streamH in a clip view of 200 x 100, so the
// canvas margin is (100, 50).
MyPaintObj objectOver(long kind, int streamW, int streamH) {
  // The stream size is stored per object because it fixes the scale. With a margin of (100, 50),
  // the tests write coordinates as margin plus distance from the picture's corner.
  MyPaintObj obj;
  obj.nObjType = kind;
  obj.nStreamW = streamW;
  obj.nStreamH = streamH;
  obj.nClipViewW = 200;
  obj.nClipViewH = 100;
  obj.nThickness = 6;
  obj.paintColor = PaintColor{1, 0, 0, 1};
  return obj;
}

// Sets just the two apexes; the line tests need no other geometry.
MyPaintObj lineOver(int streamW, int streamH, float x1, float y1, float x2, float y2) {
  MyPaintObj line = objectOver(ObjType_Line, streamW, streamH);
  line.fApex1x_cv = x1;
  line.fApex1y_cv = y1;
  line.fApex2x_cv = x2;
  line.fApex2y_cv = y2;
  return line;
}

// Takes width first, whereas cv::Mat::zeros expects rows, then columns.
cv::Mat transparentLayer(int w, int h) { return cv::Mat::zeros(h, w, CV_8UC4); }

// The comparison gives a four-channel mask, and countNonZero accepts one channel only, hence the
// reshape. Both images must have the same size and type.
bool identical(const cv::Mat& a, const cv::Mat& b) { return cv::countNonZero(cv::Mat(a != b).reshape(1)) == 0; }

}  // namespace

TEST(SnapshotAnnotations, ThicknessScalesAndTruncatesButNeverFallsBelowOne) {
  EXPECT_EQ(snapshotScaledThickness(1.5f, 6), 9);
  // 0.5 * 7 = 3.5 is cut to 3, not rounded to 4.
  EXPECT_EQ(snapshotScaledThickness(0.5f, 7), 3);
  // 0.1 * 6 = 0.6 would be cut to 0, so the minimum of 1 applies.
  EXPECT_EQ(snapshotScaledThickness(0.1f, 6), 1);
  EXPECT_EQ(snapshotScaledThickness(0.0f, 6), 1);
}

TEST(SnapshotAnnotations, ScaleIsTheSmallerOfTheTwoRatios) {
  EXPECT_FLOAT_EQ(snapshotAnnotationScale(1920, 1080, 1280, 720), 1.5f);
  // The ratios are 1920 / 1280 = 1.5 and 1080 / 540 = 2; the smaller keeps the annotations within
  // the frame on both axes.
  EXPECT_FLOAT_EQ(snapshotAnnotationScale(1920, 1080, 1280, 540), 1.5f);
  // A picture without a width gives scale 0 instead of a division by zero.
  EXPECT_FLOAT_EQ(snapshotAnnotationScale(1920, 1080, 0, 720), 0.0f);
}

TEST(SnapshotAnnotations, LayerIsTurnedOnlyForSoftwareQuarterTurns) {
  // A quarter turn, index 1 or 3, swaps width and height. A half turn keeps them, and so does a
  // turn that is not made in software.
  EXPECT_EQ(snapshotAnnotationLayerSize(1920, 1080, true, 1), cv::Size(1080, 1920));
  EXPECT_EQ(snapshotAnnotationLayerSize(1920, 1080, true, 3), cv::Size(1080, 1920));
  EXPECT_EQ(snapshotAnnotationLayerSize(1920, 1080, true, 2), cv::Size(1920, 1080));
  EXPECT_EQ(snapshotAnnotationLayerSize(1920, 1080, false, 1), cv::Size(1920, 1080));
}

TEST(SnapshotAnnotations, ALineOfSixAtOneAndAHalfIsNineFramePixelsWide) {
  // Picture 1280 x 720 on screen, frame 1920 x 1080: s = 1.5.
  const std::vector<MyPaintObj> objs = {lineOver(1280, 720, 100 + 100, 50 + 200, 100 + 700, 50 + 200)};
  cv::Mat layer = transparentLayer(1920, 1080);
  draw_SnapshotAnnotations_fromAllObjs(layer, objs, 5000);

  cv::Mat expected = transparentLayer(1920, 1080);
  // The start is ((200 - 100) * 1.5, (250 - 50) * 1.5) = (150, 300), and the thickness 6 * 1.5 =
  // 9. The channels follow the order of PaintColor, red first.
  cv::line(expected, {150, 300}, {1050, 300}, cv::Scalar(255, 0, 0, 255), 9, cv::LINE_AA);
  EXPECT_TRUE(identical(layer, expected));
  // Not the width unscaled nor one pixel off.
  for (const int other : {6, 8, 10}) {
    cv::Mat wrong = transparentLayer(1920, 1080);
    cv::line(wrong, {150, 300}, {1050, 300}, cv::Scalar(255, 0, 0, 255), other, cv::LINE_AA);
    EXPECT_FALSE(identical(layer, wrong)) << other;
  }
}

TEST(SnapshotAnnotations, ThinLinesScaledBelowOnePixelAreStillDrawn) {
  // Picture 3840 x 2160 on screen over a 320 x 180 frame: s = 1/12, 6 * s = 0.5.
  const std::vector<MyPaintObj> objs = {lineOver(3840, 2160, 100 + 240, 50 + 600, 100 + 2400, 50 + 600)};
  cv::Mat layer = transparentLayer(320, 180);
  draw_SnapshotAnnotations_fromAllObjs(layer, objs, 5000);
  cv::Mat expected = transparentLayer(320, 180);
  // The margin is removed before scaling: (340 - 100) / 12 = 20 and (650 - 50) / 12 = 50. The
  // thickness 0.5 is raised to 1; cut to 0 it would leave no valid line.
  cv::line(expected, {20, 50}, {200, 50}, cv::Scalar(255, 0, 0, 255), 1, cv::LINE_AA);
  EXPECT_TRUE(identical(layer, expected));
  EXPECT_GT(cv::countNonZero(layer.reshape(1)), 0);
}

TEST(SnapshotAnnotations, TheSameSpotAtFitAndZoomedLandsOnTheSameFramePixels) {
  // At fit the picture was 960 x 540, zoomed in 1920 x 1080: the same document point is at
  // half the canvas distance from the margin in the first.
  MyPaintObj atFit = objectOver(ObjType_Square, 960, 540);
  // Here the scale is 1920 / 960 = 2, so (200 - 100) * 2 = 200; for the zoomed object it is 1 and
  // (300 - 100) * 1 = 200. A filled square needs just the first and third apex, its opposite
  // corners.
  atFit.fApex1x_cv = 100 + 100;
  atFit.fApex1y_cv = 50 + 100;
  atFit.fApex3x_cv = 100 + 200;
  atFit.fApex3y_cv = 50 + 150;
  MyPaintObj zoomed = objectOver(ObjType_Square, 1920, 1080);
  zoomed.fApex1x_cv = 100 + 200;
  zoomed.fApex1y_cv = 50 + 200;
  zoomed.fApex3x_cv = 100 + 400;
  zoomed.fApex3y_cv = 50 + 300;
  cv::Mat a = transparentLayer(1920, 1080), b = transparentLayer(1920, 1080);
  draw_SnapshotAnnotations_fromAllObjs(a, {atFit}, 5000);
  draw_SnapshotAnnotations_fromAllObjs(b, {zoomed}, 5000);
  EXPECT_TRUE(identical(a, b));
  cv::Mat expected = transparentLayer(1920, 1080);
  cv::rectangle(expected, {200, 200}, {400, 300}, cv::Scalar(255, 0, 0, 255), cv::FILLED, cv::LINE_AA);
  EXPECT_TRUE(identical(a, expected));
}

TEST(SnapshotAnnotations, HighlighterKeepsAlpha102AndSmoothPenItsOwnAlpha) {
  // The highlighter gets 102 although its colour is fully opaque; the smooth pen gets 0.6 * 255 =
  // 153.
  for (const auto& [kind, alpha, want] : {std::tuple{ObjType_HighlighterPen, 1.0, 102}, {ObjType_SmoothPen, 0.6, 153}}) {
    MyPaintObj stroke = objectOver(kind, 640, 360);
    stroke.paintColor = PaintColor{0, 0, 1, alpha};
    stroke.arrayPen = {{100 + 10, 50 + 20}, {100 + 60, 50 + 20}, {100 + 120, 50 + 20}};
    cv::Mat layer = transparentLayer(640, 360);
    draw_SnapshotAnnotations_fromAllObjs(layer, {stroke}, 5000);
    // Mat::at takes row, then column, so this is the point (60, 20), where the two segments of the
    // stroke meet. The alpha must not build up where they overlap.
    EXPECT_EQ(layer.at<cv::Vec4b>(20, 60), cv::Vec4b(0, 0, 255, want)) << kind;
  }
}

TEST(SnapshotAnnotations, DisappearingInkAndUnknownKindsAreNotDrawn) {
  MyPaintObj ink = objectOver(ObjType_DisappearInk, 640, 360);
  ink.fDisappearInkX_cv = 150;
  ink.fDisappearInkY_cv = 100;
  ink.arrayPen = {{150, 100}, {200, 100}};
  // Without a picture size the scale is 0, while the thickness would still be 1. The object has to
  // be skipped, or it would collapse into a mark at the frame's corner.
  MyPaintObj unsized = lineOver(0, 0, 110, 60, 300, 60);
  cv::Mat layer = transparentLayer(640, 360);
  draw_SnapshotAnnotations_fromAllObjs(layer, {ink, unsized}, 5000);
  EXPECT_EQ(cv::countNonZero(layer.reshape(1)), 0);
}

TEST(SnapshotAnnotations, AnEraserClearsWhatLiesBeforeItOnly) {
  // s = 2: picture 320 x 180 on screen, frame 640 x 360.
  MyPaintObj under = lineOver(320, 180, 100 + 10, 50 + 50, 100 + 150, 50 + 50);
  // Each eraser object holds a single centre. The press makes a dot, and the release draws from
  // the centre of the eraser object before it, so the two must stay adjacent and in order.
  MyPaintObj press = objectOver(ObjType_Eraser, 320, 180);
  press.nEraserValue = 10;
  press.isMouseDown_Pen = true;
  press.fEraserCX_cv = 100 + 50;
  press.fEraserCY_cv = 50 + 50;
  MyPaintObj release = press;
  release.isMouseDown_Pen = false;
  release.isMouseUp_Pen = true;
  release.fEraserCX_cv = 100 + 80;
  MyPaintObj over = lineOver(320, 180, 100 + 60, 50 + 20, 100 + 60, 50 + 80);
  cv::Mat layer = transparentLayer(640, 360);
  draw_SnapshotAnnotations_fromAllObjs(layer, {under, press, release, over}, 5000);

  cv::Mat expected = transparentLayer(640, 360);
  cv::line(expected, {20, 100}, {300, 100}, cv::Scalar(255, 0, 0, 255), 12, cv::LINE_AA);
  // The press point is (50 * 2, 50 * 2) = (100, 100), and the eraser width 10 * 2 = 20. A radius
  // of 1 with so wide an outline gives a filled dot. Zero in all four channels makes the pixels
  // transparent again, not black.
  cv::circle(expected, {100, 100}, 1, cv::Scalar(0, 0, 0, 0), 20, cv::LINE_AA);
  cv::line(expected, {100, 100}, {160, 100}, cv::Scalar(0, 0, 0, 0), 20, cv::LINE_AA);
  cv::line(expected, {120, 40}, {120, 160}, cv::Scalar(255, 0, 0, 255), 12, cv::LINE_AA);
  EXPECT_TRUE(identical(layer, expected));
  // The indices are row, then column: column 140 lies on the erased stretch from 100 to 160, 120
  // on the line drawn later, and 250 on the part of the first line that the eraser did not reach.
  EXPECT_EQ(layer.at<cv::Vec4b>(100, 140)[3], 0);    // erased
  EXPECT_EQ(layer.at<cv::Vec4b>(100, 120)[3], 255);  // drawn after the eraser
  EXPECT_EQ(layer.at<cv::Vec4b>(100, 250)[3], 255);  // beyond the eraser
}

TEST(SnapshotAnnotations, NoObjectsLeaveTheLayerTransparent) {
  cv::Mat layer = transparentLayer(64, 36);
  draw_SnapshotAnnotations_fromAllObjs(layer, {}, 5000);
  EXPECT_EQ(cv::countNonZero(layer.reshape(1)), 0);
}
