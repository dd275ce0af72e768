/*
 * Asks the X server which windows the window manager has stacked and in what order, and uses the
 * answer to press an alert's button only once a user could. Each query reads a property afresh as
 * a list of 32-bit ids, so nothing is cached between calls and a failed read looks like an empty
 * list. The stacking checks search that list for a widget's window id. The alert helper polls
 * those checks in two waits, then records the outcome in the caller's struct.
 */
#include "WindowStacking.h"

#include <QApplication>
#include <QAbstractButton>
#include <QMessageBox>
#include <QTest>
#include <QTimer>
#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstdint>
#include <memory>
#include <string>

#include "support/ProgramInput.h"

namespace {

// The 0 asks the server to create the name if it is unknown, so XCB_ATOM_NONE comes back only when
// the request itself fails. xcb allocates replies with malloc, hence std::free as the deleter here
// and below.
xcb_atom_t atomNamed(xcb_connection_t* connection, const std::string& name) {
  std::unique_ptr<xcb_intern_atom_reply_t, decltype(&std::free)> atom(
      xcb_intern_atom_reply(connection, xcb_intern_atom(connection, 0, name.size(), name.c_str()), nullptr), &std::free);
  return atom ? atom->atom : XCB_ATOM_NONE;
}

// A property that lists atoms or windows (both 32-bit ids) of one window.
std::vector<std::uint32_t> idList(xcb_window_t window, const std::string& property, xcb_atom_t type) {
  xcb_connection_t* connection = platform::x11Connection();
  if (!connection) return {};
  const xcb_atom_t atom = atomNamed(connection, property);
  if (atom == XCB_ATOM_NONE) return {};
  // The limit of 4096 counts 32-bit units, so at most 4096 ids are read. A property of another
  // type yields a reply with no value, and so an empty list.
  std::unique_ptr<xcb_get_property_reply_t, decltype(&std::free)> reply(
      xcb_get_property_reply(connection, xcb_get_property(connection, 0, window, atom, type, 0, 4096), nullptr),
      &std::free);
  if (!reply) return {};
  const auto* ids = static_cast<const std::uint32_t*>(xcb_get_property_value(reply.get()));
  // The length is in bytes: 12 bytes make 3 ids. They are copied into the vector before the reply
  // is freed.
  return {ids, ids + xcb_get_property_value_length(reply.get()) / sizeof(std::uint32_t)};
}

}  // namespace

std::vector<xcb_window_t> stackingOrder() {
  return idList(platform::x11RootWindow(), "_NET_CLIENT_LIST_STACKING", XCB_ATOM_WINDOW);
}

bool isFullScreenOnTheServer(QWidget* window) {
  xcb_connection_t* connection = platform::x11Connection();
  if (!connection) return false;
  const std::vector<std::uint32_t> states = idList(window->winId(), "_NET_WM_STATE", XCB_ATOM_ATOM);
  return std::find(states.begin(), states.end(), atomNamed(connection, "_NET_WM_STATE_FULLSCREEN")) != states.end();
}

bool isOnTop(QWidget* window) {
  const std::vector<xcb_window_t> order = stackingOrder();
  const auto at = std::find(order.begin(), order.end(), window->winId());
  if (at == order.end()) return false;
  // Windows of other programs may lie above without changing the result. internalWinId() is used
  // because, unlike winId(), it does not create a native window for a widget that has none.
  for (auto above = at + 1; above != order.end(); ++above)
    for (QWidget* other : QApplication::topLevelWidgets())
      if (other->isVisible() && other->internalWinId() == *above) return false;
  return true;
}

bool isAbove(QWidget* upper, QWidget* lower) {
  const std::vector<xcb_window_t> order = stackingOrder();
  const auto upperAt = std::find(order.begin(), order.end(), upper->winId());
  const auto lowerAt = std::find(order.begin(), order.end(), lower->winId());
  // A window missing from the list gives false, so false does not prove that the order is
  // reversed.
  return upperAt != order.end() && lowerAt != order.end() && upperAt > lowerAt;
}

QMessageBox* openAlert() {
  for (QWidget* widget : QApplication::topLevelWidgets())
    if (auto* alert = qobject_cast<QMessageBox*>(widget); alert && alert->isVisible()) return alert;
  return nullptr;
}

// `answer` is held by reference until the alert is done with, so it must outlive the alert.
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
              // The limit also ends this wait, so the stacking is measured again below instead of
              // being taken as reached.
              onceReady([limit, clickable] { return clickable() || !limit->isActive(); }, [atTop, &answer, limit] {
                limit->deleteLater();
                QMessageBox* alert = openAlert();
                // Recorded before `atTop` runs, since that callback may change the stacking.
                answer.wasOnTop = isOnTop(alert);
                atTop();
                // Connected before the click so that its signal is caught. reject() does not emit
                // buttonClicked, so an alert closed by the timer leaves `answered` false.
                QObject::connect(alert, &QMessageBox::buttonClicked, [&answer] { answer.answered = true; });
                QTest::mouseClick(alert->buttons().front(), Qt::LeftButton);
                // An alert shut out by another window's modality takes no click: it is closed here
                // so that the test ends.
                QTimer::singleShot(std::chrono::seconds(20), alert, [alert] { alert->reject(); });
              });
            });
}
