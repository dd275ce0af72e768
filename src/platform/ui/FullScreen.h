#pragma once

class QWidget;

namespace platform {

// Full screen as the window system gives it. Under a window manager the request goes to it and
// it gives the window its screen; the window's own geometry is left alone, since a size set by
// the program takes the window out of full screen again. With none (a bare X server, a kiosk)
// nobody would size the window, so it takes its screen itself, and its windowed place back when
// it leaves. Main thread; the window is a shown top-level window.
void enterFullScreen(QWidget* window);
void leaveFullScreen(QWidget* window);

// The same for a top-level window not yet shown, so that it is never seen at another size: a
// window manager maps it in full screen at once, and with none it opens at its screen's size.
// Leaving full screen later gives it the windowed size it has now.
void openInFullScreen(QWidget* window);

}  // namespace platform
