#pragma once
#include <QString>
#include <functional>
#include <string>
#include <vector>

class QWidget;

namespace platform {

// A modal question with buttons, shown and answered on the main thread.
// The answer of the first button is 1000, of the second 1001, and so on.
class Alert {
 public:
  enum class Style { Warning = 0, Informational = 1, Critical = 2 };
  static constexpr int kFirstButtonReturn = 1000;
  static constexpr int kSecondButtonReturn = 1001;

  Style alertStyle = Style::Warning;
  QString messageText;
  QString informativeText;

  // Buttons in the order added; the second and later ones also answer the Escape key.
  void addButtonWithTitle(const QString& title) { buttons_.push_back(title); }
  const std::vector<QString>& buttons() const { return buttons_; }

  // Shows the alert and waits for a button; the answer of the button chosen.
  int runModal(QWidget* parent = nullptr) const;

  // While set, runModal shows nothing and returns what the responder answers, so that code
  // asking the user can be driven without a modal loop. Main thread only.
  using Responder = std::function<int(const Alert&)>;
  static void setResponder(Responder responder);

 private:
  std::vector<QString> buttons_;
};

// The same question as a value, for code that is handed the one who answers it (the user
// through an Alert, or a test's plain function) instead of reaching a process-wide responder.
using AlertStyle = Alert::Style;
struct AlertRequest {
  AlertStyle alertStyle = AlertStyle::Warning;
  std::string messageText;
  std::string informativeText;
  std::vector<std::string> buttonTitles;  // first to last, as added
  // The window the alert is modal over and stays in front of, when the asker names no parent;
  // none: a window of its own, which the window system may put behind another (a full-screen
  // main window activated again).
  QWidget* window = nullptr;
};
inline constexpr int AlertFirstButtonReturn = Alert::kFirstButtonReturn;
inline constexpr int AlertSecondButtonReturn = Alert::kSecondButtonReturn;
using AlertRunner = std::function<int(const AlertRequest&)>;

// Asks through an Alert, modal over parent, or else over the request's window.
int runAlert(const AlertRequest& request, QWidget* parent = nullptr);

// A runner that asks the user through runAlert over parent.
AlertRunner userAlert(QWidget* parent = nullptr);

}  // namespace platform
