#pragma once
#include <string>

#include <opencv2/core.hpp>

// Compares an RGBA layer with tests/data/annotation/<name>.png pixel for pixel. Pixels that
// the golden has fully transparent or in the solid drawing colour must match exactly; the
// anti-aliased edge pixels between them may differ by a few levels per channel.
// With VZ_UPDATE_GOLDENS=1 in the environment the layer is written as the new golden instead.
::testing::AssertionResult matchesGolden(const cv::Mat& layer, const std::string& name,
                                         const cv::Scalar& solidColor);
