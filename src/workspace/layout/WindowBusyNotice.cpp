#include "workspace/layout/WindowBusyNotice.h"

#include <QEvent>
#include <QPainter>
#include <QVBoxLayout>

namespace {
// The window beneath shows through, dimmed: the user sees the program is still there.
const QColor kVeil(0, 0, 0, 150);
// The words stand on a darker box of their own, readable over any picture.
constexpr int kBoxWidth = 560;
}  // namespace

WindowBusyNotice::WindowBusyNotice(QWidget* window, const QString& title, const QString& details)
    : QWidget(window), label_(new QLabel(this)) {
  label_->setTextFormat(Qt::RichText);
  label_->setText("<p style='font-size:20pt'>" + title.toHtmlEscaped() + "</p><p style='font-size:13pt'>" +
                  details.toHtmlEscaped() + "</p>");
  label_->setAlignment(Qt::AlignCenter);
  label_->setWordWrap(true);
  label_->setStyleSheet("color: white; background-color: rgba(20, 20, 20, 230); border-radius: 12px; padding: 24px;");
  label_->setFixedWidth(kBoxWidth);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(label_, 0, Qt::AlignCenter);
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
