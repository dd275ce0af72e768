#include "platform/ui/Storyboard.h"

namespace platform {

Storyboard& Storyboard::named(const std::string& name) {
  static std::map<std::string, Storyboard>* boards = new std::map<std::string, Storyboard>;
  return (*boards)[name];
}

void Storyboard::addScene(const std::string& identifier, SceneFactory factory) {
  scenes_[identifier] = std::move(factory);
}

void Storyboard::addSegue(const std::string& segue, const std::string& destinationScene, Presentation presentation) {
  segues_[segue] = {destinationScene, presentation};
}

void Storyboard::setInitialScene(const std::string& identifier) { initial_ = identifier; }

QWidget* Storyboard::instantiate(const std::string& identifier) const {
  const auto it = scenes_.find(identifier);
  return it == scenes_.end() ? nullptr : it->second();
}

QWidget* Storyboard::instantiateInitial() const { return instantiate(initial_); }

QWidget* Storyboard::performSegue(const std::string& segue, QWidget* sender) const {
  const auto it = segues_.find(segue);
  if (it == segues_.end()) return nullptr;
  QWidget* window = instantiate(it->second.destinationScene);
  if (!window) return nullptr;
  window->setAttribute(Qt::WA_DeleteOnClose);
  if (QWidget* presenting = sender ? sender->window() : nullptr) {
    // A child window keeps its own frame and flags; the window system keeps it above its parent,
    // but on X11 only a window of a dialog's kind is marked as belonging to another.
    Qt::WindowFlags flags = window->windowFlags();
    if ((flags & Qt::WindowType_Mask) == Qt::Window) flags = (flags & ~Qt::WindowType_Mask) | Qt::Dialog;
    window->setParent(presenting, flags);
    if (it->second.presentation == Presentation::Sheet) window->setWindowModality(Qt::WindowModal);
  }
  window->show();
  return window;
}

}  // namespace platform
