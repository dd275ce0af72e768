#pragma once
#include <vector>

#include <opencv2/core.hpp>

// The only way annotations reach a layer. A layer is a CV_8UC4 image in red, green, blue, alpha
// order; the colour's four channels are written as they are (no blending with the layer's alpha),
// and on anti-aliased edges all four channels are mixed with the pixel beneath by coverage.
// Points are layer pixels, origin top-left, y down.
//
// Thickness -1 (any negative value) fills a closed figure: rectangle, ellipse, contour, dot.
// Otherwise it is held to 1..32767, since the image library throws outside that range and a
// scaled thickness can fall to 0; a line never fills, so it draws at least 1 pixel wide.
// Negative semi-axes count as 0. An empty layer (no canvas yet) is left as it is.

// The thickness a line is drawn with: held to 1..32767 as above.
int lineThicknessInRange(int thickness);

void drawRectAA(cv::Mat& layer, cv::Point corner1, cv::Point corner2, const cv::Scalar& color,
                int thickness);
// A full ellipse, no rotation.
void drawEllipseAA(cv::Mat& layer, cv::Point center, cv::Size semiAxes, const cv::Scalar& color,
                   int thickness);
// The first point list, closed.
void drawContourAA(cv::Mat& layer, const std::vector<std::vector<cv::Point>>& contours,
                   const cv::Scalar& color, int thickness);
void drawLineAA(cv::Mat& layer, cv::Point p1, cv::Point p2, const cv::Scalar& color,
                int thickness);
void drawLine8(cv::Mat& layer, cv::Point p1, cv::Point p2, const cv::Scalar& color, int thickness);
// Dashes of DashArrowGeometry.h, each an anti-aliased line.
void drawDashedLine(cv::Mat& layer, cv::Point p1, cv::Point p2, const cv::Scalar& color,
                    int thickness, int dashParameter);
// Four dashed edges: left, bottom, right, top, each from the corner where the previous ended.
void drawDashedRect(cv::Mat& layer, cv::Point corner1, cv::Point corner2, const cv::Scalar& color,
                    int thickness, int dashParameter);
// Shaft, then a two-stroke head at the tip.
void drawArrow(cv::Mat& layer, cv::Point start, cv::Point tip, int headAngleDegrees,
               const cv::Scalar& color, int thickness);
// Shaft, then two strokes at p1 and two at p2.
void drawDoubleArrow(cv::Mat& layer, cv::Point p1, cv::Point p2, int headAngleDegrees,
                     const cv::Scalar& color, int thickness);
// A circle of radius 1: a round dot whose size follows the thickness.
void drawDotAA(cv::Mat& layer, cv::Point center, const cv::Scalar& color, int thickness);
