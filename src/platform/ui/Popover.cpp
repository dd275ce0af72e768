#include "platform/ui/Popover.h"

#include <QApplication>
#include <QCloseEvent>
#include <QGuiApplication>
#include <QMouseEvent>
#include <QScreen>
#include <QVBoxLayout>
#include <QWindow>
#include <algorithm>

namespace platform {

namespace {
constexpr int kGap = 4;
}

Popover::Popover(QWidget* content) : QFrame(nullptr, Qt::Popup), content_(content) {
  setAttribute(Qt::WA_DeleteOnClose);
  setFrameShape(QFrame::Box);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(1, 1, 1, 1);
  layout->addWidget(content_);
}

QPoint popoverPosition(const QRect& anchor, const QSize& size, const QRect& screen, Popover::Edge preferredEdge) {
  QPoint at;
  if (preferredEdge == Popover::Edge::Right) {
    at = {anchor.right() + 1 + kGap, anchor.top()};
    if (at.x() + size.width() > screen.right() + 1) at.setX(anchor.left() - kGap - size.width());
  } else {
    at = {anchor.left(), anchor.bottom() + 1 + kGap};
    if (at.y() + size.height() > screen.bottom() + 1) at.setY(anchor.top() - kGap - size.height());
  }
  at.setX(std::clamp(at.x(), screen.left(), std::max(screen.left(), screen.right() + 1 - size.width())));
  at.setY(std::clamp(at.y(), screen.top(), std::max(screen.top(), screen.bottom() + 1 - size.height())));
  return at;
}

void Popover::showRelativeTo(QWidget* anchor, Edge preferredEdge) {
  anchor_ = anchor;
  adjustSize();
  const QRect anchorRect(anchor->mapToGlobal(QPoint(0, 0)), anchor->size());
  QScreen* screen = anchor->screen() ? anchor->screen() : QGuiApplication::primaryScreen();
  const QRect area = screen ? screen->availableGeometry() : QRect(0, 0, 1 << 16, 1 << 16);
  move(popoverPosition(anchorRect, size(), area, preferredEdge));
  show();
}

void Popover::closeEvent(QCloseEvent* event) {
  if (willClose_) {
    auto willClose = std::move(willClose_);
    willClose_ = nullptr;
    willClose();
  }
  QFrame::closeEvent(event);
}

void Popover::mousePressEvent(QMouseEvent* event) {
  const QPoint global = event->globalPosition().toPoint();
  const bool outside = !rect().contains(event->position().toPoint());
  // A click on the control that opened the pop-over only closes it: handed on, it would open
  // the pop-over again at once.
  const bool onAnchor = outside && anchor_ && QRect(anchor_->mapToGlobal(QPoint(0, 0)), anchor_->size()).contains(global);
  setAttribute(Qt::WA_NoMouseReplay, onAnchor);
  QFrame::mousePressEvent(event);
  if (!outside || onAnchor || isVisible()) return;
  // Qt hands the closing press on to what lies beneath only when the last pop-over closes. A
  // pop-over opened from another one hands it on here, to the one that now holds the pointer,
  // so that a click on another of its controls is a whole click there.
  QWidget* beneath = QApplication::activePopupWidget();
  if (!beneath || !beneath->windowHandle() || !beneath->rect().contains(beneath->mapFromGlobal(global))) return;
  QWindow* window = beneath->windowHandle();
  QMouseEvent press(QEvent::MouseButtonPress, window->mapFromGlobal(event->globalPosition()), event->globalPosition(),
                    event->button(), event->buttons(), event->modifiers());
  QCoreApplication::sendEvent(window, &press);
}

}  // namespace platform
