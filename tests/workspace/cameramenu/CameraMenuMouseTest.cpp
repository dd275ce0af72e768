// The hub and its sub-menus driven by the mouse as the window system delivers it: while a
// pop-over is open it holds the pointer, so every event goes to its window, and the crossings
// of the buttons beneath it are never reported.
#include <QApplication>
#include <QPointer>
#include <QTest>
#include <QWindow>

#include "CameraMenuFixture.h"
#include "platform/ui/Popover.h"
#include "support/EventLoop.h"
#include "workspace/KWZRAnswerButton.h"
#include "workspace/cameramenu/MenuVDevViewController.h"
#include "workspace/cameramenu/MenuVResViewController.h"
#include "workspace/cameramenu/MenuVisualizerViewController.h"

namespace {

using Hub = MenuVisualizerViewController;

// The window that receives the pointer: the open pop-over's while one holds it, else the
// window under the pointer.
QWindow* pointerWindow(QWidget* under) {
  QWidget* popup = QApplication::activePopupWidget();
  return (popup ? popup : under->window())->windowHandle();
}

// Moves the pointer onto the widget's centre and clicks there, each event sent to the window
// that holds the pointer at that moment.
void clickWithMouse(QWidget* target) {
  const QPoint global = target->mapToGlobal(target->rect().center());
  QWindow* window = pointerWindow(target);
  QTest::mouseMove(window, window->mapFromGlobal(global));
  window = pointerWindow(target);
  QTest::mousePress(window, Qt::LeftButton, {}, window->mapFromGlobal(global));
  window = pointerWindow(target);
  QTest::mouseRelease(window, Qt::LeftButton, {}, window->mapFromGlobal(global));
}

template <class Content>
Content* openSubMenu() {
  auto* popover = dynamic_cast<platform::Popover*>(QApplication::activePopupWidget());
  return popover ? dynamic_cast<Content*>(popover->content()) : nullptr;
}

class CameraMenuMouse : public CameraMenu {
 protected:
  void SetUp() override {
    CameraMenu::SetUp();
    useMainCamera("R7M", {});
    anchor.resize(48, 48);
    anchor.show();
    hub = Hub::openFrom(&anchor);
    ASSERT_TRUE(runEventLoopUntil([&] { return QApplication::activePopupWidget() == hub->window(); }));
  }

  QWidget anchor;
  QPointer<Hub> hub;
};

}  // namespace

TEST_F(CameraMenuMouse, AClickOnAnotherSubMenuButtonWhileOneIsOpenOpensItsMenu) {
  clickWithMouse(hub->Button_Device);
  ASSERT_TRUE(runEventLoopUntil([] { return openSubMenu<MenuVDevViewController>() != nullptr; }));
  QPointer<QWidget> deviceMenu = QApplication::activePopupWidget();

  // The pointer crosses onto Resolution while the device menu holds it; the click there closes
  // the device menu and is handed on to Resolution, which opens its own.
  clickWithMouse(hub->Button_Resolution);
  EXPECT_TRUE(runEventLoopUntil([] { return openSubMenu<MenuVResViewController>() != nullptr; }));
  EXPECT_TRUE(deviceMenu.isNull() || !deviceMenu->isVisible());
  EXPECT_EQ(hub->Button_Resolution->buttonState(), ButtonState_Selected);
  EXPECT_EQ(hub->Button_Device->buttonState(), ButtonState_Normal);
}

TEST_F(CameraMenuMouse, ClickingTheButtonOfTheOpenSubMenuOnlyClosesIt) {
  clickWithMouse(hub->Button_Device);
  ASSERT_TRUE(runEventLoopUntil([] { return openSubMenu<MenuVDevViewController>() != nullptr; }));
  QPointer<QWidget> deviceMenu = QApplication::activePopupWidget();

  clickWithMouse(hub->Button_Device);
  ASSERT_TRUE(runEventLoopUntil([&] { return deviceMenu.isNull(); }));
  // Whatever the click left to do has been done by the time a later turn has passed.
  bool laterTurn = false;
  QMetaObject::invokeMethod(qApp, [&] { laterTurn = true; }, Qt::QueuedConnection);
  ASSERT_TRUE(runEventLoopUntil([&] { return laterTurn; }));
  EXPECT_EQ(QApplication::activePopupWidget(), hub->window()) << "no sub-menu is open again";
  EXPECT_EQ(hub->Button_Device->buttonState(), ButtonState_Normal);

  // The next click opens it as usual.
  clickWithMouse(hub->Button_Device);
  EXPECT_TRUE(runEventLoopUntil([] { return openSubMenu<MenuVDevViewController>() != nullptr; }));
}
