#pragma once
#include <functional>
#include <vector>

#include "platform/ui/X11Connection.h"

class QMessageBox;
class QWidget;

// What the window manager shows (tests run by tests/support/with-window-manager.sh).

// The window manager's stacking order of the windows it manages, bottom to top.
std::vector<xcb_window_t> stackingOrder();

// The window lies above every other shown window of the program that the window manager stacks.
bool isOnTop(QWidget* window);

// Both windows are stacked, the first above the second.
bool isAbove(QWidget* upper, QWidget* lower);

// The window manager holds the window in full screen: its _NET_WM_STATE, which the manager
// alone sets once it manages the window, names the full-screen state.
bool isFullScreenOnTheServer(QWidget* window);

// The alert that is showing, or null.
QMessageBox* openAlert();

// How an alert answered by answerAlertOnTop fared.
struct AlertAnswer {
  bool wasOnTop = false;  // the window manager had put it above every window of the program
  bool answered = false;  // its first button took the click
};

// Once an alert shows and `ready` holds, waits from inside the alert's own loop until the
// window manager has put it above every window of the program and it can take a click (a bound
// only a failure reaches ends the wait), runs `atTop`, then clicks its first button.
void answerAlertOnTop(std::function<bool()> ready, std::function<void()> atTop, AlertAnswer& answer);
