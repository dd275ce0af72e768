/*
 * Runs alerts on screen and through a responder and checks which button number comes back. On
 * screen runModal blocks, so pressLater has to be called before it to queue the click. The
 * responder is set on the class rather than on one alert, so a test that installs one must also
 * remove it.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>

#include "platform/ui/Alert.h"

using platform::Alert;

namespace {

Alert okCancel() {
  Alert alert;
  alert.alertStyle = Alert::Style::Critical;
  alert.messageText = "photo.jpg";
  alert.informativeText = "Are you sure?";
  alert.addButtonWithTitle("OK");
  alert.addButtonWithTitle("Cancel");
  return alert;
}

// Presses the button of that title in the alert on screen, once it shows.
void pressLater(const QString& title, QString* seenText, QMessageBox::Icon* seenIcon) {
  // The timer fires once an event loop runs, here the one inside runModal, when the box is already
  // the active modal widget. The pointers are copied into the lambda and must stay valid until
  // then.
  QTimer::singleShot(0, [=] {
    auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
    ASSERT_NE(box, nullptr);
    *seenText = box->text();
    *seenIcon = box->icon();
    for (QAbstractButton* button : box->buttons())
      if (button->text() == title) button->click();
  });
}

}  // namespace

TEST(Alert, AnswersWithTheNumberOfTheButtonPressed) {
  QString text;
  QMessageBox::Icon icon{};
  pressLater("Cancel", &text, &icon);
  EXPECT_EQ(okCancel().runModal(), Alert::kSecondButtonReturn);
  EXPECT_EQ(text, "photo.jpg");
  EXPECT_EQ(icon, QMessageBox::Critical);

  pressLater("OK", &text, &icon);
  EXPECT_EQ(okCancel().runModal(), Alert::kFirstButtonReturn);
}

TEST(Alert, AResponderAnswersWithoutShowingAnything) {
  std::vector<QString> asked;
  Alert::setResponder([&](const Alert& alert) {
    asked.push_back(alert.messageText);
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
    return Alert::kSecondButtonReturn;
  });
  // Also pins the numeric value of kSecondButtonReturn.
  EXPECT_EQ(okCancel().runModal(), 1001);
  // The responder holds a reference to the local list, so it must not outlive this test.
  Alert::setResponder(nullptr);
  EXPECT_EQ(asked, std::vector<QString>{"photo.jpg"});
}
