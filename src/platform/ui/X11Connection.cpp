/*
 * Gets the X server connection from Qt's native interface and looks up the root window through it,
 * so without an X11 application object both give their empty result.
 */
#include "platform/ui/X11Connection.h"

#include <QGuiApplication>
#include <QtGui/qguiapplication_platform.h>

namespace platform {

xcb_connection_t* x11Connection() {
  auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
  return x11 ? x11->connection() : nullptr;
}

xcb_window_t x11RootWindow() {
  xcb_connection_t* connection = x11Connection();
  if (!connection) return 0;
  const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(connection)).data;
  return screen ? screen->root : 0;
}

}  // namespace platform
