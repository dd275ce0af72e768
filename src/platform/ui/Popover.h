#pragma once
#include <QFrame>
#include <QPointer>
#include <functional>

namespace platform {

// A transient window that shows one content view beside the control that opened it and closes
// on a click outside it. It owns its content and deletes itself once closed; whoever opened it
// learns of the closing through willClose, called once, before the window goes.
class Popover : public QFrame {
 public:
  // Which side of the anchor the pop-over prefers; it moves to the other side, and is kept
  // on the screen, when there is no room.
  enum class Edge { Right, Below };

  explicit Popover(QWidget* content);

  QWidget* content() const { return content_; }
  void setWillClose(std::function<void()> willClose) { willClose_ = std::move(willClose); }
  void showRelativeTo(QWidget* anchor, Edge preferredEdge);

 protected:
  void closeEvent(QCloseEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;

 private:
  QWidget* content_;
  QPointer<QWidget> anchor_;
  std::function<void()> willClose_;
};

// Where a pop-over of the given size goes beside the anchor (both in global coordinates), kept
// inside the screen's available area.
QPoint popoverPosition(const QRect& anchor, const QSize& size, const QRect& screen, Popover::Edge preferredEdge);

}  // namespace platform
