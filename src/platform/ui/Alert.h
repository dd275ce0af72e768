#pragma once
#include <functional>
#include <string>
#include <vector>

class QWidget;

namespace platform {

// A message with buttons that the user answers. The code that asks is handed a runner, so a
// test answers it without a modal loop.
enum class AlertStyle { Warning, Informational, Critical };

struct AlertRequest {
  AlertStyle alertStyle = AlertStyle::Warning;
  std::string messageText;
  std::string informativeText;
  std::vector<std::string> buttonTitles;  // first to last, as added
};

// The answer names the button pressed: the first is 1000, the second 1001, and so on.
inline constexpr int AlertFirstButtonReturn = 1000;
inline constexpr int AlertSecondButtonReturn = 1001;

using AlertRunner = std::function<int(const AlertRequest&)>;

// Asks the user with a Qt message box, modal over parent. Closing the box without a button
// answers as the last button (the cancel of a two-button alert).
int runAlert(const AlertRequest& request, QWidget* parent = nullptr);

// A runner that asks the user through runAlert over parent.
AlertRunner userAlert(QWidget* parent = nullptr);

}  // namespace platform
