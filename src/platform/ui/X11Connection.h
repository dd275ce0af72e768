#pragma once
#include <xcb/xcb.h>

namespace platform {

// The application's connection to the X server; null on other window systems (Wayland, the
// offscreen platform of the tests).
xcb_connection_t* x11Connection();
// The X server's first root window; 0 without a connection.
xcb_window_t x11RootWindow();

}  // namespace platform
