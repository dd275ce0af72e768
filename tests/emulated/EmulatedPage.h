#pragma once
#include <opencv2/core.hpp>

// How far a picture shown from the emulated camera is from the camera's page: the mean grey
// difference over the page above the square that moves along its foot, both pictures brought
// to one small size. grey: the shown picture as 8-bit grey.
double greyDifferenceFromEmulatedPage(const cv::Mat& grey);
