#pragma once

// What the preview asks of the views it cannot see: the clip view's settled size (read by the
// render tasks on their queues) and the waiting spinner's end (main thread). The main view answers.
class PreviewHost {
 public:
  virtual ~PreviewHost() = default;
  virtual int clipViewWidth() const = 0;
  virtual int clipViewHeight() const = 0;
  virtual void hidden_ProgressIndicator_Waiting() = 0;
};
