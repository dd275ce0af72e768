/*
 * Composes the snapshot's picture in memory and encodes it; it touches no files.
 * composeSnapshotPicture turns the main photo, blends the annotation layer over it and then lays
 * the PIP photo on top, so PIP covers annotations. Failures come back as an empty picture, empty
 * bytes or no encoding, which the caller must test.
 */
#include "camera/snapshot/SnapshotPicture.h"

#include <algorithm>

#include <opencv2/imgcodecs.hpp>
#include <opencv2/imgproc.hpp>

// Index 1 makes a 1920x1080 picture 1080x1920; 4 swaps top and bottom, 5 left and right. Other
// values leave it as it is.
void rotateSnapshotPicture(cv::Mat& picture, long rotateIndex) {
  switch (rotateIndex) {
    case 1: cv::rotate(picture, picture, cv::ROTATE_90_CLOCKWISE); break;
    case 2: cv::rotate(picture, picture, cv::ROTATE_180); break;
    case 3: cv::rotate(picture, picture, cv::ROTATE_90_COUNTERCLOCKWISE); break;
    case 4: cv::flip(picture, picture, 0); break;
    case 5: cv::flip(picture, picture, 1); break;
    default: break;
  }
}

// Each division rounds down: m 200, p 100, a 128 give 100 + 49 = 149. The sum stays within 0 to
// 255 for inputs in that range.
int blendSnapshotChannel(int m, int p, int a) { return m * a / 255 + p * (255 - a) / 255; }

void blendSnapshotAnnotations(cv::Mat& picture, const cv::Mat& layer) {
  if (picture.type() != CV_8UC4 || layer.type() != CV_8UC4) return;
  // Layers of another size are not scaled: only the part shared from the top left corner is
  // blended.
  const int rows = std::min(picture.rows, layer.rows);
  const int cols = std::min(picture.cols, layer.cols);
  for (int y = 0; y < rows; ++y) {
    const cv::Vec4b* m = layer.ptr<cv::Vec4b>(y);
    cv::Vec4b* p = picture.ptr<cv::Vec4b>(y);
    for (int c = 0; c < cols; ++c) {
      const int a = m[c][3];
      if (a == 0) continue;
      for (int ch = 0; ch < 3; ++ch)
        p[c][ch] = static_cast<unsigned char>(blendSnapshotChannel(m[c][ch], p[c][ch], a));
    }
  }
}

// A quarter of the frame's height, in the PIP's proportion: frameH 1080 with a 1280x720 PIP gives
// 480x270. In a picture 240 wide that is halved to 240x135. An empty size means no PIP, as for a
// frameH below 4.
cv::Size snapshotPipSize(int frameH, int pipW, int pipH, cv::Size picture) {
  if (frameH <= 0 || pipW <= 0 || pipH <= 0 || picture.empty()) return {};
  int ph = frameH / 4;
  int pw = static_cast<int>(static_cast<long long>(pipW) * ph / pipH);
  if (pw > picture.width || ph > picture.height) {
    const double fit = std::min(static_cast<double>(picture.width) / pw, static_cast<double>(picture.height) / ph);
    pw = std::min(picture.width, static_cast<int>(pw * fit));
    ph = std::min(picture.height, static_cast<int>(ph * fit));
  }
  if (pw <= 0 || ph <= 0) return {};
  return {pw, ph};
}

// Expects a pip no larger than the picture, as snapshotPipSize ensures; otherwise the corner would
// be negative. Position 4 puts 480x270 in 1920x1080 at (1440, 810).
cv::Rect snapshotPipRect(int mergePosition, cv::Size picture, cv::Size pip) {
  const int right = picture.width - pip.width;
  const int bottom = picture.height - pip.height;
  switch (mergePosition) {
    case 1: return {{0, bottom}, pip};
    case 3: return {{right, 0}, pip};
    case 4: return {{right, bottom}, pip};
    default: return {{0, 0}, pip};
  }
}

std::optional<SnapshotEncoding> snapshotEncoding(int outputFormat, int quality) {
  // An unknown quality counts as the middle one, which also keeps the index within the three-entry
  // tables below.
  const int q = (quality >= 0 && quality <= 2) ? quality : 1;
  switch (outputFormat) {
    case 0: return SnapshotEncoding{".jpg", {cv::IMWRITE_JPEG_QUALITY, std::vector<int>{50, 75, 95}[q]}};
    case 1: return SnapshotEncoding{".bmp", {}};
    case 2: return SnapshotEncoding{".png", {cv::IMWRITE_PNG_COMPRESSION, std::vector<int>{9, 5, 1}[q]}};
    // 5 is LZW, 1 no compression.
    case 3: return SnapshotEncoding{".tiff", {cv::IMWRITE_TIFF_COMPRESSION, std::vector<int>{5, 5, 1}[q]}};
    default: return std::nullopt;
  }
}

std::vector<unsigned char> encodeSnapshotPicture(const cv::Mat& picture, const SnapshotEncoding& encoding) {
  std::vector<unsigned char> bytes;
  try {
    cv::Mat out = picture;
    // JPEG has no alpha channel. The conversion goes into new memory, so the caller's picture is
    // unchanged.
    if (encoding.extension == ".jpg" && picture.channels() == 4) cv::cvtColor(picture, out, cv::COLOR_BGRA2BGR);
    if (!cv::imencode(encoding.extension, out, bytes, encoding.params)) bytes.clear();
  } catch (const cv::Exception&) {
    bytes.clear();
  }
  return bytes;
}

cv::Mat composeSnapshotPicture(const cv::Mat& mainPhoto, const cv::Mat& annotationLayer, const cv::Mat& pipPhoto,
                               const SnapshotComposition& composition) {
  if (mainPhoto.empty() || mainPhoto.type() != CV_8UC3) return {};
  cv::Mat picture;
  cv::cvtColor(mainPhoto, picture, cv::COLOR_BGR2BGRA);
  if (composition.isSupportSWRotate) rotateSnapshotPicture(picture, composition.rotateIndex);
  if (!annotationLayer.empty()) blendSnapshotAnnotations(picture, annotationLayer);
  if (!pipPhoto.empty() && pipPhoto.type() == CV_8UC3) {
    // Without a PIP frame size the photo's own proportion stands in.
    const cv::Size pipFrame = composition.pipFrame.empty() ? pipPhoto.size() : composition.pipFrame;
    // Both heights are from before the turn, so turning does not change the PIP's size.
    const int frameH = composition.frameH > 0 ? composition.frameH : mainPhoto.rows;
    const cv::Size pipSize = snapshotPipSize(frameH, pipFrame.width, pipFrame.height, picture.size());
    if (!pipSize.empty()) {
      cv::Mat pip;
      cv::cvtColor(pipPhoto, pip, cv::COLOR_BGR2BGRA);
      cv::resize(pip, pip, pipSize, 0, 0, cv::INTER_LINEAR);
      // The rectangle is a view into picture, and copyTo writes through it only because size and
      // type match.
      pip.copyTo(picture(snapshotPipRect(composition.mergePosition, picture.size(), pipSize)));
    }
  }
  return picture;
}
