#include "WindowStacking.h"

#include <QApplication>
#include <QAbstractButton>
#include <QMessageBox>
#include <QTest>
#include <QTimer>
#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <memory>

#include "support/ProgramInput.h"

std::vector<xcb_window_t> stackingOrder() {
  xcb_connection_t* connection = platform::x11Connection();
  if (!connection) return {};
  static const char kName[] = "_NET_CLIENT_LIST_STACKING";
  std::unique_ptr<xcb_intern_atom_reply_t, decltype(&std::free)> atom(
      xcb_intern_atom_reply(connection, xcb_intern_atom(connection, 0, sizeof kName - 1, kName), nullptr), &std::free);
  if (!atom) return {};
  std::unique_ptr<xcb_get_property_reply_t, decltype(&std::free)> reply(
      xcb_get_property_reply(connection, xcb_get_property(connection, 0, platform::x11RootWindow(), atom->atom, XCB_ATOM_WINDOW, 0, 4096),
                             nullptr),
      &std::free);
  if (!reply) return {};
  const auto* windows = static_cast<const xcb_window_t*>(xcb_get_property_value(reply.get()));
  return {windows, windows + xcb_get_property_value_length(reply.get()) / sizeof(xcb_window_t)};
}

bool isOnTop(QWidget* window) {
  const std::vector<xcb_window_t> order = stackingOrder();
  const auto at = std::find(order.begin(), order.end(), window->winId());
  if (at == order.end()) return false;
  for (auto above = at + 1; above != order.end(); ++above)
    for (QWidget* other : QApplication::topLevelWidgets())
      if (other->isVisible() && other->internalWinId() == *above) return false;
  return true;
}

bool isAbove(QWidget* upper, QWidget* lower) {
  const std::vector<xcb_window_t> order = stackingOrder();
  const auto upperAt = std::find(order.begin(), order.end(), upper->winId());
  const auto lowerAt = std::find(order.begin(), order.end(), lower->winId());
  return upperAt != order.end() && lowerAt != order.end() && upperAt > lowerAt;
}

QMessageBox* openAlert() {
  for (QWidget* widget : QApplication::topLevelWidgets())
    if (auto* alert = qobject_cast<QMessageBox*>(widget); alert && alert->isVisible()) return alert;
  return nullptr;
}

void answerAlertOnTop(std::function<bool()> ready, std::function<void()> atTop, AlertAnswer& answer) {
  onceReady([ready = std::move(ready)] { return openAlert() != nullptr && ready(); },
            [atTop = std::move(atTop), &answer] {
              auto* limit = new QTimer(qApp);
              limit->setSingleShot(true);
              limit->start(std::chrono::seconds(20));
              // Also until the alert has laid out its buttons, which on a busy machine can come
              // after the window manager has stacked it: a click on a button of no size is lost.
              const auto clickable = [] {
                QMessageBox* alert = openAlert();
                return alert && isOnTop(alert) && !alert->buttons().front()->size().isEmpty();
              };
              onceReady([limit, clickable] { return clickable() || !limit->isActive(); }, [atTop, &answer, limit] {
                limit->deleteLater();
                QMessageBox* alert = openAlert();
                answer.wasOnTop = isOnTop(alert);
                atTop();
                QObject::connect(alert, &QMessageBox::buttonClicked, [&answer] { answer.answered = true; });
                QTest::mouseClick(alert->buttons().front(), Qt::LeftButton);
                // An alert shut out by another window's modality takes no click: it is closed here
                // so that the test ends.
                QTimer::singleShot(std::chrono::seconds(20), alert, [alert] { alert->reject(); });
              });
            });
}
