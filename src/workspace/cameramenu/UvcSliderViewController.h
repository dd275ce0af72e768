#pragma once
// Owns one slider pop-over of one opening: a slider bound to one UVC control of the main camera
// and the label that shows its value. Main thread only.
#include <QWidget>
#include <cstdint>
#include <string>

class QLabel;
class QSlider;
class TQUVCController;

// How the pop-over reaches its control on the main camera's controller.
struct UvcSliderControl {
  bool (TQUVCController::*supported)() const;
  std::int64_t (TQUVCController::*minimum)() const;
  std::int64_t (TQUVCController::*maximum)() const;
  std::int64_t (TQUVCController::*value)() const;
  void (TQUVCController::*set)(std::int64_t);
  const char* closingNotification;
};

// A slider over the control's own range; each value the slider takes is shown and written to
// the camera at once, so quick successive moves each reach it.
class UvcSliderViewController : public QWidget {
 public:
  UvcSliderViewController(const UvcSliderControl& control, const QString& title, QWidget* parent = nullptr);

  void viewDidLoad();
  void viewWillAppear() {}
  void viewWillDisappear();
  void valueChanged();

 protected:
  QSlider* slider_ = nullptr;
  QLabel* label_ = nullptr;

 private:
  const UvcSliderControl control_;
};
