#include "platform/ui/ApplicationKeyCommands.h"

#include <QCoreApplication>
#include <QKeyEvent>

namespace platform {

ApplicationKeyCommands::ApplicationKeyCommands(QCoreApplication& app, Commands commands)
    : QObject(&app), commands_(std::move(commands)) {
  app.installEventFilter(this);
}

bool ApplicationKeyCommands::eventFilter(QObject* watched, QEvent* event) {
  // A key press reaches its window first and then the widgets in it: taken at the window, each
  // press counts once. A key held down repeats its press; a command runs once per press.
  if (event->type() != QEvent::KeyPress || !watched->isWindowType()) return false;
  const auto* key = static_cast<const QKeyEvent*>(event);
  if (key->isAutoRepeat()) return false;
  const QKeyCombination pressed = key->keyCombination();
  const Qt::KeyboardModifiers modifiers = pressed.keyboardModifiers() & ~Qt::KeypadModifier;
  if (pressed.key() == Qt::Key_Q && modifiers == Qt::ControlModifier && commands_.quit) {
    commands_.quit();
    return true;
  }
  if (pressed.key() == Qt::Key_F11 && modifiers == Qt::NoModifier && commands_.toggleFullScreen) {
    commands_.toggleFullScreen();
    return true;
  }
  return false;
}

}  // namespace platform
