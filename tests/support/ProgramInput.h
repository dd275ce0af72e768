#pragma once
#include <functional>
#include <string>
#include <vector>

class KWZRAnswerButton;
class QWidget;

// A press and release with the pointer over the button, as the user clicks it.
void clickButton(KWZRAnswerButton* button);

// Runs `then` at the first turn of the event loop at which `ready` holds, also inside a loop of
// its own (an alert's).
void onceReady(std::function<bool()> ready, std::function<void()> then);

// Runs the application's event loop after handing it `ask`, until the program has ended (the
// loop returned) or a minute has passed; true when it ended by itself. A program that does not
// end is then made to, so that a failing test still finishes.
bool programEndsAfter(const std::function<void()>& ask);

class FindDevicesViewController;

// The device-search window that is showing, or null.
FindDevicesViewController* visibleSearchWindow();

// Collects what the program tells the user in alerts (message and details, a line apart)
// instead of showing them, while it lives; each alert is answered with its first button.
class AlertsTold {
 public:
  AlertsTold();
  ~AlertsTold();
  AlertsTold(const AlertsTold&) = delete;
  AlertsTold& operator=(const AlertsTold&) = delete;
  std::vector<std::string> texts;
};
