#pragma once
#include <QPointer>
#include <QWidget>
#include <functional>
#include <map>
#include <string>

namespace platform {

// Scenes and segues by name, standing in for a storyboard file: the application registers a
// factory per scene (it builds the window and loads its content) and names which scene each
// segue opens.
class Storyboard {
 public:
  using SceneFactory = std::function<QWidget*()>;
  // How a segue with a sender presents its destination: above the sender's window, where the
  // window system keeps it, also over a full-screen window that is activated again.
  enum class Presentation {
    Sheet,   // modal to the sender's window alone
    Window,  // both windows take input
  };

  static Storyboard& named(const std::string& name);

  void addScene(const std::string& identifier, SceneFactory factory);
  void addSegue(const std::string& segue, const std::string& destinationScene,
                Presentation presentation = Presentation::Sheet);
  void setInitialScene(const std::string& identifier);

  // Builds a scene's window without showing it; nullptr for an unknown scene.
  QWidget* instantiate(const std::string& identifier) const;
  QWidget* instantiateInitial() const;

  // Builds the segue's destination window and shows it. The destination's content is loaded
  // before this returns, as a storyboard segue does. The window deletes itself when closed.
  // With a sender, the destination is presented over the sender's window as the segue says.
  QWidget* performSegue(const std::string& segue, QWidget* sender = nullptr) const;

 private:
  std::map<std::string, SceneFactory> scenes_;
  struct Segue {
    std::string destinationScene;
    Presentation presentation;
  };
  std::map<std::string, Segue> segues_;
  std::string initial_;
};

}  // namespace platform
