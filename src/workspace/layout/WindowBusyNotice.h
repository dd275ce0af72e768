#pragma once
// A notice laid over the whole window while the program does something the user must wait for
// (a recording being saved as the program quits): it says what, and holds off every click and
// key meant for what lies beneath. Main thread only.
#include <QLabel>
#include <QWidget>

class WindowBusyNotice : public QWidget {
  Q_OBJECT
 public:
  // Shown at once over `window`, following its size; gone with this object.
  WindowBusyNotice(QWidget* window, const QString& title, const QString& details);

  QString text() const { return label_->text(); }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
  void paintEvent(QPaintEvent* event) override;

 private:
  QLabel* label_;
};
