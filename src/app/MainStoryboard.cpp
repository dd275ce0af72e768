/*
 * Fills the "Main" storyboard with scene builders, each making its window or view with new, and
 * with segue names that lead to those scenes.
 */
#include "app/MainStoryboard.h"

#include "app/MainWindowController.h"
#include "app/ViewController.h"
#include "app/WindowController.h"
#include "camera/devices/FindDevicesViewController.h"
#include "platform/ui/Storyboard.h"

void registerMainStoryboard() {
  platform::Storyboard& board = platform::Storyboard::named("Main");
  board.addScene("StartupWindow", [] {
    auto* window = new WindowController;
    auto* content = new ViewController(window);
    window->setCentralWidget(content);
    // The central widget is set before either load step runs, and the window's step comes before
    // its content's.
    window->windowDidLoad();
    content->viewDidLoad();
    return window;
  });
  board.setInitialScene("StartupWindow");
  board.addScene("MainWindow", [] { return new MainWindowController; });
  board.addSegue("Main_Segue", "MainWindow");
  board.addScene("FindDevicesWindow", [] {
    auto* content = new FindDevicesViewController;
    content->viewDidLoad();
    return content;
  });
  board.addSegue("FindDevices_Segue", "FindDevicesWindow");
}
