#include "platform/ui/PushTransition.h"

#include <QGraphicsOpacityEffect>
#include <QLabel>
#include <QPointer>
#include <QPropertyAnimation>
#include <QWidget>

namespace platform {
namespace {

// Where the picture starts and ends inside the box. Showing pushes the picture in from the
// given side; hiding pushes it out towards the opposite side, as the empty content comes in.
QPoint offsetFor(PushFrom from, QSize size) {
  switch (from) {
    case PushFrom::Top:
      return {0, -size.height()};
    case PushFrom::Bottom:
      return {0, size.height()};
    case PushFrom::Left:
      return {-size.width(), 0};
    case PushFrom::Right:
      return {size.width(), 0};
  }
  return {};
}

QString boxName(const QWidget* view) {
  return QStringLiteral("pushTransitionBox_%1").arg(reinterpret_cast<quintptr>(view));
}

// A new transition replaces one still running on the same view.
void endRunningTransition(QWidget* view, QWidget* superview) {
  for (QWidget* box : superview->findChildren<QWidget*>(boxName(view), Qt::FindDirectChildrenOnly)) delete box;
  if (qobject_cast<QGraphicsOpacityEffect*>(view->graphicsEffect())) view->setGraphicsEffect(nullptr);
}

QWidget* makeBox(QWidget* view, QWidget* superview) {
  auto* box = new QWidget(superview);
  box->setObjectName(boxName(view));
  box->setAttribute(Qt::WA_TransparentForMouseEvents);
  box->setGeometry(view->geometry());
  return box;
}

}  // namespace

void setHiddenWithPushTransition(QWidget* view, bool hidden, PushFrom from, double seconds) {
  if (view->isHidden() == hidden) return;
  QWidget* superview = view->parentWidget();
  const int durationMs = static_cast<int>(seconds * 1000.0);
  if (superview == nullptr || durationMs <= 0 || !superview->isVisible()) {
    view->setHidden(hidden);
    return;
  }

  endRunningTransition(view, superview);
  if (hidden) {
    const QPixmap picture = view->grab();
    view->setHidden(true);
    QWidget* box = makeBox(view, superview);
    auto* slide = new QLabel(box);
    slide->setPixmap(picture);
    slide->setGeometry(QRect(QPoint(0, 0), view->size()));
    box->show();
    box->raise();
    auto* animation = new QPropertyAnimation(slide, "pos", box);
    animation->setDuration(durationMs);
    animation->setStartValue(QPoint(0, 0));
    animation->setEndValue(-offsetFor(from, view->size()));
    QObject::connect(animation, &QPropertyAnimation::finished, box, &QObject::deleteLater);
    animation->start();
    return;
  }

  view->setHidden(false);
  const QPixmap picture = view->grab();
  // The view is shown already; it stays invisible under its sliding picture until the picture
  // has arrived.
  auto* veil = new QGraphicsOpacityEffect(view);
  veil->setOpacity(0.0);
  view->setGraphicsEffect(veil);
  QWidget* box = makeBox(view, superview);
  auto* slide = new QLabel(box);
  slide->setPixmap(picture);
  slide->setGeometry(QRect(offsetFor(from, view->size()), view->size()));
  box->show();
  box->raise();
  auto* animation = new QPropertyAnimation(slide, "pos", box);
  animation->setDuration(durationMs);
  animation->setStartValue(offsetFor(from, view->size()));
  animation->setEndValue(QPoint(0, 0));
  QPointer<QWidget> target(view);
  QObject::connect(animation, &QPropertyAnimation::finished, box, [box, target, veil] {
    if (target && target->graphicsEffect() == veil) target->setGraphicsEffect(nullptr);
    box->deleteLater();
  });
  animation->start();
}

}  // namespace platform
