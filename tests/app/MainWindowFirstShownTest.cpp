// On an X server (run by tests/support/with-window-manager.sh, with a window manager and
// without): the main window is never seen at another size than the full-screen one it opens at.
// What the X server first exposes of the window, at the moment it maps it, is what the user
// first sees.
#include <gtest/gtest.h>

#include <QAbstractNativeEventFilter>
#include <QApplication>
#include <QScreen>
#include <map>
#include <optional>

#include "app/MainViewController.h"
#include "platform/ui/X11Connection.h"
#include "support/EventLoop.h"
#include "support/ProgramStart.h"

// For the test's messages; found by the argument's namespace.
static void PrintTo(const QSize& size, std::ostream* out) { *out << size.width() << "x" << size.height(); }

namespace {

// The extent of each window's first exposure (the rectangles the server sends when it maps it,
// up to the last of that batch), for every window of the program from its installation on.
class FirstExposures : public QAbstractNativeEventFilter {
 public:
  FirstExposures() { qApp->installNativeEventFilter(this); }
  ~FirstExposures() override { qApp->removeNativeEventFilter(this); }

  std::optional<QSize> of(xcb_window_t window) const {
    const auto found = windows_.find(window);
    if (found == windows_.end() || !found->second.complete) return {};
    return found->second.extent;
  }

  bool nativeEventFilter(const QByteArray& eventType, void* message, qintptr*) override {
    if (eventType != "xcb_generic_event_t") return false;
    const auto* event = static_cast<const xcb_generic_event_t*>(message);
    if ((event->response_type & ~0x80) != XCB_EXPOSE) return false;
    const auto* expose = reinterpret_cast<const xcb_expose_event_t*>(event);
    Exposure& first = windows_[expose->window];
    if (first.complete) return false;
    first.extent = first.extent.expandedTo(QSize(expose->x + expose->width, expose->y + expose->height));
    first.complete = expose->count == 0;
    return false;
  }

 private:
  struct Exposure {
    QSize extent{0, 0};
    bool complete = false;
  };
  std::map<xcb_window_t, Exposure> windows_;
};

}  // namespace

TEST(MainWindowFirstShown, ItIsFirstSeenAtItsFullScreenSize) {
  // Before the program makes its windows.
  FirstExposures exposures;
  MainViewController* main = startProgram();
  ASSERT_NE(main, nullptr);
  QWidget* window = main->window();
  ASSERT_TRUE(window->screen());
  const QSize screen = window->screen()->geometry().size();
  ASSERT_TRUE(runEventLoopUntil([&] { return exposures.of(window->winId()).has_value(); }));
  EXPECT_EQ(*exposures.of(window->winId()), screen) << "first seen at another size than the screen's";
  // And it stays so.
  EXPECT_TRUE(runEventLoopUntil([&] { return window->isFullScreen() && window->size() == screen; }));
}
