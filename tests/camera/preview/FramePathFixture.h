#pragma once
#include <gtest/gtest.h>

#include <QScrollArea>
#include <atomic>
#include <memory>

#include "app/MainViewController.h"
#include "camera/preview/PreviewController.h"
#include "platform/foundation/SerialQueue.h"
#include "platform/media/PixelBuffer.h"
#include "platform/media/SampleBuffer.h"
#include "workspace/layout/LayoutController.h"

// The process's main view (never destroyed: that marks the application as quitting) with the
// frame path installed, a preview of the given clip size and a main format; frames are handed in
// as the video output's queue would hand them.
class FramePathFixture : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  // Clip view and main format; resets the view state as the main view's start-up does.
  void configure(int clipWidth, int clipHeight, int formatWidth, int formatHeight);

  // A frame of one colour (blue, green, red as the camera delivers them).
  static std::shared_ptr<platform::media::SampleBuffer> frame(int width, int height, cv::Scalar bgr);

  // Hands the sample to the callback on the main video queue and waits until the render tasks
  // queued so far have run.
  void deliver(const std::shared_ptr<platform::media::SampleBuffer>& sample);
  void deliverPip(const std::shared_ptr<platform::media::SampleBuffer>& sample);

  // The BGR colour at the middle of the displayed picture; (-1, -1, -1) without a picture.
  cv::Scalar shownColour() const;
  CanvasGeometry shownCanvas() const { return view->layout().ImageView_RenderPreview_Visualizer->picture().canvas; }

  MainViewController* view = nullptr;
  QScrollArea* scroll = nullptr;  // the view's preview scroll view

 private:
  void waitForQueues(platform::SerialQueue& input, platform::SerialQueue& render);
};
