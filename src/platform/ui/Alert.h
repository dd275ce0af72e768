#pragma once
#include <QString>
#include <functional>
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

}  // namespace platform
