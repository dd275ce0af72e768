/*
 * Puts a question to the user in a Qt message box, or to the process-wide responder when one is
 * set, and turns the chosen button into a number from 1000 up. A request is first copied into an
 * Alert, so both ways of asking meet in runModal.
 */
#include "platform/ui/Alert.h"

#include <QMessageBox>
#include <QPointer>
#include <QPushButton>

#include "platform/foundation/SystemLog.h"

namespace platform {

namespace {

Alert::Responder& responder() {
  static Alert::Responder current;
  return current;
}

QMessageBox::Icon iconFor(Alert::Style style) {
  switch (style) {
    case Alert::Style::Critical:
      return QMessageBox::Critical;
    case Alert::Style::Informational:
      return QMessageBox::Information;
    case Alert::Style::Warning:
      break;
  }
  return QMessageBox::Warning;
}

}  // namespace

void Alert::setResponder(Responder next) { responder() = std::move(next); }

int Alert::runModal(QWidget* parent) const {
  // The responder's answer returns before the log line, so a question answered this way is not
  // logged here.
  if (responder()) return responder()(*this);

  // What the user was told stays in the log beside what led to it.
  systemLog("<* Alert: " + messageText.toStdString() + " *>");
  QMessageBox box(parent);
  box.setIcon(iconFor(alertStyle));
  box.setText(messageText);
  box.setInformativeText(informativeText);
  std::vector<QPushButton*> added;
  for (size_t i = 0; i < buttons_.size(); ++i)
    added.push_back(box.addButton(buttons_[i], i == 0 ? QMessageBox::AcceptRole : QMessageBox::RejectRole));
  // Without titles the box gets OK, so front() below has a button and the answer is 1000.
  if (added.empty()) added.push_back(box.addButton(QMessageBox::Ok));
  box.setDefaultButton(added.front());
  if (added.size() > 1) box.setEscapeButton(added[1]);
  box.exec();
  for (size_t i = 0; i < added.size(); ++i)
    if (box.clickedButton() == added[i]) return kFirstButtonReturn + static_cast<int>(i);
  // Reached when the clicked button matches none in the list: 1001 with two or more buttons, else
  // 1000.
  return kFirstButtonReturn + static_cast<int>(added.size() > 1 ? 1 : 0);
}

int runAlert(const AlertRequest& request, QWidget* parent) {
  Alert alert;
  alert.alertStyle = request.alertStyle;
  alert.messageText = QString::fromStdString(request.messageText);
  alert.informativeText = QString::fromStdString(request.informativeText);
  for (const std::string& title : request.buttonTitles) alert.addButtonWithTitle(QString::fromStdString(title));
  return alert.runModal(parent ? parent : request.window);
}

AlertRunner userAlert(QWidget* parent) {
  // QPointer turns null once the parent is destroyed; a runner outliving it then falls back to
  // request.window.
  return [owner = QPointer<QWidget>(parent)](const AlertRequest& request) { return runAlert(request, owner.data()); };
}

}  // namespace platform
