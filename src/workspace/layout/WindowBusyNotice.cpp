#include "workspace/layout/WindowBusyNotice.h"

#include <QEvent>
#include <QPainter>
#include <QVBoxLayout>

namespace {
// The window beneath shows through, dimmed: the user sees the program is still there.
const QColor kVeil(0, 0, 0, 170);
}  // namespace

WindowBusyNotice::WindowBusyNotice(QWidget* window, const QString& title, const QString& details)
    : QWidget(window), label_(new QLabel(this)) {
  label_->setTextFormat(Qt::RichText);
  label_->setText("<p style='font-size:20pt'>" + title.toHtmlEscaped() + "</p><p style='font-size:13pt'>" +
                  details.toHtmlEscaped() + "</p>");
  label_->setAlignment(Qt::AlignCenter);
  label_->setWordWrap(true);
  label_->setStyleSheet("color: white;");
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(label_);
  // Clicks and keys stop here instead of reaching the controls beneath.
  setAttribute(Qt::WA_NoMousePropagation);
  setFocusPolicy(Qt::StrongFocus);
  setGeometry(window->rect());
  window->installEventFilter(this);
  show();
  raise();
  setFocus();
}

bool WindowBusyNotice::eventFilter(QObject* watched, QEvent* event) {
  if (watched == parentWidget() && event->type() == QEvent::Resize) setGeometry(parentWidget()->rect());
  return QWidget::eventFilter(watched, event);
}

void WindowBusyNotice::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.fillRect(rect(), kVeil);
}
