/*
 * Builds a labelled slider whose control is chosen by a table of member pointers, so one class
 * serves any UVC control with this shape. The constructor creates the widgets and then loads range
 * and value from the shared main-camera controller. From then on each slider move goes the other
 * way, to the label and the camera.
 */
#include "workspace/cameramenu/UvcSliderViewController.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QSignalBlocker>
#include <QSlider>
#include <QVBoxLayout>
#include <algorithm>
#include <limits>
#include <memory>

#include "camera/uvc/TQUVCController.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/StringFormat.h"
#include "state/GlobalVar.h"
#include "workspace/cameramenu/MenuButtonLook.h"

namespace {

// A slider holds int; the control values the cameras use fit, anything beyond is held at the edge.
int toSliderValue(std::int64_t value) {
  return int(std::clamp<std::int64_t>(value, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
}

}  // namespace

UvcSliderViewController::UvcSliderViewController(const UvcSliderControl& control, const QString& title, QWidget* parent)
    : QWidget(parent), control_(control) {
  applyMenuViewLook(this);
  auto* layout = new QVBoxLayout(this);
  auto* row = new QHBoxLayout;
  row->addWidget(new QLabel(title));
  row->addStretch();
  label_ = new QLabel;
  label_->setMinimumWidth(48);
  label_->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  row->addWidget(label_);
  layout->addLayout(row);
  slider_ = new QSlider(Qt::Horizontal);
  slider_->setMinimumWidth(260);
  layout->addWidget(slider_);
  connect(slider_, &QSlider::valueChanged, this, [this] { valueChanged(); });
  viewDidLoad();
}

void UvcSliderViewController::viewDidLoad() {
  // The local shared pointer keeps the controller alive through the calls below, even if the
  // shared state drops it meanwhile.
  const std::shared_ptr<TQUVCController> uvc = GlobalVar::sharedInstance().uvcSelectedVideo_Visualizer;
  // Setting the slider up is not a change of the user's.
  const QSignalBlocker block(slider_);
  if (uvc && (uvc.get()->*control_.supported)()) {
    slider_->setEnabled(true);
    // Setting the range can itself move the slider: from 0, a range of 10 to 200 forces it to 10.
    // Unblocked, that would write 10 to the camera before its real value is read below.
    slider_->setRange(toSliderValue((uvc.get()->*control_.minimum)()), toSliderValue((uvc.get()->*control_.maximum)()));
    const std::int64_t value = (uvc.get()->*control_.value)();
    slider_->setValue(toSliderValue(value));
    // Set by hand, because the blocked signal does not reach valueChanged().
    label_->setText(QString::fromStdString(platform::format("%ld", long(value))));
  } else {
    slider_->setEnabled(false);
    label_->setText({});
  }
}

void UvcSliderViewController::viewWillDisappear() {
  platform::NotificationCenter::defaultCenter().post(control_.closingNotification);
}

void UvcSliderViewController::valueChanged() {
  const long v = slider_->value();
  label_->setText(QString::fromStdString(platform::format("%ld", v)));
  // Fetched anew on each move; with no controller, only the label changes.
  if (const std::shared_ptr<TQUVCController> uvc = GlobalVar::sharedInstance().uvcSelectedVideo_Visualizer)
    (uvc.get()->*control_.set)(v);
}
