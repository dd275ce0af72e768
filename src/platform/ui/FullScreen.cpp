#include "platform/ui/FullScreen.h"

#include <QScreen>
#include <QVariant>
#include <QWidget>
#include <QWindow>
#include <cstdlib>
#include <memory>

#include "platform/ui/X11Connection.h"

namespace platform {

namespace {

// The windowed place of a window that opened in full screen without a window manager: its own
// record of it is the screen it opened at.
constexpr char kWindowedGeometry[] = "platformWindowedGeometry";

struct FreeReply {
  void operator()(void* reply) const { std::free(reply); }
};

// The window the property names, or 0.
xcb_window_t windowProperty(xcb_connection_t* connection, xcb_window_t window, xcb_atom_t property) {
  const std::unique_ptr<xcb_get_property_reply_t, FreeReply> reply(xcb_get_property_reply(
      connection, xcb_get_property(connection, 0, window, property, XCB_ATOM_WINDOW, 0, 1), nullptr));
  if (!reply || reply->type != XCB_ATOM_WINDOW || reply->format != 32 || xcb_get_property_value_length(reply.get()) < 4)
    return 0;
  return *static_cast<const xcb_window_t*>(xcb_get_property_value(reply.get()));
}

// A window manager that follows the desktop conventions names a window of its own on the root
// window, and that window names itself; a name left behind by a manager that has gone leads
// nowhere. Other platforms than X11 size a full-screen window themselves.
bool windowManagerSizesWindows() {
  xcb_connection_t* connection = x11Connection();
  const xcb_window_t root = x11RootWindow();
  if (!connection || !root) return true;
  static const char kName[] = "_NET_SUPPORTING_WM_CHECK";
  const std::unique_ptr<xcb_intern_atom_reply_t, FreeReply> atom(xcb_intern_atom_reply(
      connection, xcb_intern_atom(connection, 1, sizeof kName - 1, kName), nullptr));
  if (!atom || atom->atom == XCB_ATOM_NONE) return false;
  const xcb_window_t check = windowProperty(connection, root, atom->atom);
  return check != 0 && windowProperty(connection, check, atom->atom) == check;
}

}  // namespace

void enterFullScreen(QWidget* window) {
  if (!window || window->isFullScreen()) return;
  window->setWindowState((window->windowState() & ~Qt::WindowMinimized) | Qt::WindowFullScreen);
  if (windowManagerSizesWindows()) return;
  // The window's own handle is sized: sizing the widget would end its full-screen state.
  if (QWindow* handle = window->windowHandle(); handle && window->screen())
    handle->setGeometry(window->screen()->geometry());
}

void leaveFullScreen(QWidget* window) {
  if (!window || !window->isFullScreen()) return;
  // Read first: leaving full screen makes the present geometry the normal one.
  QRect windowed = window->normalGeometry();
  if (const QVariant opened = window->property(kWindowedGeometry); opened.isValid()) {
    windowed = opened.toRect();
    window->setProperty(kWindowedGeometry, QVariant());
  }
  window->setWindowState(window->windowState() & ~Qt::WindowFullScreen);
  if (windowManagerSizesWindows()) return;
  if (QWindow* handle = window->windowHandle(); handle && windowed.isValid()) handle->setGeometry(windowed);
}

void openInFullScreen(QWidget* window) {
  if (!window || window->isVisible() || window->isFullScreen()) return;
  if (!windowManagerSizesWindows() && window->screen()) {
    // Sized before it is shown, which the window takes as its size when it is first mapped. The
    // state records the normal geometry it finds, the screen's, so the windowed one is kept here.
    window->setProperty(kWindowedGeometry, window->geometry());
    window->setGeometry(window->screen()->geometry());
  }
  // Before the window is mapped, the state goes with it to the window manager.
  window->setWindowState((window->windowState() & ~Qt::WindowMinimized) | Qt::WindowFullScreen);
}

}  // namespace platform
